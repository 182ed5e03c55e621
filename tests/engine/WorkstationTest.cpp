/*
 * Exercises workstation start against a real test database: what a start records in the history
 * table and writes to the yearly SQL log, how a reachable open port is used instead of the SQL
 * port without preparing the session, and how an unreachable server is reported only at the first
 * statement. A failing script must roll back, show one message, append a block to kex.err and end
 * the program. The fixture only checks that the database is available, so each test writes its own
 * ini before making a workstation. Logon settings are read from the ini, with defaults for a
 * missing file or missing keys.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/Errors.h"
#include "core/LogonSettings.h"
#include "engine/Workstation.h"
#include "support/FakePrompter.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class WorkstationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
    }
    // Number of rows in the history table, read straight from the database and not through the
    // workstation.
    long long historyRows() { return db.sql().query("select count(*) n from historiem")[0].asInt("n"); }

    test::TestDatabase db;
    test::ProgramDir dir;
    test::FakePrompter prompter;
};

TEST_F(WorkstationTest, StartRecordsTheStartAndLogsEveryStatement)
{
    // The closed period is stored as year and month, so '200012' is expected back as "12/2000".
    db.sql().execute("update tervan set uzavreneuo = '200012'");
    // The second argument gives the computer number, which start records in the history row's pc
    // column.
    dir.writeIni(test::ProgramDir::iniFor(db, "07"));
    Workstation ws(prompter, dir.program());
    ws.start();
    EXPECT_TRUE(ws.sessionPrepared());
    EXPECT_EQ(ws.closedPeriod(), "12/2000");

    // A single start must add exactly one history row.
    db::Result h = db.sql().query("select * from historiem");
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].text("modul"), "Zaúčtování");
    EXPECT_EQ(h[0].text("pc"), "07");
    EXPECT_EQ(h[0].text("mverze"), "2.14.1.1445");
    EXPECT_EQ(h[0].text("stredisko"), "");
    EXPECT_FALSE(h[0].text("computeruser").empty());
    EXPECT_FALSE(IsZeroDate(h[0].asDate("mdatumcas")));

    // The statement log is kept per year, as sqllog/kex<year>.log.
    std::string log = dir.readFile("sqllog/kex" + std::to_string(Now().year) + ".log");
    EXPECT_NE(log.find("set @@session.sql_mode=\"\""), std::string::npos);
    EXPECT_NE(log.find("SET names cp1250;"), std::string::npos);
    EXPECT_NE(log.find("select uzavreneuo from tervan"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.program() / "data"));
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(WorkstationTest, ReachableOpenPortIsUsedWithoutSessionStatementsOrHistory)
{
    auto ini = test::ProgramDir::iniFor(db);
    // The open port gets the real server port while the SQL port is set to 1, so only the open
    // port can connect.
    ini.push_back("OPENport=" + std::to_string(db.server().port));
    for (auto& l : ini)
        if (l.rfind("SQLport=", 0) == 0) l = "SQLport=1";
    dir.writeIni(ini);
    Workstation ws(prompter, dir.program());
    ws.start();
    EXPECT_FALSE(ws.sessionPrepared());
    EXPECT_EQ(ws.connection().connectedPort(), db.server().port);
    // The connection reports the port it reached, while the configured SQL port stays as read.
    EXPECT_EQ(ws.connection().params().port, 1u);
    EXPECT_EQ(ws.postingCount(), 0);
    EXPECT_EQ(historyRows(), 0);
    std::string log = dir.readFile("sqllog/kex" + std::to_string(Now().year) + ".log");
    // No session statements were logged, which matches sessionPrepared being false and no history
    // row.
    EXPECT_EQ(log.find("SET names"), std::string::npos);
}

// With only the unreachable SQL port, start still succeeds, and the failure shows up as a DbError
// from the first query.
TEST_F(WorkstationTest, UnreachableServerFailsAtTheFirstStatementNotAtStart)
{
    auto ini = test::ProgramDir::iniFor(db);
    for (auto& l : ini)
        if (l.rfind("SQLport=", 0) == 0) l = "SQLport=1";
    dir.writeIni(ini);
    Workstation ws(prompter, dir.program());
    ws.start();
    EXPECT_FALSE(ws.sessionPrepared());
    EXPECT_THROW(ws.closedPeriod(), db::DbError);
}

TEST_F(WorkstationTest, FailedScriptRollsBackLogsAndEndsTheProgram)
{
    dir.writeIni(test::ProgramDir::iniFor(db));
    // InnoDB, so that the script's BEGIN … commit can really be rolled back; the table starts with
    // the single value 1.
    db.sql().execute("create table t (n int) engine=InnoDB");
    db.sql().execute("insert into t values (1)");
    // A statement the server refuses, and one that cannot even be sent: a text cp1250 has no
    // place for. Both end the script the same way.
    struct Case {
        const char* failing;
        const char* logged;
    } cases[] = {
        {"insert into no_such_table values (3);", "no_such_table"},
        {"insert into t select 3 from dual where 'x' <> '日本';", "cp1250"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        prompter.shown.clear();
        // Each case starts with no error file, so its first block is at the start of the file.
        std::filesystem::remove(dir.root() / "sqllog" / "kex.err");
        Workstation ws(prompter, dir.program());
        ws.start();
        db::Script script;
        // The failing statement comes between an insert that must be rolled back and one that must
        // never run.
        script.add("BEGIN;").add("insert into t values (2);").add(c.failing).add("insert into t values (4);").add("commit;");
        EXPECT_THROW(ws.runScript(script), ProgramEnd);

        // Only the row from before the script remains: 2 is rolled back and 4 never commits.
        EXPECT_EQ(db.sql().query("select group_concat(n) g from t")[0].text("g"), "1");
        EXPECT_FALSE(ws.connection().isOpen());
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0], "Nastala chyba SQL. Program bude ukončen.");

        std::string err = dir.readFile("sqllog/kex.err");
        // An error block starts with a line of 37 dashes followed by a line beginning "KEX ".
        EXPECT_EQ(err.rfind(std::string(37, '-') + "\nKEX ", 0), 0u);
        EXPECT_NE(err.find("\nradek 2\nchyba "), std::string::npos);
        EXPECT_NE(err.find(c.logged), std::string::npos);
        // The block ends with the script text after a "--" line, starting from its first
        // statement.
        EXPECT_NE(err.find("--\nBEGIN;\ninsert into t values (2);"), std::string::npos);
        // A second failure appends a second block.
        Workstation again(prompter, dir.program());
        again.start();
        EXPECT_THROW(again.runScript(script), ProgramEnd);
        std::string err2 = dir.readFile("sqllog/kex.err");
        EXPECT_EQ(err2.substr(0, err.size()), err);
        EXPECT_GT(err2.size(), err.size());
        EXPECT_EQ(db.sql().query("select group_concat(n) g from t")[0].text("g"), "1");
    }
}

// A missing ini gives every default. A file that sets only some keys keeps the defaults for the
// rest, and key case need not match, as "CISLOPC" sets cisloPC.
TEST(LogonSettingsTest, MissingFileAndKeysGiveTheSuiteDefaults)
{
    test::ProgramDir dir;
    LogonSettings s = ReadLogonSettings((dir.root() / "Tervan05.ini").string());
    EXPECT_EQ(s.ip, "localhost");
    EXPECT_EQ(s.user, "root");
    EXPECT_EQ(s.password, "");
    EXPECT_EQ(s.database, "tervan");
    EXPECT_EQ(s.sqlPort, "3306");
    EXPECT_EQ(s.openPort, "");
    EXPECT_EQ(s.cisloPC, "00");

    dir.writeIni({"ip=10.0.0.5", "CISLOPC=12", "Database=firma"});
    s = ReadLogonSettings((dir.root() / "Tervan05.ini").string());
    EXPECT_EQ(s.ip, "10.0.0.5");
    EXPECT_EQ(s.cisloPC, "12");
    EXPECT_EQ(s.database, "firma");
    EXPECT_EQ(s.sqlPort, "3306");
}

} // namespace
