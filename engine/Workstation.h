#pragma once
// The engine of one workstation: everything the menus and the command line can do, without
// any user interface. It owns the connection, the logs and the paths of the program directory,
// and talks to the accountant only through the Prompter.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "values/DateTime.h"
#include "core/AuditRecord.h"
#include "core/LogonSettings.h"
#include "core/Prompter.h"
#include "db/Connection.h"
#include "db/Script.h"
#include "db/StatementLog.h"

namespace kex {

class PostingSession;

// Version of the program as the suite records and shows it.
const char* ProgramVersionText();

class Workstation {
public:
    // `programDir` is the program's own directory: the suite's ini file is "../Tervan05.ini",
    // the logs go to "../sqllog", the local dBASE tables to "data", all relative to it.
    Workstation(Prompter& prompter, std::filesystem::path programDir);
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // Start-up without windows: creates ../sqllog, opens the statement log of the current year,
    // reads the connection settings, sets the session up (one history row), creates the record of
    // actions when an older database lacks it, and creates data/.
    // A server that cannot be reached is not reported here: the first statement fails instead.
    void start();

    Prompter& prompter() { return m_prompter; }
    // The posting area: sessions, commit, review, cancel, unmark.
    PostingSession& posting();
    db::Connection& connection() { return m_connection; }
    const LogonSettings& logon() const { return m_logon; }
    // Who this workstation's actions are recorded as: CisloPC, the user and the host.
    const AuditActor& actor() const { return m_actor; }
    bool sessionPrepared() const { return m_sessionPrepared; }
    // Empty when start() connected; otherwise one sentence for the accountant naming the server,
    // the port, the database and the settings file with the reason ("odmítl" only when the server
    // itself refused).
    std::string connectionProblem() const;
    const DateTime& startTime() const { return m_startTime; }

    std::filesystem::path programDir() const { return m_dir; }
    std::filesystem::path file(std::string_view relative) const { return m_dir / std::string(relative); }
    std::filesystem::path sqllogDir() const { return file("../sqllog"); }
    std::filesystem::path dataDir() const { return file("data"); }
    std::filesystem::path errorLogPath() const { return file("../sqllog/kex.err"); }
    std::filesystem::path statementLogPath() const { return m_statementLog.path(); }

    // Runs a "BEGIN;" … "commit;" script. When a statement fails: "ROLLBACK;", a block in
    // kex.err, the connection closed, "Nastala chyba SQL. Program bude ukončen." shown, and
    // ProgramEnd thrown: the front end must end the program. A script the server rejects as a
    // whole (a deadlock, two nodes of a cluster that changed the same rows) is rolled back and run
    // again a few times, each time told as a notice; still rejected, it is refused with Conflict
    // and the program goes on. `locks` (of db/NamedLock.h) are confirmed inside the script's
    // transaction: one another workstation has taken over refuses the script, nothing committed.
    void runScript(const db::Script& script, const std::vector<std::string>& locks = {});
    // `body` as one transaction, with the same runs again and the same Conflict as a script and
    // `locks` confirmed before its commit. `body` must read inside the transaction whatever it
    // decides on. `statement` sends its BEGIN and COMMIT when the caller logs them itself.
    void transaction(const std::function<void()>& body, const std::vector<std::string>& locks = {},
                     const std::function<void(std::string_view)>& statement = {});
    // Inside a transaction: confirms that this workstation still holds `locks` (see
    // db::ConfirmNamedLock); Refused when another workstation took one over.
    void confirmLocks(const std::vector<std::string>& locks);
    // How often a transaction is tried in all before Conflict.
    static constexpr int kTransactionAttempts = 4;
    // Tells the accountant that a rejected transaction runs again.
    void noticeRetry(int attempt, int attempts);
    // The same ending for a script run statement by statement (the commit): `statements` are
    // those sent since "BEGIN;", the last one being the one that failed.
    [[noreturn]] void failScript(const db::DbError& error, const std::vector<std::string>& statements);

    // The last closed accounting month as "MM/YYYY", read from the suite's definitions (a stored
    // value that is no such month is shown as stored).
    std::string closedPeriod();
    long long postingCount();

    // Appends the error block of a failed script to kex.err; when kex.err cannot be written the
    // block goes to standard error, so it is never lost.
    void appendErrorLog(const db::ScriptError& error);

private:
    [[noreturn]] void endAfterScriptFailure(const db::ScriptError& error);
    // Tells the accountant, once per run, that a log cannot be written.
    void warnLogFailure(const std::string& text);

    Prompter& m_prompter;
    std::filesystem::path m_dir;
    db::Connection m_connection;
    db::StatementLog m_statementLog;
    LogonSettings m_logon;
    AuditActor m_actor;
    bool m_sessionPrepared = false;
    bool m_logWarned = false;
    DateTime m_startTime;
    std::unique_ptr<PostingSession> m_posting;
};

} // namespace kex
