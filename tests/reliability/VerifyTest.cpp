// kexc verify finds each way the books can be wrong, names it, and exits 1; clean books pass.
#include <gtest/gtest.h>

#include "reliability/ReliabilitySupport.h"
#include "support/DemoMonth.h"

using namespace kex;

namespace {

// One way of breaking committed books: the statements that do the damage, the check that verify
// must report for it, and a piece of that finding's text. Each entry becomes its own test case.
struct Damage {
    const char* check;            // the finding expected
    // Statements run in order; the "number" entry drops an index on kexinfo before the update that
    // gives every posting the number 1.
    std::vector<std::string> sql; // what breaks the books
    const char* names;            // a part of the finding's sentence
};

// Texts cite posting 1 (D00001) and posting 2 (D00002) because the test commits receipt 101 first
// and receipt 102 second. Several entries share a check ("header", "stamp"), so a check name alone
// does not tell the cases apart.
const Damage kDamages[] = {
    {"balance", {"update kexcto set md = md + 1 where cislo = 1 order by id limit 1"}, "Zaúčtování 1 (D00001"},
    {"header", {"update kexinfo set dal = dal + 5 where cislo = 2"}, "Zaúčtování 2 (D00002"},
    {"header", {"update kexcto set cislo = 7 where cislo = 1 order by id limit 1"}, "jiné číslo"},
    {"number", {"alter table kexinfo drop index kexinfo_cislo", "update kexinfo set cislo = 1"}, "Číslo zaúčtování 1"},
    {"file", {"update kexinfo set soubor = 'D00001'"}, "Název souboru D00001"},
    {"orphan", {"insert into kexcto (datum, md, dal) values ('2005-01-01 10:00:00', 3, 3)"}, "2005-01-01 10:00:00"},
    {"empty",
     {"insert into kexinfo (datum, cislo, soubor) values ('2005-01-01 10:00:00', 3, 'D00003')"},
     "Zaúčtování 3 (D00003"},
    {"stamp", {"update kexinfo set zruseno = now() where cislo = 1"}, "Doklad PV 101"},
    {"stamp",
     {"insert into pv (cislodokla, datum, dp, stredisko, datumkexct) select '102', '2006-04-10', '2', '10', datum"
      " from kexinfo where cislo = 1"},
     "Doklad PV 102 je označen 2"},
    {"leftover", {"update pv set datumkexct = '1999-09-09' where cislodokla = '104'"}, "Tabulka pv: 1 dokladů"},
    {"lines",
     {"delete from kexcto where doklad = '102'"},
     "Doklad PV 102 je označen zaúčtováním 2 (D00002), ale nemá v něm žádný řádek"},
};

class VerifyTest : public ::testing::TestWithParam<Damage> {};

TEST_P(VerifyTest, NamesTheDamage)
{
    // Every case starts from a fresh database, so damage from one entry never reaches another.
    const Damage& d = GetParam();
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    test::AddReceipts(db.sql());
    test::ProgramDir dir;
    dir.writeIni(test::ProgramDir::iniFor(db));
    // Each receipt is committed in its own run, 101 before 102, which makes them postings 1 and 2
    // as the expected texts name them.
    for (const char* key : {"101", "102"}) {
        test::KexcRun post = test::RunKexc({"--dir", dir.program().string(), "post", "--period", "04/2006", "--tab",
                                            std::string("PV=") + key, "--commit", "--yes"},
                                           dir.root());
        ASSERT_EQ(post.code, 0) << post.err;
    }
    // The audit must be clean before the damage, so any finding afterwards comes from the damage
    // and not from the setup.
    test::Audit audit = test::RunVerify(dir);
    ASSERT_TRUE(audit.clean()) << audit.raw;

    for (const auto& s : d.sql) db.sql().execute(s);
    audit = test::RunVerify(dir);
    // Exit code 1 is how verify reports books that are wrong.
    EXPECT_EQ(audit.code, 1);
    bool named = false;
    // Other findings may appear beside the expected one; the test asks only that one finding has
    // the expected check and contains the expected text.
    for (const auto& [check, text] : audit.findings)
        named |= check == d.check && text.find(d.names) != std::string::npos;
    EXPECT_TRUE(named) << audit.raw;

    // The plain report: one line per finding after the summary.
    test::KexcRun plain = test::RunKexc({"--dir", dir.program().string(), "verify"}, dir.root());
    EXPECT_EQ(plain.code, 1);
    // The plain report starts each finding's line with its check name and a colon.
    EXPECT_NE(plain.out.find(std::string(d.check) + ": "), std::string::npos) << plain.out;
}

// The index is appended so entries with the same check get distinct names, e.g. header1 and
// header2.
INSTANTIATE_TEST_SUITE_P(Books, VerifyTest, ::testing::ValuesIn(kDamages), [](const auto& param) {
    return std::string(param.param.check) + std::to_string(param.index);
});

// A whole demo month, every tab committed, audits clean: the documents the rules stamp without
// lines (zero amounts, advance invoices, an unweighed transport invoice is not even stamped) are no
// finding. Then one document of each kind loses its lines, and each is named.
TEST(VerifyDocuments, EveryKindOfDocumentWithoutItsLinesIsNamed)
{
    test::DemoMonth month(300);
    if (!month.db.available()) GTEST_SKIP() << month.db.reason();
    db::Connection& c = month.db.sql();
    const std::string program = month.dir.program().string();
    std::vector<std::string> post = {"--dir", program, "post", "--period", "04/2006", "--yes", "--commit"};
    // All tabs go to one post run as repeated --tab options, so the whole month becomes posting 1
    // (D00001).
    for (const char* tab : {"PV", "VN", "VNnc", "VP", "VU", "VUnc", "KA", "SM", "PO", "DP", "KS"}) {
        post.push_back("--tab");
        post.push_back(tab);
    }
    ASSERT_EQ(test::RunKexc(post, month.dir.root()).code, 0);
    test::Audit audit = test::RunVerify(month.dir);
    // Zero amounts, advance invoices and the unweighed transport invoice must give no finding
    // here, before any lines are removed.
    ASSERT_TRUE(audit.clean()) << audit.raw;

    // One document of each kind with an amount, as the finding names it, and its lines.
    const struct {
        // Fields: the table, its stamp column, its number column, an SQL expression for the name
        // verify prints, an SQL condition that keeps documents with an amount, and the kexcto
        // condition for their lines. vn appears twice, once for the invoice stamp and once for the
        // delivery stamp.
        const char* table;
        const char* state;
        const char* number;
        const char* named;
        const char* amount; // over the document row x
        const char* lines;  // ? for the number
    } kinds[] = {
        {"pv", "datumkexct", "cislodokla", "concat('PV ', x.cislodokla)",
         "exists (select 1 from pvrad r where r.cislodokla = x.cislodokla and r.nc * r.hmotnostpv <> 0)", "doklad = ?"},
        {"vn", "datumkexcf", "cislodokla", "concat('FA ', x.cislofakt, ' (VN ', x.cislodokla, ')')",
         "x.cislofakt <> '' and x.zaklad_23 <> 0", "doklad = ?"},
        {"vn", "datumkexct", "cislodokla", "concat('VN ', x.cislodokla)",
         "exists (select 1 from vnrad r where r.cislodokla = x.cislodokla and r.nc * r.hmotnostvn <> 0)", "doklad = ?"},
        {"vu", "datumkexcf", "cislodokla", "concat('FA ', x.cislofakt, ' (VU ', x.cislodokla, ')')", "x.celc <> 0",
         "doklad = ?"},
        {"pv9", "datumkexct", "cislodokla", "concat('KA ', x.cislodokla)", "true", "denik = 'KA' and doklad = ?"},
        {"smesi", "datumkexct", "cislodokla", "concat('SM ', x.cislodokla)", "true", "denik = 'SM' and doklad = ?"},
        {"krsmesi", "datumkexct", "cislodokla", "concat('KS ', x.cislodokla)", "true", "denik = 'KS' and doklad = ?"},
        {"vp", "datumkexct", "cislodokla", "concat('VV ', x.cislodokla)", "x.pohyb = 'V'",
         "denik = 'VV' and doklad = ?"},
        {"pokladna", "datumkexct", "pokdoklad", "concat('PO ', x.pokdoklad)", "x.zakl <> 0",
         "denik = 'PO' and doklad = ?"},
        {"dopr_kexc", "datumkexct", "faktura", "concat('DP ', x.faktura)", "true", "denik = 'DP' and symbol = ?"},
    };
    // Kinds are damaged one after another and nothing is restored, so earlier findings remain;
    // only a matching "lines" finding is looked for.
    for (const auto& k : kinds) {
        SCOPED_TRACE(std::string(k.table) + "." + k.state);
        // The first document of the kind that still has its lines (a delivery's lines go with its invoice's).
        std::string named, lines;
        for (db::Row r :
             c.query(std::string("select x.") + k.number + " as doc, " + k.named + " as named from " + k.table
                     + " x where x." + k.state + " > '2002-12-12' and " + k.amount + " order by x.id")) {
            lines = k.lines;
            // Only the first "?" is replaced, by the quoted number: "doklad = ?" with document 102
            // becomes "doklad = '102'".
            lines.replace(lines.find('?'), 1, "'" + r.text("doc") + "'");
            // Skips documents without lines, such as a delivery whose lines went with its invoice,
            // or one emptied by an earlier kind.
            if (c.query("select count(*) as n from kexcto where " + lines)[0].asInt("n") == 0) continue;
            named = r.text("named");
            break;
        }
        // A kind with no document to damage fails here instead of deleting nothing.
        ASSERT_FALSE(named.empty());
        // Lines are deleted with the same condition used to count them, so exactly the chosen
        // document loses its lines.
        c.execute("delete from kexcto where " + lines);
        audit = test::RunVerify(month.dir);
        const std::string expected = "Doklad " + named + " je označen zaúčtováním 1 (D00001), ale nemá v něm";
        bool found = false;
        // The expected sentence must open the finding (position 0), not merely appear inside it.
        for (const auto& [check, text] : audit.findings) found |= check == "lines" && text.find(expected) == 0;
        EXPECT_TRUE(found) << expected << "\n" << audit.raw;
    }
}

} // namespace
