// Intra-company transfers posted from the Vnitropodnik tab: each number and direction a document,
// the settlement, stock and goods accounts, and the move of an issued own product to goods.
#include <gtest/gtest.h>

#include "support/ProductionFixtures.h"

using namespace kex;
using namespace kex::test;

namespace {

class TransferRulesTest : public ProductionRulesFixture {
protected:
    void SetUp() override
    {
        ProductionRulesFixture::SetUp();
        if (IsSkipped()) return;
        fx->article("OSK", "132.XXX").set("analucet4", "112.XXX").add();  // own seed
        fx->article("OBAL", "132.XXX").set("analucet4", "112.XXX").add(); // bags on a 3-character lot
        ownLot("K4300001", 0, "43");
        ownLot("K4300001", 0, "44");
        ownLot("801", 0, "43");
        // 7001: an own product issued by 43 and received by 44, 3 × 12.5.
        transferItem("7001", "V", "43", "OSK", "K4300001", 3, 12.5).add();
        transferItem("7001", "P", "44", "OSK", "K4300001", 3, 12.5).add();
        // 7002: bags of a 3-character lot, own production too, with a settlement account of the item's own.
        transferItem("7002", "V", "43", "OBAL", "801", 10, 2).set("analucet1", "395.1009").add();
    }
};

TEST_F(TransferRulesTest, LinesByDirectionWithAndWithoutTheMoveToGoods)
{
    const Cells columns = {"doklad", "denik", "ucet", "md", "dal", "stredisko", "symbol", "nomenkla"};
    struct Case {
        const char* vp123132;
        std::vector<Cells> issue7001; // after line A of the issue
    } cases[] = {
        {"1",
         {{"7001", "VV", "132.43", "0", "37.5", "07", "7001", "OSK"},
          {"7001", "VV", "613.100", "37.5", "0", "07", "7001", "OSK"},
          {"7001", "VV", "123.100", "0", "37.5", "07", "7001", "OSK"},
          {"7001", "VV", "132.43", "37.5", "0", "07", "7001", "OSK"},
          {"7001", "VV", "621.100", "0", "37.5", "07", "7001", "OSK"}}},
        {"0", {{"7001", "VV", "123.100", "0", "37.5", "07", "7001", "OSK"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("VP_123_132 ") + c.vp123132);
        suite("VP_123_132", c.vp123132);
        // One number selects both of its directions.
        PostingSession& s = post(Tab::VP, {"7001", "7002"});

        // The list holds the receipt before the issue. A receipt never moves to goods; its symbol
        // is the issue's number.
        std::vector<Cells> expected = {{"7001", "VP", "395.44", "0", "37.5", "08", "V7001", "OSK"},
                                       {"7001", "VP", "123.100", "37.5", "0", "08", "V7001", "OSK"},
                                       {"7001", "VV", "395.43", "37.5", "0", "07", "7001", "OSK"}};
        expected.insert(expected.end(), c.issue7001.begin(), c.issue7001.end());
        // A 3-character lot issued stays on the price list's fourth account, even of own
        // production; its value still moves to goods with the extension.
        expected.push_back({"7002", "VV", "395.100", "20", "0", "07", "7002", "OBAL"});
        expected.push_back({"7002", "VV", "112.43", "0", "20", "07", "7002", "OBAL"});
        if (std::string(c.vp123132) == "1") {
            expected.push_back({"7002", "VV", "613.100", "20", "0", "07", "7002", "OBAL"});
            expected.push_back({"7002", "VV", "123.100", "0", "20", "07", "7002", "OBAL"});
            expected.push_back({"7002", "VV", "132.43", "20", "0", "07", "7002", "OBAL"});
            expected.push_back({"7002", "VV", "621.100", "0", "20", "07", "7002", "OBAL"});
        }
        expectLines(columns, expected);
        EXPECT_EQ(s.state().PostedIdsVPvydej, "7001,7002");
        EXPECT_EQ(s.state().PostedIdsVPprijem, "7001");
        s.returnToIdle();
    }
}

TEST_F(TransferRulesTest, PartnerAndOwnProductSettlementFollowTheTargetSystem)
{
    const Cells columns = {"ucet", "ico", "nazevpodni", "kodpar"};
    struct Case {
        const char* typUcto;
        std::vector<Cells> expected;
    } cases[] = {
        {"Helios", {{"395.43", "43", "středisko 43", "STR"}, {"123.100", "43", "středisko 43", "STR"}}},
        {"UNI", {{"395.43", "44", "Sklad Úvaly", "STR"}, {"123.100", "44", "Sklad Úvaly", "STR"}}},
        {"Horry", {{"613.100", "44", "Sklad Úvaly", "STR"}, {"123.100", "44", "Sklad Úvaly", "STR"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typUcto);
        setting("TypUcto", c.typUcto);
        PostingSession& s = post(Tab::VP, {"7001"});
        std::vector<Cells> actual;
        for (db::Row r : s.workingLines())
            if (r.text("denik") == "VV") actual.push_back(RowCells(r, columns));
        EXPECT_TRUE(LinesMatch(columns, c.expected, actual));
        s.returnToIdle();
    }
}

TEST_F(TransferRulesTest, TaxDateOfAnEarlierDocumentIsTheSecondOfThePeriodWithDatumDokladuDleUO)
{
    db.sql().execute("update vp set datum = '2006-01-15' where cislodokla = '7002'");
    db.sql().execute("update vp set datum = '2006-03-20' where cislodokla = '7001'");
    setting("DatumDokladuDleUO", "A");
    post(Tab::VP, {"7001", "7002"});
    expectLines({"doklad", "denik", "datzdp"}, {{"7001", "VP", "2006-3-20"},
                                                {"7001", "VP", "2006-3-20"},
                                                {"7001", "VV", "2006-3-20"},
                                                {"7001", "VV", "2006-3-20"},
                                                {"7002", "VV", "2006-3-2"},
                                                {"7002", "VV", "2006-3-2"}});
}

// 7101 re-uses the number of an issue posted last year: only this year's item is written and
// stamped. 7102 moves in a direction that is neither "P" nor "V": it is posted as an issue, so
// the commit checks and stamps it as one instead of calling it posted by another posting.
TEST_F(TransferRulesTest, IssueIsWrittenFromItsOwnUnpostedItemsAndStampedWhateverItsDirection)
{
    const std::string oldStamp = "2005-03-20 10:00:00";
    transferItem("7101", "V", "43", "OSK", "P4300001", 5, 10)
        .set("datum", "2005-03-10")
        .set("datumkexct", oldStamp)
        .add();
    transferItem("7101", "V", "43", "OSK", "P4300002", 2, 10).add();
    transferItem("7102", "X", "43", "OSK", "P4300003", 3, 10).add();
    PostingSession& s = post(Tab::VP, {"7101", "7102"});
    expectLines({"doklad", "denik", "ucet", "md", "dal"}, {{"7101", "VV", "395.43", "20", "0"},
                                                           {"7101", "VV", "132.43", "0", "20"},
                                                           {"7102", "VV", "395.43", "30", "0"},
                                                           {"7102", "VV", "132.43", "0", "30"}});
    EXPECT_EQ(s.state().PostedIdsVPvydej, "7101,7102");

    // The documents of the set-up are left as they were.
    const CommitResult c = s.commit();
    EXPECT_TRUE(LinesMatch({"cislodokla", "pohyb", "datumkexct"},
                           {{"7001", "V", "1900-01-01 00:00:00"},
                            {"7001", "P", "1900-01-01 00:00:00"},
                            {"7002", "V", "1900-01-01 00:00:00"},
                            {"7101", "V", oldStamp},
                            {"7101", "V", "this posting"},
                            {"7102", "X", "this posting"}},
                           postingStates("vp", {"cislodokla", "pohyb"}, c)));
}

} // namespace
