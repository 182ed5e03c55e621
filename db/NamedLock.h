#pragma once
// Locks that every workstation honours, whichever server of the suite's database it is connected
// to: the one server, or any node of a Galera cluster (where the server's own named locks are
// per node and a workstation on another node would never see them).
//
// A lock is a row of the table kex_lock, taken by one committed update that succeeds only while
// the row is free (its rows affected tell), kept alive by the holder's beat while it works (see
// LockKeeper.h) and freed at the end. A holder silent past the limit (a crashed workstation, a
// node that left the cluster) loses the lock to the next workstation that asks, within a minute.
// Beside the row the holder keeps the server's named lock of the same name, taken first: a second
// workstation on the same server is refused without touching the row, and when a holder crashes
// the server frees its named lock at once, so the next workstation on that server takes the row
// at once, as it always could.
#include <string>

namespace kex::db {

class Connection;

// Takes the lock, waiting at most `waitSeconds`; false when another workstation holds it. Held
// again by the same connection, it is only counted (as the server's named locks are).
bool TryNamedLock(Connection& connection, const std::string& name, int waitSeconds = 0);
// Frees the lock (its last use). A connection already gone lost it anyway; nothing is raised.
void ReleaseNamedLock(Connection& connection, const std::string& name) noexcept;
// Whether no workstation holds the lock, as far as the caller's server can tell.
bool NamedLockFree(Connection& connection, const std::string& name);
// Inside the caller's transaction: writes the lock's row once more, so that the transaction
// conflicts with any workstation that took the lock over meanwhile and only one of the two can
// commit. False when the row is no longer this connection's.
bool ConfirmNamedLock(Connection& connection, const std::string& name);

// On a node of a Galera cluster: makes the connection's reads and updates wait until the node has
// applied what the cluster committed before them (nothing on one server). Done once per
// connection; taking a lock does it too.
void PrepareClusterSession(Connection& connection);

// The table's definition, for the schema and for a database that does not have it yet.
const char* LockTableDefinition();

// A lock held for one scope: taken (or not) on construction, freed on destruction when held.
class NamedLock {
public:
    NamedLock(Connection& connection, std::string name, int waitSeconds = 0);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    bool held() const { return m_held; }

private:
    Connection& m_connection;
    std::string m_name;
    bool m_held;
};

} // namespace kex::db
