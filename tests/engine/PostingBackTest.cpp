// The back buttons of the tabs. A tab's back removes exactly what its post wrote, whatever
// journal codes its lines took from their invoices, and nothing another tab wrote or relies on:
// after any sequence of posts and backs the working tables hold what posting the remaining tabs,
// in the order they were posted, writes on a fresh session — every column of every row, amounts
// by the bits of their doubles, line numbers included.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <set>

#include "core/Period.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "support/DemoMonth.h"
#include "support/FakePrompter.h"
#include "support/ServiceFixtures.h"
#include "values/Values.h"

using namespace kex;

namespace {

// A row as one text: column=value, doubles as the exact bits they hold.
std::string rowText(const db::Result& rows, db::Row r)
{
    std::string text;
    for (std::size_t i = 0; i < rows.columns().size(); ++i) {
        const db::Column& column = rows.columns()[i];
        const auto raw = r.raw(i);
        std::string value = raw ? std::string(*raw) : "NULL";
        if (raw && column.kind == db::ColumnKind::Float) {
            double bits = 0;
            std::from_chars(raw->data(), raw->data() + raw->size(), bits);
            char out[64];
            std::snprintf(out, sizeof out, "%a", bits);
            value = out;
        }
        text += (text.empty() ? "" : " ") + column.name + "=" + value;
    }
    return text;
}

// The open posting as the commit would take it: journal lines in writing order, records in the
// order the commit copies them, and the key lists it would stamp.
struct OpenPosting {
    std::vector<std::string> lines, records, keyLists;
};

OpenPosting openPosting(db::Connection& c, const SessionState& st)
{
    OpenPosting p;
    db::Result lines = c.query("select * from kexcdotmp order by id2");
    for (db::Row r : lines) p.lines.push_back(rowText(lines, r));
    db::Result records = c.query("select * from kexcfatmp");
    for (db::Row r : records) p.records.push_back(rowText(records, r));
    p.keyLists = {st.PostedIdsPV,   st.PostedIdsVN,   st.PostedIdsFA, st.PostedIdsVNnc,     st.PostedIdsVU,
                  st.PostedIdsFAvu, st.PostedIdsVUnc, st.PostedIdsKA, st.PostedIdsVPprijem, st.PostedIdsVPvydej,
                  st.PostedIdsSM,   st.PostedIdsPO,   st.PostedIdsDP, st.PostedIdsKS};
    return p;
}

::testing::AssertionResult sameRows(const char* what, const std::vector<std::string>& want,
                                    const std::vector<std::string>& got)
{
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i)
        if (want[i] != got[i])
            return ::testing::AssertionFailure()
                   << what << " " << i + 1 << " differs:\n  want: " << want[i] << "\n  got:  " << got[i];
    if (want.size() != got.size())
        return ::testing::AssertionFailure() << what << "s: " << want.size() << " wanted, " << got.size() << " got";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult samePosting(const OpenPosting& want, const OpenPosting& got)
{
    if (auto r = sameRows("journal line", want.lines, got.lines); !r) return r;
    if (auto r = sameRows("open-item record", want.records, got.records); !r) return r;
    return sameRows("key list", want.keyLists, got.keyLists);
}

// A tab's post: the tab and the rows of its list it took.
struct Post {
    Tab tab;
    std::vector<char> selection;
};

// Posts the tabs in order, each with its rows, on a session opened afresh.
OpenPosting postAfresh(PostingSession& s, db::Connection& c, const std::vector<Post>& posts)
{
    s.returnToIdle();
    s.open(ValidatePeriod("4", "2006", "", false));
    for (const Post& p : posts) {
        EXPECT_EQ(s.list(p.tab).size(), p.selection.size()) << InfoOf(p.tab).code;
        s.list(p.tab).selected = p.selection;
        s.post(p.tab);
    }
    return openPosting(c, s.state());
}

// A few service documents of the demo month are invoiced on sales invoices that deliveries of
// the month also carry, so the tabs VU and VN write and reuse one another's records.
void shareSalesInvoicesWithServices(db::Connection& c)
{
    db::Result invoices = c.query("select distinct vn.cislofakt from vn join fakt on (fakt.cfakt = vn.cislofakt)\n"
                                  " where vn.uctenka = '' and vn.datumkexcf < '2002-12-12' order by vn.id limit 3");
    db::Result services = c.query("select id from vu where cislofakt <> '' and datumkexcf < '2002-12-12'"
                                  " order by id limit 3");
    ASSERT_EQ(invoices.size(), 3u);
    ASSERT_EQ(services.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        c.execute("update vu set cislofakt = " + TextLiteral(invoices[i].text("cislofakt"))
                  + " where id = " + services[i].text("id"));
}

class PostingBackProperty : public ::testing::TestWithParam<unsigned> {};

// Every tab posted in a random order with random documents, then random backs and posts; the
// open posting must be what posting the remaining tabs in their order writes on a fresh session.
TEST_P(PostingBackProperty, AnySequenceOfPostsAndBacksLeavesWhatTheRemainingTabsWrite)
{
    const unsigned seed = GetParam();
    test::DemoMonth demo(150, seed);
    if (!demo.db.available()) GTEST_SKIP() << demo.db.reason();
    db::Connection& c = demo.db.sql();
    shareSalesInvoicesWithServices(c);
    test::FakePrompter prompter;
    Workstation ws(prompter, demo.dir.program());
    ws.start();
    PostingSession& s = ws.posting();
    std::mt19937 random(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };

    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        s.returnToIdle();
        s.open(ValidatePeriod("4", "2006", "", false));
        std::vector<Tab> tabs;
        for (const TabInfo& info : AllTabs())
            if (s.tabVisible(info.tab) && s.list(info.tab).size() > 0) tabs.push_back(info.tab);
        ASSERT_EQ(tabs.size(), AllTabs().size()) << "every tab has documents in the demo month";
        std::vector<Post> posted; // in the order of the posts
        std::string sequence;
        // The rows of the tabs posted before `tab`: no post or back may touch them.
        auto rowsBefore = [&](Tab tab) {
            std::string tags = "0";
            for (std::size_t i = 0; i < posted.size() && posted[i].tab != tab; ++i)
                tags += "," + std::to_string(static_cast<int>(posted[i].tab) + 1);
            OpenPosting p;
            db::Result lines = c.query("select * from kexcdotmp where id in (" + tags + ") order by id2");
            for (db::Row r : lines) p.lines.push_back(rowText(lines, r));
            db::Result records = c.query("select * from kexcfatmp where id in (" + tags + ")");
            for (db::Row r : records) p.records.push_back(rowText(records, r));
            return p;
        };
        auto post = [&](Tab tab) {
            const OpenPosting before = rowsBefore(tab);
            TabList& list = s.list(tab);
            if (chance(0.3)) {
                list.selectAll();
            } else {
                for (auto& row : list.selected) row = chance(0.5);
                list.selected[pick(list.size())] = 1;
            }
            posted.push_back({tab, list.selected});
            s.post(tab);
            sequence += std::string(" ") + InfoOf(tab).code;
            EXPECT_TRUE(samePosting(before, rowsBefore(tab))) << "posts and backs:" << sequence;
        };
        auto back = [&](Tab tab) {
            const OpenPosting before = rowsBefore(tab);
            const TabBackResult r = s.back(tab);
            sequence += std::string(" -") + InfoOf(tab).code;
            EXPECT_TRUE(samePosting(before, rowsBefore(tab))) << "posts and backs:" << sequence;
            EXPECT_TRUE(r.wasPosted);
            auto at = std::find_if(posted.begin(), posted.end(), [&](const Post& p) { return p.tab == tab; });
            EXPECT_EQ(r.postedAgain.size(), static_cast<std::size_t>(posted.end() - at - 1));
            posted.erase(at);
        };

        std::shuffle(tabs.begin(), tabs.end(), random);
        for (Tab tab : tabs) post(tab);
        // The tabs of invoices write and reuse one another's records: they come up more often.
        std::vector<Tab> weighted = tabs;
        for (Tab tab : tabs)
            if (tab == Tab::PV || tab == Tab::VN || tab == Tab::VU) weighted.insert(weighted.end(), 2, tab);
        for (int step = 0; step < 16; ++step) {
            const Tab tab = weighted[pick(weighted.size())];
            if (s.tabPosted(tab))
                back(tab);
            else
                post(tab);
        }
        SCOPED_TRACE("posts and backs:" + sequence);
        const OpenPosting after = openPosting(c, s.state());
        const OpenPosting fresh = postAfresh(s, c, posted);
        EXPECT_TRUE(samePosting(fresh, after));
    }
}

INSTANTIATE_TEST_SUITE_P(DemoMonth, PostingBackProperty, ::testing::Values(1u, 2u, 3u));

class PostingBackTest : public test::ServiceRulesFixture {
protected:
    // The open posting of the tabs posted afresh in order, each with the documents named.
    OpenPosting afresh(const std::vector<std::pair<Tab, std::vector<std::string>>>& posts)
    {
        PostingSession& s = ws->posting();
        s.returnToIdle();
        openPeriod();
        for (const auto& [tab, keys] : posts) selectAndPost(tab, keys);
        return openPosting(db.sql(), s.state());
    }
};

// A service invoice of series VZ gives its lines the code VZ, one of the codes the sales tab's
// back once deleted: going back on VN took the service's lines and record with it, and the
// commit stamped the service as posted without them.
TEST_F(PostingBackTest, BackOnSalesKeepsTheServiceLinesOfAnAdvanceSeries)
{
    invoice("ZU1", "VZ").set("denik", "VZ").set("zaok", 115.0).add();
    service("U1", "ZU1").set("celc", 100.0).set("dphc", 15).set("dan5", 15.0).set("zaklad_5", 100.0).add();
    invoice("F1").set("zaok", 230.0).add();
    delivery("D1", "F1").set("dan5", 30.0).set("zaklad_5", 200.0).add();
    item("D1", test::kWheat, 10, 20, 12).add();

    PostingSession& s = post(Tab::VU, {"U1"});
    selectAndPost(Tab::VN, {"D1"});
    const TabBackResult back = s.back(Tab::VN);
    EXPECT_EQ(back.lines, 6);
    EXPECT_EQ(back.records, 1);
    EXPECT_TRUE(back.postedAgain.empty());
    selectAndPost(Tab::VN, {"D1"});
    const OpenPosting after = openPosting(db.sql(), s.state());
    EXPECT_TRUE(samePosting(afresh({{Tab::VU, {"U1"}}, {Tab::VN, {"D1"}}}), after));

    // Committed, the service is in the journal and the open items with the stamp it gets.
    s.back(Tab::VN);
    selectAndPost(Tab::VN, {"D1"});
    s.commit();
    auto count = [&](const std::string& sql) { return db.sql().query(sql)[0].asInt("n"); };
    EXPECT_EQ(count("select count(*) n from kexcto where doklad = 'U1' and denik = 'VZ'"), 4);
    EXPECT_EQ(count("select count(*) n from kexctof where symbol = 'ZU1'"), 1);
    EXPECT_EQ(count("select count(*) n from kexcto where doklad = 'D1'"), 6);
}

// A service document carrying a sales invoice writes the invoice's record; the delivery of the
// same invoice, posted later on VN, reuses it. Going back on VU once deleted the record under the
// delivery's lines. Now VN is posted again and writes the record, with its rounding pair, as it
// does when it is posted alone.
TEST_F(PostingBackTest, BackOnTheTabThatWroteARecordLeavesItAsTheLaterTabWritesIt)
{
    invoice("F1").set("halere", -0.3).set("zaok", 1380.0).set("suma_dphn", 180.0).set("suma_zn", 1200.0).add();
    service("U1", "F1").set("celc", 1000.0).set("dphc", 15).set("dan5", 150.0).set("zaklad_5", 1000.0).add();
    delivery("D1", "F1").set("dan5", 30.0).set("zaklad_5", 200.0).add();
    item("D1", test::kWheat, 10, 20, 12).add();

    PostingSession& s = post(Tab::VU, {"U1"});
    selectAndPost(Tab::VN, {"D1"});
    ASSERT_EQ(s.workingRecords().size(), 1u);
    EXPECT_EQ(s.workingRecords()[0].text("text"), "Čištění osiva " + std::string(test::kProcessed.name));
    const std::size_t linesWithBoth = s.workingLines().size();

    const TabBackResult back = s.back(Tab::VU);
    EXPECT_EQ(back.records, 1);
    ASSERT_EQ(back.postedAgain.size(), 1u);
    EXPECT_EQ(back.postedAgain[0].tab, Tab::VN);
    EXPECT_EQ(back.postedAgain[0].records, 1);
    EXPECT_FALSE(s.tabPosted(Tab::VU));
    EXPECT_TRUE(s.tabPosted(Tab::VN));
    db::Result records = s.workingRecords();
    ASSERT_EQ(records.size(), 1u);
    test::ExpectRecord(records[0], {{"symbol", "F1"}, {"text", test::kWheat.name}, {"id", "2"}});
    // The delivery now carries the invoice's rounding pair itself.
    EXPECT_EQ(static_cast<long long>(s.workingLines().size()), back.postedAgain[0].lines);
    EXPECT_GT(back.postedAgain[0].lines, static_cast<long long>(linesWithBoth) - back.lines);
    const OpenPosting after = openPosting(db.sql(), s.state());
    EXPECT_TRUE(samePosting(afresh({{Tab::VN, {"D1"}}}), after));

    // The back of VU and the commit after it: the delivery's invoice is in the open items.
    s.returnToIdle();
    post(Tab::VU, {"U1"});
    selectAndPost(Tab::VN, {"D1"});
    s.back(Tab::VU);
    s.commit();
    EXPECT_EQ(db.sql().query("select count(*) n from kexctof where symbol = 'F1'")[0].asInt("n"), 1);
}

// A document whose centre strtopc lacks takes the structure of the row left current, which may be
// the last one a tab posted before it found. Posted again after that tab's back, it starts from
// the row it would start from on a fresh session.
TEST_F(PostingBackTest, TabsPostedAgainStartFromTheCentreRowOfAFreshSession)
{
    invoice("F1").set("zaok", 230.0).add();
    delivery("D1", "F1").set("dan5", 30.0).set("zaklad_5", 200.0).add();
    item("D1", test::kWheat, 10, 20, 12).add();
    db.sql().execute("insert into pv (cislodokla, cislofakt, datum, dp, stredisko) values ('P1','','2013-04-05','1','55')");
    db.sql().execute("insert into pvrad (cislodokla, stredisko, nomenkla, nazevosiva, hmotnostpv, nc) values "
                     "('P1','55','PSE','Pšenice',1,10)");
    auto centresOfP1 = [&] {
        std::set<std::string> centres;
        for (db::Row r : db.sql().query("select stredisko from kexcdotmp where doklad = 'P1'"))
            centres.insert(r.text("stredisko"));
        return centres;
    };

    PostingSession& s = postVN({"D1"});
    selectAndPost(Tab::PV, {"P1"});
    // The delivery's item at centre 44 left its structure 08 current.
    EXPECT_EQ(centresOfP1(), std::set<std::string>{"08"});
    s.back(Tab::VN);
    EXPECT_EQ(centresOfP1(), std::set<std::string>{"07"});
    // The receipt is named once: posted again, the tab does not repeat what the accountant was told.
    EXPECT_EQ(
        std::count_if(prompter.shown.begin(), prompter.shown.end(),
                      [](const std::string& text) { return text.find("PV P1: středisko „55“") != std::string::npos; }),
        1);
    const OpenPosting after = openPosting(db.sql(), s.state());
    EXPECT_TRUE(samePosting(afresh({{Tab::PV, {"P1"}}}), after));
}

// A failed back leaves the session as it stood: its tables, its key lists and its posted tabs.
TEST_F(PostingBackTest, FailedBackChangesNothing)
{
    invoice("F1").set("zaok", 1150.0).add();
    service("U1", "F1").set("celc", 1000.0).set("dphc", 15).set("dan5", 150.0).set("zaklad_5", 1000.0).add();
    delivery("D1", "F1").set("dan5", 30.0).set("zaklad_5", 200.0).add();
    item("D1", test::kWheat, 10, 20, 12).add();
    PostingSession& s = post(Tab::VU, {"U1"});
    selectAndPost(Tab::VN, {"D1"});
    const OpenPosting before = openPosting(db.sql(), s.state());

    // VN, posted again after the back of VU, reads the price list, which is gone.
    db.sql().execute("rename table cenik to cenik_away");
    EXPECT_THROW(s.back(Tab::VU), db::DbError);
    db.sql().execute("rename table cenik_away to cenik");
    EXPECT_TRUE(samePosting(before, openPosting(db.sql(), s.state())));
    EXPECT_TRUE(s.tabPosted(Tab::VU));
    EXPECT_TRUE(s.tabPosted(Tab::VN));
    EXPECT_EQ(s.back(Tab::VU).postedAgain.size(), 1u);
}

// Going back on a tab that is not posted removes nothing and says nothing.
TEST_F(PostingBackTest, BackOnATabNotPostedRemovesNothing)
{
    invoice("F1").set("zaok", 1150.0).add();
    service("U1", "F1").set("celc", 1000.0).set("dphc", 15).set("dan5", 150.0).set("zaklad_5", 1000.0).add();
    PostingSession& s = post(Tab::VU, {"U1"});
    const OpenPosting before = openPosting(db.sql(), s.state());
    const std::size_t shown = prompter.shown.size();
    const TabBackResult back = s.back(Tab::VN);
    EXPECT_FALSE(back.wasPosted);
    EXPECT_TRUE(samePosting(before, openPosting(db.sql(), s.state())));
    EXPECT_EQ(prompter.shown.size(), shown);
}

} // namespace
