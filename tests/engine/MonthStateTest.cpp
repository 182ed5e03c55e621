// The month state: per tab the documents of a month, those posted and by which postings, and the
// open documents with their reason and, after the dry run, what the rules say about each; the dry
// run changing nothing; the lists and the month state agreeing about what a tab offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/Errors.h"
#include "engine/MonthState.h"
#include "engine/PeriodClosing.h"
#include "engine/TabLists.h"
#include "support/DemoMonth.h"
#include "support/ProductionFixtures.h"
#include "values/Values.h"

using namespace kex;
using namespace kex::test;

namespace {

// March 2006 over the cash desk, transport and calculations, with documents in every state:
//   PO  PD1 posted by posting 1; PD2 waiting; PD3 held by a session's marker; PD4 released by the
//       cancelled posting 2; PD5 of February, waiting; PD6 of a centre strtopc does not know;
//       PD7 of April, neither counted nor offered.
//   DP  D1 with a weighed order; D2 without any tonnage; D3 posted by posting 1.
//   KA  4001, whose work row without a lot leaves it unbalanced.
//   VP  7001, a receipt of which a row has no price: not on the list, open all the same.
//   KS  switched off.
class MonthStateTest : public ProductionRulesFixture {
protected:
    void SetUp() override
    {
        ProductionRulesFixture::SetUp();
        if (IsSkipped()) return;
        suite("uzavreneuo", "200602");
        setting("UctovatKrmneSmesi", "N");
        auto& c = db.sql();
        c.execute("insert into kexinfo (datum, obdobi, soubor, cislo, md, dal) values"
                  " ('2006-04-02 10:00:00', '03/2006', 'D00001', 1, 100, 100)");
        c.execute("insert into kexinfo (datum, obdobi, soubor, cislo, md, dal, zruseno) values"
                  " ('2006-04-01 09:00:00', '03/2006', 'D00002', 2, 121, 121, '2006-04-03 08:00:00')");
        c.execute("insert into kexcto (doklad, denik, ucet, md, cislo, datum) values"
                  " ('PD4', 'PO', '211.100', 121, 2, '2006-04-01 09:00:00')");
        for (const char* voucher : {"PD1", "PD2", "PD3", "PD4", "PD5", "PD6", "PD7"})
            cashItem(voucher, 1, "P", 100, 21, 0, 19).add();
        c.execute("update pokladna set datumkexct = '2006-04-02 10:00:00' where pokdoklad = 'PD1'");
        c.execute("update pokladna set datumkexct = '1999-09-09' where pokdoklad = 'PD3'");
        c.execute("update pokladna set zedne = '2006-02-20' where pokdoklad = 'PD5'");
        c.execute("update pokladna set stredisko = '99' where pokdoklad = 'PD6'");
        c.execute("update pokladna set zedne = '2006-04-03' where pokdoklad = 'PD7'");

        transportOrder("D1", "O11", 1000, 10, 50).add();
        transportOrder("D2", "O21", 500, 0, 0).add();
        transportOrder("D3", "O31", 300, 5, 0).set("datumkexct", "2006-04-02 10:00:00").add();

        suite("KA_vyrobky", "N");
        fx->article("PSE", "132.XXX").add();
        fx->article("PRMIX", "").add();
        fx->article("OSK", "123.200").add();
        ownLot("K4300001", 0, "43");
        productionRow("pv9", "4001", "9", "OSK", "K4300001", 9.5, 20).add();
        productionRow("pv9", "4001", "1", "PSE", "P4300002", 10, 5).add();
        productionRow("pv9", "4001", "3", "PRMIX", "901", 5, 10).add();

        transferItem("7001", "P", "43", "PSE", "P4300002", 10, 5).add();
        transferItem("7001", "P", "43", "OSK", "K4300001", 2, 0).add();
    }

    static Period march(const std::string& centre = "") { return ValidatePeriod("03", "2006", centre, false); }

    static const TabMonthState& tabOf(const MonthState& state, Tab tab)
    {
        for (const auto& t : state.tabs)
            if (t.tab == tab) return t;
        throw std::logic_error("no such tab");
    }

    // Every table of the database with its checksum, and the working tables' definitions and
    // auto-increment counters: what "changes nothing" is measured by.
    std::map<std::string, std::string> fingerprint()
    {
        std::map<std::string, std::string> out;
        auto& c = db.sql();
        for (db::Row t : c.query("select table_name as t, ifnull(auto_increment, 0) as a from information_schema.tables"
                                 " where table_schema = DATABASE()")) {
            const std::string name = t.text("t");
            if (name == "historiem") continue; // a row per start of a workstation
            // The locks' rows record each taking (holder, times, beats); what must hold is that
            // every lock is free again.
            if (name == "kex_lock") {
                out[name] = c.query("select count(*) as n from kex_lock where holder <> ''")[0].text("n") + " held";
                continue;
            }
            out[name] = c.query("checksum table " + name)[0].text("Checksum") + " next " + t.text("a");
            if (name == "kexcdotmp" || name == "kexcfatmp")
                out[name] += " " + c.query("show create table " + name)[0].text(1);
        }
        return out;
    }
};

struct ExpectedOpen {
    const char* number;
    const char* month;
    OpenReason reason;
    CheckOutcome check;
    const char* message; // the start of the rules' message
};

struct ExpectedTab {
    Tab tab;
    long long documents, posted;
    std::vector<int> postings;
    std::vector<ExpectedOpen> open; // in the order of their months, then numbers
};

TEST_F(MonthStateTest, CountsReasonsAndTheRulesVerdictPerDocument)
{
    using R = OpenReason;
    using C = CheckOutcome;
    const ExpectedTab expected[] = {
        {Tab::PO,
         5,
         1,
         {1},
         {{"PD5", "02/2006", R::Waiting, C::Ok, ""},
          {"PD2", "03/2006", R::Waiting, C::Ok, ""},
          {"PD3", "03/2006", R::Marked, C::Ok, ""},
          {"PD4", "03/2006", R::Released, C::Ok, ""},
          {"PD6", "03/2006", R::Waiting, C::Warning, "Střediska těchto dokladů nejsou v tabulce strtopc"}}},
        {Tab::DP,
         3,
         1,
         {1},
         {{"D1", "03/2006", R::Waiting, C::Ok, ""},
          {"D2", "03/2006", R::Waiting, C::Refused, "Faktura dopravy D2 nemá žádnou objednávku s tonáží"}}},
        {Tab::KA, 1, 0, {}, {{"4001", "03/2006", R::Waiting, C::Refused, "Doklad KA 4001 nemá vyrovnané strany"}}},
        {Tab::VP, 1, 0, {}, {{"7001/P", "03/2006", R::Unpriced, C::Refused, "Převod 7001/P má řádek bez ceny"}}},
        {Tab::PV, 0, 0, {}, {}},
        {Tab::VN, 0, 0, {}, {}},
    };
    for (bool check : {false, true}) {
        SCOPED_TRACE(check ? "with the dry run" : "without the dry run");
        const MonthState state = ReadMonthState(*ws, march(), check);
        EXPECT_EQ(state.label(), "03/2006");
        EXPECT_FALSE(state.closed);
        EXPECT_FALSE(state.complete());
        EXPECT_EQ(state.checked, check);
        EXPECT_FALSE(tabOf(state, Tab::KS).switchedOn);
        EXPECT_TRUE(tabOf(state, Tab::PO).switchedOn);
        for (const ExpectedTab& e : expected) {
            SCOPED_TRACE(InfoOf(e.tab).code);
            const TabMonthState& t = tabOf(state, e.tab);
            EXPECT_EQ(t.documents, e.documents);
            EXPECT_EQ(t.posted, e.posted);
            EXPECT_EQ(t.postings, e.postings);
            ASSERT_EQ(t.open.size(), e.open.size());
            for (std::size_t i = 0; i < e.open.size(); ++i) {
                const OpenDocument& d = t.open[i];
                SCOPED_TRACE(d.number);
                EXPECT_EQ(d.number, e.open[i].number);
                EXPECT_EQ(d.month, e.open[i].month);
                EXPECT_EQ(ReasonKey(d.reason), std::string(ReasonKey(e.open[i].reason)));
                ASSERT_EQ(d.check.has_value(), check);
                if (!check) continue;
                EXPECT_EQ(CheckKey(d.check->outcome), std::string(CheckKey(e.open[i].check)));
                EXPECT_EQ(d.check->message.rfind(e.open[i].message, 0), 0u) << d.check->message;
                if (e.open[i].check == C::Ok) {
                    EXPECT_EQ(d.check->message, "");
                }
            }
        }
    }
    // A centre of its own: only its documents, and the month is finished for a centre without any.
    const MonthState other = ReadMonthState(*ws, march("44"), false);
    EXPECT_EQ(tabOf(other, Tab::PO).documents, 0);
    EXPECT_TRUE(other.complete());
    // At or before the closed period the month says so.
    suite("uzavreneuo", "200603");
    EXPECT_TRUE(ReadMonthState(*ws, march(), false).closed);
}

// The dry run posts through the real rules into temporary working tables and rolls back: no table
// changes, and the shared working tables keep the lines a session left in them, their
// definition and their counters.
TEST_F(MonthStateTest, DryRunChangesNoTableAndLeavesTheWorkingTablesAsTheyWere)
{
    PostingSession& s = openPeriod();
    s.selectByKeys(Tab::PO, {"PD2"});
    s.post(Tab::PO);
    s.returnToIdle(); // the lines stay in the working tables, as after a session left uncommitted
    ASSERT_GT(db.sql().query("select count(*) as n from kexcdotmp")[0].asInt("n"), 0);
    db.sql().execute("update pokladna set datumkexct = '1999-09-09' where pokdoklad = 'PD3'");

    const auto before = fingerprint();
    const MonthState state = ReadMonthState(*ws, march(), true);
    EXPECT_EQ(fingerprint(), before);
    // The rules did run: the centre strtopc does not know was met on the way.
    EXPECT_EQ(tabOf(state, Tab::PO).open.back().check->outcome, CheckOutcome::Warning);
    EXPECT_EQ(ws->posting().areaState(), AreaState::Idle);
    // And the working tables serve the next session as ever.
    openPeriod();
    ws->posting().selectByKeys(Tab::PO, {"PD2"});
    EXPECT_GT(ws->posting().post(Tab::PO).lines, 0);
}

// Another workstation's open session: its markers show as the reason, and the dry run is refused
// while it holds the working tables, as a session of this workstation would be; so is a dry run
// while this workstation's own posting area is in use.
TEST_F(MonthStateTest, SessionsElsewhereShowAsMarkersAndHoldTheDryRunOff)
{
    FakePrompter otherPrompter;
    Workstation other(otherPrompter, dir.program());
    other.start();
    other.posting().open(march());

    const MonthState state = ReadMonthState(*ws, march(), false);
    // The marker wins over a cancelled posting: the document may be on the other screen right now.
    for (const OpenDocument& d : tabOf(state, Tab::PO).open)
        EXPECT_EQ(ReasonKey(d.reason), std::string("marked")) << d.number;
    EXPECT_THROW(ReadMonthState(*ws, march(), true), Refused);

    other.posting().returnToIdle();
    EXPECT_EQ(ReasonKey(tabOf(ReadMonthState(*ws, march(), false), Tab::PO).open[1].reason), std::string("waiting"));
    openPeriod();
    EXPECT_THROW(ws->posting().checkRules(march()), Refused);
    EXPECT_EQ(ws->posting().areaState(), AreaState::SessionOpen);
}

// Closing the period names what is still open in the months it closes; a session of a closed
// month asks first.
TEST_F(MonthStateTest, ClosingNamesOpenDocumentsAndAClosedMonthAsksBeforeASession)
{
    PeriodClosing closing(*ws);
    ASSERT_TRUE(closing.close(3, 2007));
    const std::string question = prompter.shown.back();
    EXPECT_EQ(question, "Uzavřít účetní období 03/2007? Nyní uzavřeno 02/2006.\nNezaúčtované doklady:\n"
                        "03/2006: VP 1, KA 1, PO 4, DP 2\n04/2006: PO 1");
    ASSERT_EQ(closing.openDocuments().size(), 5u);
    EXPECT_EQ(closing.openDocuments()[2].numbers, (std::vector<std::string>{"PD2", "PD3", "PD4", "PD6"}));
    EXPECT_EQ(closing.openDocuments()[4].month, "04/2006");
    prompter.shown.clear();
    ASSERT_TRUE(closing.close(4, 2007));
    EXPECT_EQ(prompter.shown.back(), "Uzavřít účetní období 04/2007? Nyní uzavřeno 03/2007.");

    // A setting the lists cannot use leaves the documents unknown; the closing is still asked for.
    setting("BezStredisko", "10' OR '1'='1");
    ASSERT_TRUE(closing.close(5, 2007));
    EXPECT_EQ(prompter.shown.back().rfind("Uzavřít účetní období 05/2007? Nyní uzavřeno 04/2007.\n"
                                          "Nezaúčtované doklady nelze zjistit: ",
                                          0),
              0u)
        << prompter.shown.back();
    setting("BezStredisko", "");

    prompter.shown.clear();
    prompter.answers = {false};
    EXPECT_THROW(ws->posting().open(march()), Refused);
    EXPECT_EQ(prompter.shown, (std::vector<std::string>{"Období 03/2006 je uzavřené. Přesto účtovat?"}));
    EXPECT_EQ(ws->posting().areaState(), AreaState::Idle);
    EXPECT_EQ(db.sql().query("select datumkexct from pokladna where pokdoklad = 'PD2'")[0].text(0),
              "1900-01-01 00:00:00");
    prompter.answers = {true};
    ws->posting().open(march());
    EXPECT_EQ(ws->posting().areaState(), AreaState::SessionOpen);
}

// What the month state offers is what the session lists: the demo month under the filters that
// shape the lists (a centre, excluded centres, the SEU vouchers, a tab switched off).
TEST(MonthStateListsTest, OpenDocumentsAreWhatTheListsOffer)
{
    DemoMonth month(400, 7);
    if (!month.db.available()) GTEST_SKIP() << month.db.reason();
    auto& c = month.db.sql();
    auto set = [&](const char* key, const char* value) {
        c.execute(std::string("update keximpl set ucet = ") + TextLiteral(value) + " where popis = '" + key + "'");
    };
    struct Case {
        const char* what;
        const char* centre;
        const char* bezStredisko;
        const char* seu;
        const char* pokladna;
    } cases[] = {
        {"every centre", "", "", "N", "A"},
        {"one centre", "20", "", "N", "A"},
        {"excluded centres, SEU vouchers left out, no cash desk", "", "'30','40'", "A", "N"},
    };
    FakePrompter prompter;
    Workstation ws(prompter, month.dir.program());
    ws.start();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        set("BezStredisko", k.bezStredisko);
        set("NeuctovatPrijemZaUctenkySEU", k.seu);
        set("UctovatPokladnu", k.pokladna);
        const Period period = ValidatePeriod("04", "2006", k.centre, false);
        const MonthState state = ReadMonthState(ws, period, false);
        PostingSession& s = ws.posting();
        s.open(period);
        std::size_t offered = 0;
        for (const TabMonthState& t : state.tabs) {
            SCOPED_TRACE(InfoOf(t.tab).code);
            EXPECT_EQ(t.switchedOn, s.tabVisible(t.tab));
            std::set<std::string> listed, open;
            std::size_t unpriced = 0;
            for (db::Row r : s.list(t.tab).rows) listed.insert(DocumentKeyOf(t.tab, r));
            // A transfer without its prices is open, but the list leaves it out.
            for (const OpenDocument& d : t.open)
                if (d.reason == OpenReason::Unpriced) {
                    EXPECT_EQ(listed.count(d.number), 0u) << d.number;
                    ++unpriced;
                } else {
                    open.insert(d.number);
                }
            EXPECT_EQ(open, listed);
            EXPECT_EQ(open.size() + unpriced, t.open.size()); // a document once, however many rows it has
            offered += open.size();
        }
        EXPECT_GT(offered, 30u);
        s.returnToIdle();
    }
}

} // namespace
