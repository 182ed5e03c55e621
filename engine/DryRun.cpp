// "Prověřit" of the month state: the real rules through the real post path over every document
// the lists offer, in a transaction that is rolled back.
//
// The shared working tables are re-created by DDL whenever a session opens, and DDL commits
// implicitly; they may also hold another session's lines that must survive. So the dry run works
// on temporary working tables of its own connection: a temporary table of the same name hides the
// shared one from this connection alone, creating and dropping it commits nothing, and the shared
// tables are neither written nor rolled back, so even their auto-increment counters stay as they
// were. Everything else the rules touch is undone by the rollback.
#include <cmath>
#include <set>

#include "core/Errors.h"
#include "core/WorkingTables.h"
#include "db/DbError.h"
#include "engine/JournalColumns.h"
#include "engine/PostingSession.h"
#include "engine/TabLists.h"
#include "engine/Workstation.h"
#include "reports/Report.h"
#include "values/Values.h"

namespace kex {

namespace {

// The keys of a key list.
std::set<std::string> keySet(const std::string& list)
{
    std::set<std::string> keys;
    std::size_t start = 0;
    while (start <= list.size() && !list.empty()) {
        const std::size_t comma = list.find(',', start);
        keys.insert(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return keys;
}

// Whether the rules took a list row: its key is in one of the key lists the commit stamps by. Row
// ids for the documents of sales, services and purchases, document numbers for the others.
class TakenRows {
public:
    TakenRows(Tab tab, const SessionState& st) : m_tab(tab)
    {
        using S = SessionState;
        std::vector<std::string S::*> lists;
        switch (tab) {
        case Tab::PV: lists = {&S::PostedIdsPV}; break;
        case Tab::VN: lists = {&S::PostedIdsFA, &S::PostedIdsVN}; break;
        case Tab::VNnc: lists = {&S::PostedIdsVNnc}; break;
        case Tab::VU: lists = {&S::PostedIdsFAvu, &S::PostedIdsVU}; break;
        case Tab::VUnc: lists = {&S::PostedIdsVUnc}; break;
        case Tab::KA: lists = {&S::PostedIdsKA}; break;
        case Tab::SM: lists = {&S::PostedIdsSM}; break;
        case Tab::PO: lists = {&S::PostedIdsPO}; break;
        case Tab::DP: lists = {&S::PostedIdsDP}; break;
        case Tab::KS: lists = {&S::PostedIdsKS}; break;
        case Tab::VP:
            m_receipts = keySet(st.PostedIdsVPprijem);
            m_issues = keySet(st.PostedIdsVPvydej);
            return;
        }
        for (auto list : lists)
            for (auto& key : keySet(st.*list)) m_keys.insert(key);
    }

    bool taken(const db::Row& row) const
    {
        switch (m_tab) {
        case Tab::PV:
        case Tab::VN:
        case Tab::VNnc:
        case Tab::VU:
        case Tab::VUnc: return m_keys.count(row.text("id")) > 0;
        case Tab::VP: return (row.text("pohyb") == "P" ? m_receipts : m_issues).count(row.text("cislodokla")) > 0;
        default: return m_keys.count(row.text(InfoOf(m_tab).keyColumn)) > 0;
        }
    }

private:
    Tab m_tab;
    std::set<std::string> m_keys, m_receipts, m_issues;
};

std::string joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const auto& t : texts) out += (out.empty() ? "" : "\n") + t;
    return out;
}

} // namespace

RulesCheck PostingSession::checkRules(const Period& period)
{
    if (m_state != AreaState::Idle)
        throw Refused("Prověřit lze jen tehdy, když tato stanice nemá otevřené zaúčtování ani prohlížení; "
                      "nejdříve se vraťte tlačítkem Zpět.");
    db::Connection& c = m_ws.connection();
    acquireWorkingTables();
    bool begun = false;
    // However the run ends: nothing stays written, the temporary tables go, the shared working
    // tables are free again and the posting area is idle with empty lists.
    auto leave = [&]() noexcept {
        m_writer.discard();
        try {
            if (begun) c.execute("ROLLBACK");
            c.execute("DROP TEMPORARY TABLE IF EXISTS kexcdotmp, kexcfatmp");
        } catch (const std::exception&) {
        }
        for (auto& l : m_lists) l.clear();
        m_posted.fill(false);
        m_postOrder.clear();
        m_session.clearKeyLists();
        m_uniArticles.clear();
        m_dealertopc.clear();
        m_strtopc.close();
        releaseWorkingTables();
    };
    RulesCheck out;
    try {
        startPeriod(period);
        const SessionState& st = m_session;
        countMultiDelivery(MultiDeliverySql(Tab::VN, st), m_session.MultiDeliveryInvoicesVN);
        countMultiDelivery(MultiDeliverySql(Tab::VU, st), m_session.MultiDeliveryInvoicesVU);
        long total = 0, done = 0;
        for (const TabInfo& info : AllTabs()) {
            if (!tabVisible(info.tab) || !info.rule) continue;
            loadList(info.tab, TabListSql(info.tab, st));
            total += static_cast<long>(list(info.tab).size());
        }
        loadLookups();
        // As a session makes them: keyed by line, and wide enough for what the commit would refuse.
        CreateWorkingTable(c, "kexcdotmp", "kexcto", WorkingShape::Session, WidenedColumns(c, "kexcto"),
                           WorkingLife::Temporary);
        CreateWorkingTable(c, "kexcfatmp", "kexctof", WorkingShape::Session, WidenedColumns(c, "kexctof"),
                           WorkingLife::Temporary);
        c.execute("BEGIN");
        begun = true;
        m_ws.prompter().progress("Prověřování", 0, total);
        for (const TabInfo& info : AllTabs())
            if (list(info.tab).open && !list(info.tab).rows.empty()) out[info.tab] = checkTab(info.tab, done, total);
        m_ws.prompter().progress("Prověřování", total, total);
    } catch (...) {
        leave();
        throw;
    }
    leave();
    return out;
}

// The tab's documents in list order, each as the rows a click selects together: its own rows, and
// for an invoice of several deliveries the rows of all of them.
std::vector<std::vector<std::size_t>> PostingSession::checkUnits(Tab tab, const std::vector<std::string>& keys)
{
    TabList& l = m_lists[index(tab)];
    std::vector<std::vector<std::size_t>> units;
    std::vector<bool> taken(l.size(), false);
    for (std::size_t first = 0; first < l.size(); ++first) {
        if (taken[first]) continue;
        l.selected.assign(l.size(), 0);
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (keys[i] != keys[first]) continue;
            l.selected[i] = 1;
            rowClicked(tab, i);
        }
        std::vector<std::size_t> unit;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l.selected[i] && !taken[i]) {
                unit.push_back(i);
                taken[i] = true;
            }
        units.push_back(std::move(unit));
    }
    l.selected.assign(l.size(), 0);
    return units;
}

// The whole list first, as "Vybrat vše" and the post button would take it: when the rules take
// every row, warn of nothing and leave every document balanced, every document is ok. Otherwise
// the run is rolled back and each half is posted on its own, the first half first, so that every
// document is still posted in the state the documents before it left; a half that is clean is
// kept, the others are halved again, down to the single document, which is judged by what its own
// post did: every warning, skip and difference is told at the document it belongs to, and the
// documents the rules take cleanly cost no run of their own.
std::map<std::string, DocumentCheck> PostingSession::checkTab(Tab tab, long& done, long total)
{
    TabList& l = m_lists[index(tab)];
    std::vector<std::string> keys(l.size());
    for (std::size_t i = 0; i < l.size(); ++i) keys[i] = DocumentKeyOf(tab, l.rows[i]);
    const std::vector<std::vector<std::size_t>> units = checkUnits(tab, keys);
    std::map<std::string, DocumentCheck> out;
    checkRange(tab, keys, units, 0, units.size(), 0, out, done, total);
    l.selected.assign(l.size(), 0);
    return out;
}

void PostingSession::checkRange(Tab tab, const std::vector<std::string>& keys,
                                const std::vector<std::vector<std::size_t>>& units, std::size_t begin, std::size_t end,
                                int depth, std::map<std::string, DocumentCheck>& out, long& done, long total)
{
    db::Connection& c = m_ws.connection();
    TabList& l = m_lists[index(tab)];
    std::vector<char> selection(l.size(), 0);
    long rows = 0;
    for (std::size_t u = begin; u < end; ++u)
        for (std::size_t i : units[u]) {
            selection[i] = 1;
            ++rows;
        }
    const SessionState before = m_session;
    const StrtopcCursor::Position cursor = m_strtopc.position();
    const std::string savepoint = "kex_check_" + std::to_string(depth);
    const std::string tag = IntLiteral(tagOf(tab));
    const long long lastLine = c.query("select ifnull(max(id2), 0) as n from kexcdotmp")[0].asInt("n");

    c.execute("SAVEPOINT " + savepoint);
    std::vector<std::string> warnings;
    std::string failure;
    TabPostResult result;
    try {
        result = runRule(tab, selection, warnings, false);
    } catch (const db::DbError& e) {
        if (!c.isOpen()) throw;
        failure = e.what();
    }
    const TakenRows taken(tab, m_session);
    auto rollBack = [&] {
        m_writer.discard();
        c.execute("ROLLBACK TO SAVEPOINT " + savepoint);
        restoreBefore(before, cursor);
    };

    if (end - begin > 1) {
        bool clean = failure.empty() && warnings.empty();
        for (std::size_t i = 0; clean && i < l.size(); ++i) clean = !selection[i] || taken.taken(l.rows[i]);
        if (clean)
            clean = c.query("select count(*) as n from (select denik from kexcdotmp where id = " + tag + " and id2 > "
                            + IntLiteral(lastLine)
                            + "\n group by denik, doklad having abs(sum(md) - sum(dal)) >= 0.0005) as unbalanced")[0]
                        .asInt("n")
                    == 0;
        if (clean) {
            for (std::size_t u = begin; u < end; ++u)
                for (std::size_t i : units[u]) out[keys[i]] = DocumentCheck{};
            done += rows;
        } else {
            rollBack();
            const std::size_t middle = begin + (end - begin) / 2;
            checkRange(tab, keys, units, begin, middle, depth + 1, out, done, total);
            checkRange(tab, keys, units, middle, end, depth + 1, out, done, total);
        }
        c.execute("RELEASE SAVEPOINT " + savepoint);
        m_ws.prompter().progress("Prověřování", done, total);
        return;
    }

    // One document (or one invoice of several deliveries): judged by what its own post did.
    if (!failure.empty()) rollBack();
    c.execute("RELEASE SAVEPOINT " + savepoint);
    std::map<std::string, bool> takenDocuments;
    for (std::size_t i : units[begin])
        takenDocuments[keys[i]] = takenDocuments[keys[i]] || (failure.empty() && taken.taken(l.rows[i]));
    const bool balanced = std::fabs(result.md - result.dal) < 0.0005;
    for (const auto& [key, wasTaken] : takenDocuments) {
        DocumentCheck check;
        if (!failure.empty()) {
            check = {CheckOutcome::Refused, "Chyba při účtování: " + failure};
        } else if (!wasTaken) {
            check = {CheckOutcome::Refused, warnings.empty()
                                                ? std::string("Pravidla doklad nezaúčtovala; zůstává v seznamu.")
                                                : joined(warnings)};
        } else if (!balanced) {
            check = {CheckOutcome::Refused, warnings.empty() ? "Nejsou vyrovnány strany MD - DAL\nMD "
                                                                   + reports::FormatAmount(result.md) + ", DAL "
                                                                   + reports::FormatAmount(result.dal) + ", rozdíl "
                                                                   + reports::FormatAmount(result.md - result.dal)
                                                             : joined(warnings)};
        } else if (!warnings.empty()) {
            check = {CheckOutcome::Warning, joined(warnings)};
        }
        out[key] = check;
    }
    done += rows;
    m_ws.prompter().progress("Prověřování", done, total);
}

} // namespace kex
