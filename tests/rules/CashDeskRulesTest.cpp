// Cash-desk vouchers posted from the Pokladna tab: base, VAT and rounding against the cash
// account, the summed cash side of sou311321, VAT codes and accounts, and the line text.
#include <gtest/gtest.h>

#include "support/ProductionFixtures.h"

using namespace kex;
using namespace kex::test;

namespace {

class CashDeskRulesTest : public ProductionRulesFixture {};

TEST_F(CashDeskRulesTest, ReceiptWithItsCashSideLineByLineOrSummed)
{
    cashItem("PD1", 1, "P", 100, 21, 0.4, 19).add();
    cashItem("PD2", 1, "P", 0, 0, 0, 0).add(); // all zero: no line, but posted
    const Cells columns = {"doklad", "ucet", "md",     "dal",    "stredisko", "v343", "zaklad",
                           "symbol", "text", "datzdp", "datspl", "pdoklad",   "ico",  "nazevpodni"};
    auto line = [](const char* ucet, const char* md, const char* dal, const char* centre, const char* v343 = "",
                   const char* zaklad = "") {
        return Cells{"PD1",           ucet,        md,          dal,     centre,      v343,    zaklad, "43/PD1",
                     "Předkontace 1", "2006-3-15", "2006-3-15", "DDPD1", "Jan Novák", "OP 123"};
    };
    struct Case {
        const char* sou311321;
        std::vector<Cells> expected;
    } cases[] = {
        {"N",
         {line("211.100", "100", "0", "07"), line("604.900", "0", "100", "08", "20"), line("211.100", "21", "0", "07"),
          line("343.120", "0", "21", "07", "", "19/100"), line("211.100", "0.4", "0", "07"),
          line("648.300", "0", "0.4", "07")}},
        {"A",
         {line("604.900", "0", "100", "08", "20"), line("343.120", "0", "21", "07", "", "19/100"),
          line("648.300", "0", "0.4", "07"), line("211.100", "121.4", "0", "07")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("sou311321 ") + c.sou311321);
        setting("sou311321", c.sou311321);
        PostingSession& s = post(Tab::PO, {"PD1", "PD2"});
        expectLines(columns, c.expected);
        EXPECT_EQ(s.state().PostedIdsPO, "PD1,PD2");
        s.returnToIdle();
    }
}

TEST_F(CashDeskRulesTest, VatCodeAndAccountByDirectionRateAndVoucherType)
{
    fx->row("pokl_typd").set("zkratka", "VPN").set("stredisko", "43").set("sazba", "N").add();
    fx->row("pokl_typd").set("zkratka", "VPD").set("stredisko", "43").set("sazba", "V").add();
    fx->row("pokl_typd").set("zkratka", "PPD").set("stredisko", "43").set("sazba", "").add();
    struct Case {
        const char* voucher;
        const char* pohyb;
        const char* typ;
        int dph;
        const char* vatAccount;
        const char* v343;
    } cases[] = {
        {"P1", "V", "VPN", 5, "343.120", "11"},  // reduced rate kept on the item's account by its type
        {"P2", "V", "VPD", 5, "343.210", "11"},  // reduced rate under a type of another rate
        {"P3", "V", "VPD", 19, "343.120", "21"}, // standard rate kept by its type
        {"P4", "V", "VPN", 19, "343.220", "21"}, // standard rate under a type of another rate
        {"P5", "P", "PPD", 5, "343.120", "10"},  // a receipt's VAT is always the item's
        {"P6", "V", "VPD", 10, "343.120", "21"}, // neither rate of the year
        {"P7", "P", "PPD", 10, "343.120", "20"},
    };
    std::vector<std::string> keys;
    std::vector<Cells> expected;
    for (const Case& c : cases) {
        cashItem(c.voucher, 1, c.pohyb, 100, 7, 0, c.dph).set("typ", c.typ).add();
        keys.push_back(c.voucher);
        const bool receipt = std::string(c.pohyb) == "P";
        const char* in = receipt ? "0" : "100";
        const char* out = receipt ? "100" : "0";
        expected.push_back({c.voucher, "604.900", c.v343, in, out});
        expected.push_back({c.voucher, c.vatAccount, "", receipt ? "0" : "7", receipt ? "7" : "0"});
        expected.push_back({c.voucher, "211.100", "", receipt ? "107" : "0", receipt ? "0" : "107"});
    }
    setting("sou311321", "A");
    post(Tab::PO, keys);
    expectLines({"doklad", "ucet", "v343", "md", "dal"}, expected);
}

TEST_F(CashDeskRulesTest, LineTextIsTheItemsTextIdentificationOrPrecontation)
{
    cashItem("PD1", 1, "V", 50, 0, 0, 0).set("identifik", "Faktura 17").add();
    struct Case {
        const char* setting;
        const char* text;
    } cases[] = {{"0", "Text 1"}, {"1", "Faktura 17"}, {"2", "Předkontace 1"}, {"5", "Předkontace 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("PokladnaDoRadkuPrenaset ") + c.setting);
        setting("PokladnaDoRadkuPrenaset", c.setting);
        PostingSession& s = post(Tab::PO, {"PD1"});
        // The partner stays the voucher's own, whatever the text.
        expectLines({"ucet", "text", "nazevpodni"},
                    {{"211.100", c.text, "Faktura 17"}, {"604.900", c.text, "Faktura 17"}});
        s.returnToIdle();
    }
}

// Summed, the cash side stands on the last item's side; items of the other direction count
// against it, so a voucher of receipts and payments balances.
TEST_F(CashDeskRulesTest, MixedVoucherWithSummedCashSideBalances)
{
    cashItem("PD9", 1, "P", 100, 0, 0, 0).add();
    cashItem("PD9", 2, "V", 30, 0, 0, 0).set("ucet2", "501.300").add();
    setting("sou311321", "A");
    PostingSession& s = post(Tab::PO, {"PD9"});
    expectLines({"ucet", "md", "dal", "stredisko"},
                {{"604.900", "0", "100", "08"}, {"501.300", "30", "0", "08"}, {"211.100", "0", "-70", "07"}});
    db::Row sums = db.sql().query("select sum(md) as md, sum(dal) as dal from kexcdotmp")[0];
    EXPECT_EQ(sums.asFloat("md"), sums.asFloat("dal"));
    s.returnToIdle();
}

// Voucher 1 re-uses the number of a voucher posted last year, and two vouchers 2 wait unposted,
// so the list holds 2 twice. Each number is written once, from its unposted items only, and the
// commit leaves last year's voucher in its posting.
TEST_F(CashDeskRulesTest, VoucherIsWrittenOnceFromItsOwnUnpostedItems)
{
    const std::string oldStamp = "2005-03-20 10:00:00";
    cashItem("1", 1, "P", 500, 0, 0, 0).set("zedne", "2005-03-15").set("datumkexct", oldStamp).add();
    cashItem("1", 1, "P", 100, 0, 0, 0).add();
    cashItem("1", 2, "P", 50, 0, 0, 0).add();
    cashItem("2", 1, "P", 30, 0, 0, 0).set("zedne", "2006-02-15").add();
    cashItem("2", 1, "P", 40, 0, 0, 0).add();
    PostingSession& s = openPeriod();
    ASSERT_EQ(s.list(Tab::PO).size(), 3u);
    s.selectAll(Tab::PO);
    const TabPostResult posted = s.post(Tab::PO);
    expectLines({"doklad", "ucet", "md", "dal"}, {{"1", "211.100", "100", "0"},
                                                  {"1", "604.900", "0", "100"},
                                                  {"1", "211.100", "50", "0"},
                                                  {"1", "604.900", "0", "50"},
                                                  {"2", "211.100", "30", "0"},
                                                  {"2", "604.900", "0", "30"},
                                                  {"2", "211.100", "40", "0"},
                                                  {"2", "604.900", "0", "40"}});
    EXPECT_EQ(posted.documents, 2u);
    EXPECT_EQ(s.state().PostedIdsPO, "1,2");

    const CommitResult c = s.commit();
    EXPECT_TRUE(LinesMatch(
        {"pokdoklad", "datumkexct"},
        {{"1", oldStamp}, {"1", "this posting"}, {"1", "this posting"}, {"2", "this posting"}, {"2", "this posting"}},
        postingStates("pokladna", {"pokdoklad"}, c)));
}

} // namespace
