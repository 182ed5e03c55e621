/*
 * Extends the sales fixture with service documents. SetUp adds a treatment article and an agent
 * article on top of the sales data. service and serviceItem return builders, not yet added, for a
 * service header and its items. post opens the period only when no posting session is open, then
 * posts the given numbers on the given tab.
 */
#include "support/ServiceFixtures.h"

#include "engine/Tabs.h"

namespace kex::test {

void ServiceRulesFixture::SetUp()
{
    // Sales data comes first, so the customer and the sales articles exist too. A skipped base
    // leaves nothing to add.
    SalesRulesFixture::SetUp();
    if (IsSkipped()) return;
    // The treatment article has no stock account and only an analucet5 template; the agent also
    // carries a stock account and analucet3, 5 and 6.
    fx->article(kTreatment.nomenkla, "").set("nazevosiva", kTreatment.name).set("analucet5", "602.1XX").add();
    fx->article(kAgent.nomenkla, "132.XXX")
        .set("nazevosiva", kAgent.name)
        .set("analucet3", "504.XXX")
        .set("analucet5", "604.2YY")
        .set("analucet6", "505.XXX")
        .add();
}

RowBuilder ServiceRulesFixture::service(const std::string& number, const std::string& invoice)
{
    // The service header names the processed article and uses its name as the lot.
    return std::move(fx->row("vu")
                         .set("cislodokla", number)
                         .set("cislofakt", invoice)
                         .set("datumvu", "2013-04-10")
                         .set("stredisko", "43")
                         .set("ico", kCustomerIco)
                         .set("nazevpodni", kCustomerName)
                         .set("kodpar", kCustomerCode)
                         .set("partie", kProcessed.name)
                         .set("nomenkla", kProcessed.nomenkla));
}

RowBuilder ServiceRulesFixture::serviceItem(const std::string& service, const Article& a, const std::string& lot,
                                            double quantity, double pc, double nc)
{
    return std::move(fx->row("vurad")
                         .set("cislodokla", service)
                         .set("nomenkla", a.nomenkla)
                         .set("nazevosiva", a.name)
                         .set("stredisko", "44")
                         .set("partie", lot)
                         .set("partiecela", lot)
                         .set("hmotnostvu", quantity)
                         .set("pc", pc)
                         .set("nc", nc));
}

PostingSession& ServiceRulesFixture::post(Tab tab, const std::vector<std::string>& numbers)
{
    // Checking the area state lets several posts within one test share one open session instead of
    // opening the period again.
    if (ws->posting().areaState() != AreaState::SessionOpen) openPeriod();
    return selectAndPost(tab, numbers);
}

} // namespace kex::test
