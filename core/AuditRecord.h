#pragma once
// The record of who did what: one row of kexaudit per action that changes the books (a commit,
// a cancel, an unmark, an export, a period closing, a settings value, the demo data), written in
// the action's own transaction, so there is never an action without its row or a row without
// its action.
//
// The rows form a chain: each holds the hash of the row before it and its own hash, SHA-256
// (the server's SHA2) over that previous hash and its own fields. A row changed, removed or
// moved afterwards no longer fits the chain, and `kexc verify` names the first row where it
// breaks. Whoever can rewrite the whole table can also compute the chain anew; the last hash,
// noted down outside the database, shows that.
//
// Writers are serialised by the one-row head table kexaudithead, which holds a copy of the last
// row: each append updates it first, in the action's transaction, so the row lock (or, on a
// Galera cluster, the certification of that row) makes a second writer wait or fail until the
// first has committed. The append is plain SQL that reads nothing into the program, so a
// transaction that is run again from its statements writes a correct row again.
#include <string>
#include <vector>

namespace kex::db {
class Connection;
}

namespace kex {

// Who acts: the suite's workstation number and the operating system's user and host.
struct AuditActor {
    std::string cisloPC;
    std::string user;
    std::string host;
};

// The actor of this process on the workstation `cisloPC`.
AuditActor CurrentActor(const std::string& cisloPC);

// The actions, as stored in kexaudit.akce, and their names in the window.
struct AuditAction {
    const char* code;  // commit, cancel, unmark, export, close-period, settings, demo-data
    const char* label; // "zaúčtování", "zrušení", …
};
const std::vector<AuditAction>& AuditActions();
// The window's name of an action code; the code itself for one it does not know.
std::string AuditActionLabel(const std::string& code);

// One row to append. Texts are cut to their columns (subject 255, before and after 4000
// characters) and a character the suite's code page cannot hold becomes "?", so an odd value never
// fails the action it records.
struct AuditEntry {
    std::string action;
    long long posting = 0; // the posting the action concerns; 0 for none
    std::string subject;
    std::string before;
    std::string after;
    // When set, an SQL expression read inside the transaction gives `before` instead: the value
    // that a statement after the append replaces, read under the transaction's locks.
    std::string beforeSql;
    // When set, an SQL condition: the row is written only when it holds at the moment of the
    // append (a settings value that really changes). The statements are then no-ops otherwise.
    std::string onlyIf;
};

// The statements that append `entry` to the record, for the caller's open transaction. Send them
// as the transaction's last statements before COMMIT (the head row is then held only for the
// moment of the commit and never waited for while it is held), or before the statement that
// changes what `beforeSql` reads.
std::vector<std::string> AuditStatements(const AuditActor& actor, const AuditEntry& entry);

// Sends AuditStatements on the connection, inside the caller's transaction. Throws Refused when
// the record has lost its head row, so that the action is rolled back rather than left unrecorded.
void AppendAudit(db::Connection& connection, const AuditActor& actor, const AuditEntry& entry);

// The same test before a script that carries AuditStatements: Refused when the head row is missing.
void RequireAuditHead(db::Connection& connection);
// The refusal of both, for a caller that sends AuditStatements itself and finds that the first
// changed no row (the caller rolls its transaction back first).
[[noreturn]] void RefuseWithoutAuditHead();

// The hash a row should carry, as an SQL expression over the columns of kexaudit (or of the head
// row): SHA-256 in lower-case hex of the UTF-8 text made of, for each of the fields previous hash,
// order number, time (YYYY-MM-DD HH:MM:SS), workstation, user, host, action, posting, subject,
// before and after, its length in characters, ":" and the field itself.
std::string AuditHashSql(const std::string& tableAlias = {});

// The record's tables as a new database gets them from sql/schema.sql.
std::vector<std::string> AuditTableStatements();

// Creates the record's tables and its head when an older database lacks them; the head notes when
// the record began and the last posting number then, from which on every posting must have its
// row. Safe when several workstations start at once. Does nothing (one query) when they exist; a
// head row removed from an existing record is not made anew (the actions then refuse, and verify
// names it).
void EnsureAuditRecord(db::Connection& connection);

} // namespace kex
