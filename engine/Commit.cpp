// "Zaúčtovat": the open posting becomes a numbered posting in the journal.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "db/NamedLock.h"
#include "db/Transaction.h"
#include "engine/JournalColumns.h"
#include "engine/PostingSession.h"
#include "reports/Report.h"
#include "values/StateDates.h"
#include "values/Values.h"
#include "engine/Workstation.h"

namespace kex {
namespace {

// How the documents of one key list are stamped, and how the commit tells whether one of them
// was posted meanwhile by another posting.
struct StampTarget {
    std::string SessionState::*list;
    const char* table;
    const char* stateColumn;
    const char* keyColumn;
    const char* condition; // before the key condition, or empty
    bool setsPeriod;
    const char* label;     // kind and number column naming a document in a refusal
    const char* numberColumn;
    bool textKeys;         // document numbers (quoted), not row ids
};

const std::vector<StampTarget>& StampTargets()
{
    using S = SessionState;
    static const std::vector<StampTarget> targets = {
        {&S::PostedIdsPV, "pv", "datumkexct", "id", "", true, "PV", "cislodokla", false},
        {&S::PostedIdsVN, "vn", "datumkexct", "id", "", true, "VN", "cislodokla", false},
        {&S::PostedIdsFA, "vn", "datumkexcf", "id", "", false, "FA", "cislofakt", false},
        {&S::PostedIdsVNnc, "vn", "datumkexct", "id", "", true, "VN", "cislodokla", false},
        {&S::PostedIdsVU, "vu", "datumkexct", "id", "", true, "VU", "cislodokla", false},
        {&S::PostedIdsFAvu, "vu", "datumkexcf", "id", "", false, "FA", "cislofakt", false},
        {&S::PostedIdsVUnc, "vu", "datumkexct", "id", "", true, "VU", "cislodokla", false},
        {&S::PostedIdsKA, "pv9", "datumkexct", "cislodokla", "", true, "KA", "cislodokla", true},
        {&S::PostedIdsSM, "smesi", "datumkexct", "cislodokla", "", true, "SM", "cislodokla", true},
        {&S::PostedIdsVPprijem, "vp", "datumkexct", "cislodokla", " where pohyb = \"P\"", true, "VP", "cislodokla", true},
        // Every direction but a receipt is posted as an issue, so it is checked and stamped as one.
        {&S::PostedIdsVPvydej, "vp", "datumkexct", "cislodokla", " where pohyb <> \"P\"", true, "VV", "cislodokla", true},
        {&S::PostedIdsPO, "pokladna", "datumkexct", "pokdoklad", "", true, "PO", "pokdoklad", true},
        {&S::PostedIdsDP, "dopr_kexc", "datumkexct", "faktura", "", false, "DP", "faktura", true},
        {&S::PostedIdsKS, "krsmesi", "datumkexct", "cislodokla", "", true, "KS", "cislodokla", true},
    };
    return targets;
}

// The keys of a key list, in list order.
std::vector<std::string> keysOf(const std::string& list)
{
    std::vector<std::string> keys;
    std::string key;
    for (std::size_t i = 0; i <= list.size(); ++i) {
        if (i == list.size() || list[i] == ',') {
            keys.push_back(key);
            key.clear();
        } else {
            key += list[i];
        }
    }
    return keys;
}

// A key list as the IN list of its statement. Document numbers are quoted, so a number that is
// not all digits ("P15") is compared as the text it is instead of failing the commit.
std::string inList(const std::string& list, bool textKeys)
{
    if (!textKeys) return list;
    std::string out;
    for (const auto& key : keysOf(list)) out += (out.empty() ? "" : ",") + TextLiteral(key);
    return out;
}

// A document number as the server compares it: letter case and trailing blanks do not count.
std::string comparableNumber(std::string number)
{
    number.erase(number.find_last_not_of(' ') + 1);
    return UpperText(number);
}

// The rows of a target that are not posted yet, as its tab's list selects them.
std::string unposted(const StampTarget& t)
{
    if (std::string(t.table) == "dopr_kexc") return std::string(t.stateColumn) + " IS NULL";
    return std::string(t.stateColumn) + " < " + kPostedBoundary.sql();
}

// The key condition of a target's statements, after "where" or after its own condition.
std::string keyCondition(const StampTarget& t, const std::string& list)
{
    const std::string keys = std::string(t.keyColumn) + " in (" + inList(list, t.textKeys) + ")";
    if (*t.condition) return "\n" + std::string(t.condition) + "\n AND " + keys;
    return "\n where " + keys;
}

// An amount in a refusal, as the accountant reads it: two decimals with a decimal comma.
std::string czechAmount(double amount)
{
    std::string text = FixedText(amount, 2);
    text.replace(text.find('.'), 1, ",");
    return text;
}

// Journal lines of one document must balance; a posting whose sides differ names the first
// documents that do not, so the accountant knows where to look.
std::string balanceRefusal(db::Connection& c, double md, double dal)
{
    std::string text = "Nelze zaúčtovat.\nNejsou vyrovnány strany MD - DAL\nMD " + czechAmount(md) + ", DAL "
                       + czechAmount(dal) + ", rozdíl " + czechAmount(md - dal);
    const std::size_t shown = 5;
    db::Result documents = c.query("select denik,doklad,sum(md) as smd,sum(dal) as sdal from kexcdotmp\n"
                                   " group by denik,doklad\n"
                                   " having abs(sum(md) - sum(dal)) >= 0.0005\n"
                                   " order by min(id2)\n limit "
                                   + std::to_string(shown + 1));
    if (documents.empty()) return text;
    text += "\nNevyrovnané doklady:";
    for (std::size_t i = 0; i < documents.size() && i < shown; ++i) {
        db::Row d = documents[i];
        text += "\n" + d.text("denik") + " " + d.text("doklad") + ": MD " + czechAmount(d.asFloat("smd")) + ", DAL "
                + czechAmount(d.asFloat("sdal"));
    }
    if (documents.size() > shown) text += "\na další";
    return text;
}

// Statements of the final transaction, kept for the error log should one fail. A transaction the
// server rejects as a whole (another workstation changed the same rows at the same moment) is
// no failure of the script: it goes back to be run again.
class CommitRun {
public:
    CommitRun(Workstation& ws) : m_ws(ws), m_c(ws.connection()) {}
    void exec(const std::string& sql)
    {
        if (sql == "BEGIN") m_sent.clear();
        m_sent.push_back(sql);
        try {
            m_c.execute(sql);
        } catch (const db::DbError& e) {
            if (db::RejectedTransaction(e.code())) throw;
            m_ws.failScript(e, m_sent);
        } catch (const std::exception& e) {
            m_ws.failScript(db::DbError(e.what(), 0, sql), m_sent);
        }
    }
    db::Result query(const std::string& sql)
    {
        m_sent.push_back(sql);
        try {
            return m_c.query(sql);
        } catch (const db::DbError& e) {
            if (db::RejectedTransaction(e.code())) throw;
            m_ws.failScript(e, m_sent);
        } catch (const std::exception& e) {
            m_ws.failScript(db::DbError(e.what(), 0, sql), m_sent);
        }
    }
    // The transaction's row of the record of actions, sent as its last statements. Plain SQL that
    // reads nothing into the program: a transaction run again writes its row again.
    void audit(const AuditActor& actor, const AuditEntry& entry)
    {
        const std::vector<std::string> statements = AuditStatements(actor, entry);
        exec(statements[0]);
        // Refused inside the transaction, which is rolled back on the way out.
        if (m_c.affectedRows() == 0) RefuseWithoutAuditHead();
        exec(statements[1]);
    }

private:
    Workstation& m_ws;
    db::Connection& m_c;
    std::vector<std::string> m_sent;
};

using CodePairs = std::vector<std::pair<std::string, std::string>>;

// The journal codes as the commit leaves them, each code that changes with its final code: the
// temporary codes of the stock side at purchase price ("Vn", "Vc", "Vu", lines only) become final
// first, then each translation applies in its order, so a code is translated as a run of
// separate updates one after another would translate it.
CodePairs FinalJournalCodes(const CodePairs& translations, bool lines)
{
    CodePairs steps;
    if (lines) steps = {{"Vn", "VN"}, {"Vc", "VC"}, {"Vu", "VU"}};
    steps.insert(steps.end(), translations.begin(), translations.end());
    CodePairs finals;
    std::set<std::string> seen;
    for (const auto& step : steps) {
        const std::string& from = step.first;
        if (!seen.insert(from).second) continue;
        std::string code = from;
        for (const auto& [a, b] : steps)
            if (code == a) code = b;
        if (code != from) finals.emplace_back(from, code);
    }
    return finals;
}

// The final codes as one CASE over the code column; empty when no code changes.
std::string JournalCodeCase(const CodePairs& translations, bool lines)
{
    std::string cases;
    for (const auto& [from, code] : FinalJournalCodes(translations, lines))
        cases += " when " + TextLiteral(from) + " then " + TextLiteral(code);
    return cases.empty() ? std::string() : "case denik" + cases + " else denik end";
}

// A working table's values that its journal column could not hold whole: "PV 101: ucet
// „321.1009“ (šířka 7)", the journal code as the translations leave it. At most `shown` of them,
// and one more when there are more.
std::vector<std::string> TooWideValues(db::Connection& c, const std::string& table,
                                       const std::map<std::string, int>& widths, const CodePairs& translations,
                                       bool lines, std::size_t shown)
{
    std::vector<std::string> found;
    const std::string place = lines ? "" : ", saldo";
    const std::string order = lines ? " order by min(id2)" : " order by doklad";
    auto limit = [&] { return " limit " + std::to_string(shown + 1 - found.size()); };
    for (const auto& [column, width] : widths) {
        if (found.size() > shown) break;
        const std::string w = std::to_string(width);
        for (db::Row r : c.query("select denik, doklad, " + column + " as v from " + table + " where char_length("
                                 + column + ") > " + w + " group by denik, doklad, " + column + order + limit()))
            found.push_back(r.text("denik") + " " + r.text("doklad") + place + ": " + column + " „" + r.text("v")
                            + "“ (šířka " + w + ")");
    }
    auto denik = widths.find("denik");
    if (denik == widths.end()) return found;
    for (const auto& [from, code] : FinalJournalCodes(translations, lines)) {
        if (found.size() > shown || TextLength(code) <= denik->second) continue;
        for (db::Row r : c.query("select denik, doklad from " + table + " where denik = " + TextLiteral(from)
                                 + " group by denik, doklad" + order + limit()))
            found.push_back(r.text("denik") + " " + r.text("doklad") + place + ": denik „" + code + "“ z Denik-" + from
                            + " (šířka " + std::to_string(denik->second) + ")");
    }
    return found;
}

// The select list of a working table's copy into the journal, column for column in the working
// table's order (it was created from the journal table): the posting's time, number, the final
// codes and a cleared tag in place of the stored ones.
std::string CommitColumns(const db::Result& workingTable, const std::string& stamp, const std::string& number,
                          const std::string& codeCase)
{
    std::string list;
    for (const db::Column& column : workingTable.columns()) {
        const std::string name = UpperText(column.name);
        std::string value = "`" + column.name + "`";
        if (name == "DATUM") value = stamp;
        else if (name == "CISLO") value = number;
        else if (name == "ID") value = "0";
        else if (name == "DENIK" && !codeCase.empty()) value = codeCase;
        if (!list.empty()) list += ", ";
        list += value;
    }
    return list;
}

// The refusal naming the values of the working lines and records that their journal columns
// would cut; empty when there are none. `linesFlagged` and `recordsFlagged` tell whether a scan
// found any as written; a translation may still make a journal code too wide.
std::string TooWideRefusal(db::Connection& c, const std::map<std::string, int>& lineWidths, bool linesFlagged,
                           const std::map<std::string, int>& recordWidths, bool recordsFlagged,
                           const CodePairs& translations)
{
    auto translatedTooWide = [&](const std::map<std::string, int>& widths, bool lines) {
        auto denik = widths.find("denik");
        if (denik == widths.end()) return false;
        for (const auto& [from, code] : FinalJournalCodes(translations, lines))
            if (TextLength(code) > denik->second) return true;
        return false;
    };
    const std::size_t shown = 5;
    std::vector<std::string> wide;
    if (linesFlagged || translatedTooWide(lineWidths, true))
        wide = TooWideValues(c, "kexcdotmp", lineWidths, translations, true, shown);
    if (wide.size() <= shown && (recordsFlagged || translatedTooWide(recordWidths, false)))
        for (auto& v : TooWideValues(c, "kexcfatmp", recordWidths, translations, false, shown - wide.size()))
            wide.push_back(std::move(v));
    if (wide.empty()) return {};
    std::string text = "Nelze zaúčtovat.\nHodnoty by se do sloupců deníku nevešly a zapsaly by se zkrácené:";
    for (std::size_t i = 0; i < wide.size() && i < shown; ++i) text += "\n" + wide[i];
    if (wide.size() > shown) text += "\na další";
    return text;
}

// The lock under which postings are numbered and written.
constexpr const char* kNumberingLock = "kex_posting_number";

// A refusal found inside the commit's transaction, shown once the transaction is rolled back.
struct CommitRefused {
    std::string text;
};

// The commit's one transaction, run again from its start when the server rejects it: the number
// and the timestamp, the refusal of documents another posting took meanwhile, the copy into the
// journal, the stamps and the header. `lines`, `md` and `dal` are what the accountant was asked
// about.
void WritePosting(CommitRun& run, const SessionState& st, long long lines, double md, double dal,
                  const CodePairs& translations, const AuditActor& actor, CommitResult& result)
{
    result = CommitResult{};
    const long long last = run.query("select max(cislo) as poci from kexinfo")[0].asInt("poci");
    // The journal numbers postings in a signed 32-bit column; the next one must still fit.
    if (last >= std::numeric_limits<int>::max())
        throw CommitRefused{"Nelze zaúčtovat.\nČíslo zaúčtování by překročilo největší možné číslo "
                            + std::to_string(std::numeric_limits<int>::max()) + "."};
    result.number = static_cast<int>(last + 1);
    result.stamp = Now();
    // The timestamp finds the posting's lines and documents, so no two postings may share it.
    while (run.query("select count(*) as n from kexinfo where datum = " + TextLiteral(FormatStamp(result.stamp)))[0].asInt("n") > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        result.stamp = Now();
    }
    result.file = "D" + PadLeft(std::to_string(result.number), U'0', 5);
    // A file name longer than the header's column would be cut to another posting's name.
    db::Result width = run.query("select CHARACTER_MAXIMUM_LENGTH as w from information_schema.columns\n"
                                 " where table_schema = DATABASE() and table_name = 'kexinfo' and column_name = 'soubor'");
    if (!width.empty() && width[0].asInt("w") > 0 && static_cast<long long>(result.file.size()) > width[0].asInt("w"))
        throw CommitRefused{"Nelze zaúčtovat.\nNázev souboru " + result.file + " zaúčtování "
                            + std::to_string(result.number) + " se nevejde do sloupce soubor tabulky kexinfo."};
    const std::string T = StampLiteral(result.stamp);
    const std::string number = IntLiteral(result.number);

    // The header's sums are those of the rows this transaction copies, as it reads them; the
    // records' sums are taken by their journal codes before these are translated. Nobody else
    // writes the working tables while this workstation holds their lock, and the transaction
    // confirms that lock before its commit. Lines that are no longer those the accountant was
    // asked about are not written at all.
    db::Row lineSums = run.query("select count(*) as n, sum(md) as smd, sum(dal) as sdal from kexcdotmp")[0];
    if (lineSums.asInt("n") != lines || lineSums.asFloat("smd") != md || lineSums.asFloat("sdal") != dal)
        throw CommitRefused{"Nelze zaúčtovat.\nŘádky pracovních tabulek se po kontrole změnily; nic nebylo zapsáno. "
                            "Zkontrolujte je a zaúčtujte znovu."};
    result.md = lineSums.asFloat("smd");
    result.dal = lineSums.asFloat("sdal");
    db::Result recordSums = run.query(
        "select sum(case when denik = \"VN\" or denik = \"VU\" or denik = \"VZ\" or denik = \"DF\" or denik = \"DO\""
        " or denik = \"DU\" then castka end) as sfa, sum(case when denik = \"PV\" then castka end) as svl"
        " from kexcfatmp");
    result.fa = recordSums[0].asFloat("sfa");
    result.vl = recordSums[0].asFloat("svl");

    // Refuse a double posting: a document another posting stamped since this session listed it.
    // A row id names one row; a document number may also name older documents of the same
    // number, posted long ago, which neither refuse the commit nor take its stamp.
    auto refuseTaken = [&](const StampTarget& t, const std::string& document) {
        throw CommitRefused{std::string("Nelze zaúčtovat.\nDoklad ") + t.label + " " + document
                            + " byl mezitím zaúčtován jiným zaúčtováním."};
    };
    for (const auto& t : StampTargets()) {
        const std::string& list = st.*t.list;
        if (list.empty()) continue;
        if (!t.textKeys) {
            db::Result taken = run.query(std::string("select ") + t.numberColumn + " as doc from " + t.table
                                         + keyCondition(t, list) + "\n AND " + t.stateColumn + " > "
                                         + kPostedBoundary.sql() + " FOR UPDATE");
            if (!taken.empty()) refuseTaken(t, taken[0].text("doc"));
            continue;
        }
        std::set<std::string> open;
        for (db::Row r : run.query(std::string("select distinct ") + t.keyColumn + " as doc from " + t.table
                                   + keyCondition(t, list) + "\n AND " + unposted(t) + " FOR UPDATE"))
            open.insert(comparableNumber(r.text("doc")));
        for (const auto& key : keysOf(list))
            if (!open.count(comparableNumber(key))) refuseTaken(t, key);
    }

    // The copy itself gives each row the posting's time and number, makes the temporary codes
    // final and translates the codes, and clears the tab tag (the journal numbers its rows
    // itself): the working tables are only read, never rewritten row by row.
    run.exec("INSERT into kexcto select " + CommitColumns(run.query("select * from kexcdotmp limit 0"), T, number,
                                                          JournalCodeCase(translations, true))
             + " from kexcdotmp order by kexcdotmp.id2");
    run.exec("INSERT into kexctof select " + CommitColumns(run.query("select * from kexcfatmp limit 0"), T, number,
                                                           JournalCodeCase(translations, false))
             + " from kexcfatmp");
    for (const auto& t : StampTargets()) {
        const std::string& list = st.*t.list;
        if (list.empty()) continue;
        std::string sql = std::string("UPDATE ") + t.table + "\n set " + t.stateColumn + " = " + T;
        if (t.setsPeriod) sql += "\n, mesic = " + TextLiteral(st.PostingMonth) + "\n, rok = " + TextLiteral(st.PostingYear);
        sql += keyCondition(t, list);
        if (t.textKeys) sql += "\n AND " + unposted(t);
        run.exec(sql);
    }
    run.exec("insert into kexinfo\n(DATUM,OBDOBI,stredisko,SOUBOR,CISLO,\nmd,dal,vl,fa)\n values(\n" + T + ",\n"
             + TextLiteral(st.PostingMonth + "/" + st.PostingYear) + ",\n" + TextLiteral(st.PostingCentre) + ",\n"
             + TextLiteral(result.file) + ",\n" + number + ",\n" + HeaderAmountLiteral(result.md) + ",\n"
             + HeaderAmountLiteral(result.dal) + ",\n" + HeaderAmountLiteral(result.vl) + ",\n"
             + HeaderAmountLiteral(result.fa) + ")");
    run.audit(
        actor,
        AuditEntry{"commit", result.number, result.file, "",
                   st.PostingMonth + "/" + st.PostingYear + ", "
                       + (st.PostingCentre.empty() ? std::string("všechna střediska") : "středisko " + st.PostingCentre)
                       + ", MD " + reports::FormatAmount(result.md) + ", DAL " + reports::FormatAmount(result.dal),
                   "", ""});
}

} // namespace

CommitResult PostingSession::commit()
{
    if (m_state != AreaState::SessionOpen) throw Refused("Není otevřeno žádné zaúčtování.");
    db::Connection& c = m_ws.connection();
    Prompter& prompter = m_ws.prompter();
    SessionState& st = m_session;
    auto refuse = [&](const std::string& text) {
        prompter.ask(text, Icon::Stop, "Zpět", "");
        throw Refused(text, true);
    };
    // The checks and the copy of a large posting take a moment; the window shows a progress box,
    // which gives way to every question and message asked meanwhile.
    struct ProgressEnd {
        Prompter& p;
        ~ProgressEnd() { p.progress("Zaúčtování", 1, 1); }
    } progressEnd{prompter};
    prompter.progress("Zaúčtování", 0, 0);

    // One pass over the lines for the counts, the sums, the first line without an account and
    // the first with a value its journal column would cut.
    const std::map<std::string, int> lineWidths = JournalColumnWidths(c, "kexcto");
    const std::map<std::string, int> recordWidths = JournalColumnWidths(c, "kexctof");
    const std::string lineTooWide = TooWideCondition(lineWidths);
    db::Result scan = c.query("select count(*) as n, sum(md) as smd, sum(dal) as sdal,"
                              " min(case when ucet = \"\" then id2 end) as noaccount, min(case when "
                              + lineTooWide + " then id2 end) as toowide from kexcdotmp");
    long long lines = scan[0].asInt("n");
    db::Result recordScan = c.query("select count(*) as n, count(case when " + TooWideCondition(recordWidths)
                                    + " then 1 end) as toowide from kexcfatmp");
    long long records = recordScan[0].asInt("n");
    if (lines == 0 && records == 0) {
        prompter.message("Není co účtovat.", Icon::Stop);
        throw Refused("Není co účtovat.", true);
    }
    if (!scan[0].isNull("noaccount")) {
        db::Result noAccount = c.query("select denik, doklad from kexcdotmp where id2 = " + scan[0].text("noaccount"));
        refuse("Nelze zaúčtovat.\nDoklad " + noAccount[0].text("denik") + " " + noAccount[0].text("doklad") + " nemá účet");
    }
    // The sides must agree to the cent. They are sums of binary amounts added in different
    // groupings (a summary customer line against its items), so an exact comparison refused
    // balanced postings over noise in the last bits; a twentieth of a cent is far above that
    // noise and far below any real difference.
    const double md = scan[0].asFloat("smd"), dal = scan[0].asFloat("sdal");
    if (std::fabs(md - dal) >= 0.0005) refuse(balanceRefusal(c, md, dal));
    // The question names what is about to be written, so the accountant decides on the figures.
    if (!prompter.ask("Zapsat zaúčtování dokladů PV, VN, VU, KA, VP, SM, PO, DP, KS ?\n"
                          + CzechCount(lines, "řádek", "řádky", "řádků") + " deníku, "
                          + CzechCount(records, "záznam", "záznamy", "záznamů") + " salda\nMD "
                          + reports::FormatAmount(md) + ", DAL " + reports::FormatAmount(dal),
                      Icon::Help, "OK", "Zpět"))
        throw Refused("Zrušeno uživatelem.", true);
    if (st.settings.TypUcto == "Navision") {
        db::Result blank = c.query("select * from kexcdotmp\n where kodpar = \" \"\n"
                                   " and denik IN (\"VU\",\"PV\",\"VN\",\"DF\",\"DO\",\"VZ\",\"VC\",\"DU\",\"DP\")");
        if (!blank.empty())
            refuse("Nelze zaúčtovat.\nDoklad " + blank[0].text("denik") + " " + blank[0].text("doklad") + " nemá Kod partnera");
    }

    // Translations are read and their missing keys reported before the transaction starts.
    std::map<std::string, std::string> settings;
    for (db::Row r : c.query("select * from keximpl")) settings.emplace(r.text("popis"), r.text("ucet"));
    std::vector<std::pair<std::string, std::string>> translations;
    for (const auto& code : JournalCodes()) {
        auto it = settings.find("Denik-" + code);
        if (it == settings.end()) {
            prompter.message("Neni Denik-" + code, Icon::Warning);
            continue;
        }
        if (it->second != code) translations.emplace_back(code, it->second);
    }

    // Nothing reaches the books cut: an account, centre, VAT code or journal code (as translated)
    // that its journal column cannot hold would be cut by the server to another account or code.
    const std::string tooWide = TooWideRefusal(c, lineWidths, !scan[0].isNull("toowide"), recordWidths,
                                               recordScan[0].asInt("toowide") > 0, translations);
    if (!tooWide.empty()) refuse(tooWide);

    // Numbering and writing run under one lock and in one transaction: two workstations never
    // take the same number, and a failure leaves neither the journal nor the working tables half
    // done. The transaction confirms both locks before its commit, and when the server rejects it
    // (another workstation changed the same rows at the same moment: a document, the numbering)
    // it runs again from the start, reading everything anew.
    db::NamedLock numbering(c, kNumberingLock, 60);
    if (!numbering.held())
        throw Refused("Číslo zaúčtování nelze přidělit: jiná pracovní stanice právě zapisuje zaúčtování.");

    // A refusal found inside the transaction is shown after it is rolled back, so no question on
    // the screen keeps rows of the books locked.
    CommitRun run(m_ws);
    CommitResult result;
    try {
        m_ws.transaction([&] { WritePosting(run, st, lines, md, dal, translations, m_ws.actor(), result); },
                         {kWorkingTablesLock, kNumberingLock},
                         [&](std::string_view sql) { run.exec(std::string(sql)); });
    } catch (const CommitRefused& r) {
        refuse(r.text);
    }

    // The posting is in the books now, whatever the clean-up below meets (a document row another
    // program holds, a connection lost): its failure is a warning, and the next session on this
    // database clears the markers it left.
    try {
        prompter.message("Zaúčtování hotovo.\nZaúčtování číslo " + std::to_string(result.number) + ", soubor "
                             + result.file + ".",
                         Icon::Information);
        m_cleanUpMayFail = true;
        returnToIdle();
        m_cleanUpMayFail = false;
    } catch (const std::exception& e) {
        m_cleanUpMayFail = false;
        m_state = AreaState::Idle;
        m_holdsWorkingTables = false;
        db::ReleaseNamedLock(c, kWorkingTablesLock);
        prompter.message("Zaúčtování " + std::to_string(result.number) + " (" + result.file
                             + ") je zapsáno, ale úklid po něm se nezdařil: " + e.what()
                             + "\nOznačení nezaúčtovaných dokladů zruší příští otevření období.",
                         Icon::Warning);
    }
    return result;
}

} // namespace kex
