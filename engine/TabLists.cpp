#include "engine/TabLists.h"

#include <stdexcept>
#include <vector>

#include "values/StateDates.h"
#include "values/Values.h"

namespace kex {

namespace {

// "Before the boundary" is unposted.
const std::string kNotPosted = kPostedBoundary.sql();

// A list query as the lines it is sent in: "select … from T", "where" and the posting state it
// lists, the kind of document it takes (lines starting " AND"), then the period, the centre and
// the excluded centres on its date and centre columns, then `after` and the ending.
struct ListParts {
    std::string select;
    std::string table;    // for the month state's own statements
    std::string unposted; // the posting-state part of the base condition
    std::vector<std::string> kind;
    std::string date, centre; // as the list's conditions name them ("vp.datum")
    // Unqualified, as a row of the list names them: the posting state, the document.
    std::string state, document;
    std::string ending;
};

// The invoice is posted, the delivery (its stock side at purchase price) not yet.
const std::string stockSideOpen = "(datumkexct < " + kNotPosted + "\n AND datumkexcf > " + kNotPosted + ")";

ListParts partsOf(Tab tab)
{
    const std::string order = "\n ORDER by cislodokla";
    const std::string unposted = "datumkexct < " + kNotPosted;
    // Calculations, mixtures and feed mixtures: the product rows that carry a price.
    auto conversion = [&](const char* table, const char* product) {
        return ListParts{.select = std::string("select * from ") + table,
                         .table = table,
                         .unposted = unposted,
                         .kind = {product, " AND nc > 0"},
                         .date = "datum",
                         .centre = "stredisko",
                         .state = "datumkexct",
                         .document = "cislodokla",
                         .ending = order};
    };
    switch (tab) {
    case Tab::PV:
        return {.select = "select * from pv",
                .table = "pv",
                .unposted = unposted,
                .kind = {" AND (dp = \"1\" OR dp = \"2\" OR dp = \"5\" OR (dp = \"0\" AND cislofakt <> \" \"))"},
                .date = "datum",
                .centre = "stredisko",
                .state = "datumkexct",
                .document = "cislodokla",
                .ending = order};
    case Tab::VN:
        return {.select = "select * from vn",
                .table = "vn",
                .unposted = "(datumkexcf < " + kNotPosted + ")",
                .kind = {" AND (cislofakt <> \" \" OR uctenka <> \" \")"},
                .date = "datumvn1",
                .centre = "stredisko",
                .state = "datumkexcf",
                .document = "cislodokla",
                .ending = order};
    case Tab::VNnc:
    case Tab::VUnc: {
        // The stock side at purchase price: the invoices' list, read by the delivery's state.
        ListParts p = partsOf(tab == Tab::VNnc ? Tab::VN : Tab::VU);
        p.unposted = stockSideOpen;
        p.state = "datumkexct";
        return p;
    }
    case Tab::VP:
        return {.select = "select vp.* from vp",
                .table = "vp",
                .unposted = "vp.datumkexct < " + kNotPosted,
                .kind = {" AND vp.potvrzeno > " + kNotPosted},
                .date = "vp.datum",
                .centre = "vp.stredisko",
                .state = "datumkexct",
                .document = "CONCAT(cislodokla,'/',pohyb)",
                .ending = "\n GROUP by vp.cislodokla, vp.pohyb\n ORDER by vp.cislodokla, vp.pohyb"};
    case Tab::VU:
        return {.select = "select * from vu",
                .table = "vu",
                .unposted = "datumkexcf < " + kNotPosted,
                .kind = {" AND cislofakt <> \" \""},
                .date = "datumvu",
                .centre = "stredisko",
                .state = "datumkexcf",
                .document = "cislodokla",
                .ending = order};
    case Tab::KA: return conversion("pv9", " AND pohyb = \"9\"");
    case Tab::SM: return conversion("smesi", " AND smes = \"1\"");
    case Tab::KS: return conversion("krsmesi", " AND smes = \"1\"");
    case Tab::PO:
        return {.select = "select * from pokladna",
                .table = "pokladna",
                .unposted = unposted,
                .kind = {" and cislo = 1"},
                .date = "zedne",
                .centre = "stredisko",
                .state = "datumkexct",
                .document = "pokdoklad",
                .ending = "\n ORDER by pokdoklad"};
    case Tab::DP:
        // Transport invoices are unposted while their state is empty; one list row per invoice.
        return {.select = "select * from dopr_kexc",
                .table = "dopr_kexc",
                .unposted = "datumkexct IS NULL",
                .kind = {},
                .date = "den_plneni",
                .centre = "ode_ico",
                .state = "datumkexct",
                .document = "faktura",
                .ending = "\n GROUP by faktura ORDER by faktura"};
    }
    throw std::logic_error("unknown tab");
}

// The period fragment of a list; transfers compare year and month as one text when the list
// takes every month up to the period.
std::string periodOf(Tab tab, const SessionState& st, const ListParts& p)
{
    if (tab == Tab::VP && !st.JenUO)
        return "\n AND DATE_FORMAT(vp.datum,\"%Y%m\") <= \"" + st.PostingYear + st.PostingMonth + "\"";
    return PeriodCondition(st, p.date);
}

// The transfers of which a row has no price, as the list names them.
const char* const kUnpricedTransfers = "(select CONCAT(vpa.pohyb,vpa.cislodokla) as podok from vp vpa\n"
                                       " where vpa.nc=0 GROUP by podok ORDER by podok)";

// What comes after the centre conditions: a cash list without the receipts for SEU vouchers when
// the setting says so; a transfer list without every document of which a row has no price.
std::string afterOf(Tab tab, const SessionState& st)
{
    if (tab == Tab::PO && st.settings.NeuctovatPrijemZaUctenkySEU) return "\n AND typ <> 'SEU'";
    if (tab == Tab::VP) return std::string("\n AND CONCAT(vp.pohyb,vp.cislodokla) not IN\n ") + kUnpricedTransfers;
    return {};
}

std::string kindOf(const ListParts& p)
{
    std::string out;
    for (const auto& line : p.kind) out += "\n" + line;
    return out;
}

} // namespace

const char* TabSwitchSetting(Tab tab)
{
    switch (tab) {
    case Tab::PO: return "UctovatPokladnu";
    case Tab::DP: return "UctovatDopravu";
    case Tab::KS: return "UctovatKrmneSmesi";
    default: return nullptr;
    }
}

bool TabSwitchedOn(Tab tab, const Settings& s)
{
    switch (tab) {
    case Tab::PO: return s.UctovatPokladnu;
    case Tab::DP: return s.UctovatDopravu;
    case Tab::KS: return s.UctovatKrmneSmesi;
    default: return true;
    }
}

std::string PeriodCondition(const SessionState& st, const std::string& d)
{
    if (st.JenUO) return "\n AND YEAR(" + d + ") = " + st.PostingYear + " AND MONTH(" + d + ") = " + st.PostingMonth;
    // Every month is closed by day 31; the server compares the text as a date.
    return "\n AND " + d + " <= \"" + st.PostingYear + "-" + st.PostingMonth + "-31\"";
}

std::string CentreCondition(const SessionState& st, const std::string& s)
{
    std::string out;
    if (!st.PostingCentre.empty()) out += "\n AND " + s + " = " + TextLiteral(st.PostingCentre);
    const std::string& bez = st.settings.BezStredisko;
    if (bez.empty()) return out;
    if (BezStrediskoIsList(bez))
        out += "\n AND " + s + " NOT IN (" + bez + ")";
    else
        out += "\n AND " + s + " <> " + TextLiteral(bez);
    return out;
}

std::vector<std::string> TabKindLines(Tab tab) { return partsOf(tab).kind; }

std::string TabListSql(Tab tab, const SessionState& st)
{
    const ListParts p = partsOf(tab);
    return p.select + "\nwhere " + p.unposted + kindOf(p) + periodOf(tab, st, p) + CentreCondition(st, p.centre)
           + afterOf(tab, st) + p.ending;
}

std::string MultiDeliverySql(Tab tab, const SessionState& st)
{
    if (tab != Tab::VN && tab != Tab::VU) throw std::logic_error("only VN and VU count invoices of several rows");
    const ListParts p = partsOf(tab);
    return "select cislofakt,count(*) as pocetd from " + p.table + "\nwhere (datumkexct < " + kNotPosted
           + "\n AND datumkexcf < " + kNotPosted + ")\n AND cislofakt <> \" \"" + PeriodCondition(st, p.date)
           + CentreCondition(st, p.centre) + "\n GROUP by cislofakt";
}

std::string TabDocumentRowsSql(Tab tab, const SessionState& st)
{
    const ListParts p = partsOf(tab);
    // The list's conditions without the posting state: everything of the tab's kind.
    std::string document = p.document;
    if (tab == Tab::VP) document = "CONCAT(vp.cislodokla,'/',vp.pohyb)";
    // A transfer without its prices is a document of the month all the same: it counts, unposted.
    return "select " + document + " as k, " + p.table + "." + p.state + " as s from " + p.table + "\nwhere 1 = 1"
           + kindOf(p) + periodOf(tab, st, p) + CentreCondition(st, p.centre)
           + (tab == Tab::VP ? std::string() : afterOf(tab, st));
}

std::string TabHeldBackSql(Tab tab, const SessionState& st)
{
    if (tab != Tab::VP) return {};
    const ListParts p = partsOf(tab);
    return "select vp.cislodokla, vp.pohyb, CONCAT(vp.cislodokla,'/',vp.pohyb) as k, min(vp.datum) as d, "
           "min(vp.datumkexct) as s from vp\nwhere "
           + p.unposted + kindOf(p) + periodOf(tab, st, p) + CentreCondition(st, p.centre)
           + "\n AND CONCAT(vp.pohyb,vp.cislodokla) IN\n " + kUnpricedTransfers
           + "\n GROUP by vp.cislodokla, vp.pohyb\n ORDER by DATE_FORMAT(min(vp.datum), \"%Y%m\"), k";
}

std::string TabOfferedSql(Tab tab, const SessionState& st)
{
    const ListParts p = partsOf(tab);
    std::string date = p.date;
    if (auto dot = date.find('.'); dot != std::string::npos) date = date.substr(dot + 1);
    return "select " + p.document + " as k, " + date + " as d, " + p.state + " as s from (\n" + TabListSql(tab, st)
           + "\n) as list\n order by DATE_FORMAT(d, \"%Y%m\"), k";
}

std::string DocumentKeyOf(Tab tab, const db::Row& row)
{
    if (tab == Tab::VP) return row.text("cislodokla") + "/" + row.text("pohyb");
    return row.text(InfoOf(tab).keyColumn);
}

} // namespace kex
