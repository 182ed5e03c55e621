// Mixtures, feed mixtures and calculations: the product and its consumed rows on the internal
// settlement account against stock, the suite switches that turn the consumed rows positive, the
// cost lines, and the warning about a document whose sides will not balance.
#include <gtest/gtest.h>

#include "support/ProductionFixtures.h"

using namespace kex;
using namespace kex::test;

namespace {

class ConversionRulesTest : public ProductionRulesFixture {
protected:
    void SetUp() override
    {
        ProductionRulesFixture::SetUp();
        if (IsSkipped()) return;
        // Each article is added with its price-list stock account; PRMIX gets an empty one, and in
        // these tests it is the work row that has no lot and no stock line.
        fx->article("PSE", "132.XXX").add();
        fx->article("SMES", "123.500").add();
        fx->article("PRMIX", "").add();
        // S4300001 is the lot of the SMES product rows; as an own lot of centre 43, it puts the
        // product on 123.100 rather than on SMES's own 123.500, as the first test's tables show.
        ownLot("S4300001", 0, "43");
    }

    // The messages about documents shown during the post.
    std::string documentWarnings() const
    {
        // Only prompter texts that start with "Doklad " are kept. rfind with position 0 is a
        // prefix test.
        std::string out;
        // Matching texts are joined with no separator. Two warnings would therefore compare as one
        // string, and a post without a warning yields "", which matches an empty expected warning.
        for (const std::string& text : prompter.shown)
            if (text.rfind("Doklad ", 0) == 0) out += text;
        return out;
    }
};

// These are the compared columns, in the order that line() and calc() fill them.
const Cells kColumns = {"doklad", "denik", "ucet", "md", "dal", "stredisko", "nomenkla", "datzdp", "ico", "nazevpodni"};

Cells line(const char* denik, const char* ucet, const char* md, const char* dal, const char* centre,
           const char* nomenkla)
{
    // The document number, the date (written without leading zeros) and the ico and nazevpodni of
    // centre 43 are the same on every line of the mixing, so only the varying columns are
    // parameters.
    return {"5001", denik, ucet, md, dal, centre, nomenkla, "2006-3-12", "43", "středisko 43"};
}

// One mixing at centre 43: a component from stock at centre 44 (200), mixing work without a lot
// (100), a component of value 0 and the own product (1000). Rows come in the order of smes, the
// product last, and every line takes the structure of the first row's centre (44: 08).
TEST_F(ConversionRulesTest, MixturesAndFeedMixturesBySuiteAndCostSwitches)
{
    // The same four rows go into both tables. The SM and KS cases therefore post identical data
    // and differ only in accounts and switches.
    for (const char* table : {"smesi", "krsmesi"}) {
        // smes "1" marks the product: 40 × 25 = 1000, the value of both SMES lines.
        productionRow(table, "5001", "1", "SMES", "S4300001", 40, 25).add();
        // This component comes from stock at centre 44, 8 × 25 = 200. Its stock line expands PSE's
        // 132.XXX for centre 44 to 132.44.
        productionRow(table, "5001", "0", "PSE", "P4400001", 8, 25).set("stredisko", "44").add();
        // Lot 905 is not a stock lot. This work row (2 × 50 = 100) has a settlement line, and a
        // 613 counter only when costs are on.
        productionRow(table, "5001", "0", "PRMIX", "905", 2, 50).add();
        // A quantity of 0 gives the value 0, and no case expects any line for this row.
        productionRow(table, "5001", "0", "PSE", "P4400002", 0, 30).set("stredisko", "44").add();
    }
    struct Case {
        const char* what;
        Tab tab;
        // With "A", consumed rows are written positive on swapped sides. With "N", they are
        // negative on the product's sides.
        const char* suite; // SM_vyrobky / KS_vyrobky
        // With "A", the stock component also writes a 501/613 cost pair and the work row writes a
        // 613 line. With "N", the own product's settlement moves from 395 to 613.
        const char* costs; // UctovatNakladySmesi / UctovatNakladyKrmsmesi
        // With "A", the stock account comes from setting A132 (131.XXX), so the KS case credits
        // 131.44 where the others credit 132.44.
        const char* trzba; // TrzbaVNdefi, with A132 131.XXX
        std::vector<Cells> expected;
        // The unbalanced cases are traced below. In SM negative with costs, MD is -200 - 200 +
        // 1000 = 600 and DAL is -200 - 200 - 100 - 100 + 1000 = 400, a difference of 200. In SM
        // positive without costs, MD is 1300 and DAL is 1200, a difference of 100, which is the
        // lone work line.
        const char* warning; // about the unbalanced document, or empty
    };
    const Case cases[] = {
        {"SM positive, costs",
         Tab::SM,
         "A",
         "A",
         "N",
         {line("SM", "395.200", "200", "0", "08", "PSE"), line("SM", "132.44", "0", "200", "08", "PSE"),
          line("SM", "501.200", "200", "0", "08", "PSE"), line("SM", "613.100", "0", "200", "08", "PSE"),
          line("SM", "395.200", "100", "0", "08", "PRMIX"), line("SM", "613.100", "0", "100", "08", "PRMIX"),
          line("SM", "395.200", "0", "1000", "08", "SMES"), line("SM", "123.100", "1000", "0", "08", "SMES")},
         ""},
        // Negative consumed rows on the product's sides; the work's cost counter then stands on
        // the same side as its settlement line.
        {"SM negative, costs",
         Tab::SM,
         "N",
         "A",
         "N",
         {line("SM", "395.200", "0", "-200", "08", "PSE"), line("SM", "132.44", "-200", "0", "08", "PSE"),
          line("SM", "501.200", "-200", "0", "08", "PSE"), line("SM", "613.100", "0", "-200", "08", "PSE"),
          line("SM", "395.200", "0", "-100", "08", "PRMIX"), line("SM", "613.100", "0", "-100", "08", "PRMIX"),
          line("SM", "395.200", "0", "1000", "08", "SMES"), line("SM", "123.100", "1000", "0", "08", "SMES")},
         "Doklad SM 5001 nemá vyrovnané strany MD - DAL, rozdíl 200.00: řádek bez partie nemá skladový řádek."},
        // Without costs an own product is settled on 613, and the work writes its settlement line alone.
        {"SM positive, no costs",
         Tab::SM,
         "A",
         "N",
         "N",
         {line("SM", "395.200", "200", "0", "08", "PSE"), line("SM", "132.44", "0", "200", "08", "PSE"),
          line("SM", "395.200", "100", "0", "08", "PRMIX"), line("SM", "613.100", "0", "1000", "08", "SMES"),
          line("SM", "123.100", "1000", "0", "08", "SMES")},
         "Doklad SM 5001 nemá vyrovnané strany MD - DAL, rozdíl 100.00: řádek bez partie nemá skladový řádek."},
        {"KS positive, costs, stock by TrzbaVNdefi",
         Tab::KS,
         "A",
         "A",
         "A",
         {line("KS", "395.300", "200", "0", "08", "PSE"), line("KS", "131.44", "0", "200", "08", "PSE"),
          line("KS", "501.300", "200", "0", "08", "PSE"), line("KS", "613.100", "0", "200", "08", "PSE"),
          line("KS", "395.300", "100", "0", "08", "PRMIX"), line("KS", "613.100", "0", "100", "08", "PRMIX"),
          line("KS", "395.300", "0", "1000", "08", "SMES"), line("KS", "123.100", "1000", "0", "08", "SMES")},
         ""},
    };
    // A132 is set once for all cases, because it only matters when TrzbaVNdefi is "A".
    setting("A132", "131.XXX");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool feed = c.tab == Tab::KS;
        // Settings persist from one iteration to the next, so every case sets all three switches,
        // including TrzbaVNdefi back to "N".
        suite(feed ? "KS_vyrobky" : "SM_vyrobky", c.suite);
        setting(feed ? "UctovatNakladyKrmsmesi" : "UctovatNakladySmesi", c.costs);
        setting("TrzbaVNdefi", c.trzba);
        // The previous case's messages are cleared so that documentWarnings sees only this post's
        // messages.
        prompter.shown.clear();
        PostingSession& s = post(c.tab, {"5001"});
        expectLines(kColumns, c.expected);
        // 5001 is listed as posted even when the unbalanced warning is shown: the warning does not
        // stop the document.
        EXPECT_EQ(feed ? s.state().PostedIdsKS : s.state().PostedIdsSM, "5001");
        EXPECT_EQ(documentWarnings(), c.warning);
        // The next case posts 5001 again from the same rows, which needs the session back at idle
        // first.
        s.returnToIdle();
    }
}

Cells calc(const char* doklad, const char* ucet, const char* md, const char* dal, const char* nomenkla)
{
    // Every calculation line has journal KA and structure 07, the structure of centre 43, where
    // all of these rows stand.
    return {doklad, "KA", ucet, md, dal, "07", nomenkla, "2006-3-12", "43", "středisko 43"};
}

// Calculation 4001 of bought grain (pohyb 1), an agent (2), cleaning work without a lot (3) and
// its own product (9); 4002 starts from an own lot, so its costs go against 613, not 621. The
// product's own pv9.analucet1 is never the stock account.
TEST_F(ConversionRulesTest, CalculationsBySuiteAndCostSwitches)
{
    // MOR's 112.XXX expands to 112.43 on the agent's stock line.
    fx->article("MOR", "112.XXX").add();
    fx->article("OSK", "123.200").add();
    ownLot("K4300001", 0, "43");
    // K4300009 is the lot consumed by 4002. Because it is an own lot, that row settles on 123.100,
    // and 4002's agent cost is countered on 613 instead of 621.
    ownLot("K4300009", 0, "43");
    // pohyb 9 is the product, 9.5 × 20 = 190. Its analucet1 of 999.999 never appears: the expected
    // product line is 123.100.
    productionRow("pv9", "4001", "9", "OSK", "K4300001", 9.5, 20).set("analucet1", "999.999").add();
    productionRow("pv9", "4001", "1", "PSE", "P4300002", 10, 5).add();
    // Work without a stock lot, 5 × 10 = 50. With costs off, its lone 395 line leaves 4001
    // unbalanced by 50: MD 90 against DAL 40.
    productionRow("pv9", "4001", "3", "PRMIX", "901", 5, 10).add();
    // The agent's own analucet1 is ignored as well; the stock line comes from the article's
    // 112.XXX.
    productionRow("pv9", "4001", "2", "MOR", "M4300001", 2, 25).set("analucet1", "999.999").add();
    productionRow("pv9", "4002", "1", "OSK", "K4300009", 1, 10).add();
    productionRow("pv9", "4002", "2", "MOR", "M4300001", 1, 25).add();
    // The rows of 4002 balance in every case, for example -10 - 25 + 35 = 0 on each side when
    // negative, so only 4001 warns.
    productionRow("pv9", "4002", "9", "OSK", "K4300001", 1, 35).add();
    struct Case {
        const char* what;
        const char* suite; // KA_vyrobky
        const char* costs; // UctovatNakladyKA
        std::vector<Cells> expected;
        const char* warning;
    };
    const Case cases[] = {
        {"costs on: positive on swapped sides whatever the suite says",
         "N",
         "A",
         {calc("4001", "395.100", "50", "0", "PSE"), calc("4001", "132.43", "0", "50", "PSE"),
          calc("4001", "395.100", "50", "0", "MOR"), calc("4001", "112.43", "0", "50", "MOR"),
          calc("4001", "501.100", "50", "0", "MOR"), calc("4001", "621.100", "0", "50", "MOR"),
          calc("4001", "395.100", "50", "0", "PRMIX"), calc("4001", "621.100", "0", "50", "PRMIX"),
          calc("4001", "395.100", "0", "190", "OSK"), calc("4001", "123.100", "190", "0", "OSK"),
          calc("4002", "395.100", "10", "0", "OSK"), calc("4002", "123.100", "0", "10", "OSK"),
          calc("4002", "395.100", "25", "0", "MOR"), calc("4002", "112.43", "0", "25", "MOR"),
          calc("4002", "501.100", "25", "0", "MOR"), calc("4002", "613.100", "0", "25", "MOR"),
          calc("4002", "395.100", "0", "35", "OSK"), calc("4002", "123.100", "35", "0", "OSK")},
         ""},
        {"costs off, suite off: consumed rows negative",
         "N",
         "N",
         {calc("4001", "395.100", "0", "-50", "PSE"), calc("4001", "132.43", "-50", "0", "PSE"),
          calc("4001", "395.100", "0", "-50", "MOR"), calc("4001", "112.43", "-50", "0", "MOR"),
          calc("4001", "395.100", "0", "-50", "PRMIX"), calc("4001", "613.100", "0", "190", "OSK"),
          calc("4001", "123.100", "190", "0", "OSK"), calc("4002", "613.100", "0", "-10", "OSK"),
          calc("4002", "123.100", "-10", "0", "OSK"), calc("4002", "395.100", "0", "-25", "MOR"),
          calc("4002", "112.43", "-25", "0", "MOR"), calc("4002", "613.100", "0", "35", "OSK"),
          calc("4002", "123.100", "35", "0", "OSK")},
         "Doklad KA 4001 nemá vyrovnané strany MD - DAL, rozdíl 50.00: řádek bez partie nemá skladový řádek."},
        {"costs off, suite on: consumed rows positive",
         "A",
         "N",
         {calc("4001", "395.100", "50", "0", "PSE"), calc("4001", "132.43", "0", "50", "PSE"),
          calc("4001", "395.100", "50", "0", "MOR"), calc("4001", "112.43", "0", "50", "MOR"),
          calc("4001", "395.100", "50", "0", "PRMIX"), calc("4001", "613.100", "0", "190", "OSK"),
          calc("4001", "123.100", "190", "0", "OSK"), calc("4002", "613.100", "10", "0", "OSK"),
          calc("4002", "123.100", "0", "10", "OSK"), calc("4002", "395.100", "25", "0", "MOR"),
          calc("4002", "112.43", "0", "25", "MOR"), calc("4002", "613.100", "0", "35", "OSK"),
          calc("4002", "123.100", "35", "0", "OSK")},
         "Doklad KA 4001 nemá vyrovnané strany MD - DAL, rozdíl 50.00: řádek bez partie nemá skladový řádek."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        suite("KA_vyrobky", c.suite);
        setting("UctovatNakladyKA", c.costs);
        prompter.shown.clear();
        // Both calculations are posted in one go, and the posted ids keep the order 4001,4002.
        PostingSession& s = post(Tab::KA, {"4001", "4002"});
        expectLines(kColumns, c.expected);
        EXPECT_EQ(s.state().PostedIdsKA, "4001,4002");
        EXPECT_EQ(documentWarnings(), c.warning);
        s.returnToIdle();
    }
}

// A document is written once and from its own rows only: 6001 has a by-product, a second product
// row and so a second list row, and 6002 re-uses the number of a document posted last year. The
// commit stamps every row of both, and nothing of the older document.
TEST_F(ConversionRulesTest, DocumentIsWrittenOnceFromItsOwnUnpostedRows)
{
    fx->article("OTR", "123.600").add();
    // This is the commit stamp of last year's 6002 rows. The commit must leave it untouched.
    const std::string oldStamp = "2005-03-01 10:00:00";
    const struct {
        Tab tab;
        const char* table;
        const char* denik;
        const char* suite;      // the suite switch that puts consumed rows on swapped sides
        const char* settlement; // A395ka, A395smesi, A395krmsmesi
        const char* consumed;   // the consumed rows' pohyb or smes
        // The consumed and product fields give the code column each table uses: pohyb 1 and 9 for
        // KA, smes 0 and 1 for the mixtures.
        const char* product;
    } kinds[] = {
        {Tab::KA, "pv9", "KA", "KA_vyrobky", "395.100", "1", "9"},
        {Tab::SM, "smesi", "SM", "SM_vyrobky", "395.200", "0", "1"},
        {Tab::KS, "krsmesi", "KS", "KS_vyrobky", "395.300", "0", "1"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.table);
        // With "A", consumed rows are written positive, so one expected table without negatives
        // serves all three kinds.
        suite(k.suite, "A");
        productionRow(k.table, "6001", k.product, "SMES", "S4300011", 10, 10).add();
        // A second product row under the same product code gives 6001 a second list row, 5 × 10 =
        // 50 on OTR's own 123.600.
        productionRow(k.table, "6001", k.product, "OTR", "S4300012", 5, 10).add();
        // The consumed value of 15 × 10 = 150 balances the products' 100 + 50.
        productionRow(k.table, "6001", k.consumed, "PSE", "P4300011", 15, 10).add();
        for (const char* datum : {"2005-03-12", "2006-03-12"}) {
            // Index 3 is the last digit of the year, which tells "2005-03-12" from "2006-03-12".
            const bool old = datum[3] == '5';
            // Rows of the current year get 1900-01-01, the stamp carried by rows not yet posted.
            const std::string stamp = old ? oldStamp : "1900-01-01";
            // The old rows are worth 10 × 10 = 100 and the new ones 2 × 10 = 20. Only 20 appears
            // for 6002, so the old rows are never written.
            productionRow(k.table, "6002", k.product, "SMES", old ? "S4300099" : "S4300013", old ? 10 : 2, 10)
                .set("datum", datum)
                .set("datumkexct", stamp)
                .add();
            productionRow(k.table, "6002", k.consumed, "PSE", old ? "P4300099" : "P4300013", old ? 10 : 2, 10)
                .set("datum", datum)
                .set("datumkexct", stamp)
                .add();
        }
        // A narrower set of columns is compared here, without the date and partner columns.
        auto line = [&](const char* doklad, const char* ucet, const char* md, const char* dal, const char* nomenkla) {
            return Cells{doklad, k.denik, ucet, md, dal, nomenkla};
        };

        PostingSession& s = openPeriod();
        // 6001 is listed twice, once per product row, and 6002 only once, because its old rows are
        // not listed.
        ASSERT_EQ(s.list(k.tab).size(), 3u); // 6001 twice
        s.selectAll(k.tab);
        const TabPostResult posted = s.post(k.tab);
        const Cells columns = {"doklad", "denik", "ucet", "md", "dal", "nomenkla"};
        std::vector<Cells> actual;
        for (db::Row r : s.workingLines()) actual.push_back(RowCells(r, columns));
        EXPECT_TRUE(
            LinesMatch(columns,
                       {line("6001", k.settlement, "150", "0", "PSE"), line("6001", "132.43", "0", "150", "PSE"),
                        line("6001", k.settlement, "0", "100", "SMES"), line("6001", "123.500", "100", "0", "SMES"),
                        line("6001", k.settlement, "0", "50", "OTR"), line("6001", "123.600", "50", "0", "OTR"),
                        line("6002", k.settlement, "20", "0", "PSE"), line("6002", "132.43", "0", "20", "PSE"),
                        line("6002", k.settlement, "0", "20", "SMES"), line("6002", "123.500", "20", "0", "SMES")},
                       actual));
        // Documents are counted, not list rows: 6001 is written once.
        EXPECT_EQ(posted.documents, 2u);
        // 340 = 150 + 100 + 50 for 6001, plus 20 for 6002.
        EXPECT_EQ(posted.md, 340);
        EXPECT_EQ(k.tab == Tab::KA   ? s.state().PostedIdsKA
                  : k.tab == Tab::SM ? s.state().PostedIdsSM
                                     : s.state().PostedIdsKS,
                  "6001,6002");

        // The commit result lets postingStates report rows stamped by this commit as "this
        // posting".
        const CommitResult c = s.commit();
        // All three rows of 6001 and the two current rows of 6002 are stamped, while the two rows
        // of last year keep oldStamp.
        EXPECT_TRUE(LinesMatch({"cislodokla", "datumkexct"},
                               {{"6001", "this posting"},
                                {"6001", "this posting"},
                                {"6001", "this posting"},
                                {"6002", oldStamp},
                                {"6002", oldStamp},
                                {"6002", "this posting"},
                                {"6002", "this posting"}},
                               postingStates(k.table, {"cislodokla"}, c)));
    }
}

} // namespace
