/*
 * Sets up each posting-rule test on a private database with a started workstation and the centres
 * 43 and 44. It also wraps the steps of opening the fixture's period, selecting documents and
 * posting a tab.
 */
#include "support/RulesFixture.h"

#include "core/Period.h"
#include "engine/Tabs.h"
#include "values/Values.h"

namespace kex::test {

void RulesFixture::SetUp()
{
    if (!db.available()) GTEST_SKIP() << db.reason();
    fx.emplace(db.sql());
    dir.writeIni(ProgramDir::iniFor(db));
    ws = std::make_unique<Workstation>(prompter, dir.program());
    ws->start();
    fx->centre("43", "07");
    fx->centre("44", "08");
}

void RulesFixture::setting(const std::string& key, const std::string& value)
{
    db.sql().execute("update keximpl set ucet=" + TextLiteral(value) + " where popis=" + TextLiteral(key));
}

PostingSession& RulesFixture::openPeriod()
{
    PostingSession& s = ws->posting();
    // The stored month and year go to ValidatePeriod as the dialog would take them, e.g. "03" and
    // "2006" for the production tests.
    s.open(ValidatePeriod(m_month, m_year, "", false));
    return s;
}

PostingSession& RulesFixture::selectAndPost(Tab tab, const std::vector<std::string>& keys)
{
    PostingSession& s = ws->posting();
    // Any key returned is reported as a non-fatal failure, and the tab is still posted.
    EXPECT_EQ(s.selectByKeys(tab, keys), std::vector<std::string>{});
    s.post(tab);
    return s;
}

long long RulesFixture::documentId(const std::string& table, const std::string& number)
{
    // When several documents share a number, the id of the first row the query returns is used.
    return db.sql().query("select id from " + table + " where cislodokla = " + TextLiteral(number))[0].asInt("id");
}

} // namespace kex::test
