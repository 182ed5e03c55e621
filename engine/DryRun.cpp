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
        c.execute("DROP TEMPORARY TABLE IF EXISTS kexcdotmp, kexcfatmp");
        c.execute("CREATE TEMPORARY TABLE kexcdotmp ENGINE=InnoDB\nselect * from kexcto limit 0,0");
        // As a session makes them: keyed by line, and wide enough for what the commit would refuse.
        const std::string widenLines = WideningClauses(c, "kexcto");
        c.execute("ALTER TABLE `kexcdotmp` ADD PRIMARY KEY (id2),CHANGE `id2` `id2` INT(11)  NOT NULL AUTO_INCREMENT"
                  + (widenLines.empty() ? "" : "," + widenLines));
        c.execute("CREATE TEMPORARY TABLE kexcfatmp ENGINE=InnoDB\nselect * from kexctof limit 0,0");
        if (const std::string widen = WideningClauses(c, "kexctof"); !widen.empty())
            c.execute("ALTER TABLE `kexcfatmp` " + widen);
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

// First the whole list at once, as "Vybrat vše" and the post button would take it: when the rules
// take every row, warn of nothing and leave every document balanced, every document is ok. Only
// otherwise is the tab posted again document by document (an invoice of several deliveries as a
// whole, as a click selects it), each in the state the documents before it left, so that every
// warning, every skip and every difference is told at the document it belongs to.
std::map<std::string, DocumentCheck> PostingSession::checkTab(Tab tab, long& done, long total)
{
    db::Connection& c = m_ws.connection();
    TabList& l = m_lists[index(tab)];
    const std::size_t rows = l.size();
    std::map<std::string, DocumentCheck> out;
    std::vector<std::string> keys(rows);
    for (std::size_t i = 0; i < rows; ++i) keys[i] = DocumentKeyOf(tab, l.rows[i]);

    const SessionState before = m_session;
    const StrtopcCursor::Position cursor = m_strtopc.position();
    auto restore = [&] {
        Settings keep = m_session.settings;
        m_session = before;
        m_session.settings = keep;
        m_strtopc.restore(cursor);
    };
    const std::string tag = IntLiteral(static_cast<int>(index(tab)) + 1);

    c.execute("SAVEPOINT kex_check_tab");
    std::vector<std::string> warnings;
    bool clean = false;
    try {
        l.selectAll();
        runRule(tab, l.selected, warnings, false);
        const TakenRows taken(tab, m_session);
        clean = warnings.empty();
        for (std::size_t i = 0; clean && i < rows; ++i) clean = taken.taken(l.rows[i]);
        if (clean)
            clean = c.query("select count(*) as n from (select denik from kexcdotmp where id = " + tag
                            + "\n group by denik, doklad having abs(sum(md) - sum(dal)) >= 0.0005) as unbalanced")[0]
                        .asInt("n")
                    == 0;
    } catch (const db::DbError&) {
        // A failure of the rules is told at the document it meets, below.
        clean = false;
    }
    if (clean) {
        c.execute("RELEASE SAVEPOINT kex_check_tab");
        for (const auto& key : keys) out[key] = DocumentCheck{};
        done += static_cast<long>(rows);
        m_ws.prompter().progress("Prověřování", done, total);
        return out;
    }
    m_writer.discard();
    c.execute("ROLLBACK TO SAVEPOINT kex_check_tab");
    restore();

    std::vector<bool> checked(rows, false);
    for (std::size_t first = 0; first < rows; ++first) {
        if (checked[first]) continue;
        // The document's rows, and an invoice of several deliveries with all of them.
        l.selected.assign(rows, 0);
        for (std::size_t i = 0; i < rows; ++i) {
            if (keys[i] != keys[first]) continue;
            l.selected[i] = 1;
            rowClicked(tab, i);
        }
        const SessionState unitBefore = m_session;
        const StrtopcCursor::Position unitCursor = m_strtopc.position();
        warnings.clear();
        std::string failure;
        double md = 0, dal = 0;
        c.execute("SAVEPOINT kex_check_document");
        try {
            TabPostResult r = runRule(tab, l.selected, warnings, false);
            md = r.md;
            dal = r.dal;
            c.execute("RELEASE SAVEPOINT kex_check_document");
        } catch (const db::DbError& e) {
            if (!c.isOpen()) throw;
            failure = e.what();
            m_writer.discard();
            c.execute("ROLLBACK TO SAVEPOINT kex_check_document");
            Settings keep = m_session.settings;
            m_session = unitBefore;
            m_session.settings = keep;
            m_strtopc.restore(unitCursor);
        }
        const TakenRows taken(tab, m_session);
        std::map<std::string, bool> takenDocuments; // each document of the unit: taken by the rules
        for (std::size_t i = 0; i < rows; ++i) {
            if (!l.selected[i]) continue;
            checked[i] = true;
            ++done;
            takenDocuments[keys[i]] = takenDocuments[keys[i]] || (failure.empty() && taken.taken(l.rows[i]));
        }
        const bool balanced = std::fabs(md - dal) < 0.0005;
        for (const auto& [key, wasTaken] : takenDocuments) {
            DocumentCheck check;
            if (!failure.empty()) {
                check = {CheckOutcome::Refused, "Chyba při účtování: " + failure};
            } else if (!wasTaken) {
                check = {CheckOutcome::Refused,
                         warnings.empty() ? std::string("Pravidla doklad nezaúčtovala; zůstává v seznamu.")
                                          : joined(warnings)};
            } else if (!balanced) {
                check = {CheckOutcome::Refused,
                         warnings.empty() ? "Nejsou vyrovnány strany MD - DAL\nMD " + reports::FormatAmount(md)
                                                + ", DAL " + reports::FormatAmount(dal) + ", rozdíl "
                                                + reports::FormatAmount(md - dal)
                                          : joined(warnings)};
            } else if (!warnings.empty()) {
                check = {CheckOutcome::Warning, joined(warnings)};
            }
            out[key] = check;
        }
        m_ws.prompter().progress("Prověřování", done, total);
    }
    l.selected.assign(rows, 0);
    return out;
}

} // namespace kex
