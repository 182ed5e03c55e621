#pragma once
// A dBASE table edited in place, as the suite's other programs expect their local tables to be
// kept: the file is never re-created, so its header (code page, field widths, everything another
// program may rely on) stays as it is; records are updated, appended or marked deleted, and
// deleted records are hidden. The table is held exclusively for as long as the editor lives.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/DbfTable.h"

namespace kex {

// Why a table could not be opened for editing.
class DbfOpenError : public std::runtime_error {
public:
    enum class Reason { Missing, Locked, Unreadable };
    DbfOpenError(Reason reason, const std::string& message) : std::runtime_error(message), m_reason(reason) {}
    Reason reason() const { return m_reason; }

private:
    Reason m_reason;
};

// Whether a value (UTF-8 text, numbers with "." as decimal point, dates as YYYYMMDD) fits a
// field; an empty value always fits.
enum class DbfFit { Fits, NotANumber, TooLong, NotEncodable, NotADate };
DbfFit CheckDbfValue(const DbfField& field, const std::string& value);

class DbfEditor {
public:
    struct Record {
        int number = 0; // position in the file, kept while the editor lives
        DbfRow values;  // UTF-8, trimmed as ReadDbf gives them
    };

    // Opens the table for reading and writing and takes an exclusive lock on it. Throws
    // DbfOpenError: Missing, Locked (another editor or program holds it), Unreadable.
    explicit DbfEditor(const std::string& path);
    ~DbfEditor();
    DbfEditor(const DbfEditor&) = delete;
    DbfEditor& operator=(const DbfEditor&) = delete;

    const std::string& path() const { return m_path; }
    const std::vector<DbfField>& fields() const { return m_fields; }
    // The records not marked deleted, in file order.
    std::vector<Record> records() const;

    // Each change is on disk when the call returns. Values are checked first; a value that does
    // not fit its field throws std::invalid_argument and nothing is written.
    void update(int number, const DbfRow& values);
    int append(const DbfRow& values);
    void markDeleted(int number);

private:
    void write(int number, const DbfRow& values);
    void flush();

    std::string m_path;
    int m_lockFd = -1;
    void* m_handle = nullptr;
    std::vector<DbfField> m_fields;
};

} // namespace kex
