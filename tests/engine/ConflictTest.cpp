// Transactions the server rejects as a whole (a deadlock; on a cluster, two nodes that changed the
// same rows) are run again, and when still rejected told in one sentence with nothing committed;
// a workstation whose lock was taken over commits nothing. The server's rejection is real: a
// trigger on kexinfo raises error 1213 as many times as a counter that no rollback undoes says.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/Errors.h"
#include "engine/AuditTrail.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "support/FakePrompter.h"
#include "support/KexcProcess.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class ConflictTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        dir.writeIni(test::ProgramDir::iniFor(db));
        auto& c = db.sql();
        test::AddReceipts(c);
        test::AddRejections(c, "reject_header", "before insert on kexinfo");
        ws = std::make_unique<Workstation>(prompter, dir.program());
        ws->start();
    }
    void rejectNext(int times)
    {
        db.sql().execute("update rejects set n = " + std::to_string(times) + " where id = 1");
    }
    long long count(const std::string& sql) { return db.sql().query(sql)[0].asInt("n"); }
    long long retriesTold()
    {
        long long n = 0;
        for (const auto& s : prompter.shown) n += s.find("transakce se provádí znovu") != std::string::npos;
        return n;
    }
    void openAndPostReceipts()
    {
        PostingSession& s = ws->posting();
        s.open(ValidatePeriod("4", "2006", "", false));
        s.selectByKeys(Tab::PV, {"101", "102"});
        s.post(Tab::PV);
    }

    test::TestDatabase db;
    test::ProgramDir dir;
    test::FakePrompter prompter;
    std::unique_ptr<Workstation> ws;
};

TEST_F(ConflictTest, ACommitTheServerRejectsRunsAgainAndIsWrittenOnce)
{
    openAndPostReceipts();
    rejectNext(2);
    CommitResult r = ws->posting().commit();
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(retriesTold(), 2);
    EXPECT_EQ(count("select count(*) n from kexinfo"), 1);
    EXPECT_EQ(count("select count(*) n from kexcto where cislo = 1"), 4);
    EXPECT_EQ(count("select count(*) n from pv where datumkexct > '2002-12-12'"), 2);
    // The header's sums are those of the lines it copied.
    db::Row h = db.sql().query("select i.md, i.dal, sum(t.md) smd, sum(t.dal) sdal from kexinfo i join kexcto t on "
                               "t.datum = i.datum group by i.id")[0];
    EXPECT_EQ(h.asFloat("md"), h.asFloat("smd"));
    EXPECT_EQ(h.asFloat("dal"), h.asFloat("sdal"));
    // Its row of the record of actions was written by the attempt that committed, once, and the
    // chain holds.
    EXPECT_EQ(count("select count(*) n from kexaudit where akce = 'commit' and cislo = 1"), 1);
    EXPECT_EQ(count("select count(*) n from kexaudit"), 1);
    EXPECT_TRUE(VerifyAuditRecord(db.sql()).empty());
}

TEST_F(ConflictTest, ACommitStillRejectedIsToldInOneSentenceAndWritesNothing)
{
    openAndPostReceipts();
    rejectNext(100);
    try {
        ws->posting().commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const Conflict& e) {
        EXPECT_STREQ(e.what(), "Jiná pracovní stanice změnila tytéž řádky; nic nebylo zapsáno; zkuste to znovu.");
    }
    EXPECT_EQ(retriesTold(), Workstation::kTransactionAttempts - 1);
    EXPECT_EQ(count("select count(*) n from kexinfo"), 0);
    EXPECT_EQ(count("select count(*) n from kexcto"), 0);
    EXPECT_EQ(count("select count(*) n from pv where datumkexct > '2002-12-12'"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "sqllog" / "kex.err")) << "no failed script to log";
    // The session stands as it was: the accountant tries again.
    ASSERT_EQ(ws->posting().areaState(), AreaState::SessionOpen);
    rejectNext(0);
    EXPECT_EQ(ws->posting().commit().number, 1);
}

TEST_F(ConflictTest, AScriptStillRejectedIsToldAndTheProgramGoesOn)
{
    db::Script script;
    script.add("BEGIN;")
        .add("update pv set mesic = '04' where cislodokla = '101';")
        .add("insert into kexinfo (datum, cislo, soubor) values ('2006-04-30 10:00:00', 9, 'D00009');")
        .add("commit;");
    rejectNext(100);
    EXPECT_THROW(ws->runScript(script), Conflict);
    EXPECT_TRUE(ws->connection().isOpen());
    EXPECT_EQ(count("select count(*) n from pv where mesic = '04'"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "sqllog" / "kex.err"));
    rejectNext(1);
    ws->runScript(script);
    EXPECT_EQ(count("select count(*) n from pv where mesic = '04'"), 1);
    EXPECT_EQ(count("select count(*) n from kexinfo"), 1);
}

TEST_F(ConflictTest, AWorkstationWhoseLockWasTakenOverCommitsNothing)
{
    openAndPostReceipts();
    // Another workstation took the working tables over while this one was silent.
    db.sql().execute("update kex_lock set holder = 'other:1:ff' where name = 'kex_working_tables'");
    try {
        ws->posting().commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const Refused& e) {
        EXPECT_NE(std::string(e.what()).find("její zámek převzala jiná; nic nebylo zapsáno"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(count("select count(*) n from kexinfo"), 0);
    EXPECT_EQ(count("select count(*) n from kexcto"), 0);
    EXPECT_EQ(count("select count(*) n from pv where datumkexct > '2002-12-12'"), 0);
}

// kexc passes the engine's sentence on as it stands, as it does the other refusals of a workstation.
TEST_F(ConflictTest, TheCommandLineTellsARejectedCommitAndExitsOne)
{
    ws.reset();
    rejectNext(100);
    const auto out = dir.root() / "post.out";
    const int code = test::RunKexc(
        {"--dir", dir.program().string(), "post", "--period", "4/2006", "--tab", "PV", "--commit", "--yes"}, out);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(code, 1) << text.str();
    EXPECT_NE(text.str().find("\nJiná pracovní stanice změnila tytéž řádky; nic nebylo zapsáno; zkuste to znovu.\n"),
              std::string::npos)
        << text.str();
    EXPECT_EQ(text.str().find("Nastala chyba SQL"), std::string::npos);
    EXPECT_EQ(count("select count(*) n from kexinfo"), 0);
}

} // namespace
