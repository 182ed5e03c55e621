// The posting list, the review of a committed posting, its cancel, and the unmark of one document.

#include <algorithm>

#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "core/WorkingTables.h"
#include "db/NamedLock.h"
#include "engine/PostingSession.h"
#include "values/StateDates.h"
#include "values/Values.h"
#include "engine/Workstation.h"
#include "core/ProgramSettings.h"

namespace kex {

// cancelled() and cancellable() are exact opposites, both from PostingCancelled on zruseno.
bool PostingRow::cancelled() const { return PostingCancelled(zruseno); }

bool PostingRow::cancellable() const { return !PostingCancelled(zruseno); }

// doucta is compared as YYYYMMDD digits with kNotExportedBefore; an earlier stamp counts as not
// exported.
bool PostingRow::notExported() const { return DateYYYYMMDD(doucta) < kNotExportedBefore.digits(); }

namespace {

// Maps one kexinfo row, with the computed zrusenoX and douctaX columns, into a PostingRow; cislo
// is narrowed to int.
PostingRow rowOf(const db::Row& r)
{
    PostingRow p;
    p.datum = r.asDate("datum");
    p.obdobi = r.text("obdobi");
    p.stredisko = r.text("stredisko");
    p.soubor = r.text("soubor");
    p.cislo = static_cast<int>(r.asInt("cislo"));
    p.md = r.asFloat("md");
    p.dal = r.asFloat("dal");
    p.vl = r.asFloat("vl");
    p.fa = r.asFloat("fa");
    p.zruseno = r.asDate("zruseno");
    p.doucta = r.asDate("doucta");
    p.zrusenoX = r.text("zrusenoX");
    p.douctaX = r.text("douctaX");
    return p;
}

// Each computed column shows its stamp as day.month.year time, or a single space when the stamp's
// date is before the fixed boundary. Callers append an order or where clause after the final
// newline.
const char* kListQuery =
    "select *\n"
    " ,IF(DATE_FORMAT(zruseno,\"%Y%m%d\")<\"19881212\",\" \",DATE_FORMAT(zruseno,\"%e.%c.%Y %H:%i:%s\")) as zrusenoX\n"
    " ,IF(DATE_FORMAT(doucta,\"%Y%m%d\")<\"19881212\",\" \",DATE_FORMAT(doucta,\"%e.%c.%Y %H:%i:%s\")) as douctaX\n"
    " from kexinfo\n";

} // namespace

std::vector<PostingRow> PostingSession::postings(const std::string& order)
{
    std::vector<PostingRow> out;
    // order is appended verbatim, so it must be a whole SQL clause, such as the default "order by
    // datum DESC".
    for (db::Row r : m_ws.connection().query(kListQuery + order)) out.push_back(rowOf(r));
    return out;
}

std::optional<PostingRow> PostingSession::postingByNumber(int number)
{
    // No match gives nullopt; otherwise the first returned row is used.
    db::Result r = m_ws.connection().query(kListQuery + std::string("where cislo = ") + IntLiteral(number));
    if (r.empty()) return std::nullopt;
    return rowOf(r[0]);
}

void PostingSession::review(const PostingRow& posting)
{
    // Any other area state is ended through returnToIdle before the working tables are taken for
    // this review.
    if (m_state != AreaState::Idle) returnToIdle();
    db::Connection& c = m_ws.connection();
    acquireWorkingTables();
    try {
        // Only these three switches are reloaded. The posting's centre becomes the session's, and
        // the lists are emptied because a review offers nothing to post.
        LoadSettingKeys(c, m_ws.prompter(), m_session.settings, {"UctovatPokladnu", "UctovatDopravu", "UctovatKrmneSmesi"});
        m_session.PostingCentre = posting.stredisko;
        for (auto& l : m_lists) l.clear();
        // The posting's stamp datum selects its journal lines from kexcto and its records from
        // kexctof.
        const std::string T = TextLiteral(FormatStamp(posting.datum));
        CreateWorkingTable(c, "kexcdotmp", "kexcto", WorkingShape::Copy);
        c.execute("INSERT INTO kexcdotmp\nselect * from kexcto\n where datum = " + T);
        CreateWorkingTable(c, "kexcfatmp", "kexctof", WorkingShape::Copy);
        c.execute("INSERT INTO kexcfatmp\nselect * from kexctof\n where datum = " + T);
    } catch (...) {
        releaseWorkingTables();
        throw;
    }
    // The state changes only after both copies have succeeded.
    m_reviewed = posting;
    m_state = AreaState::Review;
}

db::Result PostingSession::workingLines()
{
    return m_ws.connection().query(reports::LinesSql(m_linesOrder));
}

db::Result PostingSession::workingRecords() { return m_ws.connection().query(reports::RecordsSql()); }

WorkingSums PostingSession::workingSums()
{
    db::Connection& c = m_ws.connection();
    WorkingSums sums;
    // An aggregate query returns one row even for an empty table, so indexing [0] is always valid.
    db::Row lines = c.query("select count(*) as n, sum(md) as smd, sum(dal) as sdal from kexcdotmp")[0];
    sums.lines = lines.asInt("n");
    sums.md = lines.asFloat("smd");
    sums.dal = lines.asFloat("sdal");
    // Records are counted only where they belong to the shown posting; after a find, records and
    // castka stay zero.
    if (recordsShown()) {
        db::Row records = c.query("select count(*) as n, sum(castka) as s from kexcfatmp")[0];
        sums.records = records.asInt("n");
        sums.castka = records.asFloat("s");
    }
    return sums;
}

namespace {

// Where the working lines came from. The rules write lines without a posting number; the commit
// copies them into the journal unchanged but for their number, time and codes, so lines that a
// posting's journal lines match one by one (row tag, document, account, amounts) were committed
// as that posting. A review, a find and a Navision export copy journal lines back, numbers and all.
void traceWorkingLines(db::Connection& c, WorkingTables& out)
{
    // Groups the working lines by posting number in ascending order; uncommitted lines carry cislo
    // 0 and so come first. obdobi is the smallest mesic/rok text of each group.
    db::Result numbers = c.query("select cislo, count(*) as n, min(concat(mesic, '/', rok)) as obdobi\n"
                                 " from kexcdotmp group by cislo order by cislo");
    // With no lines, records alone still mean that a session wrote something it did not commit.
    if (numbers.empty()) {
        const bool records = c.query("select count(*) as n from kexcfatmp")[0].asInt("n") > 0;
        out.origin = records ? WorkingTables::Origin::NotCommitted : WorkingTables::Origin::Empty;
        return;
    }
    // A lowest number other than zero means no uncommitted lines: numbers 7 and 12 give Copy with
    // postings {7, 12}.
    if (numbers[0].asInt("cislo") != 0) {
        out.origin = WorkingTables::Origin::Copy;
        for (db::Row r : numbers) out.postings.push_back(static_cast<int>(r.asInt("cislo")));
        return;
    }
    out.origin = WorkingTables::Origin::NotCommitted;
    out.period = numbers[0].text("obdobi");
    // Uncommitted lines mixed with numbered ones cannot all match one posting, so the result stays
    // NotCommitted.
    if (numbers.size() > 1) return;
    const long long lines = numbers[0].asInt("n");
    // A working line matches a journal line when row tag, document, account and both amounts are
    // equal.
    const char* sameLine = "k.id2 = w.id2 and k.doklad = w.doklad and k.ucet = w.ucet and k.md = w.md and k.dal = w.dal";
    // Candidates are postings whose journal holds a line equal to the first working line in id2
    // order, newest posting first.
    db::Result candidates = c.query(std::string("select i.cislo from kexinfo i\n"
                                                " join (select id2, doklad, ucet, md, dal from kexcdotmp order by id2 limit 1) w\n"
                                                " join kexcto k on k.cislo = i.cislo and ")
                                    + sameLine + "\n order by i.cislo desc");
    for (db::Row candidate : candidates) {
        const std::string number = candidate.text("cislo");
        db::Row counts = c.query("select (select count(*) from kexcto where cislo = " + number + ") as journal,\n"
                                 " (select count(*) from kexcdotmp w join kexcto k on k.cislo = " + number + " and "
                                 + sameLine + ") as matching")[0];
        // A candidate is accepted only if its journal has as many lines as the working table and
        // every working line finds a match; 40 working lines need 40 journal lines and 40 matches.
        // Otherwise the next older candidate is tried, and if none fits, the origin stays
        // NotCommitted.
        if (counts.asInt("journal") == lines && counts.asInt("matching") == lines) {
            out.origin = WorkingTables::Origin::Committed;
            out.postings.push_back(static_cast<int>(candidate.asInt("cislo")));
            return;
        }
    }
}

} // namespace

WorkingTables PostingSession::readWorkingTables()
{
    // Remembers whether the lock was already held, so that a caller holding it keeps it after this
    // read.
    const bool heldBefore = m_holdsWorkingTables;
    acquireWorkingTables();
    try {
        db::Result tables = m_ws.connection().query(
            "select count(*) as n from information_schema.tables\n"
            " where table_schema = DATABASE() and table_name in ('kexcdotmp','kexcfatmp')");
        // Both tables must exist before the reads below can query them; fewer than two is refused.
        if (tables[0].asInt("n") < 2)
            throw Refused("Pracovní tabulky zatím neexistují: na této databázi dosud nikdo neotevřel období, "
                          "není co zobrazit.");
        WorkingTables out;
        out.lines = workingLines();
        out.records = workingRecords();
        traceWorkingLines(m_ws.connection(), out);
        // The lock is released on both paths only if this call took it.
        if (!heldBefore) releaseWorkingTables();
        return out;
    } catch (...) {
        if (!heldBefore) releaseWorkingTables();
        throw;
    }
}

std::string PostingSession::cancelPassword() const { return ProgramSetting(m_ws.programDir(), "Hesla", "Zrusit", "KlidneSmazeme"); }

std::string PostingSession::unmarkPassword() const
{
    return ProgramSetting(m_ws.programDir(), "Hesla", "Odznacit", "KlidnePotvrdime");
}

bool PostingSession::cancelReviewed()
{
    // Cancel works only on a posting under review.
    if (m_state != AreaState::Review || !m_reviewed) throw Refused("Není otevřeno žádné zaúčtování k prohlížení.");
    if (!m_reviewed->cancellable())
        throw Refused("Zaúčtování " + std::to_string(m_reviewed->cislo) + " je již zrušeno (" + m_reviewed->zrusenoX + ").");
    db::Connection& c = m_ws.connection();
    Prompter& prompter = m_ws.prompter();
    // TypUcto is reloaded into a copy whose transport switch starts false. Only TypUcto goes back
    // into the session; the transport stamps are reset below whatever the switch holds.
    Settings local = m_session.settings;
    local.UctovatDopravu = false;
    LoadSettingKeys(c, prompter, local, {"TypUcto", "UctovatDopravu"});
    m_session.settings.TypUcto = local.TypUcto;
    // Returning false on Zpět or a closed password dialog leaves everything unchanged.
    if (!prompter.ask("Opravdu zrušit zaúčtování ?", Icon::Help, "OK", "Zpět")) return false;
    auto typed = prompter.password("Zrušit zaúčtování", "Heslo:");
    if (!typed) return false;
    // A wrong password is told: silence would leave the accountant guessing whether it worked.
    if (*typed != cancelPassword()) {
        prompter.message("Chybné heslo. Zaúčtování nebylo zrušeno.", Icon::Stop);
        return false;
    }

    // An export of the posting holds this lock until it has stamped it; a cancel meanwhile would
    // release documents of a batch the accounting system is just taking over.
    db::NamedLock exportExcluded(c, PostingLockName(m_reviewed->cislo));
    // held() false means an export of this posting holds the lock, so the cancel is refused before
    // any change.
    if (!exportExcluded.held())
        throw Refused("Zaúčtování " + std::to_string(m_reviewed->cislo)
                      + " se právě exportuje do účetnictví; zrušit je lze až po skončení exportu.");

    const std::string T = TextLiteral(FormatStamp(m_reviewed->datum));
    db::Script script;
    script.add("BEGIN;");
    // Appends one UPDATE that resets column to kResetValue on every row stamped with this
    // posting's T, optionally blanking mesic. For example, ("vn","datumkexcf",false) gives "update
    // vn set datumkexcf = <reset> where datumkexcf = T;".
    auto release = [&](const char* table, const char* column, bool blankMonth) {
        script.add(std::string("update ") + table + " set " + column + " = " + kResetValue.sql());
        if (blankMonth) script.add(" , mesic = \" \"");
        script.add(std::string(" where ") + column + " = " + T);
        script.add(";");
    };
    // vn and vu are released once per stamp, with mesic blanked only alongside datumkexct;
    // pokladna keeps its mesic.
    release("pv", "datumkexct", true);
    release("vn", "datumkexct", true);
    release("vn", "datumkexcf", false);
    release("vu", "datumkexct", true);
    release("vu", "datumkexcf", false);
    release("vp", "datumkexct", true);
    release("pv9", "datumkexct", true);
    release("smesi", "datumkexct", true);
    release("pokladna", "datumkexct", false);
    // Whatever the transport switch says now: the posting's invoices must become postable again.
    script.add("update dopr_kexc set datumkexct = null");
    script.add(" where datumkexct = " + T);
    script.add(";");
    release("krsmesi", "datumkexct", true);
    // The posting row is kept and stamped with the server's time, so the posting list still shows
    // it, as cancelled.
    script.add("update kexinfo");
    script.add(" set zruseno = NOW()");
    script.add(" where datum = " + T);
    script.add(";");
    RequireAuditHead(c);
    // The audit statements go into the same transaction, so the cancel and its record commit or
    // fail together.
    for (const auto& sql : AuditStatements(
             m_ws.actor(), AuditEntry{"cancel", m_reviewed->cislo, m_reviewed->soubor, "", "zrušeno", "", ""}))
        script.add(sql + ";");
    script.add("commit;");
    // The script is given both lock names: the shared working tables and this posting's export
    // lock.
    m_ws.runScript(script, {kWorkingTablesLock, PostingLockName(m_reviewed->cislo)});
    prompter.message("Zaúčtování odznačeno.", Icon::Information);
    // The area returns to idle; true tells the caller the posting is now cancelled.
    returnToIdle();
    return true;
}

namespace {

// Where a found document of a kind lives: its table, the condition naming it, and the state
// columns its unmark resets.
struct FoundPlace {
    const char* table;
    std::string condition;
    bool invoiceToo; // datumkexcf as well as datumkexct
};

// FA spans vn and vu, and VP and VV share vp, told apart by pohyb. An unknown kind gives no
// places, so requireFoundDocumentPosted refuses it as not found.
std::vector<FoundPlace> foundPlaces(const std::string& kind, const std::string& number)
{
    // The number is quoted as a text literal and matched as text in every table.
    const std::string N = TextLiteral(number);
    if (kind == "PV") return {{"pv", "cislodokla = " + N, false}};
    if (kind == "FA") return {{"vn", "cislofakt = " + N, true}, {"vu", "cislofakt = " + N, true}};
    if (kind == "VC") return {{"vn", "uctenka = " + N, true}};
    if (kind == "KA") return {{"pv9", "cislodokla = " + N, false}};
    if (kind == "VP") return {{"vp", "pohyb = \"P\" AND cislodokla = " + N, false}};
    if (kind == "VV") return {{"vp", "pohyb = \"V\" AND cislodokla = " + N, false}};
    if (kind == "PO") return {{"pokladna", "pokdoklad = " + N, false}};
    return {};
}

} // namespace

// Unmarking a document that does not exist, or is not posted, would change nothing while
// saying it did: both are refused, naming the document.
void PostingSession::requireFoundDocumentPosted()
{
    long long found = 0, posted = 0;
    for (const auto& p : foundPlaces(m_foundKind, m_foundNumber)) {
        // A row counts as posted when its delivery stamp, or for invoices either stamp, is after
        // kPostedBoundary.
        const std::string delivery = "datumkexct > " + kPostedBoundary.sql();
        const std::string test =
            p.invoiceToo ? "(" + delivery + " OR datumkexcf > " + kPostedBoundary.sql() + ")" : delivery;
        // Counts all rows of each place and the posted ones among them. FA 12 with two vn rows and
        // one vu row, one of them stamped, gives found 3 and posted 1, which passes.
        db::Row r = m_ws.connection().query("select count(*) as n, count(if(" + test + ", 1, null)) as p from "
                                            + p.table + " where " + p.condition)[0];
        found += r.asInt("n");
        posted += r.asInt("p");
    }
    const std::string doc = "Doklad " + m_foundKind + " " + m_foundNumber;
    // Not found is checked before not posted, so an absent document is never called unposted.
    if (found == 0) throw Refused(doc + " nebyl nalezen; nic se nezměnilo.");
    if (posted == 0) throw Refused(doc + " není zaúčtován; nic se nezměnilo.");
}

// The postings whose stamps the found document carries, as the record of actions names them.
std::pair<long long, std::string> PostingSession::foundDocumentPostings()
{
    std::vector<std::pair<long long, std::string>> postings;
    for (const auto& p : foundPlaces(m_foundKind, m_foundNumber)) {
        // Each document row is joined to kexinfo on either stamp, so a posting counts whichever
        // stamp it left.
        const std::string stamped =
            p.invoiceToo ? "(i.datum = x.datumkexct or i.datum = x.datumkexcf)" : "i.datum = x.datumkexct";
        for (db::Row r : m_ws.connection().query(std::string("select distinct i.cislo, i.soubor from ") + p.table
                                                 + " x join kexinfo i on " + stamped + " where " + p.condition
                                                 + " order by i.cislo"))
            postings.emplace_back(r.asInt("cislo"), r.text("soubor"));
    }
    std::pair<long long, std::string> out{0, ""};
    for (const auto& [cislo, soubor] : postings) {
        const std::string named = std::to_string(cislo) + " (" + soubor + ")";
        // A posting reached through more than one table or stamp is named once. first is the
        // highest number: postings 12 and 15 give 15 and "zaúčtováno zaúčtováním 12 (D00012), 15
        // (D00015)".
        if (out.second.find(named) != std::string::npos) continue;
        out.second += (out.second.empty() ? "zaúčtováno zaúčtováním " : ", ") + named;
        out.first = std::max(out.first, cislo);
    }
    return out;
}

bool PostingSession::unmarkFound()
{
    if (m_state != AreaState::FoundDocument) throw Refused("Není nalezen žádný doklad k odznačení.");
    Prompter& prompter = m_ws.prompter();
    // Checked before any question, so an absent or unposted document is refused without asking for
    // the password.
    requireFoundDocumentPosted();
    if (!prompter.ask("Opravdu odznačit zaúčtování dokladu " + m_foundKind + " " + m_foundNumber + " ?", Icon::Help,
                      "OK", "Zpět"))
        return false;
    auto typed = prompter.password("Odznačit zaúčtování", "Heslo:");
    if (!typed) return false;
    if (*typed != unmarkPassword()) {
        prompter.message("Chybné heslo. Zaúčtování dokladu nebylo odznačeno.", Icon::Stop);
        return false;
    }

    const std::string N = TextLiteral(m_foundNumber);
    const std::string reset = kResetValue.sql();
    // Read before the update, while the rows still carry their posting stamps.
    const auto [posting, postedBy] = foundDocumentPostings();
    RequireAuditHead(m_ws.connection());
    db::Script script;
    script.add("BEGIN;");
    // The updates repeat foundPlaces' tables and conditions. FA and VC reset both stamps, and
    // pokladna keeps its mesic; an unknown kind never gets here, because the check above refused
    // it.
    if (m_foundKind == "PV") {
        script.add("update pv set datumkexct = " + reset + ", mesic = \" \"").add(" where cislodokla = " + N).add(";");
    } else if (m_foundKind == "FA") {
        script.add("update vn set datumkexct = " + reset + ", datumkexcf = " + reset + ", mesic = \" \"")
            .add(" where cislofakt = " + N).add(";");
        script.add("update vu set datumkexct = " + reset + ", datumkexcf = " + reset + ", mesic = \" \"")
            .add(" where cislofakt = " + N).add(";");
    } else if (m_foundKind == "VC") {
        script.add("update vn set datumkexct = " + reset + ", datumkexcf = " + reset + ", mesic = \" \"")
            .add(" where uctenka = " + N).add(";");
    } else if (m_foundKind == "KA") {
        // These kinds were once reported as unmarked without any change; they are released for real.
        script.add("update pv9 set datumkexct = " + reset + ", mesic = \" \"").add(" where cislodokla = " + N).add(";");
    } else if (m_foundKind == "VP" || m_foundKind == "VV") {
        script.add("update vp set datumkexct = " + reset + ", mesic = \" \"")
            .add(std::string(" where pohyb = \"") + (m_foundKind == "VP" ? "P" : "V") + "\" AND cislodokla = " + N)
            .add(";");
    } else if (m_foundKind == "PO") {
        script.add("update pokladna set datumkexct = " + reset).add(" where pokdoklad = " + N).add(";");
    }
    // The audit entry names the highest posting and the posted-by text. When no kexinfo row
    // carries the document's stamps, it uses posting 0 and "zaúčtováno".
    for (const auto& sql :
         AuditStatements(m_ws.actor(), AuditEntry{"unmark", posting, m_foundKind + " " + m_foundNumber,
                                                  postedBy.empty() ? "zaúčtováno" : postedBy, "nezaúčtováno", "", ""}))
        script.add(sql + ";");
    script.add("commit;");
    // Only the working-tables lock is passed: unlike a cancel, an unmark takes no posting's export
    // lock.
    m_ws.runScript(script, {kWorkingTablesLock});
    prompter.message("Zaúčtování dokladu odznačeno.", Icon::Information);
    returnToIdle();
    return true;
}

} // namespace kex
