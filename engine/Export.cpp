// "Export do účetnictví": a committed posting handed to the accounting system named by TypUcto.
#include <cstring>
#include <stdexcept>

#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "core/ProgramSettings.h"
#include "db/NamedLock.h"
#include "db/Transaction.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "export/ExportFiles.h"
#include "export/ExportTargets.h"
#include "export/Navision.h"
#include "platform/Process.h"
#include "values/StateDates.h"
#include "values/Values.h"

namespace kex {
namespace {

// One export at a time over the whole database: two workstations handing over the same batch
// would both pass the target's test for a waiting batch. The server frees the lock with the
// connection, so a crashed workstation never keeps it.
constexpr const char* kExportLock = "kex_export";

class ExportLock {
public:
    explicit ExportLock(db::Connection& c) : m_lock(c, kExportLock)
    {
        if (!m_lock.held())
            throw Refused("Jiná pracovní stanice právě exportuje do účetnictví; zkuste to po jejím skončení.");
    }

private:
    db::NamedLock m_lock;
};

std::string failureText(const ProcessResult& r)
{
    if (!r.started) return "nelze spustit: " + r.error;
    if (r.signal) return "byl ukončen signálem " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
    return "skončil s kódem " + std::to_string(r.exitCode);
}

// The refusals show in the question dialog with the single button "Zpět".
[[noreturn]] void refuse(Prompter& prompter, const std::string& text)
{
    prompter.ask(text, Icon::Stop, "Zpět", "");
    throw Refused(text, true);
}

// The stamp, inside the caller's transaction. The posting is read again under a row lock first: a
// program that cancels without the posting's lock (an older one on another workstation) may
// have cancelled it meanwhile, and a cancelled posting is never stamped as exported.
void stampExported(db::Connection& c, const PostingRow& posting, const DateTime& stamp)
{
    const std::string T = StampLiteral(posting.datum);
    db::Result now = c.query("select zruseno from kexinfo where datum = " + T + " for update");
    if (now.empty() || PostingCancelled(now[0].asDate("zruseno")))
        throw Refused("Zaúčtování " + std::to_string(posting.cislo)
                      + " bylo během exportu zrušeno; není označeno jako exportované.");
    c.execute("update kexinfo set doucta = " + StampLiteral(stamp) + " where datum = " + T);
}

// Whether the posting was exported before: the export asks again, and its record names when.
bool exportedBefore(const PostingRow& posting) { return DateYYYYMMDD(posting.doucta) > kExportedAfter.digits(); }

// The export's row of the record of actions, in the stamp's transaction: the posting, when it
// was exported before, and where it went.
void recordExport(db::Connection& c, const AuditActor& actor, const PostingRow& posting, const ExportResult& result)
{
    std::string after = result.target.empty() ? std::string("(TypUcto prázdné)") : result.target;
    if (result.target == "Navision") {
        after += ": dávka " + std::to_string(posting.cislo);
    } else {
        after += ":";
        for (std::size_t i = 0; i < result.files.size(); ++i) after += (i ? ", " : " ") + result.files[i];
    }
    const std::string before =
        exportedBefore(posting) ? "exportováno " + DisplayDateTime(posting.doucta) : std::string();
    AppendAudit(c, actor, AuditEntry{"export", posting.cislo, posting.soubor, before, after, "", ""});
}

// The file stem comes from the database and names files beside others: only "D" and a plain
// name, or the D and F files would land elsewhere or on top of each other.
void requireFileStem(const PostingRow& posting)
{
    const std::string& s = posting.soubor;
    bool plain = !s.empty() && s.find("..") == std::string::npos;
    for (char ch : s)
        if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) plain = false;
    if (!plain || s.front() != 'D')
        throw Refused("Zaúčtování " + std::to_string(posting.cislo) + " má v kexinfo.soubor „" + s
                      + "“, což není jméno exportního souboru (D a číslo zaúčtování); nic nebylo zapsáno.");
}

// Targets whose program reads the dBASE tables or the database, not the two text files.
bool readsTextFiles(const std::string& target) { return target != "Navision" && target != "Abra"; }

} // namespace

std::string PostingLockName(int cislo) { return "kex_posting_" + std::to_string(cislo); }

ExportResult PostingSession::exportPosting(const PostingRow& selected)
{
    if (m_state != AreaState::Idle)
        throw Refused("Export do účetnictví je možný jen mimo rozpracované zaúčtování; nejdříve je ukončete.");
    db::Connection& c = m_ws.connection();
    Prompter& prompter = m_ws.prompter();
    // A missing setting is reported and the value loaded before stays.
    LoadSettingKeys(c, prompter, m_session.settings, {"TypUcto"});
    const std::string target = m_session.settings.TypUcto;

    ExportLock lock(c);
    // A cancel of this posting is refused while the export runs, and the export does not start
    // while a cancel runs: the lock is held to the stamp, and the header is read under it.
    db::NamedLock postingLock(c, PostingLockName(selected.cislo));
    if (!postingLock.held())
        throw Refused("Zaúčtování " + std::to_string(selected.cislo)
                      + " právě ruší jiná pracovní stanice; export nelze provést.");
    // The header as it is now: another workstation may have exported or cancelled it meanwhile.
    db::Result now = c.query("select cislo, soubor, obdobi, zruseno, doucta from kexinfo where datum = "
                             + StampLiteral(selected.datum));
    if (now.empty()) throw Refused("Zaúčtování " + std::to_string(selected.cislo) + " již neexistuje.");
    PostingRow posting = selected;
    posting.cislo = static_cast<int>(now[0].asInt("cislo"));
    posting.soubor = now[0].text("soubor");
    posting.obdobi = now[0].text("obdobi");
    posting.zruseno = now[0].asDate("zruseno");
    posting.doucta = now[0].asDate("doucta");
    const std::string number = std::to_string(posting.cislo);
    if (posting.cancelled())
        throw Refused("Zaúčtování " + number + " je zrušeno (" + DisplayDateTime(posting.zruseno)
                      + "); zrušené zaúčtování nelze exportovat.");
    requireFileStem(posting);

    prompter.progress("Export do účetnictví", 0, 3);
    ExportFiles files =
        ExportFileNames(m_ws.programDir(), ProgramSetting(m_ws.programDir(), "cestyKEXC", "cestaUCTO"), posting.soubor);
    try {
        WriteExportFiles(c, posting.datum, files, readsTextFiles(target));
    } catch (...) {
        prompter.progress("Export do účetnictví", 3, 3);
        throw;
    }
    prompter.progress("Export do účetnictví", 3, 3);
    if (!files.skippedTexts.empty()) {
        std::string text = "Textové soubory exportu " + files.dFile.string() + " a " + files.fFile.string()
                           + " nebyly zapsány; " + target + " je nečte, export pokračuje.";
        for (const auto& why : files.skippedTexts) text += "\n" + why;
        prompter.message(text, Icon::Warning);
    }
    if (!files.cutValues.empty()) {
        std::string text = "Některé hodnoty se do tabulek dBASE nevešly a jsou v nich zkrácené nebo chybí:";
        for (const auto& v : files.cutValues) text += "\n" + v;
        prompter.message(text, Icon::Warning);
    }

    const std::string shown = DisplayDateTime(posting.datum);
    if (!prompter.ask("Exportovat soubory číslo " + number + " ze " + shown + " ?", Icon::Help, "Exportovat", "Zpět"))
        throw Refused("Zrušeno uživatelem.", true);
    if (exportedBefore(posting)
        && !prompter.askRepeat("Soubory číslo " + number + " ze " + shown + "\nbyly již exportovány "
                                   + DisplayDateTime(posting.doucta) + " !",
                               Icon::Warning, "Znovu export", "Zpět"))
        throw Refused("Zrušeno uživatelem.", true);

    ExportResult result;
    result.cislo = posting.cislo;
    result.target = target;
    if (files.textsWritten) result.files = {files.dFile.string(), files.fFile.string()};
    result.files.insert(result.files.end(), {files.denik.string(), files.saldo.string()});
    if (target == "Navision") {
        // The hand-over works in the shared working tables.
        acquireWorkingTables();
        try {
            static const std::pair<const char*, const char*> tables[] = {
                {"znakup", " (NAKUP)"}, {"zprodej", " (PRODEJ)"}, {"zvnitro", " (VNITRO)"}, {"zdoprava", " (DOPRAVA)"}};
            for (auto [table, suffix] : tables)
                if (c.query(std::string("select count(*) as pocet from ") + table)[0].asInt("pocet") > 0)
                    refuse(prompter, std::string("Nelze. Nebyla zpracována poslední dávka.") + suffix);
            // The stamp goes into the hand-over's last transaction with its zhistorie row: either
            // both are written or neither, and only while this workstation still holds its locks.
            result.stamp = Now();
            Navision(c, NavisionPosting{posting.cislo, posting.obdobi, posting.datum}, prompter,
                     [&](db::Connection& tx) {
                         stampExported(tx, posting, result.stamp);
                         recordExport(tx, m_ws.actor(), posting, result);
                         m_ws.confirmLocks({kExportLock, PostingLockName(posting.cislo), kWorkingTablesLock});
                     });
        } catch (const db::TransactionRejected&) {
            releaseWorkingTables();
            throw Conflict();
        } catch (...) {
            releaseWorkingTables();
            throw;
        }
        releaseWorkingTables();
        return result;
    } else if (IsConverterTarget(target)) {
        TargetPosting input{m_ws.programDir(), posting.cislo, posting.obdobi, files.dFile, files.fFile};
        ConverterPlan plan = PlanConverter(target, input);
        if (!plan.refusal.empty()) refuse(prompter, plan.refusal);
        result.commandLine = CommandLineText(plan.program, plan.arguments);
        prompter.progress("Převodní program " + plan.program, 0, 0);
        ProcessOptions options;
        options.workingDir = m_ws.programDir();
        // The converters are installed beside the program; one there wins over one on PATH.
        options.searchFirst = m_ws.programDir();
        options.stdoutToStderr = true;
        ProcessResult run = RunProcess(plan.program, plan.arguments, options);
        prompter.progress("Převodní program " + plan.program, 1, 1);
        if (!run.succeeded())
            throw std::runtime_error("Převodní program " + plan.program + " " + failureText(run) + "; zaúčtování "
                                     + number + " není označeno jako exportované.");
        result.exitStatus = run.exitCode;
    }

    result.stamp = Now();
    // The stamp and its row of the record of actions in one transaction, run again as a whole when
    // the server rejects it.
    m_ws.transaction(
        [&] {
            stampExported(c, posting, result.stamp);
            recordExport(c, m_ws.actor(), posting, result);
        },
        {kExportLock, PostingLockName(posting.cislo)});
    return result;
}

} // namespace kex
