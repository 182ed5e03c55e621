/*
 * Builds the state of one month, tab by tab: readTab counts the month's documents and those
 * stamped by a live posting, then lists what the tab's list would offer, each with a reason.
 * ReleasedLines is made once per ReadMonthState call and reads the cancelled postings and the
 * Denik- translations a single time; readTab then asks it which of a tab's waiting documents are
 * released. With a dry run, the checks from PostingSession::checkRules are attached to the open
 * documents. The remaining functions turn a MonthState into keys and captions, grid rows, the
 * printed report, and a per-month summary of documents still open after the closed period.
 */
#include "engine/MonthState.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/Settings.h"
#include "engine/PeriodClosing.h"
#include "engine/PreparedReport.h"
#include "engine/TabLists.h"
#include "engine/Workstation.h"
#include "values/StateDates.h"
#include "values/Values.h"

namespace kex {

namespace {

// The keys that decide what the lists take.
const std::vector<std::string> kListSettings = {"BezStredisko", "UctovatPokladnu", "UctovatDopravu",
                                                "UctovatKrmneSmesi", "NeuctovatPrijemZaUctenkySEU"};

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Month 4 of 2006 gives "04/2006".
std::string monthOf(const DateTime& date) { return twoDigits(date.month) + "/" + std::to_string(date.year); }

// "MM/YYYY" as YYYYMM, for comparing months.
int monthNumber(const std::string& label)
{
    // "04/2006" gives 2006 * 100 + 4 = 200604. The label must have exactly this form, because
    // std::stoi throws on anything else.
    return std::stoi(label.substr(3, 4)) * 100 + std::stoi(label.substr(0, 2));
}

// Which lines of a cancelled posting are a tab's: the journal codes its rule writes, as the commit
// translated them through "Denik-" + code. PV, VN and VU also take the code of an invoice's
// series, so for them any code that no tab writes of itself counts as well.
class ReleasedLines {
public:
    explicit ReleasedLines(db::Connection& c) : m_c(c)
    {
        // The cancelled postings are gathered as a comma-separated list of numbers. When there are
        // none, the constructor stops early, and released() returns nothing without running a
        // query.
        for (db::Row r : c.query("select cislo from kexinfo where zruseno >= " + kCancelledFrom.sql()))
            m_cancelled += (m_cancelled.empty() ? "" : ",") + IntLiteral(r.asInt("cislo"));
        if (m_cancelled.empty()) return;
        for (db::Row r : c.query("select popis, ucet from keximpl where popis like 'Denik-%'"))
            m_translated[r.text("popis").substr(6)] = r.text("ucet");
        // Every code that some tab writes of itself, after translation. An invoice tab uses this
        // set to tell its series code apart from another tab's code.
        for (const TabInfo& info : AllTabs())
            for (const auto& code : codesOf(info.tab)) m_everyFixed.insert(code);
    }

    // The documents among `numbers` whose lines stand in a cancelled posting.
    std::set<std::string> released(Tab tab, const std::vector<std::string>& numbers)
    {
        std::set<std::string> out;
        if (m_cancelled.empty() || numbers.empty()) return out;
        const std::set<std::string> codes = codesOf(tab);
        const bool invoiceCodes = tab == Tab::PV || tab == Tab::VN || tab == Tab::VU;
        // A transport invoice's lines carry its orders as documents and the invoice as symbol.
        const char* column = tab == Tab::DP ? "symbol" : "doklad";
        std::map<std::string, std::string> byNumber; // number in the journal → document
        // In the journal a transfer's number has no "/P" or "/V", so "5001/P" and "5001/V" share
        // the key "5001", and the later one overwrites the earlier. The VP branch below works from
        // the key, so both are still found. A number without '/' stays whole, because rfind gives
        // npos.
        for (const auto& n : numbers) byNumber[tab == Tab::VP ? n.substr(0, n.rfind('/')) : n] = n;
        std::string list;
        for (const auto& [number, document] : byNumber) list += (list.empty() ? "" : ",") + TextLiteral(number);
        for (db::Row r :
             m_c.query(std::string("select distinct ") + column + " as n, denik from kexcto\n where cislo in ("
                       + m_cancelled + ")\n and " + column + " in (" + list + ")")) {
            const std::string code = r.text("denik");
            // A row counts when its code is one of the tab's own codes. For PV, VN and VU it also
            // counts when no tab writes that code of itself.
            if (!codes.count(code) && !(invoiceCodes && !m_everyFixed.count(code))) continue;
            auto it = byNumber.find(r.text("n"));
            if (it == byNumber.end()) continue;
            if (tab == Tab::VP) {
                // A transfer's receipt and issue are two documents of one number.
                const std::string receipt = it->first + "/P", issue = it->first + "/V";
                // The receipt is the line carrying the translated VP; any other accepted code (VV)
                // marks the issue.
                const bool isReceipt = code == translate("VP");
                for (const auto& n : numbers)
                    if (n == (isReceipt ? receipt : issue)) out.insert(n);
            } else {
                out.insert(it->second);
            }
        }
        return out;
    }

private:
    // Without a Denik- setting, a code stands for itself.
    std::string translate(const std::string& code) const
    {
        auto it = m_translated.find(code);
        return it == m_translated.end() ? code : it->second;
    }

    // VNnc shares VN's codes and VUnc shares VU's. Every other tab has just its own code. All of
    // them are returned translated.
    std::set<std::string> codesOf(Tab tab) const
    {
        std::vector<std::string> codes;
        switch (tab) {
        case Tab::PV: codes = {"PV"}; break;
        case Tab::VN:
        case Tab::VNnc: codes = {"VN", "VC"}; break;
        case Tab::VU:
        case Tab::VUnc: codes = {"VU"}; break;
        case Tab::VP: codes = {"VP", "VV"}; break;
        default: codes = {InfoOf(tab).code}; break;
        }
        std::set<std::string> out;
        for (const auto& c : codes) out.insert(translate(c));
        return out;
    }

    db::Connection& m_c;
    std::string m_cancelled; // numbers of the cancelled postings, as an IN list
    // Bare code to the code the Denik- setting gives it.
    std::map<std::string, std::string> m_translated;
    std::set<std::string> m_everyFixed;
};

// One tab: the documents of the month, their postings, and what the list offers.
TabMonthState readTab(db::Connection& c, Tab tab, const SessionState& st, ReleasedLines& releasedLines)
{
    TabMonthState t;
    t.tab = tab;
    // The copy with JenUO set gives the rows that are counted for the month. The list below is
    // read from a copy with JenUO cleared.
    SessionState month = st;
    month.JenUO = true;
    const std::string rows = TabDocumentRowsSql(tab, month);
    // A posting counts only if its datum matches the document's s and it lies before
    // kCancelledFrom, so a cancelled posting leaves its documents unposted.
    const std::string live = "kexinfo p on p.datum = d.s and p.zruseno < " + kCancelledFrom.sql();
    // The left join keeps unposted documents in the first count, while the second count takes only
    // those that joined a live posting.
    db::Row counts = c.query("select count(distinct d.k) as documents,\n count(distinct case when p.cislo is not "
                             "null then d.k end) as posted\n from (\n"
                             + rows + "\n) as d\n left join " + live)[0];
    t.documents = counts.asInt("documents");
    t.posted = counts.asInt("posted");
    if (t.posted > 0)
        for (db::Row r :
             c.query("select distinct p.cislo from (\n" + rows + "\n) as d\n join " + live + "\n order by p.cislo"))
            t.postings.push_back(static_cast<int>(r.asInt("cislo")));

    SessionState upTo = st;
    upTo.JenUO = false;
    std::map<std::string, std::size_t> at; // document → its place in t.open
    // A document may arrive in several rows. `at` keeps its first place, so the order of the list
    // holds, and any one of its rows carrying the session marker makes it Marked.
    for (db::Row r : c.query(TabOfferedSql(tab, upTo))) {
        const std::string key = r.text("k");
        const bool marked = !r.isNull("s") && DateYYYYMMDD(r.asDate("s")) == kSessionMarker.digits();
        auto [it, added] = at.emplace(key, t.open.size());
        if (added) t.open.push_back(OpenDocument{key, monthOf(r.asDate("d")), OpenReason::Waiting, std::nullopt});
        if (marked) t.open[it->second].reason = OpenReason::Marked;
    }
    std::vector<std::string> unmarked;
    for (const auto& d : t.open)
        if (d.reason != OpenReason::Marked) unmarked.push_back(d.number);
    // Only unmarked documents are looked up, so Marked wins over Released.
    const std::set<std::string> released = releasedLines.released(tab, unmarked);
    for (auto& d : t.open)
        if (d.reason == OpenReason::Waiting && released.count(d.number)) d.reason = OpenReason::Released;
    // Not on the list, yet not finished: the accountant must have it priced before it can post.
    if (const std::string heldBack = TabHeldBackSql(tab, upTo); !heldBack.empty())
        for (db::Row r : c.query(heldBack))
            t.open.push_back(OpenDocument{r.text("k"), monthOf(r.asDate("d")), OpenReason::Unpriced, std::nullopt});
    return t;
}

std::string oneLine(std::string text)
{
    // A check message may span lines, and a grid cell shows it on one.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

} // namespace

bool MonthState::complete() const
{
    // True for a month with no tabs as well. A switched-off tab has an empty open list, so it
    // never makes the month incomplete.
    return std::all_of(tabs.begin(), tabs.end(), [](const TabMonthState& t) { return t.open.empty(); });
}

const char* ReasonKey(OpenReason reason)
{
    switch (reason) {
    case OpenReason::Waiting: return "waiting";
    case OpenReason::Released: return "released";
    case OpenReason::Marked: return "marked";
    case OpenReason::Unpriced: return "unpriced";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* ReasonCaption(OpenReason reason)
{
    switch (reason) {
    case OpenReason::Waiting: return "čeká na zaúčtování";
    case OpenReason::Released: return "uvolněn zrušeným zaúčtováním";
    case OpenReason::Marked: return "označen jiným zaúčtováním";
    case OpenReason::Unpriced: return "řádek bez ceny";
    }
    return "";
}

const char* CheckKey(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Ok: return "ok";
    case CheckOutcome::Warning: return "warning";
    case CheckOutcome::Refused: return "refused";
    }
    return "";
}

const char* CheckCaption(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Ok: return "v pořádku";
    case CheckOutcome::Warning: return "s varováním";
    case CheckOutcome::Refused: return "nezaúčtuje se";
    }
    return "";
}

MonthState ReadMonthState(Workstation& ws, const Period& period, bool check)
{
    db::Connection& c = ws.connection();
    MonthState out;
    out.month = period.month;
    out.year = period.year;
    out.centre = period.centre;

    SessionState st;
    st.PostingMonth = period.month;
    st.PostingYear = period.year;
    st.PostingCentre = period.centre;
    RulesCheck checks;
    // The dry run reads up to the month's end. Its state's settings then replace a separate load
    // of kListSettings.
    if (check) {
        Period upTo = period;
        upTo.onlyMonth = false;
        checks = ws.posting().checkRules(upTo);
        // The dry run loaded every setting, and told the missing ones.
        st.settings = ws.posting().state().settings;
        out.checked = true;
    } else {
        LoadSettingKeys(c, ws.prompter(), st.settings, kListSettings);
        ValidateBezStredisko(st.settings.BezStredisko);
    }

    out.closed = PeriodClosing(ws).current().covers(period);

    // One instance for all tabs, so the cancelled postings and the translations are read only
    // once.
    ReleasedLines released(c);
    for (const TabInfo& info : AllTabs()) {
        // A tab without a rule gets no row at all. A switched-off tab gets a row that carries only
        // its tab and the flag.
        if (!info.rule) continue;
        if (!TabSwitchedOn(info.tab, st.settings)) {
            TabMonthState off;
            off.tab = info.tab;
            off.switchedOn = false;
            out.tabs.push_back(off);
            continue;
        }
        TabMonthState t = readTab(c, info.tab, st, released);
        if (check) {
            const auto& tabChecks = checks[info.tab];
            for (auto& d : t.open) {
                // An unpriced document is refused here without any dry run, since the list does
                // not offer it.
                if (d.reason == OpenReason::Unpriced) {
                    d.check = DocumentCheck{CheckOutcome::Refused,
                                            "Převod " + d.number + " má řádek bez ceny (nc = 0); zaúčtovat jej lze, "
                                            "až bude oceněn."};
                    continue;
                }
                auto it = tabChecks.find(d.number);
                // A document that came into the list after the dry run read it has no check.
                if (it != tabChecks.end()) d.check = it->second;
            }
        }
        out.tabs.push_back(std::move(t));
    }
    return out;
}

std::vector<OpenInMonth> OpenDocumentsAfter(Workstation& ws, int closed, int month, int year)
{
    std::vector<OpenInMonth> out;
    // With closed 200603, March 2006 gives 200603 <= 200603, so nothing is read.
    if (year * 100 + month <= closed) return out;
    // An empty centre reads all centres, and no dry run runs.
    const MonthState state =
        ReadMonthState(ws, ValidatePeriod(std::to_string(month), std::to_string(year), "", false), false);
    std::map<int, std::vector<OpenInMonth>> byMonth;
    for (const TabMonthState& t : state.tabs) {
        // Groups one tab's open documents by month. byMonth is keyed by YYYYMM, so the output is
        // sorted by month and then follows the tab order within a month.
        std::map<int, OpenInMonth> here;
        for (const OpenDocument& d : t.open) {
            const int m = monthNumber(d.month);
            // Documents of months up to and including the closed period are skipped.
            if (m <= closed) continue;
            auto [it, added] = here.emplace(m, OpenInMonth{d.month, t.tab, {}});
            it->second.numbers.push_back(d.number);
        }
        for (auto& [m, open] : here) byMonth[m].push_back(std::move(open));
    }
    for (auto& [m, list] : byMonth)
        for (auto& open : list) out.push_back(std::move(open));
    return out;
}

std::string OpenDocumentsText(const std::vector<OpenInMonth>& open)
{
    std::string text, month;
    // A change of month starts a new line with "MM/YYYY:", and a repeated month adds a comma. PV 3
    // and DP 1 in 04/2006 give "04/2006: PV 3, DP 1".
    for (const OpenInMonth& o : open) {
        if (o.month != month) {
            text += (text.empty() ? "" : "\n") + o.month + ":";
            month = o.month;
        } else {
            text += ",";
        }
        text += std::string(" ") + InfoOf(o.tab).code + " " + std::to_string(o.numbers.size());
    }
    return text;
}

db::Result MonthStateTabRows(const MonthState& state)
{
    using db::ColumnKind;
    std::vector<db::Column> columns = {{"zalozka", ColumnKind::Text},
                                       {"dokladu", ColumnKind::Integer},
                                       {"zauctovano", ColumnKind::Integer},
                                       {"otevreno", ColumnKind::Integer},
                                       {"zauctovani", ColumnKind::Text}};
    std::vector<std::vector<std::optional<std::string>>> rows;
    for (const TabMonthState& t : state.tabs) {
        const std::string code = InfoOf(t.tab).code;
        // A switched-off tab's counts are nulls, not zeros, so the grid shows them empty.
        if (!t.switchedOn) {
            rows.push_back({code, std::nullopt, std::nullopt, std::nullopt,
                            "vypnuto nastavením " + std::string(TabSwitchSetting(t.tab))});
            continue;
        }
        std::string postings;
        for (int p : t.postings) postings += (postings.empty() ? "" : ", ") + std::to_string(p);
        rows.push_back(
            {code, std::to_string(t.documents), std::to_string(t.posted), std::to_string(t.open.size()), postings});
    }
    return db::Result(std::move(columns), std::move(rows));
}

db::Result MonthStateOpenRows(const MonthState& state)
{
    using db::ColumnKind;
    std::vector<db::Column> columns = {{"zalozka", ColumnKind::Text},  {"doklad", ColumnKind::Text},
                                       {"mesic", ColumnKind::Text},    {"duvod", ColumnKind::Text},
                                       {"kontrola", ColumnKind::Text}, {"zprava", ColumnKind::Text}};
    std::vector<std::vector<std::optional<std::string>>> rows;
    // The outer loop over the reasons groups the rows by reason. Within a reason, rows follow the
    // tab order and then each tab's open order.
    for (OpenReason reason : kOpenReasons)
        for (const TabMonthState& t : state.tabs)
            for (const OpenDocument& d : t.open) {
                if (d.reason != reason) continue;
                rows.push_back({InfoOf(t.tab).code, d.number, d.month, ReasonCaption(reason),
                                d.check ? CheckCaption(d.check->outcome) : "",
                                d.check ? oneLine(d.check->message) : ""});
            }
    return db::Result(std::move(columns), std::move(rows));
}

reports::Report MonthStateReport(Workstation& ws, const MonthState& state)
{
    // The combined columns are the tab columns followed by the open-document columns without their
    // first one, since zalozka is shared.
    const db::Result tabs = MonthStateTabRows(state), open = MonthStateOpenRows(state);
    // One table: the tabs first, then the open documents, each row filling its own columns.
    std::vector<db::Column> columns = tabs.columns();
    for (std::size_t i = 1; i < open.columns().size(); ++i) columns.push_back(open.columns()[i]);
    std::vector<std::vector<std::optional<std::string>>> rows;
    for (db::Row r : tabs) {
        std::vector<std::optional<std::string>> row;
        for (std::size_t i = 0; i < tabs.columns().size(); ++i)
            row.push_back(r.raw(i) ? std::optional<std::string>(r.text(i)) : std::nullopt);
        // Tab rows are padded with empty strings up to the full width.
        row.resize(columns.size(), std::string());
        rows.push_back(std::move(row));
    }
    for (db::Row r : open) {
        std::vector<std::optional<std::string>> row(columns.size(), std::string());
        row[0] = r.text(0);
        // Open column i lands at 5 + i - 1, after the five tab columns, so doklad (i = 1) goes to
        // index 5.
        for (std::size_t i = 1; i < open.columns().size(); ++i) row[tabs.columns().size() + i - 1] = r.text(i);
        rows.push_back(std::move(row));
    }
    reports::Report report =
        PreparedReport(ws, "stav.pts", [&] { return db::Result(std::move(columns), std::move(rows)); });
    // The heading names the period, the centre or all centres, whether the period is closed, and
    // whether the rules were checked.
    report.heading = "Období " + state.label()
                     + (state.centre.empty() ? ", všechna střediska" : ", středisko " + state.centre)
                     + (state.closed ? ", období je uzavřené" : "")
                     + (state.checked ? ", pravidla prověřena" : ", pravidla neprověřena");
    return report;
}

} // namespace kex
