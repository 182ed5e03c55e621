#pragma once
// The one connection of a workstation to the suite's database, over MariaDB Connector/C.
// SQL texts are UTF-8 inside the program and cp1250 on the wire; every statement sent is
// written to the statement log first.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "db/DbError.h"
#include "db/Result.h"

struct st_mysql;
struct st_mysql_stmt;

namespace kex::db {

class StatementLog;
class BulkRows;
class LockKeeper;

struct ConnectParams {
    std::string host = "localhost";
    std::string user = "root";
    std::string password;
    std::string database = "tervan";
    unsigned port = 3306;
    bool compress = false;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the connection (closing an open one first): TCP to host:port, compression as asked,
    // client code page cp1250, auto-commit on. False when the server cannot be reached or refuses;
    // lastError() tells why.
    bool connect(const ConnectParams& params);
    void close();
    bool isOpen() const { return m_mysql != nullptr; }
    const std::string& lastError() const { return m_lastError; }
    // Whether the last failed connect was refused by the server itself (a wrong user, password or
    // database), not a server that could not be reached at all.
    bool lastErrorFromServer() const { return m_lastErrorCode > 0 && m_lastErrorCode < 2000; }
    const ConnectParams& params() const { return m_params; }
    // The port the connection settings name; may differ from the port the open connection uses.
    void setPort(unsigned port) { m_params.port = port; }
    unsigned connectedPort() const { return m_connectedPort; }
    std::string serverVersion() const;

    void setStatementLog(StatementLog* log) { m_log = log; }
    StatementLog* statementLog() const { return m_log; }

    // Runs one statement; throws DbError when the server refuses it. Any result set is discarded.
    void execute(std::string_view sql);
    // Runs one statement and fetches its whole result set.
    Result query(std::string_view sql);
    // Runs a query and hands its rows on in slices of at most `sliceRows` as they arrive, so a
    // result of any size is never held whole (a posting's journal on export). A result without
    // rows still gives one empty slice, which names the columns. `each` must not use the connection.
    void queryInSlices(std::string_view sql, std::size_t sliceRows, const std::function<void(Result slice)>& each);
    // Inserts the gathered rows with one prepared statement and array binding, sent while the
    // program goes on: the server stores one batch while the rules compute the next. `logText` is
    // the same insert as statement text: what the statement log gets. Every later use of the
    // connection waits for the insert first, and a failed insert throws its DbError there (from
    // settle(), or from the statement that waited).
    void bulkInsertBehind(std::shared_ptr<const BulkRows> rows, std::string logText);
    // Waits for an insert still running behind; throws its DbError when it failed.
    void settle();
    // Rows the last execute() changed, as the server counts them (after settle(), for a bulk insert).
    unsigned long long affectedRows() const { return m_affected; }
    // The id the last insert gave (after settle(), for a bulk insert).
    unsigned long long lastInsertId() const;
    // Statements sent on this connection so far (a bulk insert counts once).
    unsigned long long statementsSent() const { return m_statementsSent; }
    // Whether a transaction is open (BEGIN sent, no COMMIT or ROLLBACK yet), as the server says.
    bool inTransaction() const;

    // The locks of kex_lock this connection holds (NamedLock.h); made at the first lock. Closing
    // the connection frees every lock still held.
    LockKeeper& locks();
    LockKeeper* locksIfAny() { return m_locks.get(); }

private:
    void requireOpen(std::string_view statement) const;
    void send(std::string_view sql);
    void sendBulk(const BulkRows& rows, std::string_view logText);
    void drainResults();
    [[noreturn]] void fail(std::string_view sql);
    st_mysql_stmt* prepared(const std::string& text);

    st_mysql* m_mysql = nullptr;
    ConnectParams m_params;
    unsigned m_connectedPort = 0;
    std::string m_lastError;
    unsigned m_lastErrorCode = 0; // the client library's number of the last connect failure
    StatementLog* m_log = nullptr;
    unsigned long long m_affected = 0;
    unsigned long long m_statementsSent = 0;
    std::map<std::string, st_mysql_stmt*> m_statements; // prepared once per connection
    // The insert running behind, its rows kept alive until it is done, and how it ended.
    std::thread m_behind;
    std::shared_ptr<const BulkRows> m_behindRows;
    std::string m_behindLog;
    std::exception_ptr m_behindError;
    std::unique_ptr<LockKeeper> m_locks;
};

} // namespace kex::db
