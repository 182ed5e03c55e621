/*
 * Edits an existing dBASE table through shapelib while an exclusive flock, held on a descriptor of
 * its own, keeps other editors out. update, append and markDeleted each address a record by its
 * file position and check the number or the row first. Each then writes through shapelib and ends
 * in flush, which rewrites the header so that the record count on disk matches.
 */
#include "platform/DbfEditor.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/Cp1250.h"
#include "platform/DbfShapelib.h"

namespace kex {

namespace {

DBFHandle handleOf(void* h) { return static_cast<DBFHandle>(h); }

// The whole text must read as a double with std::from_chars, so a leading blank or '+' fails;
// `integer` also refuses any '.', 'e' or 'E', so "12" passes but "12.0" does not.
bool isNumber(const std::string& v, bool integer)
{
    double d = 0;
    const char* end = v.data() + v.size();
    auto [p, ec] = std::from_chars(v.data(), end, d);
    if (ec != std::errc() || p != end) return false;
    return !integer || v.find_first_of(".eE") == std::string::npos;
}

// Eight digits as YYYYMMDD; the month (01..12) and the day (01..31) are each checked on their own,
// and the year not at all.
bool isDate(const std::string& v)
{
    if (v.size() != 8 || v.find_first_not_of("0123456789") != std::string::npos) return false;
    int month = std::stoi(v.substr(4, 2)), day = std::stoi(v.substr(6, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// The text a numeric field holds: right-aligned in its width, as dBASE writes numbers.
std::string numberCell(const DbfField& f, const std::string& v)
{
    // E.g. width 6 and "12.5" give "  12.5"; an empty value gives all blanks, and a longer one
    // comes back unpadded.
    return std::string(static_cast<std::size_t>(std::max(0, f.width - static_cast<int>(v.size()))), ' ') + v;
}

} // namespace

DbfFit CheckDbfValue(const DbfField& field, const std::string& value)
{
    if (value.empty()) return DbfFit::Fits;
    switch (field.type) {
    case DbfType::Text: {
        std::string bytes;
        try {
            bytes = Utf8ToCp1250(value);
        } catch (const EncodingError&) {
            return DbfFit::NotEncodable;
        }
        // The width counts cp1250 bytes, one per character after conversion.
        return static_cast<int>(bytes.size()) > field.width ? DbfFit::TooLong : DbfFit::Fits;
    }
    case DbfType::Integer:
    case DbfType::Float: {
        // A field without decimals takes only integers, whatever its type. With width 8 and 2
        // decimals, "123.456" is TooLong for its third decimal and "123456.78" for its nine
        // characters, point included.
        if (!isNumber(value, field.decimals == 0)) return DbfFit::NotANumber;
        if (field.decimals > 0) {
            std::size_t dot = value.find('.');
            if (dot != std::string::npos && static_cast<int>(value.size() - dot - 1) > field.decimals)
                return DbfFit::TooLong;
        }
        return static_cast<int>(value.size()) > field.width ? DbfFit::TooLong : DbfFit::Fits;
    }
    case DbfType::Date: return isDate(value) ? DbfFit::Fits : DbfFit::NotADate;
    }
    return DbfFit::Fits;
}

DbfEditor::DbfEditor(const std::string& path) : m_path(path)
{
    // This descriptor only holds the lock; shapelib opens the file again below. Opening it
    // read-write reports a read-only table here.
    m_lockFd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (m_lockFd < 0) {
        if (errno == ENOENT)
            throw DbfOpenError(DbfOpenError::Reason::Missing, "The dBASE table " + path + " is missing.");
        if (errno == EACCES || errno == EROFS || errno == ETXTBSY)
            throw DbfOpenError(DbfOpenError::Reason::Unreadable, "The dBASE table " + path + " cannot be written.");
        throw DbfOpenError(DbfOpenError::Reason::Unreadable, "The dBASE table " + path + " cannot be opened.");
    }
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lockFd);
        throw DbfOpenError(DbfOpenError::Reason::Locked, "The dBASE table " + path + " is held by another program.");
    }
    // Each failure after the open closes the lock descriptor itself, since no destructor runs for
    // a constructor that throws.
    m_handle = DBFOpen(path.c_str(), "rb+");
    if (!m_handle) {
        ::close(m_lockFd);
        throw DbfOpenError(DbfOpenError::Reason::Unreadable, "The dBASE table " + path + " cannot be read.");
    }
    m_fields = dbf::FieldsOf(handleOf(m_handle));
}

DbfEditor::~DbfEditor()
{
    // shapelib is closed before the lock descriptor, so the lock lasts until shapelib's last
    // write.
    DBFClose(handleOf(m_handle));
    ::close(m_lockFd); // releases the lock
}

std::vector<DbfEditor::Record> DbfEditor::records() const
{
    std::vector<Record> out;
    DBFHandle h = handleOf(m_handle);
    const int count = DBFGetRecordCount(h);
    for (int r = 0; r < count; ++r) {
        // Deleted records are skipped, but r stays the file position, which is what update and
        // markDeleted take.
        if (DBFIsRecordDeleted(h, r)) continue;
        Record rec{r, {}};
        for (int i = 0; i < static_cast<int>(m_fields.size()); ++i) rec.values.push_back(dbf::CellOf(h, r, i));
        out.push_back(std::move(rec));
    }
    return out;
}

void DbfEditor::write(int number, const DbfRow& values)
{
    // Every value is checked before the first cell is written, so a refused row writes nothing.
    if (values.size() != m_fields.size()) throw std::invalid_argument("A record of " + m_path + " needs every field.");
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (CheckDbfValue(m_fields[i], values[i]) != DbfFit::Fits)
            throw std::invalid_argument("The value \"" + values[i] + "\" does not fit the field " + m_fields[i].name
                                        + ".");
    DBFHandle h = handleOf(m_handle);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const DbfField& f = m_fields[i];
        const int field = static_cast<int>(i);
        const std::string& v = values[i];
        int ok = 1;
        if (f.type == DbfType::Text) {
            // An empty text becomes shapelib's NULL, which CellOf reads back as an empty string.
            ok = v.empty() ? DBFWriteNULLAttribute(h, number, field)
                           : DBFWriteStringAttribute(h, number, field, Utf8ToCp1250(v).c_str());
        } else if (f.type == DbfType::Date) {
            std::string cell = v.empty() ? std::string(8, ' ') : v;
            ok = DBFWriteAttributeDirectly(h, number, field, cell.data());
        } else {
            // Numbers keep their text as typed (already checked to fit), right-aligned; an empty
            // number is blanks, which every dBASE reader takes as no value.
            std::string cell = numberCell(f, v);
            ok = DBFWriteAttributeDirectly(h, number, field, cell.data());
        }
        if (!ok)
            throw std::runtime_error("The dBASE table " + m_path + " could not take record " + std::to_string(number)
                                     + ".");
    }
    flush();
}

void DbfEditor::update(int number, const DbfRow& values)
{
    if (number < 0 || number >= DBFGetRecordCount(handleOf(m_handle)))
        throw std::invalid_argument("The dBASE table " + m_path + " has no record " + std::to_string(number) + ".");
    write(number, values);
}

int DbfEditor::append(const DbfRow& values)
{
    // Writing at the index equal to the record count makes shapelib add a record: a table of 5
    // records gets record 5.
    const int number = DBFGetRecordCount(handleOf(m_handle));
    write(number, values);
    return number;
}

void DbfEditor::markDeleted(int number)
{
    DBFHandle h = handleOf(m_handle);
    if (number < 0 || number >= DBFGetRecordCount(h) || !DBFMarkRecordDeleted(h, number, 1))
        throw std::invalid_argument("The dBASE table " + m_path + " has no record " + std::to_string(number) + ".");
    flush();
}

void DbfEditor::flush() { DBFUpdateHeader(handleOf(m_handle)); }

} // namespace kex
