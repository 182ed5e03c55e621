// The books under load and under faults: several workstations at once, kexc killed in the middle
// of a large commit, the server killed during commits (the record of actions, checked by verify,
// then names every posting and no other). After every round the audit (kexc verify)
// must find nothing, or only the markers a killed session could not clear, which the next
// session clears, and a new session must post again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <thread>

#include "demo/DemoData.h"
#include "reliability/ReliabilitySupport.h"

using namespace kex;
using namespace std::chrono;

namespace {

const std::vector<std::string> kTabs = {"PV", "VN", "VNnc", "VU", "VUnc"};

unsigned Seed()
{
    const char* s = std::getenv("KEX_TORTURE_SEED");
    return s && *s ? static_cast<unsigned>(std::atoi(s)) : 20061;
}

std::vector<std::string> PostArgs(const test::ProgramDir& dir, const std::vector<std::string>& tabs)
{
    std::vector<std::string> a = {"--dir", dir.program().string(), "post", "--period", "04/2006"};
    for (const auto& t : tabs) a.insert(a.end(), {"--tab", t});
    a.insert(a.end(), {"--commit", "--yes"});
    return a;
}

long long Postings(db::Connection& c) { return c.query("select count(*) as n from kexinfo")[0].asInt("n"); }
long long LivePostings(db::Connection& c)
{
    return c.query("select count(*) as n from kexinfo where zruseno < '2002-02-02'")[0].asInt("n");
}
long long LastLive(db::Connection& c)
{
    db::Result r = c.query("select max(cislo) as n from kexinfo where zruseno < '2002-02-02'");
    return r.empty() ? 0 : r[0].asInt("n");
}

test::KexcRun Cancel(const test::ProgramDir& dir, long long number)
{
    return test::RunKexc(
        {"--dir", dir.program().string(), "cancel", std::to_string(number), "--password", "KlidneSmazeme", "--yes"},
        dir.root());
}

// After a fault: the audit finds at most the markers of the killed session; a new session (the
// post given) commits, after which the books are clean; the new posting is cancelled again so
// the documents stay available for the next round.
void RecoverAndPostAgain(const test::ProgramDir& dir, db::Connection& c, long long& violations)
{
    // The server frees a killed client's locks only once it notices the connection is gone;
    // until then the next session would be refused as if another workstation were posting.
    for (int i = 0; i < 100; ++i) {
        if (c.query("select IS_FREE_LOCK(CONCAT(DATABASE(),'.kex_working_tables')) as f")[0].asInt("f") == 1) break;
        std::this_thread::sleep_for(milliseconds(100));
    }
    test::Audit audit = test::RunVerify(dir);
    if (!audit.only({"leftover"})) {
        ++violations;
        ADD_FAILURE() << "after the fault: " << audit.raw;
    }
    test::KexcRun post = test::RunKexc(PostArgs(dir, kTabs), dir.root());
    EXPECT_EQ(post.code, 0) << post.out << post.err;
    audit = test::RunVerify(dir);
    if (!audit.clean()) {
        ++violations;
        ADD_FAILURE() << "after the next session: " << audit.raw;
    }
    if (post.code == 0) {
        EXPECT_EQ(Cancel(dir, LastLive(c)).code, 0);
    }
}

class UnderLoadTest : public ::testing::Test {
protected:
    void fill(int documents)
    {
        DemoDataOptions o;
        o.documents = documents;
        GenerateDemoData(db.sql(), o);
        dir.writeIni(test::ProgramDir::iniFor(db));
    }
    test::TestDatabase db;
    test::ProgramDir dir;
};

// Workstations released together: posts of overlapping tabs and documents, a cancel, a review
// and a reader of the working tables. Each ends done (0) or refused (1), never failed.
TEST_F(UnderLoadTest, ConcurrentWorkstationsKeepTheBooks)
{
    if (!db.available()) GTEST_SKIP() << db.reason();
    fill(300);
    auto& c = db.sql();
    std::vector<std::string> receipts;
    for (db::Row r : c.query("select cislodokla from pv order by cislodokla")) receipts.push_back(r.text("cislodokla"));
    std::mt19937 random(Seed());
    const int rounds = test::Scaled(3, 25);
    long long committed = 0, violations = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::vector<std::string>> commands;
        const int workstations = 4 + static_cast<int>(random() % 3);
        for (int w = 0; w < workstations; ++w) {
            std::vector<std::string> tabs;
            for (const auto& t : kTabs)
                if (random() % 2) tabs.push_back(t);
            if (tabs.empty()) tabs.push_back("VN");
            if (random() % 2 && !receipts.empty()) {
                // A run of receipts overlapping the other workstations' runs.
                std::size_t from = random() % receipts.size(), n = 1 + random() % 8;
                std::string keys = "PV=";
                for (std::size_t i = from; i < std::min(receipts.size(), from + n); ++i)
                    keys += (i == from ? "" : ",") + receipts[i];
                std::erase(tabs, "PV");
                tabs.push_back(keys);
            }
            commands.push_back(PostArgs(dir, tabs));
        }
        if (long long last = LastLive(c); last > 0)
            commands.push_back({"--dir", dir.program().string(), "cancel", std::to_string(1 + random() % last),
                                "--password", "KlidneSmazeme", "--yes"});
        if (long long last = Postings(c); last > 0)
            commands.push_back({"--dir", dir.program().string(), "review", std::to_string(1 + random() % last)});
        commands.push_back({"--dir", dir.program().string(), "lines"});

        const long long before = Postings(c);
        std::vector<test::KexcProcess> running;
        for (const auto& args : commands) running.emplace_back(args, dir.root());
        long long ok = 0;
        for (std::size_t i = 0; i < running.size(); ++i) {
            test::KexcRun run = running[i].wait();
            EXPECT_TRUE(run.code == 0 || run.code == 1) << commands[i][2] << " ended " << run.code << ": " << run.err;
            if (commands[i][2] == "post" && run.code == 0) {
                ++ok;
                EXPECT_NE(run.out.find(" committed, file D"), std::string::npos) << run.out;
            }
        }
        EXPECT_EQ(Postings(c) - before, ok) << "every posting made was reported, and only those";
        committed += ok;
        test::Audit audit = test::RunVerify(dir);
        if (!audit.clean()) {
            ++violations;
            ADD_FAILURE() << audit.raw;
        }
    }
    EXPECT_GT(committed, 0) << "no round got a posting through";
    test::AddFigure("rounds", rounds);
    test::AddFigure("commits", committed);
    test::AddFigure("violations", violations);
}

// kill -9 of kexc at random moments of a commit of a whole month.
TEST_F(UnderLoadTest, KexcKilledInTheMiddleOfALargeCommit)
{
    if (!db.available()) GTEST_SKIP() << db.reason();
    fill(test::Scaled(600, 3000));
    auto& c = db.sql();
    // How long an undisturbed commit of the month takes: the span the kills fall into.
    auto started = steady_clock::now();
    test::KexcRun full = test::RunKexc(PostArgs(dir, kTabs), dir.root());
    ASSERT_EQ(full.code, 0) << full.err;
    const auto span = duration_cast<milliseconds>(steady_clock::now() - started).count();
    ASSERT_EQ(Cancel(dir, LastLive(c)).code, 0);

    std::mt19937 random(Seed());
    const int kills = test::Scaled(3, 20);
    long long violations = 0;
    for (int k = 0; k < kills; ++k) {
        const long long at = static_cast<long long>(random() % static_cast<unsigned>(span + 1));
        SCOPED_TRACE("kill after " + std::to_string(at) + " ms of " + std::to_string(span));
        const long long live = LivePostings(c);
        test::KexcProcess victim(PostArgs(dir, kTabs), dir.root());
        std::this_thread::sleep_for(milliseconds(at));
        victim.kill9();
        test::KexcRun run = victim.wait();
        // The posting and its row of the record of actions are there both or neither.
        EXPECT_EQ(c.query("select count(*) as n from kexaudit where akce = 'commit'")[0].asInt("n"), Postings(c));
        // Killed, or it had finished: then its posting is whole.
        if (LivePostings(c) > live) {
            EXPECT_EQ(Cancel(dir, LastLive(c)).code, 0);
        }
        RecoverAndPostAgain(dir, c, violations);
        (void)run;
    }
    test::AddFigure("kexc kills", kills);
    test::AddFigure("violations", violations);
}

// kill -9 of the server during commits; it is started again on the same data.
TEST(UnderLoad, ServerKilledDuringCommits)
{
    if (!test::TestServer().port) GTEST_SKIP() << "no test server configured (run the tests through scripts/test)";
    test::PrivateServer server;
    if (!server.available()) GTEST_SKIP() << server.reason();
    server.client("", "CREATE DATABASE tervan CHARACTER SET cp1250", false);
    for (const char* f : {"sql/schema.sql", "sql/keximpl.sql", "sql/tervan.sql"})
        server.client("tervan", std::string(KEX_SOURCE_DIR) + "/" + f, true);
    {
        db::Connection c;
        ASSERT_TRUE(c.connect(server.params("tervan")));
        c.execute("set @@session.sql_mode=\"\"");
        DemoDataOptions o;
        o.documents = test::Scaled(400, 2000);
        GenerateDemoData(c, o);
    }
    test::ProgramDir dir;
    dir.writeIni({"IP=127.0.0.1", "User=root", "Password=", "Database=tervan",
                  "SQLport=" + std::to_string(server.port()), "CisloPC=09"});
    auto connect = [&] {
        auto c = std::make_unique<db::Connection>();
        if (!c->connect(server.params("tervan"))) throw std::runtime_error("the private server does not answer");
        return c;
    };
    auto started = steady_clock::now();
    test::KexcRun full = test::RunKexc(PostArgs(dir, kTabs), dir.root());
    ASSERT_EQ(full.code, 0) << full.err;
    const auto span = duration_cast<milliseconds>(steady_clock::now() - started).count();
    ASSERT_EQ(Cancel(dir, 1).code, 0);

    std::mt19937 random(Seed() + 1);
    const int kills = test::Scaled(2, 10);
    long long violations = 0;
    for (int k = 0; k < kills; ++k) {
        const long long at = static_cast<long long>(random() % static_cast<unsigned>(span + 1));
        SCOPED_TRACE("server killed after " + std::to_string(at) + " ms of " + std::to_string(span));
        const long long live = LivePostings(*connect());
        test::KexcProcess post(PostArgs(dir, kTabs), dir.root());
        std::this_thread::sleep_for(milliseconds(at));
        server.kill9();
        test::KexcRun run = post.wait();
        ASSERT_TRUE(server.start());
        auto c = connect();
        // It failed as a database failure, or finished; what it reported committed is there.
        EXPECT_TRUE(run.code == 0 || run.code == 3) << run.code << ": " << run.err;
        if (run.out.find(" committed, file D") != std::string::npos) {
            EXPECT_EQ(LivePostings(*c), live + 1);
        }
        if (LivePostings(*c) > live) {
            EXPECT_EQ(Cancel(dir, LastLive(*c)).code, 0);
        }
        RecoverAndPostAgain(dir, *c, violations);
    }
    test::AddFigure("server kills", kills);
    test::AddFigure("violations", violations);
}

} // namespace
