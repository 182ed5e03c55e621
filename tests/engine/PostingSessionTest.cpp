/*
 * Exercises PostingSession against a live test database. Each fixture test starts a Workstation on
 * a prepared program directory and drives the session through open, selection, post, commit,
 * review, cancel or unmark. It then checks the messages FakePrompter recorded and the rows left in
 * the tables. The fixture seeds receipts and deliveries, and its helpers wrap the
 * open-select-post-commit path and read a receipt's posting stamp. The calls follow a fixed order:
 * open a period before listing or posting, post a tab before commit, and returnToIdle before
 * opening again. The final test calls the validation functions directly, without a database.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/Errors.h"
#include "engine/PostingSession.h"
#include "values/Values.h"
#include "engine/Workstation.h"
#include "platform/DbfTable.h"
#include "support/FakePrompter.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

// Three growers' receipts of April 2006 at centre 10 and one of March at centre 20, one of them
// with a supplier invoice (journal code DF), plus one delivery in each posting state.
class PostingSessionTest : public ::testing::Test {
protected:
    // Seeds every test with the shared receipts and three deliveries, after pointing the program
    // directory's ini at the test database.
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and skips the test body, so no test below runs against a
        // missing database.
        if (!db.available()) GTEST_SKIP() << db.reason();
        // Written before any Workstation is constructed on dir.program(), which is the directory
        // this ini goes into.
        dir.writeIni(test::ProgramDir::iniFor(db));
        auto& c = db.sql();
        test::AddReceipts(c);
        // The deliveries cover three stamp combinations: 201 with neither stamp set, 202 with only
        // datumkexcf set, and 203 with only datumkexct set. The 1900-01-01 value is what the tests
        // treat as not posted.
        c.execute("insert into vn (cislodokla, cislofakt, datumvn1, stredisko, datumkexct, datumkexcf) values "
                  "('201','F1','2006-04-05','10','1900-01-01','1900-01-01'),"
                  "('202','F2','2006-04-05','10','1900-01-01','2006-05-01 10:00:00'),"
                  "('203','F3','2006-04-05','10','2006-05-01 10:00:00','1900-01-01')");
    }

    // Each call builds a new Workstation on the shared program directory with the given prompter
    // and starts it. Two of them can therefore run side by side on one database, as
    // SecondWorkstationIsRefusedWhileTheWorkingTablesAreInUse needs.
    std::unique_ptr<Workstation> startWorkstation(test::FakePrompter& p)
    {
        auto ws = std::make_unique<Workstation>(p, dir.program());
        ws->start();
        return ws;
    }
    // Builds the April 2006 period through ValidatePeriod, which pads month "4" to "04". With
    // onlyMonth the list drops receipt 104 of March. With centre "20" it keeps only 104.
    static Period april(bool onlyMonth = false, const std::string& centre = "")
    {
        return ValidatePeriod("4", "2006", centre, onlyMonth);
    }
    // Reads each listed row's key from the column InfoOf names for the tab. The keys come back in
    // list order, so the expected vectors also check the list's ordering.
    std::vector<std::string> listKeys(PostingSession& s, Tab tab)
    {
        std::vector<std::string> keys;
        for (db::Row r : s.list(tab).rows) keys.push_back(r.text(InfoOf(tab).keyColumn));
        return keys;
    }
    // The query must alias its count as n and return at least one row, because only the first row
    // is read.
    long long count(const std::string& sql) { return db.sql().query(sql)[0].asInt("n"); }
    // Opens April, posts the receipts and commits them as one posting.
    static CommitResult commitReceipts(PostingSession& s, const std::vector<std::string>& keys)
    {
        // Any Refused or database error from post or commit propagates to the test. On success the
        // commit returns the session to idle, so the helper can be called again on the same
        // session.
        s.open(april());
        s.selectByKeys(Tab::PV, keys);
        s.post(Tab::PV);
        return s.commit();
    }
    // Tests compare the result with three values: 1900-01-01 00:00:00 for unposted, 1999-09-09
    // 00:00:00 while an open session holds the receipt, and a commit's datum once posted.
    std::string pvState(const std::string& number)
    {
        return db.sql().query("select datumkexct from pv where cislodokla='" + number + "'")[0].text("datumkexct");
    }

    // The connection every test queries; SetUp skips the test when it is unavailable.
    test::TestDatabase db;
    // Holds the ini file and the files the tests read back, such as data/pv.dbf and aap.txt.
    test::ProgramDir dir;
    // Collects each message in shown and serves queued answers and passwords. Tests refill these
    // queues before every prompted call.
    test::FakePrompter prompter;
};

// Listing depends on the period, the onlyMonth flag, the centre, the BezStredisko setting and each
// document's stamps.
TEST_F(PostingSessionTest, ListsFollowPeriodCentreAndPostingState)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    // Without onlyMonth, receipt 104 of March is listed along with the three April receipts.
    EXPECT_EQ(listKeys(s, Tab::PV), (std::vector<std::string>{"101", "102", "103", "104"}));
    // A delivery with its invoice posted is only in VN nc; with only the delivery posted, still in VN.
    EXPECT_EQ(listKeys(s, Tab::VN), (std::vector<std::string>{"201", "203"}));
    EXPECT_EQ(listKeys(s, Tab::VNnc), (std::vector<std::string>{"202"}));
    // Candidates are marked while the session is open and reset on the way back to idle.
    EXPECT_EQ(pvState("101"), "1999-09-09 00:00:00");
    // While the session is open, the dBase copy holds the same four receipts that are listed.
    DbfContent dbf = ReadDbf((dir.program() / "data" / "pv.dbf").string());
    ASSERT_EQ(dbf.rows.size(), 4u);
    // returnToIdle puts the unposted value back, so the next open starts from unmarked receipts.
    s.returnToIdle();
    EXPECT_EQ(pvState("101"), "1900-01-01 00:00:00");

    // onlyMonth keeps April alone and drops March's 104.
    s.open(april(true));
    EXPECT_EQ(listKeys(s, Tab::PV), (std::vector<std::string>{"101", "102", "103"}));
    s.returnToIdle();
    // Centre "20" leaves only receipt 104.
    s.open(april(false, "20"));
    EXPECT_EQ(listKeys(s, Tab::PV), (std::vector<std::string>{"104"}));
    s.returnToIdle();
    // The stored value is the quoted list '10','30' (the SQL doubles each quote). Excluding
    // centres 10 and 30 leaves only 104, which is at centre 20.
    db.sql().execute("update keximpl set ucet = '''10'',''30''' where popis = 'BezStredisko'");
    s.open(april());
    EXPECT_EQ(listKeys(s, Tab::PV), (std::vector<std::string>{"104"}));
    // aap.txt is expected in the program directory once a session has opened. Comparing words
    // makes a failure print saved or missing instead of a bare bool.
    EXPECT_EQ(std::string(std::filesystem::exists(dir.program() / "aap.txt") ? "saved" : "missing"), "saved");
}

TEST_F(PostingSessionTest, MissingSettingsAreNamedOneByOneAndTheSessionStillOpens)
{
    // Each deleted setting is named in its own message, in the order the expected vector gives.
    db.sql().execute("delete from keximpl where popis in ('A311', 'sou311321')");
    // An unrecognised flag value leaves TrzbaVNdefi false instead of refusing the open.
    db.sql().execute("update keximpl set ucet = 'a' where popis = 'TrzbaVNdefi'");
    auto ws = startWorkstation(prompter);
    ws->posting().open(april());
    EXPECT_EQ(prompter.shown, (std::vector<std::string>{"Neni A311", "Neni sou311321"}));
    EXPECT_FALSE(ws->posting().state().settings.TrzbaVNdefi);
    // For 2006 the reduced rate is 5, matching VatRatesOfYear in the final test.
    EXPECT_EQ(ws->posting().state().VatRateReduced, 5);
    EXPECT_EQ(ws->posting().areaState(), AreaState::SessionOpen);
}

TEST_F(PostingSessionTest, BadSettingsStopTheOpeningBeforeAnythingIsMarked)
{
    // Cases: a non-numeric count, and two centre values carrying quotes that would leave the
    // quoted list. Each must be refused with UsageError.
    struct Case {
        const char* key;
        const char* value;
    } cases[] = {{"PokladnaDoRadkuPrenaset", "dva"}, {"BezStredisko", "10' OR '1'='1"}, {"BezStredisko", "'10');drop"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        // The original value is saved here and restored at the end of each iteration, so the next
        // case sees only its own bad setting.
        std::string where = std::string(" where popis = '") + c.key + "'";
        std::string original = db.sql().query("select ucet from keximpl" + where)[0].text("ucet");
        db.sql().execute("update keximpl set ucet = " + TextLiteral(c.value) + where);
        auto ws = startWorkstation(prompter);
        EXPECT_THROW(ws->posting().open(april()), UsageError);
        EXPECT_EQ(ws->posting().areaState(), AreaState::Idle);
        // Validation runs before candidates are marked, so receipt 101 still holds the unposted
        // value.
        EXPECT_EQ(pvState("101"), "1900-01-01 00:00:00");
        db.sql().execute("update keximpl set ucet = " + TextLiteral(original) + where);
    }
}

TEST_F(PostingSessionTest, BackRemovesEverythingTheTabWroteAndTheTabCanBePostedAgain)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    // All four listed receipts are selected; the invoice of 103 brings DF lines and a record.
    s.selectAll(Tab::PV);
    TabPostResult r = s.post(Tab::PV);
    // Four documents and one record, with MD equal to DAL on the tab's result.
    EXPECT_EQ(r.documents, 4u);
    EXPECT_EQ(r.records, 1);
    EXPECT_EQ(r.md, r.dal);
    EXPECT_EQ(s.state().PostedIdsPV.empty(), false);
    EXPECT_THROW(s.post(Tab::PV), Refused); // a tab is posted once per session
    // The invoice's lines carry the code DF, which the tab's own delete statement does not name.
    EXPECT_GT(count("select count(*) n from kexcdotmp where denik = 'DF'"), 0);
    // back must delete every line the tab wrote, including the DF lines, and clear PostedIdsPV.
    s.back(Tab::PV);
    EXPECT_EQ(count("select count(*) n from kexcdotmp"), 0);
    EXPECT_EQ(count("select count(*) n from kexcfatmp"), 0);
    EXPECT_TRUE(s.state().PostedIdsPV.empty());
    // A second back on a tab already cleared shows no further message.
    std::size_t messages = prompter.shown.size();
    s.back(Tab::PV);
    EXPECT_EQ(prompter.shown.size(), messages);
    // After back, the tab posts again and writes the same number of lines as the first post.
    EXPECT_EQ(s.post(Tab::PV).lines, r.lines);
}

TEST_F(PostingSessionTest, FailedTabPostLeavesNothingBehindAndStaysPostable)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    s.selectAll(Tab::PV);
    // The invoice of receipt 103 needs the address book, which is gone.
    db.sql().execute("rename table adresar to adresar_away");
    // The database error propagates out of post unchanged.
    EXPECT_THROW(s.post(Tab::PV), db::DbError);
    // The failed post is all or nothing: both working tables are empty, no ids are kept, and the
    // tab is not marked posted.
    EXPECT_EQ(count("select count(*) n from kexcdotmp"), 0);
    EXPECT_EQ(count("select count(*) n from kexcfatmp"), 0);
    EXPECT_TRUE(s.state().PostedIdsPV.empty());
    EXPECT_FALSE(s.tabPosted(Tab::PV));
    // With the table restored, the same selection posts all four documents.
    db.sql().execute("rename table adresar_away to adresar");
    EXPECT_EQ(s.post(Tab::PV).documents, 4u);
}

TEST_F(PostingSessionTest, PostRefusesAnEmptySelectionAndAnAnswerOfBack)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    // An empty selection is refused before any question is asked.
    EXPECT_THROW(s.post(Tab::PV), Refused);
    EXPECT_EQ(prompter.shown.back(), "Není vybrán žádny doklad.");
    s.selectByKeys(Tab::PV, {"101"});
    // false answers the confirmation with back. The question is the last message shown, and
    // nothing is written.
    prompter.answers = {false};
    EXPECT_THROW(s.post(Tab::PV), Refused);
    EXPECT_EQ(prompter.shown.back(), "Zaúčtovat PV ?");
    EXPECT_FALSE(s.tabPosted(Tab::PV));
    EXPECT_EQ(count("select count(*) n from kexcdotmp"), 0);
}

TEST_F(PostingSessionTest, CommitNumbersStampsAndReturnsToIdle)
{
    // Translating DF to FP shows kexinfo summing under the untranslated code while the journal
    // stores the translated one.
    db.sql().execute("update keximpl set ucet = 'FP' where popis = 'Denik-DF'");
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    // Only 101 and 103 are selected, so 102 keeps its unposted value after the commit.
    s.selectByKeys(Tab::PV, {"101", "103"});
    s.post(Tab::PV);
    CommitResult c = s.commit();
    // The first posting on an empty kexinfo gets number 1 and file D00001.
    EXPECT_EQ(c.number, 1);
    EXPECT_EQ(c.file, "D00001");
    EXPECT_EQ(c.md, c.dal);
    EXPECT_EQ(prompter.shown.back(), "Zaúčtování hotovo.\nZaúčtování číslo 1, soubor D00001.");
    EXPECT_EQ(s.areaState(), AreaState::Idle);

    // The commit's kexinfo row holds the period as MM/YYYY, the file name, the sums and the stamp
    // written onto the documents.
    db::Row info = db.sql().query("select * from kexinfo")[0];
    EXPECT_EQ(info.text("obdobi"), "04/2006");
    EXPECT_EQ(info.text("soubor"), "D00001");
    EXPECT_EQ(info.asFloat("md"), c.md);
    EXPECT_EQ(info.asFloat("fa"), 3000.0); // summed under DF, before the code is translated to FP
    EXPECT_TRUE(s.postingByNumber(1)->notExported());
    EXPECT_FALSE(s.postingByNumber(1)->cancelled());
    std::string stamp = info.text("datum");
    // Each committed receipt carries the kexinfo datum as its stamp, which ties the documents to
    // this posting.
    EXPECT_EQ(pvState("101"), stamp);
    EXPECT_EQ(pvState("103"), stamp);
    EXPECT_EQ(pvState("102"), "1900-01-01 00:00:00");
    // The month is stored as two digits.
    EXPECT_EQ(db.sql().query("select mesic, rok from pv where cislodokla='101'")[0].text("mesic"), "04");
    EXPECT_EQ(count("select count(*) n from kexcto where cislo = 1 and datum = '" + stamp + "'"), 4);
    // No DF line remains in kexcto after translation, and kexctof holds the one FP record of
    // posting 1.
    EXPECT_EQ(count("select count(*) n from kexcto where denik = 'DF'"), 0);
    EXPECT_EQ(count("select count(*) n from kexctof where denik = 'FP' and cislo = 1"), 1);
    // The journal numbers its rows itself: the working tables' tags do not reach it.
    EXPECT_EQ(count("select count(distinct id) n from kexcto"), 4);

    // A second commit in the same period takes the next number and a timestamp of its own.
    s.open(april());
    // Only 102 is left unposted in April, so it is the one selected for the second posting.
    s.selectByKeys(Tab::PV, {"102"});
    s.post(Tab::PV);
    CommitResult c2 = s.commit();
    EXPECT_EQ(c2.number, 2);
    EXPECT_NE(FormatStamp(c2.stamp), FormatStamp(c.stamp));
}

TEST_F(PostingSessionTest, CommitChecksRefuseWithoutChangingAnything)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    // Nothing posted in the session: refused before any check of the lines.
    EXPECT_THROW(s.commit(), Refused);
    EXPECT_EQ(prompter.shown.back(), "Není co účtovat.");

    s.selectByKeys(Tab::PV, {"101"});
    s.post(Tab::PV);
    // Blanking one working line's account makes the commit name the document missing it.
    db.sql().execute("update kexcdotmp set ucet = '' where id2 = 2");
    EXPECT_THROW(s.commit(), Refused);
    EXPECT_EQ(prompter.shown.back(), "Nelze zaúčtovat.\nDoklad PV 101 nemá účet");
    // Raising DAL by one cent unbalances the sides. The message gives both sums in Czech decimal
    // format, their difference as MD minus DAL, and the document whose own lines differ.
    db.sql().execute("update kexcdotmp set ucet = '131.10', dal = 1000.01 where id2 = 2");
    EXPECT_THROW(s.commit(), Refused);
    // The sums, their difference and the document whose own lines do not balance.
    EXPECT_EQ(prompter.shown.back(), "Nelze zaúčtovat.\nNejsou vyrovnány strany MD - DAL\n"
                                     "MD 1000,00, DAL 1000,01, rozdíl -0,01\n"
                                     "Nevyrovnané doklady:\nPV 101: MD 1000,00, DAL 1000,01");
    db.sql().execute("update kexcdotmp set dal = 1000 where id2 = 2");
    // With the sides balanced the confirmation is asked, and answering back refuses the commit.
    prompter.answers = {false};
    EXPECT_THROW(s.commit(), Refused);
    // The session checks the copy of the setting held in its state, so that copy is changed along
    // with the table.
    db.sql().execute("update keximpl set ucet = 'Navision' where popis = 'TypUcto'");
    s.state().settings.TypUcto = "Navision";
    // Under that accounting type a blank partner code refuses, naming the document.
    db.sql().execute("update kexcdotmp set kodpar = ' '");
    EXPECT_THROW(s.commit(), Refused);
    EXPECT_EQ(prompter.shown.back(), "Nelze zaúčtovat.\nDoklad PV 101 nemá Kod partnera");
    // None of these refusals wrote kexinfo or journal rows, and the session stays open for another
    // try.
    EXPECT_EQ(count("select count(*) n from kexinfo"), 0);
    EXPECT_EQ(count("select count(*) n from kexcto"), 0);
    EXPECT_EQ(s.areaState(), AreaState::SessionOpen);
}

// The session runs without a strict SQL mode, so the server would cut a value wider than its
// journal column to another account or code. Whatever put it there (a setting stored before, a
// centre's structure, a translation), the commit refuses and names the document and the column.
TEST_F(PostingSessionTest, ValueWiderThanItsJournalColumnRefusesTheCommit)
{
    // In each case one value outgrows a journal column. change runs before open, and widen
    // enlarges a source column so a longer value fits there. afterPost edits working lines
    // directly, undo restores state for the next case, and named lists the expected message lines
    // in order. For example, '131.1009' has eight characters for an account column of width 7.
    const struct {
        const char* what;
        std::vector<std::string> receipts;
        const char* change;    // before the session opens
        const char* widen;     // a wider column of the suite's, or empty
        const char* afterPost; // on the working tables, or empty
        const char* undo;
        std::vector<std::string> named;
    } cases[] = {
        {"account of a setting",
         {"101"},
         "update keximpl set ucet = '131.1009' where popis = 'A131'",
         "",
         "",
         "update keximpl set ucet = '131.XXX' where popis = 'A131'",
         {"PV 101: ucet „131.1009“ (šířka 7)"}},
        {"account of a setting on a line and its record",
         {"103"},
         "update keximpl set ucet = '321.1009' where popis = 'A321'",
         "",
         "",
         "update keximpl set ucet = '321.100' where popis = 'A321'",
         {"DF 103: ucet „321.1009“ (šířka 7)", "DF F103, saldo: ucet „321.1009“ (šířka 7)"}},
        {"centre structure",
         {"101"},
         "update strtopc set structo = 'STRUKTURA10' where stred = '10'",
         "alter table strtopc modify structo varchar(20) not null default ''",
         "",
         "update strtopc set structo = 'S10' where stred = '10'",
         {"PV 101: stredisko „STRUKTURA10“ (šířka 10)"}},
        {"VAT code",
         {"101"},
         "select 1",
         "",
         "update kexcdotmp set v343 = '2215' where id2 = 1",
         "select 1",
         {"PV 101: v343 „2215“ (šířka 3)"}},
        {"journal code as translated",
         {"101", "102"},
         "update keximpl set ucet = 'PRX' where popis = 'Denik-PV'",
         "",
         "",
         "update keximpl set ucet = 'PV' where popis = 'Denik-PV'",
         {"PV 101: denik „PRX“ z Denik-PV (šířka 2)", "PV 102: denik „PRX“ z Denik-PV (šířka 2)"}},
    };
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    // One workstation serves all cases. Each case returns to idle and undoes its change without
    // writing kexinfo, so the final commit is still number 1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.widen) db.sql().execute(c.widen);
        db.sql().execute(c.change);
        s.open(april());
        s.selectByKeys(Tab::PV, c.receipts);
        s.post(Tab::PV);
        // This edit bypasses posting, so the check must cover values that reach the working tables
        // by any route.
        if (*c.afterPost) db.sql().execute(c.afterPost);
        EXPECT_THROW(s.commit(), Refused);
        std::string expected = "Nelze zaúčtovat.\nHodnoty by se do sloupců deníku nevešly a zapsaly by se zkrácené:";
        for (const auto& n : c.named) expected += "\n" + n;
        EXPECT_EQ(prompter.shown.back(), expected);
        EXPECT_EQ(count("select count(*) n from kexinfo"), 0);
        EXPECT_EQ(count("select count(*) n from kexcto") + count("select count(*) n from kexctof"), 0);
        // The first receipt keeps the open-session value: the refusal comes before any stamping.
        EXPECT_EQ(pvState(c.receipts.front()), "1999-09-09 00:00:00");
        EXPECT_EQ(s.areaState(), AreaState::SessionOpen);
        s.returnToIdle();
        db.sql().execute(c.undo);
    }
    // The values within their columns commit.
    EXPECT_EQ(commitReceipts(s, {"101", "103"}).number, 1);
}

TEST_F(PostingSessionTest, SidesEqualToTheCentCommitDespiteNoiseInTheLastBits)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    // A summary line against its parts: 0.1 + 0.2 adds up to 0.30000000000000004 in binary.
    db.sql().execute("insert into kexcdotmp (doklad, denik, ucet, md) values ('1','VN','604.100',0.1),('1','VN','604.100',0.2)");
    db.sql().execute("insert into kexcdotmp (doklad, denik, ucet, dal) values ('1','VN','311.100',0.3)");
    // The raw difference in the database is not zero, so a commit numbered 1 shows that the
    // balance check compares the sides at cent precision.
    EXPECT_NE(db.sql().query("select sum(md) - sum(dal) d from kexcdotmp")[0].asFloat("d"), 0.0);
    EXPECT_EQ(s.commit().number, 1);
}

TEST_F(PostingSessionTest, TranslationsApplyOneAfterAnother)
{
    // Translations chain: VU becomes PV and PV becomes FP, so PV and VU lines both end up as FP.
    db.sql().execute("update keximpl set ucet = 'PV' where popis = 'Denik-VU'");
    db.sql().execute("update keximpl set ucet = 'FP' where popis = 'Denik-PV'");
    // A missing Denik-KS setting is named during the commit but does not refuse it.
    db.sql().execute("delete from keximpl where popis = 'Denik-KS'");
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    s.selectByKeys(Tab::PV, {"101"});
    s.post(Tab::PV);
    // A pair of lines as a service rule would write them, with the temporary code "Vu".
    db.sql().execute("insert into kexcdotmp (doklad, denik, ucet, md) values ('S1','Vu','518.100',5)");
    db.sql().execute("insert into kexcdotmp (doklad, denik, ucet, dal) values ('S1','VU','321.100',5)");
    s.commit();
    EXPECT_NE(std::find(prompter.shown.begin(), prompter.shown.end(), "Neni Denik-KS"), prompter.shown.end());
    // Four FP lines: the receipt's two plus the two service lines, including the lower-case Vu
    // one.
    EXPECT_EQ(count("select count(*) n from kexcto where denik = 'FP'"), 4);
    EXPECT_EQ(count("select count(*) n from kexcto where denik in ('PV','VU','Vu')"), 0);
}

TEST_F(PostingSessionTest, DocumentPostedMeanwhileRefusesTheWholeCommit)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    s.selectByKeys(Tab::PV, {"101", "102"});
    s.post(Tab::PV);
    // A posting by someone else stamps 102 between this session's post and its commit.
    db.sql().execute("update pv set datumkexct = '2006-05-02 08:00:00' where cislodokla = '102'");
    EXPECT_THROW(s.commit(), Refused);
    EXPECT_EQ(prompter.shown.back(), "Nelze zaúčtovat.\nDoklad PV 102 byl mezitím zaúčtován jiným zaúčtováním.");
    EXPECT_EQ(count("select count(*) n from kexinfo"), 0);
    EXPECT_EQ(count("select count(*) n from kexcto"), 0);
    // 101 keeps this session's value: the refusal stamped no document.
    EXPECT_EQ(pvState("101"), "1999-09-09 00:00:00");
    // The working tables are as the tab left them, unnumbered.
    EXPECT_EQ(count("select count(*) n from kexcdotmp where cislo = 0"), 4);
}

TEST_F(PostingSessionTest, SecondWorkstationIsRefusedWhileTheWorkingTablesAreInUse)
{
    auto ws1 = startWorkstation(prompter);
    // A separate prompter keeps each workstation's messages apart.
    test::FakePrompter prompter2;
    auto ws2 = startWorkstation(prompter2);
    ws1->posting().open(april());
    ws1->posting().selectByKeys(Tab::PV, {"101"});
    ws1->posting().post(Tab::PV);
    // While ws1's working tables hold lines, ws2 can neither open a session nor review a posting.
    EXPECT_THROW(ws2->posting().open(april()), Refused);
    EXPECT_THROW(ws2->posting().review(PostingRow{}), Refused);
    // Its clean-up leaves the other session's markers alone.
    ws2->posting().cleanUpMarkers();
    EXPECT_EQ(pvState("102"), "1999-09-09 00:00:00");
    // ws1's two lines for receipt 101 are still there.
    EXPECT_EQ(count("select count(*) n from kexcdotmp"), 2);
    ws1->posting().returnToIdle();
    // Once ws1 returns to idle, ws2 opens and lists all four receipts.
    ws2->posting().open(april());
    EXPECT_EQ(ws2->posting().list(Tab::PV).size(), 4u);
}

TEST_F(PostingSessionTest, CancelReleasesExactlyThatPostingsDocuments)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    commitReceipts(s, {"101"});
    // Waiting past one second gives the second commit a later stamp, so the two postings'
    // documents carry different stamps.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    commitReceipts(s, {"102"});

    // A copy of posting 1's row, reused for every review attempt below.
    PostingRow first = *s.postingByNumber(1);
    // Only a wrong password is told; a "Zpět" at the question or the password stops silently.
    struct Attempt {
        std::deque<bool> answers;
        std::optional<std::string> password;
        const char* told;
    } refused[] = {{{false}, "KlidneSmazeme", "Opravdu zrušit zaúčtování ?"},
                   {{true}, "klidnesmazeme", "Chybné heslo. Zaúčtování nebylo zrušeno."},
                   {{true}, std::nullopt, "Heslo:"}};
    // Each refused attempt reviews, queues its answer and password, and expects false with that
    // message last. returnToIdle then clears the review before the next attempt.
    for (const auto& a : refused) {
        s.review(first);
        prompter.answers = a.answers;
        // nullopt answers the password prompt with back, so the prompt itself is the last message.
        prompter.passwords = {a.password};
        EXPECT_FALSE(s.cancelReviewed());
        EXPECT_EQ(prompter.shown.back(), a.told);
        s.returnToIdle();
        EXPECT_FALSE(s.postingByNumber(1)->cancelled());
    }
    s.review(first);
    // Reviewing copies posting 1's two journal lines into the working table.
    EXPECT_EQ(count("select count(*) n from kexcdotmp"), 2);
    prompter.answers = {true};
    prompter.passwords = {std::string("KlidneSmazeme")};
    EXPECT_TRUE(s.cancelReviewed());
    EXPECT_EQ(prompter.shown.back(), "Zaúčtování odznačeno.");
    // Cancelling resets 101's stamp and blanks its month, while 102 of posting 2 keeps its stamp.
    EXPECT_EQ(pvState("101"), "1900-01-01 00:00:00");
    EXPECT_EQ(db.sql().query("select mesic from pv where cislodokla='101'")[0].text("mesic"), " ");
    EXPECT_NE(pvState("102"), "1900-01-01 00:00:00");
    EXPECT_TRUE(s.postingByNumber(1)->cancelled());
    EXPECT_FALSE(s.postingByNumber(2)->cancelled());
    EXPECT_EQ(count("select count(*) n from kexcto where cislo = 1"), 2); // the journal keeps its lines

    // A posting already cancelled is refused at a second cancel.
    s.review(*s.postingByNumber(1));
    EXPECT_THROW(s.cancelReviewed(), Refused);
}

TEST_F(PostingSessionTest, PasswordsCanBeReplacedInTheProgramsIniFile)
{
    auto ws = startWorkstation(prompter);
    // With no password section in the ini, both passwords take their built-in values.
    EXPECT_EQ(ws->posting().cancelPassword(), "KlidneSmazeme");
    EXPECT_EQ(ws->posting().unmarkPassword(), "KlidnePotvrdime");
    // Writing kex.ini with Zrusit under Hesla replaces only the cancel password. The change is
    // picked up on the next call, without restarting the workstation.
    std::ofstream(dir.program() / "kex.ini") << "[cestyKEXC]\ncesta=C:\\export\n[Hesla]\nZrusit=Jine heslo\n";
    EXPECT_EQ(ws->posting().cancelPassword(), "Jine heslo");
    EXPECT_EQ(ws->posting().unmarkPassword(), "KlidnePotvrdime");
}

TEST_F(PostingSessionTest, UnmarkReleasesTheFoundDocument)
{
    auto& c = db.sql();
    // Every delivery is posted on both stamps, so invoice F1 is found in vn (201) and in vu (301).
    c.execute("update vn set datumkexct = '2006-05-01 10:00:00', datumkexcf = '2006-05-01 10:00:00', mesic='04'");
    c.execute("insert into vu (cislodokla, cislofakt, datumkexct, datumkexcf) values ('301','F1','2006-05-01 10:00:00','2006-05-01 10:00:00')");
    c.execute("insert into pv9 (cislodokla, datumkexct) values ('401','2006-05-01 10:00:00')");
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.findDocument("FA", "F1");
    prompter.passwords = {std::string("KlidnePotvrdime")};
    // Unmarking by invoice resets both stamps on the rows carrying F1 in vn and vu, while the
    // other two deliveries stay posted.
    EXPECT_TRUE(s.unmarkFound());
    EXPECT_EQ(count("select count(*) n from vn where cislofakt='F1' and datumkexct='1900-01-01' and datumkexcf='1900-01-01'"), 1);
    EXPECT_EQ(count("select count(*) n from vu where cislofakt='F1' and datumkexct='1900-01-01' and datumkexcf='1900-01-01'"), 1);
    EXPECT_EQ(count("select count(*) n from vn where datumkexct > '2002-12-12'"), 2);
    // The KA kind finds document 401 in pv9.
    s.findDocument("KA", "401");
    prompter.passwords = {std::string("KlidnePotvrdime")};
    EXPECT_TRUE(s.unmarkFound());
    EXPECT_EQ(count("select count(*) n from pv9 where datumkexct='1900-01-01'"), 1);
    c.execute("update pv set datumkexct = '2006-05-01 10:00:00' where cislodokla = '101'");
    s.findDocument("PV", "101");
    prompter.passwords = {std::string("KlidneSmazeme")};
    // The cancel password is not accepted for unmark, and the receipt's stamp stays as it was.
    EXPECT_FALSE(s.unmarkFound());
    EXPECT_EQ(pvState("101"), "2006-05-01 10:00:00");
    // An unknown document kind is a usage error, not a refusal.
    EXPECT_THROW(s.findDocument("XX", "1"), UsageError);
}

TEST_F(PostingSessionTest, ReviewCopiesKeepTheirNumbersAndANewSessionNumbersAfresh)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    s.selectByKeys(Tab::PV, {"101", "102"});
    s.post(Tab::PV);
    s.commit();
    s.review(*s.postingByNumber(1));
    EXPECT_EQ(s.areaState(), AreaState::Review);
    // Both have a primary key (a cluster requires one): the copy a key of its own that keeps the
    // journal's numbers as they are, the session's working lines id2, numbered by the server.
    auto keyOf = [&] {
        db::Result k = db.sql().query("show keys from kexcdotmp where Key_name = 'PRIMARY'");
        return k.size() == 1 ? k[0].text("Column_name") : std::string("(none)");
    };
    // During review the journal's numbers 1 to 4 stay in id2 because the copy's key is kex_row.
    EXPECT_EQ(keyOf(), "kex_row");
    EXPECT_EQ(db.sql().query("select group_concat(id2 order by id2) g from kexcdotmp")[0].text("g"), "1,2,3,4");
    s.returnToIdle();
    s.open(april());
    // A new session restores id2 as the key and starts with an empty working table.
    EXPECT_EQ(keyOf(), "id2");
    EXPECT_EQ(db.sql().query("select count(*) n from kexcdotmp")[0].asInt("n"), 0);
}

TEST_F(PostingSessionTest, ListTextsLoseTrailingBlanksAsInTheirDbaseCopy)
{
    // An invoice number of one blank, which loses its trailing blank like the list's other texts.
    db.sql().execute("update pv set cislofakt = ' ' where cislodokla = '101'");
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    s.selectByKeys(Tab::PV, {"101"});
    s.post(Tab::PV);
    // A blank invoice number is no invoice: the receipt's own PV pair, no supplier invoice.
    EXPECT_EQ(db.sql().query("select group_concat(denik) g from kexcdotmp")[0].text("g"), "PV,PV");
    EXPECT_EQ(count("select count(*) n from kexcfatmp"), 0);
}

TEST_F(PostingSessionTest, BalanceRefusalNamesTheFirstDocumentsThatDoNotBalance)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    // Three documents; two of them off by a few cents, one balanced between them.
    db.sql().execute("insert into kexcdotmp (doklad, denik, ucet, md, dal) values "
                     "('7','KA','501.100',10.5,0),('7','KA','123.100',0,10.45),"
                     "('8','KA','501.100',20,0),('8','KA','123.100',0,20),"
                     "('9','SM','501.100',0,3),('9','SM','123.100',3.02,0)");
    EXPECT_THROW(s.commit(), Refused);
    // MD is 10.5 + 20 + 3.02 = 33.52 and DAL is 10.45 + 20 + 3 = 33.45, a difference of 0.07.
    // Document 8 balances and is left out of the list.
    EXPECT_EQ(prompter.shown.back(), "Nelze zaúčtovat.\nNejsou vyrovnány strany MD - DAL\n"
                                     "MD 33,52, DAL 33,45, rozdíl 0,07\n"
                                     "Nevyrovnané doklady:\nKA 7: MD 10,50, DAL 10,45\nSM 9: MD 3,02, DAL 3,00");
    EXPECT_EQ(count("select count(*) n from kexinfo"), 0);
}

TEST_F(PostingSessionTest, DocumentNumberOfAnOlderPostingNeitherRefusesTheCommitNorTakesItsStamp)
{
    // Each kind keyed by its number: document "1" posted long ago, and the new document "1" of
    // this posting, marked as an open session marks it (transport: not posted is NULL).
    struct Case {
        // Points at the session's posted-id string for this kind, which the test sets directly
        // instead of posting a tab.
        std::string SessionState::*list;
        const char* table;
        const char* keyColumn;
        const char* extraColumns; // columns of both rows beyond key and state
        const char* extraValues;
        const char* unposted;
        const char* refusal;
    } cases[] = {
        {&SessionState::PostedIdsKA, "pv9", "cislodokla", ", pohyb", ", '9'", "'1999-09-09'", "KA 1"},
        {&SessionState::PostedIdsSM, "smesi", "cislodokla", "", "", "'1999-09-09'", "SM 1"},
        {&SessionState::PostedIdsVPprijem, "vp", "cislodokla", ", pohyb", ", 'P'", "'1900-01-01'", "VP 1"},
        {&SessionState::PostedIdsVPvydej, "vp", "cislodokla", ", pohyb", ", 'V'", "'1900-01-01'", "VV 1"},
        {&SessionState::PostedIdsPO, "pokladna", "pokdoklad", "", "", "'1999-09-09'", "PO 1"},
        {&SessionState::PostedIdsDP, "dopr_kexc", "faktura", "", "", "NULL", "DP 1"},
        {&SessionState::PostedIdsKS, "krsmesi", "cislodokla", "", "", "'1999-09-09'", "KS 1"},
    };
    const std::string oldStamp = "2005-03-01 10:00:00";
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + std::string(" ") + c.refusal);
        auto& sql = db.sql();
        // Emptying the table leaves exactly the two rows inserted here, in id order.
        sql.execute(std::string("delete from ") + c.table);
        sql.execute(std::string("insert into ") + c.table + " (" + c.keyColumn + ", datumkexct" + c.extraColumns
                    + ") values ('1', '" + oldStamp + "'" + c.extraValues + "), ('1', " + c.unposted + c.extraValues
                    + ")");
        // Both rows' stamps in id order, with NULL written out as text, so any change to either
        // row shows up.
        auto states = [&] {
            return sql.query(std::string("select group_concat(ifnull(datumkexct, 'NULL') order by id) g from ") + c.table)[0]
                .text("g");
        };
        s.open(april());
        // A balanced pair of lines, so the only refusal left is the posted-meanwhile check.
        db.sql().execute("insert into kexcdotmp (doklad, denik, ucet, md, dal) values "
                         "('1','KA','501.100',5,0),('1','KA','123.100',0,5)");
        // Document "1" is claimed by this session without a tab post; the working lines above are
        // what the commit writes.
        s.state().*c.list = "1";

        // Posted meanwhile by another workstation: refused, nothing changed.
        sql.execute(std::string("update ") + c.table + " set datumkexct = '2006-05-02 08:00:00' where datumkexct "
                    + (std::string(c.unposted) == "NULL" ? "IS NULL" : "= " + std::string(c.unposted)));
        const std::string taken = states();
        EXPECT_THROW(s.commit(), Refused);
        EXPECT_EQ(prompter.shown.back(), "Nelze zaúčtovat.\nDoklad " + std::string(c.refusal)
                                             + " byl mezitím zaúčtován jiným zaúčtováním.");
        // The refused commit changed neither row.
        EXPECT_EQ(states(), taken);

        // Still unposted: the new document is stamped, the old one keeps its posting.
        sql.execute(std::string("update ") + c.table + " set datumkexct = " + c.unposted
                    + " where datumkexct = '2006-05-02 08:00:00'");
        CommitResult r = s.commit();
        // The old row keeps its 2005 stamp and only the new row takes this commit's datum. The
        // commit therefore tells the rows apart by their state, not by number alone.
        EXPECT_EQ(states(), oldStamp + "," + sql.query("select datum from kexinfo where cislo = "
                                                       + std::to_string(r.number))[0].text("datum"));
    }
}

TEST_F(PostingSessionTest, CentreMissingFromStrtopcTakesTheFirstRowOrThePreviousOneAndIsNamed)
{
    // Receipt 100 comes before any centre was found, 105 after receipt 101 of centre 10.
    db.sql().execute("insert into pv (cislodokla, cislofakt, datum, dp, stredisko) values "
                     "('100','','2006-04-02','1','55'),('105','','2006-04-04','1','77')");
    db.sql().execute("insert into pvrad (cislodokla, stredisko, nomenkla, nazevosiva, hmotnostpv, nc) values "
                     "('100','55','PSOZ','Pšenice',1,10),('105','77','PSOZ','Pšenice',1,20)");
    // Moving 101's line to centre 20 makes S20 the structure carried on to 105.
    db.sql().execute("update pvrad set stredisko = '20' where cislodokla = '101'");
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    s.open(april());
    s.selectByKeys(Tab::PV, {"100", "101", "105"});
    // Clearing the messages first lets the comparison cover only the post.
    prompter.shown.clear();
    s.post(Tab::PV);
    std::vector<std::string> structures;
    // Collapses consecutive lines with the same document and structure into one entry, in id2
    // order.
    for (db::Row r : db.sql().query("select doklad, stredisko from kexcdotmp order by id2")) {
        std::string entry = r.text("doklad") + ":" + r.text("stredisko");
        if (structures.empty() || structures.back() != entry) structures.push_back(entry);
    }
    // 100 precedes any found centre and takes S10; 105 follows 101 and takes S20.
    EXPECT_EQ(structures, (std::vector<std::string>{"100:S10", "101:S20", "105:S20"}));
    EXPECT_EQ(prompter.shown, (std::vector<std::string>{
                                  "Zaúčtovat PV ?",
                                  "Střediska těchto dokladů nejsou v tabulce strtopc; jejich řádky nesou strukturu "
                                  "jiného střediska. Doplňte je do struktur středisek a doklady zaúčtujte znovu:\n"
                                  "PV 100: středisko „55“\nPV 105: středisko „77“"}));
}

TEST_F(PostingSessionTest, BezStrediskoExcludesOneCodeOfAnyLengthOrAQuotedList)
{
    // A four-character centre and one with non-ASCII letters.
    db.sql().execute("insert into pv (cislodokla, cislofakt, datum, dp, stredisko) values "
                     "('105','','2006-04-04','1','1000'),('106','','2006-04-04','1','ČÁP')");
    struct Case {
        const char* bezStredisko;
        std::vector<std::string> listed;
    } cases[] = {
        {"", {"101", "102", "103", "104", "105", "106"}},
        {"1000", {"101", "102", "103", "104", "106"}},
        {"ČÁP", {"101", "102", "103", "104", "105"}},
        {"'10','1000'", {"104", "106"}},
        {"'ČÁP'", {"101", "102", "103", "104", "105"}},
    };
    auto ws = startWorkstation(prompter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bezStredisko);
        // An empty setting excludes nothing. A bare code excludes only that exact code, so 1000
        // does not exclude 10. A quoted list excludes each member, and a single quoted code acts
        // as the bare one.
        db.sql().execute("update keximpl set ucet = " + TextLiteral(c.bezStredisko) + " where popis = 'BezStredisko'");
        ws->posting().open(april());
        EXPECT_EQ(listKeys(ws->posting(), Tab::PV), c.listed);
        ws->posting().returnToIdle();
    }
}

// Whether a posting is cancelled is one decision, for the list's colour, the export and the cancel
// button alike: a zruseno before 2002-02-02 is none, one on that day or later is.
TEST_F(PostingSessionTest, CancelIsRefusedExactlyForAPostingThatCountsAsCancelled)
{
    auto ws = startWorkstation(prompter);
    PostingSession& s = ws->posting();
    // Only one posting exists, so every kexinfo row updated below is posting 1.
    commitReceipts(s, {"101"});
    struct Case {
        const char* zruseno;
        bool cancellable;
        bool drawnCancelled;
    } cases[] = {
        {"0000-00-00 00:00:00", true, false},
        {"2002-02-01 23:59:59", true, false},
        {"2002-02-02 00:00:00", false, true},
        {"2002-06-01 00:00:00", false, true},
        {"2002-11-13 00:00:00", false, true},
        {"2006-05-03 10:00:00", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zruseno);
        // Every case starts from the same committed posting; only zruseno changes.
        db.sql().execute(std::string("update kexinfo set zruseno = '") + c.zruseno + "'");
        // The row is read again after each update, since cancellable and cancelled come from the
        // row as stored.
        PostingRow row = *s.postingByNumber(1);
        // At 2002-02-01 23:59:59 the posting still counts as not cancelled, and one second later
        // it does; the zero date counts as none.
        EXPECT_EQ(row.cancellable(), c.cancellable);
        EXPECT_EQ(row.cancelled(), c.drawnCancelled);
        s.review(row);
        prompter.answers = {false}; // "Zpět" at the question: nothing changes either way
        if (c.cancellable) EXPECT_FALSE(s.cancelReviewed());
        else EXPECT_THROW(s.cancelReviewed(), Refused);
        s.returnToIdle();
    }
}

TEST(PostingRules, PeriodAndSettingValidation)
{
    // Month "4" is padded to "04"; a two-digit centre is accepted with onlyMonth.
    EXPECT_EQ(ValidatePeriod("4", "2006", "", false).month, "04");
    EXPECT_EQ(ValidatePeriod("11", "2006", "55", true).month, "11");
    // Refused inputs: a month outside 1 to 12, an empty or non-numeric month, a two-digit year, a
    // letter in the year, and a three-digit month.
    for (auto [m, y] : std::vector<std::pair<const char*, const char*>>{
             {"0", "2006"}, {"13", "2006"}, {"", "2006"}, {"a", "2006"}, {"4", "06"}, {"4", "20O6"}, {"123", "2006"}})
        EXPECT_THROW(ValidatePeriod(m, y, "", false), UsageError) << m << "/" << y;
    // A quote in the centre and a four-character centre are refused for a period.
    EXPECT_THROW(ValidatePeriod("4", "2006", "1'2", false), UsageError);
    EXPECT_THROW(ValidatePeriod("4", "2006", "1234", false), UsageError);

    // Expected reduced and standard rates per year; 1999 gives the same rates as 2007.
    struct {
        int year, reduced, standard;
    } rates[] = {{2014, 15, 21}, {2013, 15, 21}, {2012, 14, 20}, {2011, 10, 20}, {2010, 10, 20},
                 {2009, 9, 19},  {2008, 9, 19},  {2007, 5, 19},  {1999, 5, 19}};
    for (auto r : rates) {
        EXPECT_EQ(VatRatesOfYear(r.year).reduced, r.reduced) << r.year;
        EXPECT_EQ(VatRatesOfYear(r.year).standard, r.standard) << r.year;
    }
    // Accepted: empty, a bare code of any length including non-ASCII letters, or quoted codes
    // separated by commas with optional spaces.
    for (const char* ok : {"", "55", "'55','56'", "'55', '56'", "'A1'", "12345", "ČÁP", "'5'", "'ČÁP','Ž1'"})
        EXPECT_NO_THROW(ValidateBezStredisko(ok)) << ok;
    // Refused: a space or comma inside a bare code, stray quotes, trailing text or a trailing
    // comma, a semicolon, and an empty quoted code.
    for (const char* bad : {"5 5", "55'", "'55' or 1", "'55',", "'55';drop", "12,34", "''"})
        EXPECT_THROW(ValidateBezStredisko(bad), UsageError) << bad;
}

} // namespace
