// The demo company's period posted whole on the command line, as the demo script does: every tab
// at once with the commit, exported to Navision's interface tables, then posted a second time.
#include <gtest/gtest.h>

#include <cmath>

#include "support/KexcProcess.h"
#include "support/DemoMonth.h"

using namespace kex;

namespace {

// A document table of the production, cash-desk and transport tabs and how its journal lines name
// a document of it.
struct Stamped {
    const char* table;
    const char* hasLines; // a condition on the table's row: its document has lines in the journal
    const char* posted;   // the row carries a posting stamp
};

const Stamped kTables[] = {
    {"vp", "k.doklad = t.cislodokla and k.denik = if(t.pohyb = 'P', 'VP', 'VV')", "t.datumkexct > '2002-12-12'"},
    {"smesi", "k.doklad = t.cislodokla and k.denik = 'SM'", "t.datumkexct > '2002-12-12'"},
    {"krsmesi", "k.doklad = t.cislodokla and k.denik = 'KS'", "t.datumkexct > '2002-12-12'"},
    {"pv9", "k.doklad = t.cislodokla and k.denik = 'KA'", "t.datumkexct > '2002-12-12'"},
    {"pokladna", "k.doklad = t.pokdoklad and k.denik = 'PO'", "t.datumkexct > '2002-12-12'"},
    {"dopr_kexc", "k.symbol = t.faktura and k.denik = 'DP'", "t.datumkexct is not null"},
};

long long count(db::Connection& c, const std::string& sql) { return c.query(sql)[0].asInt("n"); }

std::vector<std::string> postArgs(const test::ProgramDir& dir, const std::vector<const char*>& tabs)
{
    std::vector<std::string> args = {"--dir", dir.program().string(), "post", "--period", "04/2006", "--yes"};
    for (const char* tab : tabs) {
        args.push_back("--tab");
        args.push_back(tab);
    }
    return args;
}

TEST(DemoPost, EveryTabCommittedBalancesAndStampsExactlyThePostedDocumentsThenNothingIsLeft)
{
    test::DemoMonth month(300);
    if (!month.db.available()) GTEST_SKIP() << month.db.reason();
    month.db.loadFile(std::string(KEX_SOURCE_DIR) + "/demo/navision.sql");
    db::Connection& c = month.db.sql();
    const test::ProgramDir& dir = month.dir;

    std::vector<std::string> args =
        postArgs(dir, {"PV", "VN", "VNnc", "VP", "VU", "VUnc", "KA", "SM", "PO", "DP", "KS"});
    args.push_back("--commit");
    ASSERT_EQ(test::RunKexc(args, dir.root() / "first.txt"), 0) << dir.readFile("first.txt");
    const std::string first = dir.readFile("first.txt");
    EXPECT_NE(first.find("Posting 1 committed"), std::string::npos) << first;
    EXPECT_EQ(first.find("nemá vyrovnané strany"), std::string::npos) << first;

    db::Row sums = c.query("select sum(md) as md, sum(dal) as dal, count(*) as n from kexcto")[0];
    EXPECT_GT(sums.asInt("n"), 0);
    EXPECT_LT(std::fabs(sums.asFloat("md") - sums.asFloat("dal")), 0.005);
    db::Row info = c.query("select md, dal from kexinfo where cislo = 1")[0];
    EXPECT_LT(std::fabs(info.asFloat("md") - info.asFloat("dal")), 0.005);
    for (const Stamped& t : kTables) {
        SCOPED_TRACE(t.table);
        const std::string from = std::string(" from ") + t.table + " t where ";
        const std::string lines = std::string("exists (select 1 from kexcto k where ") + t.hasLines + ")";
        EXPECT_GT(count(c, "select count(*) as n" + from + t.posted), 0);
        // Every row of a document with lines is stamped by this posting, and no other row is.
        EXPECT_EQ(count(c, "select count(*) as n" + from + lines + " and not (" + t.posted
                               + " and t.datumkexct = (select datum from kexinfo where cislo = 1))"),
                  0);
        EXPECT_EQ(count(c, "select count(*) as n" + from + t.posted + " and not " + lines), 0);
    }

    // The demo's target needs no converter (and its commit above found a partner on every sales
    // line, as Navision wants): the posting lands in the interface tables and is stamped.
    ASSERT_EQ(test::RunKexc({"--dir", dir.program().string(), "export", "1", "--yes"}, dir.root() / "export.txt"), 0)
        << dir.readFile("export.txt");
    EXPECT_NE(dir.readFile("export.txt").find("Export ukončen."), std::string::npos) << dir.readFile("export.txt");
    for (const char* table : {"znakup", "zprodej", "zvnitro", "zdoprava"})
        EXPECT_GT(count(c, std::string("select count(*) as n from ") + table), 0) << table;
    EXPECT_EQ(count(c, "select count(*) as n from zhistorie where davka = 1"), 1);
    EXPECT_EQ(count(c, "select count(*) as n from kexinfo where cislo = 1 and doucta > '2002-12-12'"), 1);

    // The second run finds nothing on these tabs but the transport invoice without tonnage, which
    // is named again, still writes nothing and is not counted as posted.
    ASSERT_EQ(test::RunKexc(postArgs(dir, {"VP", "PO", "SM", "KS", "KA", "DP"}), dir.root() / "second.txt"), 0)
        << dir.readFile("second.txt");
    const std::string second = dir.readFile("second.txt");
    for (const char* tab : {"VP", "PO", "SM", "KS", "KA"})
        EXPECT_NE(second.find(std::string(tab) + ": nothing left to post"), std::string::npos) << second;
    EXPECT_NE(second.find("DP: 0 documents, 0 lines, 0 records, MD 0.00, DAL 0.00"), std::string::npos) << second;
    const std::string unweighed =
        c.query("select faktura from dopr_kexc group by faktura having sum(tun <> 0) = 0")[0].text("faktura");
    EXPECT_NE(second.find("Faktura dopravy " + unweighed + " nemá žádnou objednávku s tonáží"), std::string::npos)
        << second;
}

} // namespace
