// Two workstations post the same documents at the same moment, as two real kexc processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/KexcProcess.h"
#include "support/TestDatabase.h"

using namespace kex;
using kex::test::KexcChild;
using kex::test::SpawnKexc;
using kex::test::WaitFor;

namespace {

// 200 receipts of April 2006, two lines each, are committed by two kexc processes at once; exactly
// one commit may succeed.
TEST(ConcurrentPost, OneWorkstationCommitsTheOtherIsRefusedAndNothingIsPostedTwice)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    auto& c = db.sql();
    // The centre and the price-list item with its account are set up first so the receipt lines
    // have something to post against.
    c.execute("insert into strtopc (stred, structo) values ('10','10')");
    c.execute("insert into cenik (nomenkla, analucet1) values ('PSOZ','132.100')");
    // Documents 1001 to 1200, each with two PSOZ lines, give 400 lines; the expected 800 journal
    // rows below mean two rows per line.
    for (int i = 1; i <= 200; ++i) {
        std::string n = std::to_string(1000 + i);
        c.execute("insert into pv (cislodokla, datum, dp, stredisko) values ('" + n + "','2006-04-03','1','10')");
        c.execute("insert into pvrad (cislodokla, stredisko, nomenkla, hmotnostpv, nc) values ('" + n
                  + "','10','PSOZ',3,7.5),('" + n + "','10','PSOZ',1,2)");
    }
    // Both program directories point at the same database; their ini files differ only in the
    // "01"/"02" argument, and that argument is what makes the two processes act as separate
    // workstations.
    test::ProgramDir one, two;
    one.writeIni(test::ProgramDir::iniFor(db, "01"));
    two.writeIni(test::ProgramDir::iniFor(db, "02"));
    // Both children are spawned before either is waited on, so the two processes really do overlap
    // in time.
    std::vector<KexcChild> children;
    for (auto* dir : {&one, &two})
        children.push_back(SpawnKexc({"--dir", dir->program().string(), "post", "--period", "04/2006", "--tab", "PV",
                                      "--commit", "--yes"},
                                     dir->root() / "out.txt"));
    std::vector<int> codes;
    for (const auto& child : children) codes.push_back(WaitFor(child));
    // Which process wins is not known in advance, so the exit codes are sorted before being
    // compared with {0, 1}.
    std::sort(codes.begin(), codes.end());
    std::string outputs = one.readFile("out.txt") + "\n----\n" + two.readFile("out.txt");
    // The second is refused at once, or (having started after the first ended) finds nothing left.
    EXPECT_EQ(codes, (std::vector<int>{0, 1})) << outputs;
    EXPECT_NE(outputs.find("Posting 1 committed, file D00001"), std::string::npos) << outputs;

    EXPECT_EQ(c.query("select count(*) n from kexinfo")[0].asInt("n"), 1);
    EXPECT_EQ(c.query("select count(*) n from kexcto")[0].asInt("n"), 800);
    // If the distinct count of these columns equals the total of 800, no journal row was written
    // twice.
    EXPECT_EQ(c.query("select count(distinct doklad, md, dal, nomenkla, id2) n from kexcto")[0].asInt("n"), 800);
    // All 200 receipts carry a posting stamp, so none was left behind and none was posted by both
    // processes.
    EXPECT_EQ(c.query("select count(*) n from pv where datumkexct > '2002-12-12'")[0].asInt("n"), 200);
}

} // namespace

namespace {

// Two workstations change the books at the same moment, as many real kexc processes: commits,
// settings values and period closings. Every action that went through has its row, the rows
// number on without a gap, and the chain holds: its head was taken by one writer at a time.
TEST(ConcurrentPost, ActionsOfTwoWorkstationsAtOnceGiveOneUnbrokenChain)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    test::AddReceipts(db.sql());
    test::ProgramDir one, two;
    one.writeIni(test::ProgramDir::iniFor(db, "01"));
    two.writeIni(test::ProgramDir::iniFor(db, "02"));
    // Twelve keys, each set by its own process, so twelve settings actions race with the commits
    // and the period closings.
    const char* const keys[] = {"A343nVU",  "A343vVU", "A343nVN", "A343vVN", "A3430VN", "A343eVN",
                                "A343e3VN", "A548VN",  "A343nVL", "A343vVL", "A548VL",  "A321"};
    struct Started {
        KexcChild child;
        std::string what;
    };
    std::vector<Started> started;
    int n = 0;
    // n is shared by both directories, so each process gets a unique output file number; once
    // spawning ends, n equals the number of processes started (16).
    auto spawn = [&](test::ProgramDir& dir, std::vector<std::string> args, const std::string& what) {
        args.insert(args.begin(), {"--dir", dir.program().string()});
        started.push_back({SpawnKexc(args, dir.root() / ("out" + std::to_string(n++) + ".txt")), what});
    };
    spawn(one, {"post", "--period", "04/2006", "--tab", "PV=101", "--commit", "--yes"}, "commit");
    spawn(two, {"post", "--period", "04/2006", "--tab", "PV=102", "--commit", "--yes"}, "commit");
    // Even i runs on workstation one and odd i on workstation two; the values run from 999.100 to
    // 999.111.
    for (int i = 0; i < 12; ++i)
        spawn(i % 2 ? two : one, {"settings", "set", keys[i], "999." + std::to_string(100 + i)}, "settings");
    spawn(one, {"close-period", "05/2008", "--yes"}, "close-period");
    spawn(two, {"close-period", "06/2008", "--yes"}, "close-period");

    std::map<std::string, int> done;
    std::string outputs;
    for (const auto& s : started) {
        const int code = WaitFor(s.child);
        if (code == 0)
            ++done[s.what];
        else
            EXPECT_EQ(s.what, "commit") << "only a commit may be refused (the other workstation is posting)";
    }
    // Each output index exists in only one of the two directories, which is why the exists check
    // comes first.
    for (const auto& dir : {&one, &two})
        for (int i = 0; i < n; ++i)
            if (std::filesystem::exists(dir->root() / ("out" + std::to_string(i) + ".txt")))
                outputs += dir->readFile("out" + std::to_string(i) + ".txt") + "\n";
    EXPECT_EQ(done["settings"], 12) << outputs;
    EXPECT_EQ(done["close-period"], 2) << outputs;
    EXPECT_GE(done["commit"], 1) << outputs;

    auto& c = db.sql();
    const long long rows = c.query("select count(*) as n from kexaudit")[0].asInt("n");
    // Each successful action writes one audit row: 12 + 2 + 1 or 2 commits gives 15 or 16 rows.
    EXPECT_EQ(rows, done["commit"] + done["settings"] + done["close-period"]);
    // If numbering starts at 1, a maximum equal to the row count means the sequence has no gap.
    EXPECT_EQ(c.query("select max(poradi) as n from kexaudit")[0].asInt("n"), rows);
    EXPECT_EQ(c.query("select count(*) as n from kexaudit where akce = 'commit'")[0].asInt("n"),
              c.query("select count(*) as n from kexinfo")[0].asInt("n"));
    // Both workstations have rows in the audit table.
    EXPECT_EQ(c.query("select count(distinct cislopc) as n from kexaudit")[0].asInt("n"), 2);
    // kexc verify checks the chain row by row and that every posting has its commit row.
    test::ProgramDir auditor;
    // A third workstation, "03", runs verify, which has to accept the chain that the two writers
    // built.
    auditor.writeIni(test::ProgramDir::iniFor(db, "03"));
    const int verified = test::RunKexc({"--dir", auditor.program().string(), "verify"}, auditor.root() / "verify.txt");
    EXPECT_EQ(verified, 0) << auditor.readFile("verify.txt");
}

} // namespace
