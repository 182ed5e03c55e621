#include "db/NamedLock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "db/Connection.h"
#include "db/LockKeeper.h"
#include "db/Transaction.h"
#include "values/Values.h"

namespace kex::db {
namespace {

// The server's named lock beside the row; one name space per database.
std::string serverLock(const std::string& name) { return "CONCAT(DATABASE(),'." + name + "')"; }

// The server a statement runs on. Nodes of one cluster differ in host name or port.
constexpr const char* kNode = "concat(@@hostname, ':', @@port)";

// Times are kept in UTC: nodes of a cluster may stand in different time zones.
std::string silentSince()
{
    const long long us = CurrentLockTiming().silence.count() * 1000;
    return "utc_timestamp(6) - interval " + std::to_string(us) + " microsecond";
}

// When a lock's row may be taken: it is free, its holder has been silent past the limit, or its
// holder was on this server (whose named lock then tells whether that holder is still alive).
std::string rowFree() { return "(holder = '' or beat < " + silentSince() + " or node = " + kNode + ")"; }

// Once per connection: on a node of a Galera cluster, reads and updates wait until the node has
// applied what the cluster committed before them, so a workstation sees the lock another one has
// just freed and the documents it has just posted.
void prepareSession(Connection& c, LockKeeper& keeper)
{
    if (keeper.cluster) return;
    try {
        Result r = c.query("select @@wsrep_on as w");
        keeper.cluster = !r.empty() && r[0].asInt("w") == 1;
    } catch (const DbError&) {
        keeper.cluster = false; // a server without the cluster's variables
    }
    if (*keeper.cluster) c.execute("set session wsrep_sync_wait = 3");
}

// One committed update that takes the row when it is free, its holder has been silent past the
// limit, or its holder was on this server (whose named lock the caller has just been given, so
// that holder is gone). The first use of a lock on a database makes its row (and the table).
bool takeRow(Connection& c, LockKeeper& keeper, const std::string& name)
{
    const std::string key = TextLiteral(name);
    const std::string take = "update kex_lock set holder = " + TextLiteral(keeper.token()) + ", node = " + kNode
                             + ", conn = connection_id(), taken = utc_timestamp(6), beat = utc_timestamp(6),"
                               " beats = beats + 1\n where name = "
                             + key + " and " + rowFree();
    for (int round = 0; round < 4; ++round) {
        try {
            c.execute(take);
            if (c.affectedRows() == 1) return true;
        } catch (const DbError& e) {
            if (e.code() == 1146) { // no such table yet
                c.execute(LockTableDefinition());
                continue;
            }
            // A node that took the same row at the same moment won; it holds the lock now.
            if (RejectedTransaction(e.code())) return false;
            throw;
        }
        if (c.query("select count(*) as n from kex_lock where name = " + key)[0].asInt("n") > 0) return false;
        try {
            c.execute("insert ignore into kex_lock (name) values (" + key + ")");
        } catch (const DbError& e) {
            if (!RejectedTransaction(e.code())) throw; // two nodes made the row at once: it is there
        }
    }
    return false;
}

} // namespace

void PrepareClusterSession(Connection& c) { prepareSession(c, c.locks()); }

const char* LockTableDefinition()
{
    return "CREATE TABLE IF NOT EXISTS kex_lock (\n"
           "  name   VARCHAR(64)     NOT NULL,\n"
           "  holder VARCHAR(100)    NOT NULL DEFAULT '',\n"
           "  node   VARCHAR(255)    NOT NULL DEFAULT '',\n"
           "  conn   BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
           "  taken  DATETIME(6)     NOT NULL DEFAULT '1900-01-01 00:00:00',\n"
           "  beat   DATETIME(6)     NOT NULL DEFAULT '1900-01-01 00:00:00',\n"
           "  beats  BIGINT UNSIGNED NOT NULL DEFAULT 0,\n"
           "  PRIMARY KEY (name)\n"
           ") ENGINE=InnoDB DEFAULT CHARSET=cp1250";
}

bool TryNamedLock(Connection& c, const std::string& name, int waitSeconds)
{
    LockKeeper& keeper = c.locks();
    if (keeper.count(name) > 0) {
        keeper.held(name);
        return true;
    }
    // The taking update must commit on its own.
    if (c.inTransaction()) throw DbError("The lock " + name + " cannot be taken inside a transaction.");
    prepareSession(c, keeper);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(0, waitSeconds));
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const long long serverWait = left <= 0 ? 0 : (left + 999) / 1000;
        Result r = c.query("select GET_LOCK(" + serverLock(name) + ", " + std::to_string(serverWait) + ") as l");
        if (r.empty() || r[0].isNull("l") || r[0].asInt("l") != 1) return false; // held on this server
        bool taken = false;
        try {
            taken = takeRow(c, keeper, name);
        } catch (...) {
            c.execute("do RELEASE_LOCK(" + serverLock(name) + ")");
            throw;
        }
        if (taken) {
            keeper.held(name);
            return true;
        }
        // Held by a workstation on another node of the cluster.
        c.execute("do RELEASE_LOCK(" + serverLock(name) + ")");
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(
            std::min(std::chrono::milliseconds(250),
                     std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())));
    }
}

void ReleaseNamedLock(Connection& c, const std::string& name) noexcept
{
    LockKeeper* keeper = c.locksIfAny();
    const int uses = keeper ? keeper->count(name) : 0;
    if (uses > 1) {
        keeper->released(name);
        return;
    }
    if (uses == 1) {
        const std::string sql = "update kex_lock set holder = '', conn = 0 where name = " + TextLiteral(name)
                                + " and holder = " + TextLiteral(keeper->token());
        bool freed = false;
        // Inside a transaction the update would wait for its end; without a connection it cannot
        // be sent. The beat's own connection frees the row then.
        if (c.isOpen() && !c.inTransaction()) {
            for (int attempt = 0; attempt < 3 && !freed; ++attempt) {
                try {
                    c.execute(sql);
                    freed = true;
                } catch (const DbError& e) {
                    if (!RejectedTransaction(e.code())) break;
                }
            }
        }
        if (!freed) keeper->executeOwn(sql);
    }
    try {
        if (c.isOpen()) c.execute("do RELEASE_LOCK(" + serverLock(name) + ")");
    } catch (const std::exception&) {
    }
    if (uses == 1) keeper->released(name);
}

bool NamedLockFree(Connection& c, const std::string& name)
{
    prepareSession(c, c.locks());
    try {
        Result r = c.query("select " + rowFree() + " as free from kex_lock where name = " + TextLiteral(name));
        if (!r.empty() && r[0].asInt("free") != 1) return false;
    } catch (const DbError& e) {
        if (e.code() != 1146) throw; // a database where no lock was ever taken
    }
    // Free by its row; the server's named lock tells whether a holder on this server is alive.
    Result r = c.query("select IS_FREE_LOCK(" + serverLock(name) + ") as f");
    return !r.empty() && r[0].asInt("f") == 1;
}

bool ConfirmNamedLock(Connection& c, const std::string& name)
{
    LockKeeper* keeper = c.locksIfAny();
    if (!keeper || keeper->count(name) == 0) return false;
    c.execute("update kex_lock set beat = utc_timestamp(6), beats = beats + 1 where name = " + TextLiteral(name)
              + " and holder = " + TextLiteral(keeper->token()));
    return c.affectedRows() == 1;
}

NamedLock::NamedLock(Connection& connection, std::string name, int waitSeconds)
    : m_connection(connection), m_name(std::move(name)), m_held(TryNamedLock(m_connection, m_name, waitSeconds))
{
}

NamedLock::~NamedLock()
{
    if (m_held) ReleaseNamedLock(m_connection, m_name);
}

} // namespace kex::db
