// The find of a posted document's lines and the consistency checks, on one journal: postings of
// April at two centres (one of them cancelled) and one of May, with journal codes translated at
// commit (the VN and VU invoices as FN and FU, receipts as P").
#include <gtest/gtest.h>

#include "core/Errors.h"
#include "engine/Checks.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "support/FakePrompter.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class FindAndChecksTest : public ::testing::Test {
protected:
    // Skips without a database. The keximpl rows for Denik-VN, Denik-VU and Denik-PV are rewritten
    // so that FN, FU and P" are the codes a find matches for those kinds.
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        dir.writeIni(test::ProgramDir::iniFor(db));
        auto& c = db.sql();
        c.execute("update keximpl set ucet = case popis when 'Denik-VN' then 'FN' when 'Denik-VU' then 'FU' "
                  "when 'Denik-PV' then 'P\"' else ucet end");
        // Posting 2 carries a zruseno date, so it counts as cancelled and its lines must never be
        // found; posting 3 lies in May to show that the find ignores the period.
        c.execute("insert into kexinfo (datum, obdobi, stredisko, soubor, cislo, zruseno) values "
                  "('2006-04-30 10:00:00','04/2006','','D00001',1,'0000-00-00 00:00:00'),"
                  "('2006-04-30 11:00:00','04/2006','20','D00002',2,'2006-05-03 08:00:00'),"
                  "('2006-05-31 10:00:00','05/2006','10','D00003',3,'0000-00-00 00:00:00')");
        // Lines are named cislo:id2 in the tests. For example, 1:3 is the FU line with symbol F1,
        // and 2:1 and 2:2 belong to the cancelled posting.
        c.execute("insert into kexcto (cislo, id2, denik, doklad, symbol, stredisko, md, dal) values "
                  "(1,1,'FN','201','F1','10',100,0), (1,2,'FN','201','F1','10',0,100), (1,3,'FU','301','F1','20',50,0),"
                  "(1,4,'VC','202','U7','10',30,0), (1,5,'P\"','101','F9','10',10,0), (1,6,'VP','501','','20',5,0),"
                  "(1,7,'VV','501','','20',0,5), (1,8,'KA','601','','10',7,0), (1,9,'PO','701','','10',8,0),"
                  "(2,1,'FN','205','F1','20',999,0), (2,2,'P\"','101','','20',999,0),"
                  "(3,1,'P\"','101','','10',20,0)");
        // The working tables hold some earlier review, as they do between sessions.
        c.execute("create table kexcfatmp like kexctof");
        // The F7 row stands for an earlier review's open items; the find test checks it is left
        // untouched.
        c.execute("insert into kexcfatmp (cislo, symbol) values (7, 'F7')");
        // Held by pointer so the workstation is created only after the skip check and the rows are
        // in place.
        ws = std::make_unique<Workstation>(prompter, dir.program());
        ws->start();
    }

    // The found lines as "cislo:id2" in the journal's order.
    std::string found()
    {
        // Lines are joined in cislo then id2 order; a find with no lines yields empty text.
        return db.sql()
            .query("select group_concat(concat(cislo,':',id2) order by cislo, id2) g from kexcdotmp")[0]
            .text("g");
    }

    test::TestDatabase db;
    test::ProgramDir dir;
    test::FakePrompter prompter;
    std::unique_ptr<Workstation> ws;
};

TEST_F(FindAndChecksTest, FindTakesEachKindByItsCodeAndNumberFromPostingsNotCancelled)
{
    struct Case {
        const char* kind;
        const char* number;
        const char* lines;
    } cases[] = {
        {"FA", "F1", "1:1,1:2,1:3"}, // sales-delivery and service invoices alike, by symbol
        {"VC", "U7", "1:4"},
        {"PV", "101", "1:5,3:1"}, // every posting not cancelled, whatever its period
        {"VP", "501", "1:6"},
        {"VV", "501", "1:7"},
        {"KA", "601", "1:8"},
        {"PO", "701", "1:9"},
        {"FA", "201", ""}, // an invoice is not found by its delivery's number
        {"PV", "F9", ""},
        {"PV", "1' or '1'='1", ""},
    };
    PostingSession& s = ws->posting();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.number);
        // Each find puts the area in FoundDocument, and the area is returned to idle before the
        // next case.
        s.findDocument(k.kind, k.number);
        EXPECT_EQ(s.areaState(), AreaState::FoundDocument);
        EXPECT_EQ(found(), k.lines);
        EXPECT_EQ(s.foundKind(), k.kind);
        EXPECT_EQ(s.foundNumber(), k.number);
        EXPECT_FALSE(s.recordsShown());
        s.returnToIdle();
    }
    // No kind raises a prompt when all codes are present.
    EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(FindAndChecksTest, MissingCodeIsNamedAndTheFindGoesOnWithoutIt)
{
    struct Case {
        const char* key;
        const char* kind;
        const char* number;
        const char* lines;
        const char* warning;
    } cases[] = {
        {"Denik-VU", "FA", "F1", "1:1,1:2", "Neni Denik-VU"},
        {"Denik-VN", "FA", "F1", "1:3", "Neni Denik-VN"},
        {"Denik-KA", "KA", "601", "", "Neni Denik-KA"},
    };
    PostingSession& s = ws->posting();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        // Renaming the keximpl description to 'x' hides one code for this round; it is renamed
        // back afterwards so later cases see it.
        db.sql().execute(std::string("update keximpl set popis = 'x' where popis = '") + k.key + "'");
        prompter.shown.clear();
        s.findDocument(k.kind, k.number);
        EXPECT_EQ(found(), k.lines);
        EXPECT_EQ(prompter.shown, std::vector<std::string>{k.warning});
        s.returnToIdle();
        db.sql().execute(std::string("update keximpl set popis = '") + k.key + "' where popis = 'x'");
    }
}

TEST_F(FindAndChecksTest, FindRefusesABlankNumberAndHoldsTheWorkingTables)
{
    PostingSession& s = ws->posting();
    s.findDocument("PV", "101");
    // Empty and all-space numbers are refused and leave the previous find's lines in place.
    for (const char* blank : {"", "   "}) {
        EXPECT_THROW(s.findDocument("FA", blank), Refused);
        EXPECT_EQ(found(), "1:5,3:1");
    }
    // An unknown kind is a UsageError, not a refusal shown to the user.
    EXPECT_THROW(s.findDocument("XX", "1"), UsageError);

    // Another workstation cannot take the working tables from under the found lines.
    test::FakePrompter prompter2;
    // A second workstation on the same database is refused while the first holds the working
    // tables, and it may find once the first returns to idle.
    Workstation ws2(prompter2, dir.program());
    ws2.start();
    EXPECT_THROW(ws2.posting().findDocument("FA", "F1"), Refused);
    EXPECT_EQ(found(), "1:5,3:1");
    // The open-item records of the earlier review stay as they were, and are not the area's.
    EXPECT_EQ(db.sql().query("select group_concat(symbol) g from kexcfatmp")[0].text("g"), "F7");
    s.returnToIdle();
    ws2.posting().findDocument("FA", "F1");
    EXPECT_EQ(found(), "1:1,1:2,1:3");
}

class PriceCheckTest : public FindAndChecksTest {
protected:
    void SetUp() override
    {
        FindAndChecksTest::SetUp();
        // Nothing is inserted when the base fixture skipped for lack of a database.
        if (IsSkipped()) return;
        auto& c = db.sql();
        // The card for L1 at centre 10 has price 10; L2 has a card only at centre 20.
        c.execute("insert into skarta (partiecela, lomeni, stredisko, nc) values ('L1',1,'10',10), ('L2',2,'20',20)");
        // Per source one line at another price than its card, one at the card's, and one at another
        // price whose card is of another centre (so it has none).
        for (auto [head, items, doc, price] : {std::tuple{"vu", "vurad", "V1", 11},
                                               {"pv", "pvrad", "P1", 12},
                                               {"dl", "dlrad", "D1", 16},
                                               {"vn", "vnrad", "N1", 17}}) {
            c.execute(std::string("insert into ") + head + " (cislodokla, stredisko, datumkexct) values ('" + doc
                      + "','10','2006-04-30 10:00:00')");
            c.execute(std::string("insert into ") + items + " (cislodokla, stredisko, partiecela, lomeni, nc) values ('"
                      + doc + "','10','L1',1," + std::to_string(price) + "), ('" + doc + "','10','L1',1,10), ('" + doc
                      + "','10','L2',2,99)");
        }
        // For single-table sources the price sits on the row itself; the second row, with "x"
        // appended to the document, matches the card and yields nothing.
        for (auto [head, doc, price] : {std::tuple{"pv9", "K1", 13}, {"smesi", "S1", 14}, {"krsmesi", "R1", 15}})
            c.execute(std::string("insert into ") + head
                      + " (cislodokla, stredisko, partiecela, lomeni, nc, datumkexct) values ('" + doc
                      + "','10','L1',1," + std::to_string(price) + ",'1900-01-01'), ('" + doc
                      + "x','10','L1',1,10,'1900-01-01')");
    }

    // Formats each row as type, document, centre, lot/lomeni, then the line's price <> the card's
    // price.
    std::vector<std::string> rows(const db::Result& r)
    {
        std::vector<std::string> out;
        for (db::Row row : r)
            out.push_back(row.text("TYPD") + " " + row.text("CISLODOKLA") + " " + row.text("STREDISKO") + " "
                          + row.text("PARTIECELA") + "/" + row.text("LOMENI") + " " + row.text("NCD") + "<>"
                          + row.text("NC"));
        return out;
    }
};

TEST_F(PriceCheckTest, OneRowPerDifferingLineInSourceOrderAndTheTableStays)
{
    db::Result r = CheckPrices(*ws);
    // One row per source, in the order VU, PV, the three single-table sources reported as KA, then
    // DL and VN. The warning is shown once, and kexctmpnc keeps the same rows.
    EXPECT_EQ(rows(r), (std::vector<std::string>{"VU V1 10 L1/1 11<>10", "PV P1 10 L1/1 12<>10", "KA K1 10 L1/1 13<>10",
                                                 "KA S1 10 L1/1 14<>10", "KA R1 10 L1/1 15<>10", "DL D1 10 L1/1 16<>10",
                                                 "VN N1 10 L1/1 17<>10"}));
    EXPECT_EQ(prompter.shown, std::vector<std::string>{"chyba NC"});
    EXPECT_EQ(rows(db.sql().query("select * from kexctmpnc")), rows(r));

    // Prices put right: an empty table, no warning.
    for (const char* t : {"vurad", "pvrad", "pv9", "smesi", "krsmesi", "dlrad", "vnrad"})
        db.sql().execute(std::string("update ") + t + " set nc = 10 where partiecela = 'L1'");
    prompter.shown.clear();
    EXPECT_TRUE(CheckPrices(*ws).empty());
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(db.sql().query("select count(*) n from kexctmpnc")[0].asInt("n"), 0);
}

TEST_F(PriceCheckTest, SecondWorkstationIsRefusedWhileOneChecks)
{
    CheckPrices(*ws);
    // Another workstation in the middle of its check holds the check's lock.
    db::Connection& other = db.sql();
    ASSERT_EQ(other.query("select GET_LOCK(CONCAT(DATABASE(),'.kex_price_check'), 0) l")[0].asInt("l"), 1);
    // The price fixed here is not seen while the check is refused: kexctmpnc still holds the
    // previous seven rows. After release, the fixed VU line leaves six.
    db.sql().execute("update vurad set nc = 10");
    EXPECT_THROW(CheckPrices(*ws), Refused);
    EXPECT_EQ(db.sql().query("select count(*) n from kexctmpnc")[0].asInt("n"), 7);
    other.execute("do RELEASE_LOCK(CONCAT(DATABASE(),'.kex_price_check'))");
    EXPECT_EQ(CheckPrices(*ws).size(), 6u);
}

TEST_F(FindAndChecksTest, CreditCheckRunsTheSuitesProcedure)
{
    auto& c = db.sql();
    // A credit of 100 against an unpaid invoice of 150, reached through the vn document, gives an
    // overrun of 50 for ico 111.
    c.execute("insert into adresar (ico, nazevpodni, kredit) values ('111','Agro',100)");
    c.execute("insert into fakt (cfakt, ico, zaok, uhrazeno) values ('F1','111',150,0)");
    c.execute("insert into vn (cislodokla, cislofakt) values ('201','F1')");
    CheckCredit(*ws);
    EXPECT_EQ(c.query("select group_concat(concat(ico,':',prekroceni)) g from kredit_prekroceni")[0].text("g"),
              "111:50");
}

} // namespace
