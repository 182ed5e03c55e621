/*
 * Wraps one MySQL client connection. Statements go out converted from UTF-8 to cp1250 and results
 * come back converted to UTF-8, and a value that does not convert is reported by table, row and
 * column. Ordinary statements pass through send, which first settles any bulk insert still running
 * on a background thread, then logs and counts the statement, and throws DbError on failure. Bulk
 * inserts use cached prepared statements with column-wise array binding. Named locks live on a
 * LockKeeper made on first use; close releases them, the statements and the handle.
 */
#include "db/Connection.h"

#include <mysql.h>

#include <cstdio>
#include <optional>
#include <vector>

#include "db/BulkInsert.h"
#include "db/LockKeeper.h"
#include "db/NamedLock.h"
#include "db/StatementLog.h"
#include "platform/Cp1250.h"

namespace kex::db {
namespace {

// BIT and YEAR count as integers, DECIMAL as float, ENUM, SET and every BLOB as text, and any
// unlisted type as Other.
ColumnKind kindOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_BIT:
        return ColumnKind::Integer;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return ColumnKind::Float;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return ColumnKind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return ColumnKind::DateTime;
    case MYSQL_TYPE_TIME:
        return ColumnKind::Time;
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
        return ColumnKind::Text;
    default:
        return ColumnKind::Other;
    }
}

// Where a value that is no cp1250 text stands: its table, its row (by the table's id, else by
// the first column of that table that reads) and its column, with the offending byte.
std::string badValueMessage(const MYSQL_FIELD* fields, unsigned n, MYSQL_ROW row, const unsigned long* lengths,
                            unsigned bad, std::size_t rowIndex)
{
    // Yields a column's value as UTF-8, or nothing when it is NULL or does not convert itself, so
    // the message never carries a broken value.
    auto readable = [&](unsigned i) -> std::optional<std::string> {
        if (!row[i]) return std::nullopt;
        try {
            return Cp1250ToUtf8(std::string_view(row[i], lengths[i]));
        } catch (const EncodingError&) {
            return std::nullopt;
        }
    };
    // Prefers the table the column came from over its alias, falling back to the alias when the
    // original name is empty.
    const std::string_view table = fields[bad].org_table && *fields[bad].org_table ? fields[bad].org_table
                                                                                  : fields[bad].table;
    std::string where;
    // Pass 0 looks only for a column named id in the same table; pass 1 takes the first readable
    // other column of that table. For a row whose id is 17 the message reads "řádek id = 17".
    for (int pass = 0; pass < 2 && where.empty(); ++pass) {
        for (unsigned i = 0; i < n && where.empty(); ++i) {
            if (i == bad || std::string_view(fields[i].table) != fields[bad].table) continue;
            if (pass == 0 && std::string_view(fields[i].name) != "id") continue;
            if (auto v = readable(i)) where = std::string(fields[i].name) + " = " + *v;
        }
    }
    // With no readable column, the row is named by its 1-based position in the result, so rowIndex
    // 0 reads as number 1.
    if (where.empty()) where = "č. " + std::to_string(rowIndex + 1) + " výsledku";
    unsigned char byte = 0;
    std::string_view value(row[bad], lengths[bad]);
    // The five bytes cp1250 leaves undefined.
    for (unsigned char c : value)
        if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98) {
            byte = c;
            break;
        }
    char hex[8] = "";
    // The byte is named only when one of the five is found; otherwise hex stays empty and the
    // message leaves it out.
    if (byte) std::snprintf(hex, sizeof hex, " 0x%02X", byte);
    return "Tabulka " + std::string(table) + ", řádek " + where + ", sloupec " + fields[bad].name + ": hodnota obsahuje bajt"
           + hex + ", který není znakem kódování cp1250; opravte ji v evidenci.";
}

} // namespace

Connection::Connection() = default;

Connection::~Connection() { close(); }

bool Connection::connect(const ConnectParams& params)
{
    // Closing first lets connect be called again on an open object; the parameters are kept for
    // the lock keeper.
    close();
    m_params = params;
    m_lastError.clear();
    m_lastErrorCode = 0;
    MYSQL* my = mysql_init(nullptr);
    if (!my) {
        m_lastError = "Out of memory for the database connection.";
        return false;
    }
    // Always TCP, also for "localhost": the suite's settings name a host and a port, never a socket.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_optionsv(my, MYSQL_OPT_PROTOCOL, &protocol);
    if (params.compress) mysql_optionsv(my, MYSQL_OPT_COMPRESS, nullptr);
    // The session character set is cp1250, matching the conversion applied to every statement and
    // result.
    mysql_optionsv(my, MYSQL_SET_CHARSET_NAME, "cp1250");
    unsigned timeout = 10;
    mysql_optionsv(my, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    // The host, credentials and database are converted too; an empty database connects without
    // selecting one.
    std::string host = Utf8ToCp1250(params.host);
    std::string user = Utf8ToCp1250(params.user);
    std::string password = Utf8ToCp1250(params.password);
    std::string database = Utf8ToCp1250(params.database);
    // CLIENT_MULTI_RESULTS lets a CALL return several results, which execute and query then drain.
    if (!mysql_real_connect(my, host.c_str(), user.c_str(), password.c_str(),
                            database.empty() ? nullptr : database.c_str(), params.port, nullptr,
                            CLIENT_MULTI_RESULTS)) {
        m_lastError = Cp1250ToUtf8(mysql_error(my));
        m_lastErrorCode = mysql_errno(my);
        mysql_close(my);
        return false;
    }
    // With autocommit on, each statement commits on its own unless a transaction is started.
    mysql_autocommit(my, 1);
    m_mysql = my;
    m_connectedPort = params.port;
    return true;
}

void Connection::close()
{
    // An insert still running ends first; its failure no longer matters to a closed connection.
    try {
        // Exceptions are swallowed so that close can run from the destructor.
        settle();
    } catch (const std::exception&) {
    }
    // Locks still held are freed with the connection, as the server frees its named locks.
    if (m_locks) {
        // Each name is released again while its count stays above zero, before the statements and
        // the handle are closed.
        for (const std::string& name : m_locks->names())
            while (m_locks->count(name) > 0) ReleaseNamedLock(*this, name);
        m_locks.reset();
    }
    for (auto& [text, stmt] : m_statements) mysql_stmt_close(stmt);
    m_statements.clear();
    if (m_mysql) {
        mysql_close(m_mysql);
        // The note stays for requireOpen, which reports it for every statement sent afterwards.
        m_lastError = "the connection was closed";
    }
    m_mysql = nullptr;
    m_connectedPort = 0;
}

// Read from the status the last server reply carried; false when closed.
bool Connection::inTransaction() const { return m_mysql && (m_mysql->server_status & SERVER_STATUS_IN_TRANS) != 0; }

LockKeeper& Connection::locks()
{
    // Made on first use, on the port the connection actually reached, and without compression.
    if (!m_locks) {
        ConnectParams params = m_params;
        if (m_connectedPort) params.port = m_connectedPort;
        params.compress = false;
        m_locks = std::make_unique<LockKeeper>(params);
    }
    return *m_locks;
}

std::string Connection::serverVersion() const { return m_mysql ? mysql_get_server_info(m_mysql) : ""; }

unsigned long long Connection::lastInsertId() const { return m_mysql ? mysql_insert_id(m_mysql) : 0; }

void Connection::fail(std::string_view sql)
{
    // The code and message are read before anything else touches the handle; DbError gets the
    // statement in UTF-8, as the program wrote it.
    unsigned code = mysql_errno(m_mysql);
    std::string message = Cp1250ToUtf8(mysql_error(m_mysql));
    throw DbError(message, code, std::string(sql));
}

void Connection::requireOpen(std::string_view statement) const
{
    // The message carries the failed connect's error, or close's note, when there is one.
    if (!m_mysql)
        throw DbError(m_lastError.empty() ? "Not connected to the database."
                                          : "Not connected to the database: " + m_lastError,
                      0, std::string(statement));
}

void Connection::send(std::string_view sql)
{
    // Settling first rethrows a failed background insert before this statement goes out, and keeps
    // two threads from using the handle at once.
    settle();
    requireOpen(sql);
    if (m_log) m_log->write(sql);
    ++m_statementsSent;
    std::string wire = Utf8ToCp1250(sql);
    if (mysql_real_query(m_mysql, wire.data(), wire.size()) != 0) fail(sql);
}

void Connection::execute(std::string_view sql)
{
    send(sql);
    // m_affected ends as the count of the last result without rows; results with rows are freed
    // unread.
    m_affected = 0;
    // Drain every result the statement produced (a CALL gives more than one).
    do {
        MYSQL_RES* res = mysql_store_result(m_mysql);
        if (res) {
            mysql_free_result(res);
        } else if (mysql_field_count(m_mysql) != 0) {
            fail(sql);
        } else {
            m_affected = mysql_affected_rows(m_mysql);
        }
        // mysql_next_result gives 0 when another result follows, -1 at the end and a positive
        // value on error.
        int next = mysql_next_result(m_mysql);
        if (next > 0) fail(sql);
        if (next != 0) break;
    } while (true);
}

MYSQL_STMT* Connection::prepared(const std::string& text)
{
    // Statements are cached by their cp1250 text for the life of the connection; close frees them.
    auto found = m_statements.find(text);
    if (found != m_statements.end()) return found->second;
    MYSQL_STMT* stmt = mysql_stmt_init(m_mysql);
    if (!stmt) fail(text);
    // A statement that fails to prepare is closed and not cached, so a later call prepares it
    // again.
    if (mysql_stmt_prepare(stmt, text.data(), text.size()) != 0) {
        DbError error(Cp1250ToUtf8(mysql_stmt_error(stmt)), mysql_stmt_errno(stmt), text);
        mysql_stmt_close(stmt);
        throw error;
    }
    m_statements.emplace(text, stmt);
    return stmt;
}

void Connection::bulkInsertBehind(std::shared_ptr<const BulkRows> rows, std::string logText)
{
    // Only one insert runs behind at a time: the previous one is joined, and its error thrown,
    // first. An empty batch sends nothing and is not logged.
    settle();
    if (rows->empty()) return;
    requireOpen(logText);
    // Logged and counted here, in the order the program sends its statements.
    if (m_log) m_log->write(logText);
    ++m_statementsSent;
    // Kept in members and shared with the caller, so the rows outlive this call while the thread
    // reads them.
    m_behindRows = std::move(rows);
    m_behindLog = std::move(logText);
    // The thread uses the handle until settle joins it. Its exception is stored and rethrown by
    // settle rather than ending the program.
    m_behind = std::thread([this] {
        try {
            sendBulk(*m_behindRows, m_behindLog);
        } catch (...) {
            m_behindError = std::current_exception();
        }
    });
}

void Connection::settle()
{
    if (!m_behind.joinable()) return;
    m_behind.join();
    m_behindRows.reset();
    m_behindLog.clear();
    // The error is cleared before rethrowing, so a following settle does not throw it again.
    if (m_behindError) {
        std::exception_ptr error = m_behindError;
        m_behindError = nullptr;
        std::rethrow_exception(error);
    }
}

void Connection::sendBulk(const BulkRows& rows, std::string_view logText)
{
    // Repeated batches with the same table and columns produce the same text, so they reuse one
    // cached statement.
    MYSQL_STMT* stmt = prepared(Utf8ToCp1250(rows.preparedText()));

    const std::size_t n = rows.rows(), width = rows.columns().size();
    std::vector<MYSQL_BIND> binds(width);
    // Column-wise binding: each parameter's buffer is an array of n values (pointers for texts).
    std::vector<std::vector<char*>> textPointers(width);
    std::vector<std::vector<unsigned long>> textLengths(width);
    std::vector<std::vector<MYSQL_TIME>> dates(width);
    std::vector<std::vector<MYSQL_TIME*>> datePointers(width);
    for (std::size_t c = 0; c < width; ++c) {
        const auto& values = rows.m_values[c];
        MYSQL_BIND& b = binds[c];
        switch (rows.columns()[c].type) {
        case BulkType::Text:
            textPointers[c].reserve(n);
            textLengths[c].reserve(n);
            for (const auto& t : values.texts) {
                textPointers[c].push_back(const_cast<char*>(t.data()));
                textLengths[c].push_back(t.size());
            }
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = textPointers[c].data();
            b.length = textLengths[c].data();
            break;
        case BulkType::Double:
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            // Numbers and integers bind their own stored vectors directly, n values each.
            b.buffer = const_cast<double*>(values.numbers.data());
            break;
        case BulkType::Integer:
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = const_cast<long long*>(values.integers.data());
            break;
        case BulkType::Date:
            // Each stored date becomes a MYSQL_TIME with a zero time part.
            dates[c].resize(n);
            for (std::size_t r = 0; r < n; ++r) {
                MYSQL_TIME& t = dates[c][r];
                t.year = static_cast<unsigned>(values.dates[r].year);
                t.month = static_cast<unsigned>(values.dates[r].month);
                t.day = static_cast<unsigned>(values.dates[r].day);
                t.time_type = MYSQL_TIMESTAMP_DATE;
            }
            // The connector takes dates, like texts, as an array of pointers.
            for (auto& t : dates[c]) datePointers[c].push_back(&t);
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = datePointers[c].data();
            break;
        }
    }
    // The array size makes the connector read n values from each buffer: with 3 rows and 2
    // columns, one execute inserts 3 rows.
    unsigned int arraySize = static_cast<unsigned int>(n);
    auto failStatement = [&] {
        throw DbError(Cp1250ToUtf8(mysql_stmt_error(stmt)), mysql_stmt_errno(stmt), std::string(logText));
    };
    if (mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &arraySize) != 0) failStatement();
    if (mysql_stmt_bind_param(stmt, binds.data()) != 0) failStatement();
    if (mysql_stmt_execute(stmt) != 0) failStatement();
    // Written from the background thread for a bulk insert, so it is meaningful only after settle.
    m_affected = mysql_stmt_affected_rows(stmt);
}

namespace {

std::vector<Column> columnsOf(MYSQL_FIELD* fields, unsigned n)
{
    std::vector<Column> columns;
    columns.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        Column c;
        // The name is converted to UTF-8; length is the width the connector reports for the
        // column.
        c.name = Cp1250ToUtf8(fields[i].name);
        c.kind = kindOf(fields[i]);
        c.length = fields[i].length;
        columns.push_back(std::move(c));
    }
    return columns;
}

// Appends one fetched row in UTF-8; the message of a value no cp1250 character has, or "".
std::string appendRow(ResultData& data, MYSQL_FIELD* fields, unsigned n, MYSQL_ROW r, unsigned long* lengths,
                      std::size_t rowNumber)
{
    for (unsigned i = 0; i < n; ++i) {
        // A NULL is appended as no value, keeping the row's width.
        if (!r[i]) {
            data.append(std::nullopt);
            continue;
        }
        const std::string_view raw(r[i], lengths[i]);
        try {
            data.append(Cp1250ToUtf8(raw));
        } catch (const EncodingError&) {
            // The row may be left partly appended; both callers throw and discard the data when a
            // message comes back.
            return badValueMessage(fields, n, r, lengths, i, rowNumber);
        }
    }
    return {};
}

} // namespace

void Connection::drainResults()
{
    // A CALL also returns a status result; drain it so the connection stays usable.
    while (mysql_next_result(m_mysql) == 0) {
        if (MYSQL_RES* more = mysql_store_result(m_mysql)) mysql_free_result(more);
    }
}

Result Connection::query(std::string_view sql)
{
    send(sql);
    MYSQL_RES* res = mysql_store_result(m_mysql);
    // With no result set it is either an error (the statement has columns) or a statement without
    // rows, whose affected count is kept and whose further results are skipped.
    if (!res) {
        if (mysql_field_count(m_mysql) != 0) fail(sql);
        m_affected = mysql_affected_rows(m_mysql);
        while (mysql_next_result(m_mysql) == 0) {
        }
        return Result();
    }
    unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    auto data = std::make_shared<ResultData>();
    data->columns = columnsOf(fields, n);
    // The row count is known here because mysql_store_result has already read the whole result.
    data->reserve(mysql_num_rows(res), 0);
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
        // The index passed is the count of rows so far, so the first row is index 0.
        const std::string bad = appendRow(*data, fields, n, r, mysql_fetch_lengths(res), data->rowCount());
        if (!bad.empty()) {
            // The result is freed and later results drained before throwing, so the connection
            // stays usable after BadDataError.
            mysql_free_result(res);
            drainResults();
            throw BadDataError(bad, 0, std::string(sql));
        }
    }
    mysql_free_result(res);
    drainResults();
    return Result(std::shared_ptr<const ResultData>(std::move(data)));
}

void Connection::queryInSlices(std::string_view sql, std::size_t sliceRows, const std::function<void(Result slice)>& each)
{
    send(sql);
    // Rows come from the server as they are read; freeing the result reads what is left.
    MYSQL_RES* res = mysql_use_result(m_mysql);
    if (!res) {
        if (mysql_field_count(m_mysql) != 0) fail(sql);
        drainResults();
        return;
    }
    // Freeing on scope exit also covers an exception from each or from a bad value, draining the
    // rest so the connection stays usable.
    struct Free {
        Connection& c;
        MYSQL_RES* res;
        ~Free()
        {
            mysql_free_result(res);
            c.drainResults();
        }
    } free{*this, res};
    const unsigned n = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    const std::vector<Column> columns = columnsOf(fields, n);
    std::size_t rows = 0;
    bool handedOn = false;
    auto slice = std::make_shared<ResultData>();
    slice->columns = columns;
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
        const std::string bad = appendRow(*slice, fields, n, r, mysql_fetch_lengths(res), rows);
        if (!bad.empty()) throw BadDataError(bad, 0, std::string(sql));
        ++rows;
        // With sliceRows 1000 and 2500 rows, each gets slices of 1000, 1000 and 500 rows.
        if (slice->rowCount() >= sliceRows) {
            each(Result(std::shared_ptr<const ResultData>(std::move(slice))));
            handedOn = true;
            slice = std::make_shared<ResultData>();
            slice->columns = columns;
        }
    }
    // A fetch that ended on an error, not at the end of the rows.
    if (mysql_errno(m_mysql) != 0) fail(sql);
    // The last partial slice goes out. An empty result still gives one empty slice so each sees
    // the columns, but an empty remainder after full slices is not sent.
    if (slice->rowCount() > 0 || !handedOn) each(Result(std::shared_ptr<const ResultData>(std::move(slice))));
}

} // namespace kex::db
