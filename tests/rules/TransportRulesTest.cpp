// Carriers' transport invoices posted from the Doprava tab: the invoice total split over its
// weighed orders by tonne-kilometres or tonnes, the remainder on the last order, the fallbacks
// where no proportion exists, and an invoice without tonnage left on the list.
#include <gtest/gtest.h>

#include "support/ProductionFixtures.h"

using namespace kex;
using namespace kex::test;

namespace {

class TransportRulesTest : public ProductionRulesFixture {};

struct Order {
    const char* number;
    double tun, km;
};

struct Invoice {
    const char* what;
    const char* number;
    double total;
    std::vector<Order> orders;
    std::vector<const char*> shares; // of the weighed orders, in order-number order
};

TEST_F(TransportRulesTest, TotalSplitOverTheWeighedOrders)
{
    const Invoice invoices[] = {
        {"by tonne-kilometres",
         "D1",
         1000,
         {{"O11", 10, 50}, {"O12", 10, 100}, {"O13", 10, 150}},
         {"166.67", "333.33", "500"}},
        {"by tonnes when an order has no distance",
         "D2",
         1000,
         {{"O21", 10, 50}, {"O22", 10, 0}, {"O23", 10, 150}},
         {"333.33", "333.33", "333.34"}},
        {"one order takes the whole total", "D3", 123.45, {{"O31", 7, 0}}, {"123.45"}},
        {"an order without tonnage takes no share",
         "D4",
         100,
         {{"O41", 10, 0}, {"O42", 0, 20}, {"O43", 30, 0}},
         {"25", "75"}},
        // Counting the weighed orders against those with a distance matched here (two each), yet
        // one weighed order has none: it would have taken nothing and the other the whole total.
        {"by tonnes when a weighed order has no distance beside an empty run with one",
         "D5",
         1000,
         {{"O51", 10, 50}, {"O52", 10, 0}, {"O53", 0, 100}},
         {"500", "500"}},
        // Tonne-kilometres cancelling out: by tonnes.
        {"tonne-kilometres summing to zero", "D6", 100, {{"O61", 10, 10}, {"O62", -5, 20}}, {"200", "-100"}},
        // Tonnes cancelling out: equal shares.
        {"tonnes summing to zero", "D7", 100, {{"O71", 5, 0}, {"O72", -5, 0}}, {"50", "50"}},
    };
    std::vector<std::string> keys;
    std::vector<Cells> expected;
    for (const Invoice& inv : invoices) {
        keys.push_back(inv.number);
        std::size_t share = 0;
        for (const Order& o : inv.orders) {
            transportOrder(inv.number, o.number, inv.total, o.tun, o.km).add();
            if (o.tun == 0) continue;
            expected.push_back({inv.what, o.number, "131.200", "0", inv.shares[share]});
            expected.push_back({inv.what, o.number, "518.100", inv.shares[share], "0"});
            ++share;
        }
    }
    PostingSession& s = post(Tab::DP, keys);

    std::vector<Cells> actual;
    for (db::Row r : s.workingLines()) {
        std::string what;
        for (const Invoice& inv : invoices)
            if (r.text("symbol") == inv.number) what = inv.what;
        Cells cells = RowCells(r, {"doklad", "ucet", "md", "dal"});
        cells.insert(cells.begin(), what);
        actual.push_back(cells);
    }
    EXPECT_TRUE(LinesMatch({"invoice", "doklad", "ucet", "md", "dal"}, expected, actual));
    EXPECT_EQ(s.state().PostedIdsDP, "D1,D2,D3,D4,D5,D6,D7");
}

TEST_F(TransportRulesTest, LinesCarryTheCarrierTheOrderAndTheDates)
{
    transportOrder("D8", "O81", 300, 10, 0).set("dne", "2006-02-20").add();
    transportOrder("D8", "O82", 300, 20, 0).set("ode_ico", "44").add(); // the invoice's centre counts
    const Cells columns = {"doklad", "denik",  "ucet",   "md",  "dal",        "stredisko", "symbol",
                           "text",   "datzdp", "datspl", "ico", "nazevpodni", "kodpar",    "nomenkla"};
    auto line = [](const char* order, const char* ucet, const char* md, const char* dal, const char* datzdp) {
        return Cells{order, "DP",      ucet,   md,          dal,        "07",
                     "D8",  "Pšenice", datzdp, "2006-4-10", "55667788", "Autodoprava Kos",
                     "KOS", "PSE"};
    };
    struct Case {
        const char* datumDokladuDleUO;
        const char* earlier; // datzdp of the order dated in February
    } cases[] = {{"N", "2006-2-20"}, {"A", "2006-3-2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("DatumDokladuDleUO ") + c.datumDokladuDleUO);
        setting("DatumDokladuDleUO", c.datumDokladuDleUO);
        PostingSession& s = post(Tab::DP, {"D8"});
        expectLines(columns,
                    {line("O81", "131.200", "0", "100", c.earlier), line("O81", "518.100", "100", "0", c.earlier),
                     line("O82", "131.200", "0", "200", "2006-3-18"), line("O82", "518.100", "200", "0", "2006-3-18")});
        s.returnToIdle();
    }
}

// An invoice with no weighed order has nothing to split over: it writes no line, is not stamped
// by the commit, stays on the list and is named.
TEST_F(TransportRulesTest, InvoiceWithoutTonnageStaysUnpostedAndIsNamed)
{
    transportOrder("D9", "O91", 500, 0, 40).add();
    transportOrder("D3", "O31", 123.45, 7, 0).add();
    PostingSession& s = openPeriod();
    s.selectByKeys(Tab::DP, {"D9", "D3"});
    EXPECT_EQ(s.post(Tab::DP).documents, 1u); // what was posted
    EXPECT_EQ(s.state().PostedIdsDP, "D3");
    EXPECT_NE(std::find(prompter.shown.begin(), prompter.shown.end(),
                        "Faktura dopravy D9 nemá žádnou objednávku s tonáží; nebyla zaúčtována a zůstává v seznamu."),
              prompter.shown.end());
    s.commit();
    EXPECT_TRUE(db.sql().query("select datumkexct from dopr_kexc where faktura = 'D9'")[0].isNull("datumkexct"));
    openPeriod();
    ASSERT_EQ(s.list(Tab::DP).size(), 1u);
    EXPECT_EQ(s.list(Tab::DP).rows[0].text("faktura"), "D9");
}

// Order O102 was added to invoice D10 after its first order was posted, and the invoice's total
// grew to 2000. The new order takes its share of the whole invoice, by tonne-kilometres 1500 of
// 2000; the order posted before is not written again and keeps its posting.
TEST_F(TransportRulesTest, OrderAddedToAPostedInvoiceTakesItsShareAlone)
{
    const std::string oldStamp = "2006-02-28 10:00:00";
    transportOrder("D10", "O101", 2000, 10, 50).set("datumkexct", oldStamp).add();
    transportOrder("D10", "O102", 2000, 10, 150).add();
    PostingSession& s = post(Tab::DP, {"D10"});
    expectLines({"doklad", "ucet", "md", "dal", "symbol"},
                {{"O102", "131.200", "0", "1500", "D10"}, {"O102", "518.100", "1500", "0", "D10"}});

    const CommitResult c = s.commit();
    EXPECT_TRUE(LinesMatch({"objednavka", "datumkexct"}, {{"O101", oldStamp}, {"O102", "this posting"}},
                           postingStates("dopr_kexc", {"objednavka"}, c)));
}

// A cancel releases every invoice of the posting, also when the transport tab has been switched
// off since: otherwise the invoice could never be posted again.
TEST_F(TransportRulesTest, CancelReleasesTheInvoicesWhateverTheTransportSwitchSaysNow)
{
    for (const char* uctovatDopravu : {"A", "N"}) {
        SCOPED_TRACE(std::string("UctovatDopravu ") + uctovatDopravu);
        db.sql().execute("delete from dopr_kexc");
        transportOrder("D3", "O31", 123.45, 7, 0).add();
        setting("UctovatDopravu", "A");
        PostingSession& s = post(Tab::DP, {"D3"});
        const CommitResult c = s.commit();
        setting("UctovatDopravu", uctovatDopravu);
        s.review(*s.postingByNumber(c.number));
        prompter.answers = {true};
        prompter.passwords = {std::string("KlidneSmazeme")};
        ASSERT_TRUE(s.cancelReviewed());
        EXPECT_TRUE(db.sql().query("select datumkexct from dopr_kexc")[0].isNull("datumkexct"));
        openPeriod();
        EXPECT_EQ(s.list(Tab::DP).size(), std::string(uctovatDopravu) == "A" ? 1u : 0u);
        s.returnToIdle();
    }
}

} // namespace
