// Faults met under load and bad data, each shown on a small fixture: a committed posting is
// reported as committed whatever its clean-up meets, data the code page cannot read is named,
// logs that cannot be written are reported, posting numbers never wrap, and the demo data and
// the working-table reader respect another workstation's session.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fstream>
#include <functional>
#include <limits>

#include "core/Errors.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "reliability/ReliabilitySupport.h"
#include "support/FakePrompter.h"
#include "values/Values.h"

using namespace kex;

namespace {

class FaultsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip inside SetUp ends the test before its body runs, so every test below may assume a
        // reachable database.
        if (!db.available()) GTEST_SKIP() << db.reason();
        // The ini must exist before start() builds a Workstation from the program directory;
        // AddReceipts then supplies the receipts '101' and '102' that the tests post and lock by
        // their numbers.
        dir.writeIni(test::ProgramDir::iniFor(db));
        test::AddReceipts(db.sql());
    }
    // Each call makes a new, started session sharing the fixture's prompter, so messages from
    // every session land in the same `prompter.shown`.
    std::unique_ptr<Workstation> start()
    {
        auto ws = std::make_unique<Workstation>(prompter, dir.program());
        ws->start();
        return ws;
    }
    // Opens April and posts the receipts `keys` of the PV tab.
    void postReceipts(Workstation& ws, const std::vector<std::string>& keys)
    {
        PostingSession& s = ws.posting();
        s.open(ValidatePeriod("4", "2006", "", false));
        // An ASSERT in a void helper returns only from the helper, so a failed selection still
        // lets the calling test go on to its own checks.
        ASSERT_TRUE(s.selectByKeys(Tab::PV, keys).empty());
        s.post(Tab::PV);
    }
    // Reads column "n" of the first row, so every query passed here must alias its value as n and
    // return at least one row.
    long long count(const std::string& sql) { return db.sql().query(sql)[0].asInt("n"); }
    // A killed connection's lock is freed once the server has ended that connection's thread,
    // which under load may be a moment after the KILL returned.
    bool workingTablesFree()
    {
        // Polls at most 100 times at 100 ms, about ten seconds, before reporting the lock as still
        // held; IS_FREE_LOCK gives 1 for a free lock.
        for (int i = 0; i < 100; ++i) {
            if (count("select IS_FREE_LOCK(CONCAT(DATABASE(),'.kex_working_tables')) as n") == 1) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    test::TestDatabase db;
    test::ProgramDir dir;
    test::FakePrompter prompter;
};

// The clean-up after COMMIT fails: a row lock another program holds, or the connection lost.
TEST_F(FaultsTest, CommittedPostingIsReportedAsCommittedWhateverTheCleanUpMeets)
{
    // Each case arranges, through the workstation and a second connection, for the clean-up after
    // COMMIT to fail.
    struct Case {
        const char* name;
        std::function<void(Workstation&, db::Connection& other)> breakCleanUp;
    };
    const Case cases[] = {{"row lock held by another program",
                           [](Workstation& ws, db::Connection& other) {
                               // The open transaction keeps row '102' locked until `other` is
                               // closed after the commit; the one-second wait timeout makes the
                               // clean-up give up quickly instead of stalling the test.
                               other.execute("BEGIN");
                               other.query("select * from pv where cislodokla = '102' FOR UPDATE");
                               ws.connection().execute("set session innodb_lock_wait_timeout = 1");
                           }},
                          {"connection lost after COMMIT", [](Workstation& ws, db::Connection& other) {
                               // The workstation's own connection id lets the second connection
                               // kill it.
                               long long id = ws.connection().query("select CONNECTION_ID() as n")[0].asInt("n");
                               // The kill comes with the message that follows the COMMIT.
                               static_cast<test::FakePrompter&>(ws.prompter()).onMessage = [&other,
                                                                                            id](std::string_view text) {
                                   // The hook fires on the message shown once the posting is
                                   // committed, so the kill lands between COMMIT and clean-up; it
                                   // is reset before each case and before the next session so it
                                   // never fires on a later message.
                                   if (text.starts_with("Zaúčtování hotovo."))
                                       other.execute("KILL CONNECTION " + std::to_string(id));
                               };
                           }}};
    int expectedNumber = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        prompter.shown.clear();
        prompter.onMessage = nullptr;
        auto ws = start();
        postReceipts(*ws, {"101"});
        db::Connection other;
        ASSERT_TRUE(other.connect(db.params()));
        k.breakCleanUp(*ws, other);
        CommitResult result = ws->posting().commit();
        other.close();
        // Postings are numbered on from the previous case: the first gets 1 and file "D00001", the
        // second 2 and "D00002".
        ++expectedNumber;
        EXPECT_EQ(result.number, expectedNumber);
        EXPECT_EQ(result.file, "D0000" + std::to_string(expectedNumber));
        EXPECT_EQ(ws->posting().areaState(), AreaState::Idle);
        ASSERT_FALSE(prompter.shown.empty());
        // The last message must say the posting is written but its clean-up failed, not that the
        // posting failed.
        EXPECT_NE(prompter.shown.back().find("je zapsáno, ale úklid po něm se nezdařil"), std::string::npos)
            << prompter.shown.back();
        // kexinfo holds one row per committed posting, so after the second case it holds 2.
        EXPECT_EQ(count("select count(*) n from kexinfo"), expectedNumber);
        EXPECT_EQ(count("select count(*) n from pv where cislodokla = '101' and datumkexct > '2002-12-12'"), 1);
        EXPECT_TRUE(workingTablesFree());
        // The next session clears what the failed clean-up left and posts again.
        prompter.onMessage = nullptr;
        auto next = start();
        next->posting().open(ValidatePeriod("4", "2006", "", false));
        // Opening and returning to idle in a fresh session clears what the broken clean-up left;
        // no pv row may then have a datumkexct between the two dates.
        next->posting().returnToIdle();
        EXPECT_EQ(count("select count(*) n from pv where datumkexct < '2000-01-01' and datumkexct > '1900-01-01'"), 0);
        // Resetting receipt 101's datumkexct lets the next case select and post it again.
        db.sql().execute("update pv set datumkexct = '1900-01-01' where cislodokla = '101'");
    }
}

TEST_F(FaultsTest, ByteOutsideTheCodePageNamesTableRowAndColumnAndEndsTheSession)
{
    // The id is read before the bad bytes are written, because the error message must name this
    // row by it.
    long long id = db.sql().query("select id as n from pvrad where cislodokla = '102'")[0].asInt("n");
    db.sql().execute("update pvrad set nazevosiva = X'50816C' where cislodokla = '102'");
    // Checksums are taken before the session starts, so anything the failed posting changed shows
    // up in the comparison.
    auto before = test::TableChecksums(db.sql());
    auto ws = start();
    PostingSession& s = ws->posting();
    s.open(ValidatePeriod("4", "2006", "", false));
    s.selectAll(Tab::PV);
    try {
        s.post(Tab::PV);
        // Reached only when post returned without throwing BadDataError.
        FAIL() << "the tab was posted";
    } catch (const db::BadDataError& e) {
        const std::string text = e.what();
        for (const std::string& part :
             {std::string("pvrad"), "id = " + std::to_string(id), std::string("nazevosiva"), std::string("0x81")})
            EXPECT_NE(text.find(part), std::string::npos) << part << " in: " << text;
    }
    // The bad data ends the session: the area returns to Idle and the working-table lock is
    // released.
    EXPECT_EQ(s.areaState(), AreaState::Idle);
    EXPECT_TRUE(workingTablesFree());
    auto after = test::TableChecksums(db.sql());
    // The working tables are made anew by every session, the history records the start.
    for (auto* m : {&before, &after})
        for (const char* t : {"historiem", "kexcdotmp", "kexcfatmp"}) m->erase(t);
    EXPECT_EQ(after, before);
}

TEST_F(FaultsTest, LogsThatCannotBeWrittenAreReportedOnceAndTheErrorBlockIsNeverLost)
{
    struct Case {
        const char* name;
        std::function<void()> breakLog;
    };
    const std::filesystem::path sqllog = dir.root() / "sqllog";
    // The statement log name carries the current year, so the directory blocks exactly the file
    // kexc would write now.
    const std::string year = std::to_string(Now().year);
    const Case cases[] = {
        {"sqllog is a file", [&] { std::ofstream(sqllog) << "x"; }},
        {"statement log is a directory",
         [&] { std::filesystem::create_directories(sqllog / ("kex" + year + ".log")); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts with no sqllog at all, so only its own breakage is in place.
        std::filesystem::remove_all(sqllog);
        k.breakLog();
        prompter.shown.clear();
        auto ws = start();
        postReceipts(*ws, {"101"});
        ws->posting().commit();
        long long warnings = 0;
        // Each message containing "rotokol" adds one; a session must warn exactly once however
        // many writes fail.
        for (const auto& t : prompter.shown) warnings += t.find("rotokol") != std::string::npos;
        EXPECT_EQ(warnings, 1) << testing::PrintToString(prompter.shown);
        // Removing the posting and unmarking the receipts lets the next case post '101' again from
        // the same state.
        db.sql().execute("delete from kexinfo");
        db.sql().execute("update pv set datumkexct = '1900-01-01'");
    }

    // kex.err cannot be written: the failed script's block goes to standard error.
    std::filesystem::remove_all(sqllog);
    std::filesystem::create_directories(sqllog / "kex.err");
    prompter.shown.clear();
    auto ws = start();
    db::Script script;
    script.add("BEGIN;").add("insert into no_such_table values (1);").add("commit;");
    // Capturing starts before the script runs, because the error block goes to standard error when
    // kex.err is a directory.
    testing::internal::CaptureStderr();
    EXPECT_THROW(ws->runScript(script), ProgramEnd);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("chyba "), std::string::npos) << err;
    EXPECT_NE(err.find("no_such_table"), std::string::npos) << err;
}

TEST_F(FaultsTest, PostingNumberNeverWrapsPastTheLargestItHolds)
{
    // The existing posting already holds the largest 32-bit signed number, so the next number
    // would be 2147483648.
    db.sql().execute("insert into kexinfo (datum, cislo, soubor) values ('2006-01-01 10:00:00', 2147483647, 'DMAX')");
    auto ws = start();
    postReceipts(*ws, {"101"});
    // The refusal must name the number, and nothing is written: no new kexinfo row, no kexcto row,
    // no receipt marked, and the session stays open.
    EXPECT_THROW(ws->posting().commit(), Refused);
    EXPECT_NE(prompter.shown.back().find("2147483647"), std::string::npos) << prompter.shown.back();
    EXPECT_EQ(count("select count(*) n from kexinfo"), 1);
    EXPECT_EQ(count("select count(*) n from kexcto"), 0);
    EXPECT_EQ(count("select count(*) n from pv where datumkexct > '2002-12-12'"), 0);
    EXPECT_EQ(ws->posting().areaState(), AreaState::SessionOpen);
}

// Another workstation holds the working tables: the demo data and the reader wait their turn.
TEST_F(FaultsTest, DemoDataAndLinesRefuseWhileAnotherSessionHoldsTheWorkingTables)
{
    auto ws = start();
    // The open session holds the working tables for as long as this test runs or until
    // returnToIdle.
    ws->posting().open(ValidatePeriod("4", "2006", "", false));
    auto before = test::TableChecksums(db.sql());
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"demo-data", "--documents", "20", "--yes"}, std::vector<std::string>{"lines"}}) {
        std::vector<std::string> args = {"--dir", dir.program().string()};
        args.insert(args.end(), command.begin(), command.end());
        test::KexcRun run = test::RunKexc(args, dir.root());
        // Both commands must exit with code 1 and name the busy working tables.
        EXPECT_EQ(run.code, 1) << command[0] << ": " << run.err;
        EXPECT_NE(run.err.find("pracovní tabulky jsou obsazené"), std::string::npos) << run.err;
    }
    auto after = test::TableChecksums(db.sql());
    // The comma expression erases historiem from both maps, as the session start writes it.
    before.erase("historiem"), after.erase("historiem");
    EXPECT_EQ(after, before);
    ws->posting().returnToIdle();
    // Once the working tables are released, the same demo-data run succeeds.
    test::KexcRun run = test::RunKexc({"--dir", dir.program().string(), "demo-data", "--documents", "20"}, dir.root());
    EXPECT_EQ(run.code, 0) << run.err;
}

} // namespace
