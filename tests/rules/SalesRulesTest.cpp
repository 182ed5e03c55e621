// Sales deliveries settled by invoices, posted through a real posting session of April 2013:
// each test arranges a few deliveries, posts the VN tab and compares the working tables with a
// table of the lines the accountant expects, in writing order.
#include <gtest/gtest.h>

#include "core/Period.h"
#include "engine/Tabs.h"
#include "support/SalesFixtures.h"
#include "values/Values.h"

using namespace kex;
using namespace kex::test;

namespace {

// SalesInvoiceTest adds nothing to SalesRulesFixture and only gives these tests a name of their
// own. The helpers called unqualified below come from that fixture or from kex::test.
class SalesInvoiceTest : public SalesRulesFixture {};

// One invoice covers two deliveries. The record must gather both deliveries' VAT: dan5 and zakl5
// come from V101, and dan23 and zakl23 come from V102. The invoice's rounding must be written
// once, on V101 only.
TEST_F(SalesInvoiceTest, InvoiceOverTwoDeliveriesHasOneRecordAndOneRoundingPair)
{
    // The amounts agree with each other: 1000 + 1000 + 150 + 210 = 2360, and with halere -0.4 that
    // gives zaok 2359.6, the record's castka. halere -0.4 also reappears as the rounding pair on
    // 311.100/548.100 and as the record's rozdil.
    invoice("F1")
        .set("denik", "DO")
        .set("halere", -0.4)
        .set("zaok", 2359.6)
        .set("dico", "CZ12345678")
        .set("odb2", "Úvaly")
        .set("suma_dphn", 150.0)
        .set("suma_dphv", 210.0)
        .set("suma_zn", 1000.0)
        .set("suma_zv", 1000.0)
        .add();
    // dobropiskf DB5 and dobropis_k K appear joined as "DB5K" on V101's revenue and VAT lines.
    // With storzalohy Z3 appended, they form the record's pdoklad "DB5KZ3".
    delivery("V101", "F1")
        .set("dobropiskf", "DB5")
        .set("dobropis_k", "K")
        .set("storzalohy", "Z3")
        .set("dan5", 150.0)
        .set("zaklad_5", 1000.0)
        .add();
    // Ten units at 100 give the revenue of 1000. At the purchase price of 80 they give the stock
    // pair of 800.
    item("V101", kWheat, 10, 100, 80).add();
    delivery("V102", "F1").set("dan23", 210.0).set("zaklad_23", 1000.0).add();
    // Five units at 200 give 1000 of revenue. At 150 they give the stock pair of 750. The item's
    // rate 21 becomes VAT code 20 on the revenue line and "21/1000" with the delivery's zaklad_23
    // on its VAT line.
    item("V102", kSeed, 5, 200, 150).set("dan", 21).set("stredisko", "43").add();

    // Selecting one delivery of the invoice selects the other as well.
    PostingSession& s = postVN({"V101"});

    // Rows are compared in writing order. V101's rounding pair comes first, then its revenue, VAT
    // and stock pairs. V102's lines follow with no rounding pair. Every line carries the invoice's
    // journal code DO and its symbol F1.
    ExpectLines(AllRows(s.workingLines()),
                {
                    // The rounding pair on the last item, at the invoice's centre; the journal code
                    // is the invoice's own, the due date the invoice's.
                    {"V101", "DO", "311.100", Md, -0.4, "07", "", "F1", kWheat, kDueDate},
                    {"V101", "DO", "548.100", Dal, -0.4, "07", "", "F1", kWheat, kDueDate},
                    {"V101", "DO", "311.100", Md, 1000, "08", "", "F1", kWheat, kDueDate, "", "DB5K", 1000, 0},
                    {"V101", "DO", "604.108", Dal, 1000, "08", "10", "F1", kWheat, kDueDate, "", "DB5K", 0, 1000},
                    {"V101", "DO", "311.100", Md, 150, "08", "", "F1", kWheat, kDueDate, "", "DB5K"},
                    {"V101", "DO", "343.110", Dal, 150, "08", "", "F1", kWheat, kDueDate, "15/1000", "DB5K"},
                    // Stock at purchase price, with the invoice's code and due date.
                    {"V101", "DO", "132.43", Dal, 800, "08", "", "F1", kWheat, kDueDate},
                    {"V101", "DO", "504.43", Md, 800, "08", "", "F1", kWheat, kDueDate},
                    // The second delivery takes code and due date from the record, adds no rounding.
                    {"V102", "DO", "311.100", Md, 1000, "07", "", "F1", kSeed, kDueDate, "", "", 1000, 0},
                    {"V102", "DO", "604.021", Dal, 1000, "07", "20", "F1", kSeed, kDueDate, "", "", 0, 1000},
                    {"V102", "DO", "311.100", Md, 210, "07", "", "F1", kSeed, kDueDate},
                    {"V102", "DO", "343.120", Dal, 210, "07", "", "F1", kSeed, kDueDate, "21/1000"},
                    {"V102", "DO", "132.443", Dal, 750, "07", "", "F1", kSeed, kDueDate},
                    {"V102", "DO", "504.43", Md, 750, "07", "", "F1", kSeed, kDueDate},
                });

    // There is only one record, although the invoice has two deliveries. Its castka is zaok and
    // its rozdil is halere.
    db::Result records = s.workingRecords();
    ASSERT_EQ(records.size(), 1u);
    ExpectRecord(records[0], {{"doklad", "F1"},          {"pdoklad", "DB5KZ3"},    {"denik", "DO"},
                              {"ucet", "311.100"},       {"stredisko", "07"},      {"symbol", "F1"},
                              {"castka", "2359.6"},      {"rozdil", "-0.4"},       {"ico", kCustomerIco},
                              {"kodpar", kCustomerCode}, {"dic", "CZ12345678"},    {"nazevpodni", kCustomerName},
                              {"sidlo", "Úvaly"},        {"text", kWheat.name},    {"datzdp", "2013-04-10"},
                              {"datvyst", "2013-04-11"}, {"datspl", "2013-04-25"}, {"dan5", "150"},
                              {"dan23", "210"},          {"zakl5", "1000"},        {"zakl23", "1000"},
                              {"dealer", "05"},          {"banka", "KB"}});
    // Both ids are comma-joined in posting order. The pulled-in V102 must appear in both lists, as
    // if it had been selected itself.
    const std::string both = std::to_string(idOf("V101")) + "," + std::to_string(idOf("V102"));
    EXPECT_EQ(s.state().PostedIdsFA, both);
    EXPECT_EQ(s.state().PostedIdsVN, both);
}

// The same advance delivery is posted under three header variants. Only the stock side is ever
// written. A record appears only when VZdoSalda is A.
TEST_F(SalesInvoiceTest, AdvanceInvoicesWriteNoLinesAndARecordOnlyWithVZdoSalda)
{
    // halere -0.2 is set, yet no rounding pair is expected in any case below.
    invoice("Z1", "VZ").set("halere", -0.2).set("zaok", 1150.0).add();
    delivery("V201", "Z1").set("dan5", 150.0).set("zaklad_5", 1000.0).add();
    item("V201", kWheat, 1, 1000, 600).add();
    // For each case: the series and journal code written into fakt, the VZdoSalda switch, whether
    // one record is expected, and the journal code expected on the stock lines. An empty
    // fakt.denik leaves the stock lines under VZ. The VZU case with denik DO has them under DO.
    struct Case {
        const char* name;
        const char* rada;
        const char* denik;
        const char* vzDoSalda;
        bool record;
        const char* stockDenik;
    } cases[] = {
        {"VZ, records off", "VZ", "", "N", false, "VZ"},
        {"VZ, records on", "VZ", "", "A", true, "VZ"},
        {"VZU with a journal of its own", "VZU", "DO", "N", false, "DO"},
    };
    // Every case reuses the same rows. returnToIdle at the end of the loop is what lets the next
    // postVN start from a clean session.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The update has no where clause. That is enough here only because Z1 is the only fakt row
        // in this test.
        db.sql().execute(std::string("update fakt set rada = '") + c.rada + "', denik = '" + c.denik + "'");
        setting("VZdoSalda", c.vzDoSalda);

        PostingSession& s = postVN({"V201"});

        // Only the stock side, with the advance's code and due date.
        ExpectLines(AllRows(s.workingLines()), {
                                                   {"V201", c.stockDenik, "132.43", Dal, 600, "08", "", "Z1", kWheat, kDueDate},
                                                   {"V201", c.stockDenik, "504.43", Md, 600, "08", "", "Z1", kWheat, kDueDate},
                                               });
        db::Result records = s.workingRecords();
        // The record count must follow the case's flag. With VZdoSalda N the advance writes
        // neither lines of its own nor a record.
        ASSERT_EQ(records.size(), c.record ? 1u : 0u);
        // The advance's account by the first item's VAT rate.
        if (c.record) ExpectRecord(records[0], {{"ucet", "324.015"}, {"denik", "VZ"}, {"castka", "1150"}});
        // The delivery counts as posted for the invoice side even when no record is written.
        EXPECT_EQ(s.state().PostedIdsFA, std::to_string(idOf("V201")));
        s.returnToIdle();
    }
}

TEST_F(SalesInvoiceTest, AdvancePaidBeforeSupplyIsPostedWholeOnTheAdvanceAccount)
{
    // The record's zakl0 is expected as -1150, the negative of zaok, not the 7 stored in suma_z0
    // here.
    invoice("Z2", "VZPP").set("zaok", 1150.0).set("suma_z0", 7.0).add();
    delivery("V202", "Z2").set("dan5", 150.0).set("zaklad_5", 1000.0).add();
    // The purchase price of 0 gives no stock pair, so only revenue and VAT lines are expected.
    item("V202", kWheat, 1, 1000, 0).add();

    PostingSession& s = postVN({"V202"});

    // Without a journal code of its own the invoice is journalled under its series' family: the
    // journal code is two characters, VZ for the advance series VZPP.
    ExpectLines(AllRows(s.workingLines()),
                {
                    {"V202", "VZ", "324.015", Md, 1000, "08", "", "Z2", kWheat, kDueDate, "", "", 1000, 0},
                    {"V202", "VZ", "604.108", Dal, 1000, "08", "10", "Z2", kWheat, kDueDate, "", "", 0, 1000},
                    {"V202", "VZ", "324.015", Md, 150, "08", "", "Z2", kWheat, kDueDate},
                    {"V202", "VZ", "343.110", Dal, 150, "08", "", "Z2", kWheat, kDueDate, "15/1000"},
                });
    db::Result records = s.workingRecords();
    ASSERT_EQ(records.size(), 1u);
    // castka is expected as 0, while the whole 1150 sits in zakl0 with its sign turned.
    ExpectRecord(records[0], {{"ucet", "324.015"}, {"denik", "VZ"}, {"castka", "0"}, {"zakl0", "-1150"}});
    // Nothing wider than its journal column is left, so the commit takes the invoice.
    EXPECT_NO_THROW(s.commit());
}

// One ordinary item and one deducted advance are posted three ways: Helios, UNI, and Helios with
// fakt.denik VZ. Only the last case keeps the deduction on its usual sides, as negative amounts.
TEST_F(SalesInvoiceTest, DeductedAdvanceSwapsSidesAndUniMovesItsVatBack)
{
    // This maps dealer 05 to centre 17. Only the UNI case moves lines there: its revenue lines and
    // its cost line at 504.43. The customer, VAT and stock lines stay at 08.
    fx->row("dealertopc").set("dealer", "05").set("stredisko", "17").add();
    invoice("F4").add();
    delivery("V401", "F4").set("dan23", 105.0).set("zaklad_23", 500.0).add();
    // Ten units at 100 with a purchase price of 80 give 1000 of revenue and 800 of stock. The
    // item's VAT base, zaklad_23 500, gives VAT of 105 and the text "21/500".
    item("V401", kWheat, 10, 100, 80).set("dan", 21).add();
    // A quantity of -1 at 500 is the deduction. storzalohy Z7 becomes the symbol of its
    // revenue-side lines. cislovz VZ7 appears on its customer line. The purchase price of 0 adds
    // no stock lines.
    item("V401", kWheat, -1, 500, 0).set("dan", 21).set("storzalohy", "Z7").set("cislovz", "VZ7").add();
    // This switch is what swaps the deduction's sides. Helios and UNI expect 311.100 at Dal and
    // 604.108 at Md for 500. The journal VZ case still writes Md/Dal with -500.
    setting("VZnaFAotocitMD-DAL", "A");
    // These lines are shared by the first two cases. The third case cannot use them, because its
    // journal code is VZ rather than FV.
    const Line goodsC1{"V401", "FV", "311.100", Md, 1000, "08", "", "F4", kWheat, kDueDate, "", "", 1000, 0};
    const Line vat1{"V401", "FV", "311.100", Md, 105, "08", "", "F4", kWheat, kDueDate};
    const Line vat2{"V401", "FV", "343.120", Dal, 105, "08", "", "F4", kWheat, kDueDate, "21/500"};
    const Line stock{"V401", "FV", "132.43", Dal, 800, "08", "", "F4", kWheat, kDueDate};
    struct Case {
        const char* name;
        const char* typUcto;
        const char* denik; // fakt.denik
        std::vector<Line> lines;
    } cases[] = {
        {"Helios",
         "Helios",
         "",
         {goodsC1,
          {"V401", "FV", "604.108", Dal, 1000, "08", "20", "F4", kWheat, kDueDate, "", "", 0, 1000},
          // The deduction: customer credited, revenue debited; the foreign amounts keep their sides.
          {"V401", "FV", "311.100", Dal, 500, "08", "", "F4", kWheat, kDueDate, "", "VZ7", -500, 0},
          {"V401", "FV", "604.108", Md, 500, "08", "20", "Z7", kWheat, kDueDate, "", "", 0, -500},
          vat1,
          vat2,
          stock,
          {"V401", "FV", "504.43", Md, 800, "08", "", "F4", kWheat, kDueDate}}},
        {"UNI",
         "UNI",
         "",
         {goodsC1,
          {"V401", "FV", "604.108", Dal, 1000, "17", "21", "F4", kWheat, kDueDate, "", "", 0, 1000},
          {"V401", "FV", "311.100", Dal, 500, "08", "", "F4", kWheat, kDueDate, "", "VZ7", -500, 0},
          {"V401", "FV", "604.108", Md, 500, "17", "21", "Z7", kWheat, kDueDate, "", "", 0, -500},
          // 21 % of the deducted 500 leaves the advance account for the revenue.
          {"V401", "FV", "324.021", Md, 105, "17", "21", "Z7", kWheat, kDueDate, "", "", 0, -500},
          {"V401", "FV", "604.108", Dal, 105, "17", "21", "Z7", kWheat, kDueDate, "", "", 0, -500},
          vat1,
          vat2,
          stock,
          {"V401", "FV", "504.43", Md, 800, "17", "", "F4", kWheat, kDueDate}}},
        {"journal VZ: not swapped",
         "Helios",
         "VZ",
         {{"V401", "VZ", "311.100", Md, 1000, "08", "", "F4", kWheat, kDueDate, "", "", 1000, 0},
          {"V401", "VZ", "604.108", Dal, 1000, "08", "20", "F4", kWheat, kDueDate, "", "", 0, 1000},
          {"V401", "VZ", "311.100", Md, -500, "08", "", "F4", kWheat, kDueDate, "", "VZ7", -500, 0},
          {"V401", "VZ", "604.108", Dal, -500, "08", "20", "F4", kWheat, kDueDate, "", "", 0, -500},
          {"V401", "VZ", "311.100", Md, 105, "08", "", "F4", kWheat, kDueDate},
          {"V401", "VZ", "343.120", Dal, 105, "08", "", "F4", kWheat, kDueDate, "21/500"},
          {"V401", "VZ", "132.43", Dal, 800, "08", "", "F4", kWheat, kDueDate},
          {"V401", "VZ", "504.43", Md, 800, "08", "", "F4", kWheat, kDueDate}}},
    };
    // Each case changes TypUcto and fakt.denik over the same rows. The update hits F4 only because
    // it is the only invoice here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setting("TypUcto", c.typUcto);
        db.sql().execute(std::string("update fakt set denik = '") + c.denik + "'");
        PostingSession& s = postVN({"V401"});
        ExpectLines(AllRows(s.workingLines()), c.lines);
        // The session is returned to idle so the next case posts V401 again from scratch.
        s.returnToIdle();
    }
}

// Ten deliveries with one item each are posted in a single run. Each case fixes the customer
// account, the revenue account, the revenue line's VAT code and, when there is one, the account of
// the zero-rated base. The rates map as 15 → 10, 21 → 20 and 0 → 00 or an export code.
TEST_F(SalesInvoiceTest, RevenueAccountAndVatCodeFollowRateExportAndLot)
{
    // Both switches stay on for every case. The expected accounts are those under these settings.
    setting("TrzbaVNpracedefi", "A");
    setting("TrzbaVNdefiExport", "A");
    // The fields are: the item's rate, znakdodav and kod_platce of the delivery, the item's lot,
    // and whether the lot's stock card is flagged as own production. The rest are the expected
    // customer account, revenue account and VAT code. Here znakdodav 4 moves the customer to
    // 311.200, and kod_platce CZ99 gives 32 or 30 where a non-payer gets 33 or 31.
    struct Case {
        const char* doklad;
        int dan;
        const char* znakdodav;
        const char* kodPlatce;
        const char* partie;
        bool own;
        const char* customer;
        const char* revenue;
        const char* v343;
        const char* zeroRated; // account of the zero-rated base, when the delivery has one
    } cases[] = {
        {"V501", 15, "1", "", "PS1304", false, "311.100", "604.108", "10", nullptr},
        {"V502", 21, "1", "", "PS1304", false, "311.100", "604.108", "20", nullptr},
        {"V503", 0, "1", "", "PS1304", false, "311.100", "604.108", "00", "343.100"},
        // Work (3-character lot) for export to a VAT payer and a non-payer.
        {"V504", 0, "4", "CZ99", "310", false, "311.200", "602.100", "32", "343.300"},
        {"V505", 0, "4", "CZ99", "PS1304", false, "311.200", "604.200", "30", nullptr},
        // Transport (lot 95x) is not work revenue and too short for goods: the price list's account.
        {"V506", 0, "4", "", "950", false, "311.200", "604.108", "33", "343.310"},
        {"V507", 0, "4", "", "PS1304", false, "311.200", "604.200", "31", nullptr},
        // The item's own rate wins over the export codes; own products go to 601.
        {"V508", 15, "4", "", "PS1304", true, "311.200", "601.200", "10", nullptr},
        {"V509", 15, "1", "", "950", true, "311.100", "601.100", "10", nullptr},
        {"V510", 0, "1", "", "310", false, "311.100", "602.100", "00", nullptr},
    };
    // The numbers are collected so that a single postVN posts all ten deliveries together.
    std::vector<std::string> numbers;
    for (const Case& c : cases) {
        // Each delivery gets an invoice of its own, named "F" plus its number; for example V501
        // goes to FV501.
        const std::string number = c.doklad, invoiceNumber = "F" + number;
        invoice(invoiceNumber).add();
        delivery(number, invoiceNumber)
            .set("znakdodav", c.znakdodav)
            .set("kod_platce", c.kodPlatce)
            .set("zaklad_0", c.zeroRated ? 500.0 : 0.0)
            .add();
        const std::string lot = "L" + number;
        // One unit at 100 with a purchase price of 0 gives exactly one revenue pair and no stock
        // lines. The target lot "L" plus the number links the item to the stock card below.
        item(number, kWheat, 1, 100, 0).set("dan", c.dan).set("partie", c.partie).set("partiecela", lot).add();
        // The own-production flag on the lot's card is what sends V508 and V509 to 601.200 and
        // 601.100.
        if (c.own) fx->stockCard(lot, 0, "44").set("vlast_vyro", "A").add();
        numbers.push_back(number);
    }

    PostingSession& s = postVN(numbers);

    // No rounding difference on these invoices (halere 0): no rounding pair.
    db::Result lines = s.workingLines();
    // All ten deliveries share one table of lines, so each case is checked on its own rows only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doklad);
        const std::string f = std::string("F") + c.doklad;
        std::vector<Line> expected = {
            {c.doklad, "FV", c.customer, Md, 100, "08", "", f, kWheat, kDueDate, "", "", 100, 0},
            {c.doklad, "FV", c.revenue, Dal, 100, "08", c.v343, f, kWheat, kDueDate, "", "", 0, 100},
        };
        if (c.zeroRated) {
            expected.push_back({c.doklad, "FV", c.customer, Md, 0, "08", "", f, kWheat, kDueDate});
            expected.push_back({c.doklad, "FV", c.zeroRated, Md, 0, "08", "", f, kWheat, kDueDate, "00/500"});
        }
        ExpectLines(RowsOf(lines, c.doklad), expected);
    }
}

TEST_F(SalesInvoiceTest, StockAndCostAccountsFollowOwnProductionAndTrzbaVNdefi)
{
    invoice("F6").add();
    delivery("V601", "F6").add();
    // Two units at 50 and 30 give revenue of 100 and stock of 60. Both stock accounts come from
    // the OWN1 card.
    item("V601", kWheat, 2, 50, 30).set("partiecela", "OWN1").add();
    fx->stockCard("OWN1", 0, "44").set("vlast_vyro", "A").add();
    // One unit at 12.345 gives stock lines of 12.35, while its revenue stays 20.
    item("V601", kSeed, 1, 20, 12.345).add(); // 12.345 rounds half away from zero
    item("V601", kWheat, 1, 10, 0.004).add(); // rounds to nothing: no stock lines
    // The two trailing amounts are zero on stock and cost lines. Only customer and revenue lines
    // carry them, as built by the two lambdas below.
    auto line = [](const char* ucet, Side side, double amount, const Article& a, const char* v343 = "") {
        return Line{"V601", "FV", ucet, side, amount, "08", v343, "F6", a, kDueDate, "", "", 0, 0};
    };
    auto customer = [](double amount, const Article& a) {
        return Line{"V601", "FV", "311.100", Md, amount, "08", "", "F6", a, kDueDate, "", "", amount, 0};
    };
    auto revenue = [](const char* ucet, double amount, const Article& a) {
        return Line{"V601", "FV", ucet, Dal, amount, "08", "10", "F6", a, kDueDate, "", "", 0, amount};
    };
    // Under A, seed and plain wheat revenue both go to 604.100. The seed's stock pair becomes
    // 132.43/504.100, where N gives 132.443/504.43.
    struct Case {
        const char* trzbaVNdefi;
        std::vector<Line> lines;
    } cases[] = {
        {"N",
         {customer(100, kWheat), revenue("601.100", 100, kWheat), customer(20, kSeed), revenue("604.015", 20, kSeed),
          customer(10, kWheat), revenue("604.108", 10, kWheat),
          // Own product: the stock card's flag picks both accounts, as stored.
          line("123.100", Dal, 60, kWheat), line("613.100", Md, 60, kWheat),
          // The price list's accounts, cut to 7 characters and expanded for the delivery's centre.
          line("132.443", Dal, 12.35, kSeed), line("504.43", Md, 12.35, kSeed)}},
        {"A",
         {customer(100, kWheat), revenue("601.100", 100, kWheat), customer(20, kSeed), revenue("604.100", 20, kSeed),
          customer(10, kWheat), revenue("604.100", 10, kWheat), line("123.100", Dal, 60, kWheat),
          line("613.100", Md, 60, kWheat),
          // A132 expanded, A504 as stored.
          line("132.43", Dal, 12.35, kSeed), line("504.100", Md, 12.35, kSeed)}},
    };
    // The same delivery is posted again under each setting, with an idle return in between.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("TrzbaVNdefi ") + c.trzbaVNdefi);
        setting("TrzbaVNdefi", c.trzbaVNdefi);
        PostingSession& s = postVN({"V601"});
        ExpectLines(AllRows(s.workingLines()), c.lines);
        s.returnToIdle();
    }
}

TEST_F(SalesInvoiceTest, UnpricedNineCharacterLotLeavesTheStockSideForVNnc)
{
    invoice("F7").add();
    delivery("V701", "F7").add();
    // This item is the one unpriced item on a lot of nine characters. Because of it, no stock line
    // of V701 is written, not even for the priced item next to it.
    item("V701", kWheat, 1, 100, 0).set("partie", "123456789").add();
    // This item would give a stock pair of 30, yet the expectation below lists only V701's two
    // revenue pairs.
    item("V701", kWheat, 1, 50, 30).add();
    // Lots of 8 and 10 characters without a price block nothing; their amount is just 0.
    invoice("F8").add();
    delivery("V702", "F8").add();
    item("V702", kWheat, 1, 100, 0).set("partie", "12345678").add();
    // Lots of ten characters, like the eight-character lot above, give a stock amount of 0. V702
    // therefore still counts as posted for VN.
    item("V702", kWheat, 1, 100, 0).set("partie", "1234567890").add();
    // A delivery without items: VAT lines with empty item texts, and nothing waits.
    invoice("F9").add();
    // VAT of 15 on a base of 100 gives the text "15/100". With no item, the article column is
    // kNoItem.
    delivery("V703", "F9").set("dan5", 15.0).set("zaklad_5", 100.0).add();

    PostingSession& s = postVN({"V701", "V702", "V703"});

    db::Result lines = s.workingLines();
    ExpectLines(RowsOf(lines, "V701"),
                {
                    {"V701", "FV", "311.100", Md, 100, "08", "", "F7", kWheat, kDueDate, "", "", 100, 0},
                    {"V701", "FV", "604.108", Dal, 100, "08", "10", "F7", kWheat, kDueDate, "", "", 0, 100},
                    {"V701", "FV", "311.100", Md, 50, "08", "", "F7", kWheat, kDueDate, "", "", 50, 0},
                    {"V701", "FV", "604.108", Dal, 50, "08", "10", "F7", kWheat, kDueDate, "", "", 0, 50},
                });
    // That is two customer/revenue pairs and no stock lines.
    EXPECT_EQ(RowsOf(lines, "V702").size(), 4u);
    // Without items the VAT lines stay at the invoice's centre.
    ExpectLines(RowsOf(lines, "V703"), {
                                           {"V703", "FV", "311.100", Md, 15, "07", "", "F9", kNoItem, kDueDate},
                                           {"V703", "FV", "343.110", Dal, 15, "07", "", "F9", kNoItem, kDueDate, "15/100"},
                                       });
    const std::string v701 = std::to_string(idOf("V701")), v702 = std::to_string(idOf("V702")),
                      v703 = std::to_string(idOf("V703"));
    // All three deliveries have their invoice side posted. Only V701 is missing from the VN list,
    // since its stock side waits.
    EXPECT_EQ(s.state().PostedIdsFA, v701 + "," + v702 + "," + v703);
    EXPECT_EQ(s.state().PostedIdsVN, v702 + "," + v703);

    // After the commit the April 2013 period is opened again. V701 must show up alone in VNnc, and
    // VN must be empty.
    s.commit();
    s.open(ValidatePeriod("04", "2013", "", false));
    ASSERT_EQ(s.list(Tab::VNnc).size(), 1u);
    EXPECT_EQ(s.list(Tab::VNnc).rows[0].text("cislodokla"), "V701");
    EXPECT_EQ(s.list(Tab::VN).size(), 0u);
}

TEST_F(SalesInvoiceTest, SecondDeliveryOfARecordedInvoiceReadsItsOwnPartner)
{
    // With U311zADR set to A, the customer account is taken from the partner's analucet1. The
    // default customer gets 311.777 and the second partner 311.888.
    setting("U311zADR", "A");
    db.sql().execute(std::string("update adresar set analucet1 = '311.777' where ico = '") + kCustomerIco + "'");
    fx->partner("87654321").set("analucet1", "311.888").add();
    invoice("F81").add();
    invoice("F82").add();
    delivery("V801", "F81").add();
    delivery("V802", "F82").set("ico", "87654321").add();
    // V803 belongs to F81 again but is posted after V802's other partner. This checks that the
    // partner is read per delivery, not kept from the previous one.
    delivery("V803", "F81").add();
    // One unit at 100 with a purchase price of 0 gives each delivery exactly one customer line and
    // one revenue line.
    for (const char* number : {"V801", "V802", "V803"}) item(number, kWheat, 1, 100, 0).add();

    PostingSession& s = postVN({"V801", "V802", "V803"});

    // V803 comes after the other customer's invoice, yet keeps its own customer's account.
    db::Result lines = s.workingLines();
    for (auto [doklad, account] : {std::pair{"V801", "311.777"}, {"V802", "311.888"}, {"V803", "311.777"}}) {
        std::vector<db::Row> rows = RowsOf(lines, doklad);
        ASSERT_EQ(rows.size(), 2u) << doklad;
        // The first of each document's two rows is its customer line.
        EXPECT_EQ(rows[0].text("ucet"), account) << doklad;
    }
    // There are two records, one per invoice, because V801 and V803 share F81.
    EXPECT_EQ(s.workingRecords().size(), 2u);
}

// A delivery whose invoice has no header in fakt is posted as the suite always posted it: no
// journal code, a due date of 1899-12-30, a record of zeros. The accountant is told which.
TEST_F(SalesInvoiceTest, DeliveryWithoutItsInvoiceHeaderIsPostedAndNamed)
{
    invoice("F1").add();
    delivery("V901", "F1").add();
    // F404 and F405 have no fakt row, unlike F1.
    delivery("V902", "F404").add();
    delivery("V903", "F405").add();
    for (const char* number : {"V901", "V902", "V903"}) item(number, kWheat, 1, 100, 0).add();

    // Clearing the prompter makes the later comparison cover exactly the messages of this posting.
    prompter.shown.clear();
    PostingSession& s = postVN({"V901", "V902", "V903"});

    std::vector<db::Row> lines = RowsOf(s.workingLines(), "V902");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text("denik"), "");
    EXPECT_EQ(lines[0].text("datspl"), "1899-12-30");
    // There is one record per invoice, in delivery order, so the F404 record is the second.
    ASSERT_EQ(s.workingRecords().size(), 3u);
    ExpectRecord(s.workingRecords()[1], {{"doklad", "F404"}, {"symbol", ""}, {"castka", "0"}});
    // Deliveries without a header still count as posted on the invoice side.
    EXPECT_EQ(s.state().PostedIdsFA,
              std::to_string(idOf("V901")) + "," + std::to_string(idOf("V902")) + "," + std::to_string(idOf("V903")));
    // The warning names each affected delivery with its missing invoice, one per line, in posting
    // order.
    const std::string warning = "Faktury těchto dokladů nejsou v tabulce fakt; jejich řádky a saldo nemají deník, "
                                "splatnost ani částky faktury. Doplňte faktury a doklady zaúčtujte znovu:\n"
                                "VN V902: faktura „F404“\nVN V903: faktura „F405“";
    // The confirmation question is shown before the warning.
    EXPECT_EQ(prompter.shown, (std::vector<std::string>{"Zaúčtovat VN ?", warning}));
}

// Under UNI, revenue and cost lines of items whose dealer has a centre move to that centre. An
// article marked V in the price list keeps its own centre.
TEST_F(SalesInvoiceTest, UniSendsRevenueAndCostOfDealersArticlesToTheDealersCentre)
{
    setting("TypUcto", "UNI");
    fx->row("dealertopc").set("dealer", "05").set("stredisko", "17").add();
    // Setting UNISTREDISKO to V for the seed alone keeps its revenue and cost lines at 08,
    // although its dealer maps to 17.
    db.sql().execute(std::string("update cenik set UNISTREDISKO = 'V' where nomenkla = '") + kSeed.nomenkla + "'");
    invoice("F91").add();
    delivery("V901", "F91").add();
    item("V901", kWheat, 1, 100, 60).add();                     // dealer with a centre: 17
    item("V901", kSeed, 1, 100, 60).add();                      // article of the V set: own centre
    item("V901", kWheat, 1, 100, 60).set("dealer", "06").add(); // dealer without a centre
    // md8 gets the amount only on customer debits at 311.100. dal8 gets it only on lines with VAT
    // code 15. For example, ("604.108", Dal, 100, "17", "15") gives md8 0 and dal8 100, and
    // ("132.43", Dal, 60, "08", "") gives both 0.
    auto line = [](const char* ucet, Side side, double amount, const char* centre, const char* v343,
                   const Article& a) {
        double md8 = side == Md && std::string(ucet) == "311.100" ? amount : 0;
        double dal8 = side == Dal && std::string(v343) == "15" ? amount : 0;
        return Line{"V901", "FV", ucet, side, amount, centre, v343, "F91", a, kDueDate, "", "", md8, dal8};
    };

    // Only the first wheat item moves to centre 17: its revenue line and its cost line at 504.43.
    // Its stock credit at 132.43 stays at 08.
    PostingSession& s = postVN({"V901"});

    // Under UNI the revenue line's VAT code is the item's rate itself.
    ExpectLines(AllRows(s.workingLines()),
                {
                    line("311.100", Md, 100, "08", "", kWheat),
                    line("604.108", Dal, 100, "17", "15", kWheat),
                    line("311.100", Md, 100, "08", "", kSeed),
                    line("604.015", Dal, 100, "08", "15", kSeed),
                    line("311.100", Md, 100, "08", "", kWheat),
                    line("604.108", Dal, 100, "08", "15", kWheat),
                    line("132.43", Dal, 60, "08", "", kWheat),
                    line("504.43", Md, 60, "17", "", kWheat),
                    line("132.443", Dal, 60, "08", "", kSeed),
                    line("504.43", Md, 60, "08", "", kSeed),
                    line("132.43", Dal, 60, "08", "", kWheat),
                    line("504.43", Md, 60, "08", "", kWheat),
                });
}

} // namespace
