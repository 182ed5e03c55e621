/*
 * Runs one workstation's engine. start() reads the LogON settings, opens the yearly statement log
 * and prepares the database session that every other method then uses. Scripts and transactions
 * share one retry rule: a transaction the server rejects is rolled back and tried again up to
 * kTransactionAttempts times, then becomes Conflict. Any other database failure ends the program
 * through endAfterScriptFailure. Log problems reach the accountant only once per run.
 */
#include "engine/Workstation.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "core/Errors.h"
#include "db/NamedLock.h"
#include "db/Transaction.h"
#include "engine/PeriodClosing.h"
#include "engine/PostingSession.h"
#include "engine/SessionSetup.h"
#include "values/Values.h"
#include "platform/Host.h"

namespace kex {

const char* ProgramVersionText() { return KEX_VERSION_TEXT; }

Workstation::Workstation(Prompter& prompter, std::filesystem::path programDir)
    : m_prompter(prompter), m_dir(std::move(programDir))
{
}

Workstation::~Workstation() = default;

PostingSession& Workstation::posting()
{
    // Created on first use and owned here, so it is destroyed together with the workstation it
    // refers to.
    if (!m_posting) m_posting = std::make_unique<PostingSession>(*this);
    return *m_posting;
}

void Workstation::start()
{
    // Closes any connection a previous call opened, so start() can run again.
    m_connection.close();
    m_logon = ReadCheckedLogonSettings(file("../Tervan05.ini").lexically_normal().string());
    DateTime now = Now();
    // Statements are logged to one file per year in ../sqllog, named kex followed by the current
    // year.
    const std::string logPath = file("../sqllog/kex" + std::to_string(now.year) + ".log").lexically_normal().string();
    // A directory that cannot be created or a log that cannot be opened only brings a warning; the
    // program goes on without the statement log.
    if (!MakeDirectories(sqllogDir().lexically_normal().string()))
        warnLogFailure("Adresář protokolů " + sqllogDir().lexically_normal().string()
                       + " nelze vytvořit; program pracuje bez protokolu příkazů.");
    else if (!m_statementLog.open(logPath))
        warnLogFailure("Protokol příkazů " + logPath + " nelze otevřít (" + m_statementLog.error()
                       + "); program pracuje bez něj.");
    m_statementLog.onWriteFailure([this](const std::string& reason) {
        warnLogFailure("Do protokolu příkazů " + m_statementLog.path() + " nelze zapisovat (" + reason
                       + "); program pracuje dál bez něj.");
    });
    m_startTime = now;
    // Attached before SessionSetup, so statements sent while the session is set up can be logged.
    m_connection.setStatementLog(&m_statementLog);

    db::ConnectParams params;
    params.host = m_logon.ip;
    params.user = m_logon.user;
    params.password = m_logon.password;
    params.database = m_logon.database;
    params.compress = m_logon.compression;
    HistoryFacts facts{"Zaúčtování", "", m_logon.cisloPC, ProgramVersionText(), ProgramFileTime()};
    m_sessionPrepared = SessionSetup(m_connection, params, m_logon.sqlPort, m_logon.openPort, facts);
    m_actor = CurrentActor(m_logon.cisloPC);
    // The audit record is only ensured on an open connection; a failed connect is left for the
    // first statement to report.
    if (m_connection.isOpen()) EnsureAuditRecord(m_connection);
    MakeDirectories(dataDir().string());
}

namespace {

// Used where a failing rollback must not replace the error that is already being handled.
void rollBackQuietly(db::Connection& c) noexcept
{
    try {
        if (c.isOpen()) c.execute("ROLLBACK");
    } catch (...) {
        // A connection that is gone has had its transaction rolled back by the server.
    }
}

} // namespace

void Workstation::runScript(const db::Script& script, const std::vector<std::string>& locks)
{
    std::function<void()> confirm;
    if (!locks.empty()) confirm = [&] { confirmLocks(locks); };
    // On each pass a rejected transaction falls through to rollback and another try. Any other
    // script or database error ends the program, and anything else, such as Refused from
    // confirmLocks, is rolled back and rethrown. With kTransactionAttempts at 4, retries are
    // announced as attempts 2, 3 and 4 of 4, and a fourth rejection throws Conflict.
    for (int attempt = 1;; ++attempt) {
        try {
            script.run(m_connection, confirm);
            return;
        } catch (const db::ScriptError& e) {
            if (!db::RejectedTransaction(e.code())) endAfterScriptFailure(e);
        } catch (const db::DbError& e) {
            // The confirmation of the locks, just before the script's commit.
            if (!db::RejectedTransaction(e.code()))
                endAfterScriptFailure(db::ScriptError(e, static_cast<int>(script.statements().size()) - 1,
                                                      script.text() + "\n-- " + e.statement()));
        } catch (...) {
            rollBackQuietly(m_connection);
            throw;
        }
        rollBackQuietly(m_connection);
        if (attempt >= kTransactionAttempts) throw Conflict();
        noticeRetry(attempt + 1, kTransactionAttempts);
        db::PauseBeforeAttempt(attempt + 1);
    }
}

void Workstation::transaction(const std::function<void()>& body, const std::vector<std::string>& locks,
                              const std::function<void(std::string_view)>& statement)
{
    db::TransactionOptions options;
    options.attempts = kTransactionAttempts;
    options.statement = statement;
    options.onRetry = [this](int attempt, int attempts, const db::DbError&) { noticeRetry(attempt, attempts); };
    try {
        db::RunTransaction(
            m_connection,
            [&] {
                body();
                confirmLocks(locks);
            },
            options);
    } catch (const db::TransactionRejected&) {
        // A rejection that RunTransaction gives up on becomes the same Conflict that runScript
        // throws.
        throw Conflict();
    }
}

void Workstation::confirmLocks(const std::vector<std::string>& locks)
{
    // Stops at the first lock this workstation no longer holds.
    for (const std::string& name : locks)
        if (!db::ConfirmNamedLock(m_connection, name))
            throw Refused("Tato pracovní stanice se příliš dlouho neozvala a její zámek převzala jiná; nic nebylo "
                          "zapsáno, začněte znovu.");
}

void Workstation::noticeRetry(int attempt, int attempts)
{
    m_prompter.notice(RetryNotice(attempt, attempts));
}

void Workstation::failScript(const db::DbError& error, const std::vector<std::string>& statements)
{
    std::string text;
    // Each statement gets back its ";" and newline, and the index points at the last one, the one
    // that failed.
    for (const auto& s : statements) text += s + ";\n";
    endAfterScriptFailure(db::ScriptError(error, static_cast<int>(statements.size()) - 1, text));
}

void Workstation::endAfterScriptFailure(const db::ScriptError& e)
{
    try {
        m_connection.execute("ROLLBACK;");
    } catch (const db::DbError&) {
        // The connection may be gone; the server then rolls the transaction back itself.
    }
    // Rollback comes first, then the kex.err block, then the connection is closed before the
    // message, and ProgramEnd tells the front end to stop.
    appendErrorLog(e);
    m_connection.close();
    m_prompter.message("Nastala chyba SQL. Program bude ukončen.", Icon::Warning);
    throw ProgramEnd(std::string("A database script failed (statement ") + std::to_string(e.index()) + "): " + e.what());
}

void Workstation::warnLogFailure(const std::string& text)
{
    // Once one log failure has been shown, every later one stays silent.
    if (m_logWarned) return;
    m_logWarned = true;
    m_prompter.notice(text);
}

void Workstation::appendErrorLog(const db::ScriptError& error)
{
    DateTime now = Now();
    char stamp[40];
    // The workstation's short date and long time (Czech: d.M.yyyy H:mm:ss).
    std::snprintf(stamp, sizeof stamp, "%d.%d.%04d %d:%02d:%02d", now.day, now.month, now.year, now.hour, now.minute,
                  now.second);
    std::ostringstream block;
    block << std::string(37, '-') << '\n'
          << "KEX " << stamp << '\n'
          << "radek " << error.index() << '\n'
          << "chyba " << error.what() << '\n'
          << "--" << '\n'
          << error.scriptText() << '\n';
    {
        // Opened in binary append mode so the block's newlines are written as they are; the stream
        // closes at the end of this scope, before any fallback.
        std::ofstream out(errorLogPath(), std::ios::app | std::ios::binary);
        out << block.str();
        out.flush();
        // A stream that failed to open, write or flush falls through to standard error.
        if (out) return;
    }
    // The block is what support needs to mend the data; when kex.err cannot take it, standard
    // error does.
    std::cerr << block.str() << std::flush;
    warnLogFailure("Chybový protokol " + errorLogPath().lexically_normal().string()
                   + " nelze zapsat; záznam chyby je na standardním chybovém výstupu.");
}

std::string Workstation::connectionProblem() const
{
    if (m_connection.isOpen()) return {};
    const std::string ini = file("../Tervan05.ini").lexically_normal().string();
    const std::string where = "Databázový server " + m_logon.ip + ", port " + m_logon.sqlPort
                              + (m_logon.openPort.empty() ? "" : " (nebo " + m_logon.openPort + ")") + ", databáze "
                              + m_logon.database;
    const std::string reason = m_connection.lastError().empty() ? std::string("není nastaven") : m_connection.lastError();
    // Only a refusal reported by the server itself is worded "odmítl", with a hint about user,
    // password and database; anything else points at the address and port.
    if (m_connection.lastErrorFromServer())
        return where + " odmítl připojení: " + reason + ".\nZkontrolujte uživatele, heslo a databázi v nastavení "
               + ini + " (oddíl LogON).";
    return where + " není dostupný: " + reason + ".\nZkontrolujte, že server běží, a adresu a port v nastavení " + ini
           + " (oddíl LogON).";
}

std::string Workstation::closedPeriod()
{
    return PeriodClosing(*this).current().label();
}

long long Workstation::postingCount()
{
    db::Result r = m_connection.query("select count(*) as n from kexinfo");
    // An empty result counts as zero postings.
    return r.empty() ? 0 : r[0].asInt("n");
}

} // namespace kex
