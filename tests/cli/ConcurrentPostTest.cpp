// Two workstations post the same documents at the same moment, as two real kexc processes.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/KexcProcess.h"
#include "support/TestDatabase.h"

using namespace kex;
using kex::test::KexcChild;
using kex::test::SpawnKexc;
using kex::test::WaitFor;

namespace {

TEST(ConcurrentPost, OneWorkstationCommitsTheOtherIsRefusedAndNothingIsPostedTwice)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    auto& c = db.sql();
    c.execute("insert into strtopc (stred, structo) values ('10','10')");
    c.execute("insert into cenik (nomenkla, analucet1) values ('PSOZ','132.100')");
    for (int i = 1; i <= 200; ++i) {
        std::string n = std::to_string(1000 + i);
        c.execute("insert into pv (cislodokla, datum, dp, stredisko) values ('" + n + "','2006-04-03','1','10')");
        c.execute("insert into pvrad (cislodokla, stredisko, nomenkla, hmotnostpv, nc) values ('" + n
                  + "','10','PSOZ',3,7.5),('" + n + "','10','PSOZ',1,2)");
    }
    test::ProgramDir one, two;
    one.writeIni(test::ProgramDir::iniFor(db, "01"));
    two.writeIni(test::ProgramDir::iniFor(db, "02"));
    std::vector<KexcChild> children;
    for (auto* dir : {&one, &two})
        children.push_back(SpawnKexc({"--dir", dir->program().string(), "post", "--period", "04/2006", "--tab", "PV",
                                      "--commit", "--yes"},
                                     dir->root() / "out.txt"));
    std::vector<int> codes;
    for (const auto& child : children) codes.push_back(WaitFor(child));
    std::sort(codes.begin(), codes.end());
    std::string outputs = one.readFile("out.txt") + "\n----\n" + two.readFile("out.txt");
    // The second is refused at once, or (having started after the first ended) finds nothing left.
    EXPECT_EQ(codes, (std::vector<int>{0, 1})) << outputs;
    EXPECT_NE(outputs.find("Posting 1 committed, file D00001"), std::string::npos) << outputs;

    EXPECT_EQ(c.query("select count(*) n from kexinfo")[0].asInt("n"), 1);
    EXPECT_EQ(c.query("select count(*) n from kexcto")[0].asInt("n"), 800);
    EXPECT_EQ(c.query("select count(distinct doklad, md, dal, nomenkla, id2) n from kexcto")[0].asInt("n"), 800);
    EXPECT_EQ(c.query("select count(*) n from pv where datumkexct > '2002-12-12'")[0].asInt("n"), 200);
}

} // namespace
