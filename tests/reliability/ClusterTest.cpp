// Workstations on different nodes of a Galera cluster (two nodes of the test's own on the loopback;
// scripts/torture-cluster runs three for longer): one lock over the whole cluster for the working
// tables, the numbering and the rest, so a second workstation on any node is refused as on one
// server; a crashed holder's lock is free again; commits started at the same moment on every node
// never fail, never take a number twice, never put a document into two postings, and the audit
// on another node than the one written through finds the books whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <set>

#include "demo/DemoData.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "reliability/ReliabilitySupport.h"
#include "support/FakePrompter.h"
#include "support/GaleraCluster.h"

using namespace kex;

namespace {

const char* kBusy = "Jiná pracovní stanice právě účtuje nebo prohlíží zaúčtování; pracovní tabulky jsou obsazené, "
                    "zkuste to po jejím skončení.";

int EnvNumber(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

unsigned Seed() { return static_cast<unsigned>(EnvNumber("KEX_TORTURE_SEED", 20062)); }

class ClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::TestServer().port) GTEST_SKIP() << "no test server configured (run the tests through scripts/test)";
        cluster = std::make_unique<test::GaleraCluster>(EnvNumber("KEX_CLUSTER_NODES", 2),
                                                        static_cast<unsigned>(EnvNumber("KEX_CLUSTER_FIRST_PORT", 34100)));
        if (!cluster->installed()) GTEST_SKIP() << cluster->reason();
        if (!cluster->available() && !cluster->runsHere())
            GTEST_SKIP() << "Galera cannot run here: " << cluster->reason();
        ASSERT_TRUE(cluster->available()) << cluster->reason();
        // The schema and a demo month through the first node.
        cluster->client(0, "", "CREATE DATABASE tervan CHARACTER SET cp1250", false);
        for (const char* f : {"sql/schema.sql", "sql/keximpl.sql", "sql/tervan.sql"})
            cluster->client(0, "tervan", std::string(KEX_SOURCE_DIR) + "/" + f, true);
        ASSERT_TRUE(first.connect(cluster->params(0, "tervan")));
        first.execute("set @@session.sql_mode=\"\"");
        DemoDataOptions o;
        o.documents = test::Scaled(300, 600);
        GenerateDemoData(first, o);
        for (int i = 0; i < cluster->size(); ++i) {
            dirs.push_back(std::make_unique<test::ProgramDir>());
            dirs.back()->writeIni({"IP=127.0.0.1", "User=root", "Password=", "Database=tervan",
                                   "SQLport=" + std::to_string(cluster->port(i)), "CisloPC=0" + std::to_string(i + 1)});
        }
    }
    const test::ProgramDir& node(int i) const { return *dirs.at(static_cast<std::size_t>(i)); }
    std::vector<std::string> post(int i, const std::vector<std::string>& tabs) const
    {
        std::vector<std::string> a = {"--dir", node(i).program().string(), "post", "--period", "04/2006"};
        for (const auto& t : tabs) a.insert(a.end(), {"--tab", t});
        a.insert(a.end(), {"--commit", "--yes"});
        return a;
    }
    test::KexcRun run(int i, const std::vector<std::string>& args) const { return test::RunKexc(args, node(i).root()); }
    std::vector<std::string> receipts()
    {
        std::vector<std::string> keys;
        for (db::Row r : first.query("select cislodokla from pv order by cislodokla")) keys.push_back(r.text("cislodokla"));
        return keys;
    }
    long long count(const std::string& sql) { return first.query(sql)[0].asInt("n"); }
    // The lock row as a workstation on node `i` would leave it had it crashed `silent` seconds
    // after its last beat.
    void crashedHolder(int i, int silentSeconds)
    {
        db::Connection c;
        ASSERT_TRUE(c.connect(cluster->params(i, "tervan")));
        c.execute("update kex_lock set holder = 'crashed:1:ab', conn = 99, node = concat(@@hostname, ':', @@port),"
                  " beat = utc_timestamp(6) - interval " + std::to_string(silentSeconds)
                  + " second where name = 'kex_working_tables'");
    }

    void oneLockOverTheCluster();
    void commitsStartedTogether();

    std::unique_ptr<test::GaleraCluster> cluster;
    db::Connection first;
    std::vector<std::unique_ptr<test::ProgramDir>> dirs;
};

// A session held on one node refuses a workstation on another, as on one server; a crashed
// holder's lock goes at once to a workstation on its own node, to one on another node once it has
// been silent past the limit.
void ClusterTest::oneLockOverTheCluster()
{
    const std::vector<std::string> keys = receipts();
    ASSERT_GE(keys.size(), 4u);
    {
        test::FakePrompter prompter;
        Workstation ws(prompter, node(0).program());
        ws.start();
        ws.posting().open(ValidatePeriod("4", "2006", "", false));
        test::KexcRun refused = run(1, post(1, {"PV=" + keys[0]}));
        EXPECT_EQ(refused.code, 1) << refused.out << refused.err;
        EXPECT_EQ(test::FirstLine(refused), kBusy);
        EXPECT_EQ(run(1, {"--dir", node(1).program().string(), "lines"}).code, 1);
        // The audit on the other node sees a live session, not markers left behind.
        test::Audit audit = test::RunVerify(node(1));
        EXPECT_TRUE(audit.clean()) << audit.raw;
        ws.posting().selectByKeys(Tab::PV, {keys[0]});
        ws.posting().post(Tab::PV);
        EXPECT_EQ(ws.posting().commit().number, 1);
    }
    test::KexcRun after = run(1, post(1, {"PV=" + keys[1]}));
    EXPECT_EQ(after.code, 0) << after.err;

    // A workstation on node 1 crashed a moment ago: node 2 waits out the silence, node 1 knows
    // at once (its named lock is free) and takes the lock.
    crashedHolder(0, 2);
    EXPECT_EQ(test::FirstLine(run(1, post(1, {"PV=" + keys[2]}))), kBusy);
    test::KexcRun sameNode = run(0, post(0, {"PV=" + keys[2]}));
    EXPECT_EQ(sameNode.code, 0) << sameNode.err;
    // Silent past the limit, the holder's lock goes to a workstation on any node.
    crashedHolder(0, 50);
    test::KexcRun otherNode = run(1, post(1, {"PV=" + keys[3]}));
    EXPECT_EQ(otherNode.code, 0) << otherNode.err;
    EXPECT_EQ(count("select count(*) as n from kexinfo"), 4);
    EXPECT_TRUE(test::RunVerify(node(cluster->size() - 1)).clean());
}

// Rounds in which a workstation on every node posts and commits at the same moment while another
// cancels: no command fails, no number or receipt is taken twice, the audit on the last node finds
// the books whole.
void ClusterTest::commitsStartedTogether()
{
    const std::vector<std::string> keys = receipts();
    const std::vector<std::string> tabs = {"PV", "VN", "VNnc", "VU", "VUnc"};
    std::mt19937 random(Seed());
    const int rounds = test::Scaled(8, 60);
    long long commits = 0, refusals = 0, conflicts = 0, retries = 0, failures = 0, violations = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        struct Command {
            int node;
            std::vector<std::string> args;
        };
        std::vector<Command> commands;
        for (int i = 0; i < cluster->size(); ++i) {
            std::vector<std::string> chosen;
            for (const auto& t : tabs)
                if (random() % 2) chosen.push_back(t);
            // Runs of receipts that overlap the other nodes' runs.
            std::size_t from = random() % keys.size(), n = 1 + random() % 8;
            std::string pv = "PV=";
            for (std::size_t k = from; k < std::min(keys.size(), from + n); ++k) pv += (k == from ? "" : ",") + keys[k];
            std::erase(chosen, "PV");
            chosen.push_back(pv);
            commands.push_back({i, post(i, chosen)});
        }
        // A cancel on some node frees documents for the next rounds.
        db::Result live = first.query("select cislo from kexinfo where zruseno < '2002-02-02' order by cislo");
        if (!live.empty()) {
            const int at = static_cast<int>(random() % static_cast<unsigned>(cluster->size()));
            commands.push_back({at,
                                {"--dir", node(at).program().string(), "cancel",
                                 live[random() % live.size()].text("cislo"), "--password", "KlidneSmazeme", "--yes"}});
        }
        std::vector<test::KexcProcess> running;
        for (const auto& c : commands) running.emplace_back(c.args, node(c.node).root());
        for (std::size_t i = 0; i < running.size(); ++i) {
            test::KexcRun r = running[i].wait();
            const std::string& what = commands[i].args[2];
            for (std::size_t at = 0; (at = r.err.find("transakce se provádí znovu", at)) != std::string::npos; ++at)
                ++retries;
            if (r.code == 1) ++refusals;
            // Of those, the ones the server's rejection ended (run again in vain, or a tab's post).
            if (r.code == 1 && r.err.find("změnila tytéž řádky; nic nebylo zapsáno") != std::string::npos) ++conflicts;
            if (r.code != 0 && r.code != 1) {
                ++failures;
                ADD_FAILURE() << what << " on node " << commands[i].node + 1 << " ended " << r.code << ": " << r.err;
            }
            if (what == "post" && r.code == 0) ++commits;
        }
        // No number, no file name twice; no receipt in two postings that stand.
        const long long twice =
            count("select count(*) as n from (select cislo from kexinfo group by cislo having count(*) > 1) x")
            + count("select count(*) as n from (select soubor from kexinfo group by soubor having count(*) > 1) x")
            + count("select count(*) as n from (select t.doklad from kexcto t join kexinfo i on i.datum = t.datum"
                    " where i.zruseno < '2002-02-02' and t.denik = 'PV' group by t.doklad"
                    " having count(distinct t.datum) > 1) x");
        EXPECT_EQ(twice, 0);
        // The audit on the last node, not the one the demo month was written through.
        test::Audit audit = test::RunVerify(node(cluster->size() - 1));
        if (twice > 0 || !audit.clean()) {
            ++violations;
            ADD_FAILURE() << audit.raw;
        }
    }
    EXPECT_GT(commits, 0) << "no round got a posting through";
    test::AddFigure("cluster nodes", cluster->size());
    test::AddFigure("cluster rounds", rounds);
    test::AddFigure("cluster commits", commits);
    test::AddFigure("cluster refusals", refusals);
    test::AddFigure("cluster conflicts", conflicts);
    test::AddFigure("cluster retries", retries);
    test::AddFigure("cluster failures", failures);
    long long certificationFailures = 0;
    for (int i = 0; i < cluster->size(); ++i) certificationFailures += cluster->status(i, "wsrep_local_cert_failures");
    test::AddFigure("cluster certification failures", certificationFailures);
    test::AddFigure("violations", violations);
}

// One test, so that one cluster serves both parts and no two clusters start at once.
TEST_F(ClusterTest, WorkstationsOnDifferentNodesShareOneLockAndKeepTheBooks)
{
    {
        SCOPED_TRACE("one lock over the cluster");
        oneLockOverTheCluster();
    }
    {
        SCOPED_TRACE("commits started together on every node");
        commitsStartedTogether();
    }
}

} // namespace
