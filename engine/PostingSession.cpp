#include "engine/PostingSession.h"

#include <algorithm>
#include <fstream>
#include <set>

#include "core/Errors.h"
#include "db/NamedLock.h"
#include "db/Transaction.h"
#include "engine/JournalColumns.h"
#include "values/StateDates.h"
#include "values/Values.h"
#include "engine/PeriodClosing.h"
#include "engine/TabLists.h"
#include "engine/Workstation.h"
#include "core/ResultDbf.h"
#include "core/WorkingTables.h"

namespace kex {

namespace {

// Conditions of the resets and lists: "before the boundary" is unposted.
const std::string kNotPosted = kPostedBoundary.sql();

// Inside a catch handler: whether the exception in flight is bad data read from the database.
bool badDataInFlight()
{
    try {
        throw;
    } catch (const db::BadDataError&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Inside a catch handler: whether the exception in flight is a transaction the server rejected
// (another workstation changed the same rows at the same moment).
bool rejectedInFlight()
{
    try {
        throw;
    } catch (const db::DbError& e) {
        return db::RejectedTransaction(e.code());
    } catch (...) {
        return false;
    }
}

// The rules walk a tab's list as its dBASE copy holds it, where texts have no trailing blanks:
// a receipt whose invoice number is " " has no invoice.
db::Result withoutTrailingBlanks(const db::Result& result)
{
    auto data = std::make_shared<db::ResultData>();
    data->columns = result.columns();
    data->reserve(result.size(), 0);
    for (db::Row r : result) {
        for (std::size_t i = 0; i < result.columns().size(); ++i) {
            std::optional<std::string_view> v = r.raw(i);
            if (v && result.columns()[i].kind == db::ColumnKind::Text) {
                const std::size_t end = v->find_last_not_of(' ');
                v = v->substr(0, end == std::string_view::npos ? 0 : end + 1);
            }
            data->append(v);
        }
    }
    return db::Result(std::shared_ptr<const db::ResultData>(std::move(data)));
}

// One warning naming the documents of a post the accountant should put right, each with the value
// (`what`) that is missing.
std::string documentsWarning(std::string text, const char* tabCode, const char* what,
                             const std::vector<std::pair<std::string, std::string>>& documents)
{
    const std::size_t shown = 20;
    for (std::size_t i = 0; i < documents.size() && i < shown; ++i)
        text += "\n" + std::string(tabCode) + " " + documents[i].first + ": " + what + " „" + documents[i].second + "“";
    if (documents.size() > shown)
        text += "\na dalších " + std::to_string(documents.size() - shown) + " dokladů";
    return text;
}

// Documents whose centre strtopc does not know.
std::string missingCentresWarning(const char* tabCode,
                                  const std::vector<std::pair<std::string, std::string>>& documents)
{
    return documentsWarning("Střediska těchto dokladů nejsou v tabulce strtopc; jejich řádky nesou strukturu jiného "
                            "střediska. Doplňte je do struktur středisek a doklady zaúčtujte znovu:",
                            tabCode, "středisko", documents);
}

// Sales and service documents whose invoice has no header in fakt: they are posted, but their lines
// and record have no journal code, due date or invoice amounts.
std::string missingInvoicesWarning(const char* tabCode,
                                   const std::vector<std::pair<std::string, std::string>>& documents)
{
    return documentsWarning("Faktury těchto dokladů nejsou v tabulce fakt; jejich řádky a saldo nemají deník, "
                            "splatnost ani částky faktury. Doplňte faktury a doklady zaúčtujte znovu:",
                            tabCode, "faktura", documents);
}

void saveText(const std::filesystem::path& path, const std::string& text)
{
    // Copies of the statements for diagnosis; nothing reads them, so a failure is not fatal.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

PostingSession::PostingSession(Workstation& workstation) : m_ws(workstation), m_writer(workstation.connection()) {}

PostingSession::~PostingSession() = default;

// The shared working tables are guarded by a server-side named lock: a second workstation is
// refused instead of dropping tables another one is filling. The server frees the lock with the
// connection, so a crashed workstation never keeps it.
void PostingSession::acquireWorkingTables()
{
    if (m_holdsWorkingTables) return;
    if (!db::TryNamedLock(m_ws.connection(), kWorkingTablesLock))
        throw Refused("Jiná pracovní stanice právě účtuje nebo prohlíží zaúčtování; pracovní tabulky jsou obsazené, "
                      "zkuste to po jejím skončení.");
    m_holdsWorkingTables = true;
}

void PostingSession::releaseWorkingTables()
{
    if (!m_holdsWorkingTables) return;
    m_holdsWorkingTables = false;
    db::ReleaseNamedLock(m_ws.connection(), kWorkingTablesLock);
}

bool PostingSession::tabVisible(Tab tab) const { return TabSwitchedOn(tab, m_session.settings); }

void PostingSession::open(const Period& period)
{
    // The rules do not test the closed period, and a late correction of a closed month is the
    // accountant's decision: a question, not a refusal, before anything changes.
    if (PeriodClosing(m_ws).current().covers(period)
        && !m_ws.prompter().ask("Období " + period.month + "/" + period.year + " je uzavřené. Přesto účtovat?",
                                Icon::Warning, "OK", "Zpět"))
        throw Refused("Zrušeno uživatelem.", true);
    if (m_state != AreaState::Idle) returnToIdle();
    db::Connection& c = m_ws.connection();
    acquireWorkingTables();
    try {
        startPeriod(period);
        SessionState& st = m_session;
        m_reviewed.reset();
        m_state = AreaState::SessionOpen;
        m_ws.prompter().progress("Otevírání období", 0, 14);

        // The working tables anew and empty, before any document is marked: a failure here leaves
        // no markers behind. Accounts, centres and codes wider than the journal reach the commit
        // whole, which refuses them.
        CreateWorkingTable(c, "kexcdotmp", "kexcto", WorkingShape::Session, WidenedColumns(c, "kexcto"));
        CreateWorkingTable(c, "kexcfatmp", "kexctof", WorkingShape::Session, WidenedColumns(c, "kexctof"));

        // Reset script: marks the candidates, in one transaction.
        db::Script script;
        script.add("BEGIN;");
        auto mark = [&](const std::string& table, const std::string& column, const std::vector<std::string>& base,
                        const std::string& d, const std::string& extra = {}) {
            script.add("UPDATE " + table + " set " + column + " = " + kSessionMarker.sql());
            script.add("where " + column + " < " + kNotPosted);
            for (const auto& l : base) script.add(l);
            std::string cond = PeriodCondition(st, d) + CentreCondition(st, "stredisko");
            script.add(cond.substr(1));
            if (!extra.empty()) script.add(extra);
            script.add(";");
        };
        mark("pv", "datumkexct", TabKindLines(Tab::PV), "datum");
        mark("vn", "datumkexcf", TabKindLines(Tab::VN), "datumvn1");
        mark("vn", "datumkexct", TabKindLines(Tab::VN), "datumvn1");
        mark("vu", "datumkexcf", TabKindLines(Tab::VU), "datumvu");
        mark("vu", "datumkexct", TabKindLines(Tab::VU), "datumvu");
        mark("pv9", "datumkexct", TabKindLines(Tab::KA), "datum");
        mark("smesi", "datumkexct", TabKindLines(Tab::SM), "datum");
        if (tabVisible(Tab::PO))
            mark("pokladna", "datumkexct", {}, "zedne",
                 st.settings.NeuctovatPrijemZaUctenkySEU ? " AND typ <> 'SEU'" : "");
        if (tabVisible(Tab::KS)) mark("krsmesi", "datumkexct", TabKindLines(Tab::KS), "datum");
        script.add("commit;");
        saveText(m_ws.file("aap.txt"), script.text());
        m_ws.runScript(script);

        const std::string pv = TabListSql(Tab::PV, st);
        saveText(m_ws.file("a.txt"), pv);
        fillList(Tab::PV, pv);
        countMultiDelivery(MultiDeliverySql(Tab::VN, st), st.MultiDeliveryInvoicesVN);
        fillList(Tab::VNnc, TabListSql(Tab::VNnc, st));
        fillList(Tab::VN, TabListSql(Tab::VN, st));
        countMultiDelivery(MultiDeliverySql(Tab::VU, st), st.MultiDeliveryInvoicesVU);
        fillList(Tab::VUnc, TabListSql(Tab::VUnc, st));
        fillList(Tab::VU, TabListSql(Tab::VU, st));
        fillList(Tab::KA, TabListSql(Tab::KA, st));
        fillList(Tab::SM, TabListSql(Tab::SM, st));
        const std::string vp = TabListSql(Tab::VP, st);
        saveText(m_ws.file("avp.txt"), vp);
        fillList(Tab::VP, vp);
        for (Tab tab : {Tab::PO, Tab::DP, Tab::KS})
            if (tabVisible(tab)) fillList(tab, TabListSql(tab, st));

        loadLookups();
        m_ws.prompter().progress("Otevírání období", 14, 14);
    } catch (...) {
        // A failed opening leaves no session behind and frees the working tables for others.
        // Bad data met while listing also leaves no markers: the connection is sound then.
        if (badDataInFlight()) {
            try {
                returnToIdle();
            } catch (...) {
            }
        }
        m_state = AreaState::Idle;
        releaseWorkingTables();
        throw;
    }
}

void PostingSession::startPeriod(const Period& period)
{
    m_period = period;
    SessionState& st = m_session;
    st.PostingMonth = period.month;
    st.PostingYear = period.year;
    st.PostingCentre = period.centre;
    st.JenUO = period.onlyMonth;
    VatRates rates = VatRatesOfYear(std::stoi(period.year));
    st.VatRateReduced = rates.reduced;
    st.VatRateStandard = rates.standard;
    LoadSettings(m_ws.connection(), m_ws.prompter(), st.settings);
    ValidateBezStredisko(st.settings.BezStredisko);
    st.clearKeyLists();
    for (auto& l : m_lists) l.clear();
    m_posted.fill(false);
    m_postOrder.clear();
}

void PostingSession::loadLookups()
{
    db::Connection& c = m_ws.connection();
    m_uniArticles.clear();
    if (m_session.settings.TypUcto == "UNI")
        for (db::Row r : c.query("select nomenkla from cenik where UNISTREDISKO=\"V\"")) m_uniArticles.insert(r.text("nomenkla"));
    m_dealertopc.clear();
    for (db::Row r : c.query("select * from dealertopc")) m_dealertopc.emplace(r.text("dealer"), r.text("stredisko"));
    m_strtopc.load(c);
}

void PostingSession::loadList(Tab tab, const std::string& sql)
{
    TabList& l = m_lists[index(tab)];
    l.rows = withoutTrailingBlanks(m_ws.connection().query(sql));
    l.selected.assign(l.rows.size(), 0);
    l.open = true;
}

void PostingSession::fillList(Tab tab, const std::string& sql)
{
    loadList(tab, sql);
    writeDbf(tab);
    m_ws.prompter().progress("Otevírání období", static_cast<long>(index(tab)) + 1, 14);
}

void PostingSession::countMultiDelivery(const std::string& sql, std::string& target)
{
    for (db::Row r : m_ws.connection().query(sql))
        if (r.asInt("pocetd") > 1) target += "*" + r.text("cislofakt");
}

void PostingSession::writeDbf(Tab tab)
{
    // The grid shows the list itself, so a value cut in the dBASE copy loses nothing shown.
    (void)WriteResultDbf(m_ws.dataDir() / InfoOf(tab).dbf, m_lists[index(tab)].rows);
}

void PostingSession::selectAll(Tab tab) { m_lists[index(tab)].selectAll(); }

void PostingSession::rowClicked(Tab tab, std::size_t row)
{
    const std::string* multi = tab == Tab::VN   ? &m_session.MultiDeliveryInvoicesVN
                               : tab == Tab::VU ? &m_session.MultiDeliveryInvoicesVU
                                                : nullptr;
    TabList& l = m_lists[index(tab)];
    if (!multi || row >= l.size()) return;
    std::string invoice = l.rows[row].text("cislofakt");
    // A substring test, as the suite always made it: "*123" also spreads a click on invoice 12
    // over the rows of invoice 12 — which are one invoice anyway.
    if (!ContainsText(*multi, invoice)) return;
    char state = l.selected[row];
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l.rows[i].text("cislofakt") == invoice) l.selected[i] = state;
}

std::vector<std::string> PostingSession::selectByKeys(Tab tab, const std::vector<std::string>& keys)
{
    TabList& l = m_lists[index(tab)];
    const char* column = InfoOf(tab).keyColumn;
    std::vector<std::string> missing;
    for (const auto& key : keys) {
        bool found = false;
        for (std::size_t i = 0; i < l.size(); ++i) {
            if (l.rows[i].text(column) != key) continue;
            found = true;
            l.selected[i] = 1;
            rowClicked(tab, i);
        }
        if (!found) missing.push_back(key);
    }
    return missing;
}

std::optional<std::size_t> PostingSession::selectDocument(Tab tab, const std::string& document)
{
    TabList& l = m_lists[index(tab)];
    std::optional<std::size_t> first;
    l.selected.assign(l.size(), 0);
    for (std::size_t i = 0; i < l.size(); ++i) {
        if (DocumentKeyOf(tab, l.rows[i]) != document) continue;
        if (!first) first = i;
        l.selected[i] = 1;
        rowClicked(tab, i);
    }
    return first;
}

RuleContext PostingSession::ruleContext(Tab tab)
{
    return RuleContext{m_ws.connection(), m_session, m_session.settings, m_lists[index(tab)], m_strtopc,
                       m_dealertopc, m_uniArticles, m_writer};
}

TabPostResult PostingSession::post(Tab tab)
{
    const TabInfo& info = InfoOf(tab);
    if (m_state != AreaState::SessionOpen) throw Refused("Není otevřeno žádné zaúčtování.");
    if (!tabVisible(tab)) throw Refused("Záložka" + std::string(info.caption) + "není zapnuta v nastavení.");
    if (m_posted[index(tab)])
        throw Refused("Záložka" + std::string(info.caption) + "je již zaúčtována; nejdříve " + info.backCaption + ".");
    if (!info.rule)
        throw Refused("Účtování záložky" + std::string(info.caption) + "zatím není k dispozici.");
    TabList& l = m_lists[index(tab)];
    if (!l.anySelected()) {
        m_ws.prompter().message("Není vybrán žádny doklad.", Icon::Stop);
        throw Refused("Není vybrán žádny doklad.", true);
    }
    if (!m_ws.prompter().ask(info.question, Icon::Help, "OK", "Zpět")) throw Refused("Zrušeno uživatelem.", true);

    db::Connection& c = m_ws.connection();
    PostedTab posted = postedTab(tab, l.selected);
    m_posted[index(tab)] = true;
    try {
        c.execute("BEGIN");
        posted.result = runRule(tab, posted.selection, posted.warnings);
        m_ws.confirmLocks({kWorkingTablesLock});
        c.execute("COMMIT");
    } catch (...) {
        abandonTransaction();
        // Lines, records and key lists are back as they were; the tab can be posted again.
        restoreBefore(posted.before, posted.cursorBefore);
        m_posted[index(tab)] = false;
        // A value the program cannot read (a byte no cp1250 character has) is not mended by
        // posting again: the session ends, and the message names where the value stands.
        if (badDataInFlight()) returnToIdle();
        if (rejectedInFlight()) throw Conflict();
        throw;
    }
    m_postOrder.push_back(posted);
    for (const std::string& warning : posted.warnings) m_ws.prompter().message(warning, Icon::Warning);
    return posted.result;
}

PostingSession::PostedTab PostingSession::postedTab(Tab tab, const std::vector<char>& selection) const
{
    return PostedTab{tab, selection, m_session, m_strtopc.position(), TabPostResult{}, {}};
}

void PostingSession::abandonTransaction()
{
    m_writer.discard();
    // The server may have rolled back already (a rejected transaction, a lost connection).
    try {
        m_ws.connection().execute("ROLLBACK");
    } catch (const db::DbError&) {
    }
}

void PostingSession::restoreBefore(const SessionState& state, const StrtopcCursor::Position& cursor)
{
    Settings keep = m_session.settings;
    m_session = state;
    m_session.settings = keep;
    m_strtopc.restore(cursor);
}

TabPostResult PostingSession::runRule(Tab tab, const std::vector<char>& selection, std::vector<std::string>& warnings,
                                      bool showProgress)
{
    const TabInfo& info = InfoOf(tab);
    TabList& l = m_lists[index(tab)];
    // The rule walks the list's selection; a tab posted again takes the rows of its first post
    // while the list keeps what the accountant has selected since.
    struct Selection {
        TabList& list;
        std::vector<char> kept;
        ~Selection() { list.selected = std::move(kept); }
    } selectionGuard{l, l.selected};
    l.selected = selection;

    m_writer.setTag(tagOf(tab));
    m_writer.resetCounts();
    RuleContext ctx = ruleContext(tab);
    const std::string what = "Účtování " + std::string(info.code);
    Prompter& prompter = m_ws.prompter();
    if (showProgress) {
        prompter.progress(what, 0, 0);
        m_writer.onFlush([&](long long rows) { prompter.progress(what, static_cast<long>(rows), 0); });
    }
    struct ProgressEnd {
        Prompter& p;
        const std::string& what;
        LineWriter& w;
        bool shown;
        ~ProgressEnd()
        {
            w.onFlush(nullptr);
            if (shown) p.progress(what, 1, 1);
        }
    } progressEnd{prompter, what, m_writer, showProgress};
    // Documents whose lines were written while their centre was missing from strtopc: the lines
    // carry the structure of the row that was current, and the accountant should define the centre.
    std::vector<std::pair<std::string, std::string>> missingCentres; // document, centre
    std::set<std::string> named;
    m_strtopc.forgetMissing();
    m_writer.onLine([&](const JournalLine& line) {
        const auto& centre = m_strtopc.missingCentre();
        if (centre && named.insert(line.doklad).second) missingCentres.emplace_back(line.doklad, *centre);
    });
    struct LineWatchEnd {
        LineWriter& w;
        ~LineWatchEnd() { w.onLine(nullptr); }
    } lineWatchEnd{m_writer};
    info.rule(ctx);
    m_writer.flush();

    if (!missingCentres.empty()) warnings.push_back(missingCentresWarning(info.code, missingCentres));
    if (!ctx.missingInvoices.empty()) warnings.push_back(missingInvoicesWarning(info.code, ctx.missingInvoices));
    warnings.insert(warnings.end(), ctx.warnings.begin(), ctx.warnings.end());
    TabPostResult result;
    result.tab = tab;
    result.documents = l.selectedCount() - ctx.rowsWithoutDocument;
    result.lines = m_writer.linesWritten();
    result.records = m_writer.recordsWritten();
    // The tab's lines are exactly those just written: a tab posts once, and going back deletes
    // every line of its tag (and of the tabs posted after it, which post again). So the writer's
    // running sums serve without a scan of the table.
    result.md = m_writer.mdWritten();
    result.dal = m_writer.dalWritten();
    return result;
}

// Every row of the working tables carries the tag of the tab that wrote it, so the back removes
// the tab's rows by tag and never by journal code: a service invoice of series VZ is not a sales
// delivery's line. A later tab may have reused an open-item record of this tab (a second delivery
// of the same invoice) and taken its journal code and due date from it, and any tab may have
// started from the centre row this tab left current. So the tabs posted after it are taken back
// too and posted again, in their order, with their documents, from the state this tab started
// from: the tables end as posting the remaining tabs would have left them, line numbers included.
TabBackResult PostingSession::back(Tab tab)
{
    if (m_state != AreaState::SessionOpen) throw Refused("Není otevřeno žádné zaúčtování.");
    TabBackResult result;
    result.tab = tab;
    auto at = std::find_if(m_postOrder.begin(), m_postOrder.end(), [&](const PostedTab& p) { return p.tab == tab; });
    if (at == m_postOrder.end()) return result;
    result.wasPosted = true;
    result.lines = at->result.lines;
    result.records = at->result.records;
    result.md = at->result.md;
    result.dal = at->result.dal;

    db::Connection& c = m_ws.connection();
    const std::vector<PostedTab> orderBefore = m_postOrder;
    const SessionState stateBefore = m_session;
    const StrtopcCursor::Position cursorBefore = m_strtopc.position();
    const std::size_t from = static_cast<std::size_t>(at - m_postOrder.begin());
    std::string tags;
    for (std::size_t i = from; i < orderBefore.size(); ++i)
        tags += (tags.empty() ? "" : ",") + IntLiteral(tagOf(orderBefore[i].tab));
    std::vector<std::string> warnings;
    try {
        c.execute("BEGIN");
        c.execute("delete from kexcdotmp where id in (" + tags + ")");
        c.execute("delete from kexcfatmp where id in (" + tags + ")");
        restoreBefore(orderBefore[from].before, orderBefore[from].cursorBefore);
        m_postOrder.resize(from);
        m_posted[index(tab)] = false;
        for (std::size_t i = from + 1; i < orderBefore.size(); ++i) {
            const PostedTab& first = orderBefore[i];
            PostedTab again = postedTab(first.tab, first.selection);
            again.result = runRule(again.tab, again.selection, again.warnings);
            // What the accountant was told when the tab was posted is not told again.
            for (const std::string& warning : again.warnings)
                if (std::find(first.warnings.begin(), first.warnings.end(), warning) == first.warnings.end())
                    warnings.push_back(warning);
            result.postedAgain.push_back(again.result);
            m_postOrder.push_back(std::move(again));
        }
        m_ws.confirmLocks({kWorkingTablesLock});
        c.execute("COMMIT");
    } catch (...) {
        abandonTransaction();
        m_postOrder = orderBefore;
        restoreBefore(stateBefore, cursorBefore);
        m_posted[index(tab)] = true;
        if (badDataInFlight()) returnToIdle();
        if (rejectedInFlight()) throw Conflict();
        throw;
    }
    for (const std::string& warning : warnings) m_ws.prompter().message(warning, Icon::Warning);
    return result;
}

void PostingSession::returnToIdle()
{
    m_uniArticles.clear();
    m_dealertopc.clear();
    m_strtopc.close();
    for (auto& l : m_lists) l.clear();
    m_posted.fill(false);
    m_postOrder.clear();
    if (m_state != AreaState::Idle || m_holdsWorkingTables) cleanUpMarkers();
    m_state = AreaState::Idle;
    m_foundKind.clear();
    m_foundNumber.clear();
    releaseWorkingTables();
}

void PostingSession::cleanUpMarkers()
{
    db::Connection& c = m_ws.connection();
    bool heldBefore = m_holdsWorkingTables;
    if (!heldBefore) {
        // Another workstation's open session owns the markers now; its own return to idle resets them.
        if (!db::TryNamedLock(c, kWorkingTablesLock)) return;
        m_holdsWorkingTables = true;
    }
    Settings local = m_session.settings;
    local.UctovatDopravu = false;
    LoadSettingKeys(c, m_ws.prompter(), local, {"TypUcto", "UctovatDopravu"});
    m_session.settings.TypUcto = local.TypUcto;
    db::Script script;
    script.add("BEGIN;");
    const std::vector<std::pair<const char*, const char*>> columns = {
        {"vu", "datumkexct"},  {"vu", "datumkexcf"},    {"pv", "datumkexct"},       {"vn", "datumkexct"},
        {"vn", "datumkexcf"},  {"pv9", "datumkexct"},   {"smesi", "datumkexct"},    {"vp", "datumkexct"},
        {"pokladna", "datumkexct"}, {"krsmesi", "datumkexct"}};
    for (auto [table, column] : columns) {
        script.add(std::string("update ") + table + " set " + column + " = " + kResetValue.sql());
        script.add(std::string(" where ") + column + " < " + kMarkersBefore.sql());
        script.add(";");
    }
    if (local.UctovatDopravu) {
        script.add("update dopr_kexc set datumkexct = null");
        script.add(" where datumkexct < " + kMarkersBefore.sql());
        script.add(";");
    }
    script.add("commit;");
    try {
        if (m_cleanUpMayFail) {
            // After a commit: logged and rolled back, but the program goes on (the caller warns).
            try {
                script.run(c);
            } catch (const db::ScriptError& e) {
                try {
                    c.execute("ROLLBACK");
                } catch (const db::DbError&) {
                }
                m_ws.appendErrorLog(e);
                throw;
            }
        } else {
            m_ws.runScript(script, {kWorkingTablesLock});
        }
    } catch (...) {
        if (!heldBefore) releaseWorkingTables();
        throw;
    }
    if (!heldBefore) releaseWorkingTables();
}

} // namespace kex
