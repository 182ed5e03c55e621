/*
 * Writes dBASE III tables with the bytes shapelib would write, and reads them back through
 * shapelib. DbfWriter fills one blank record of fixed length per row and appends each finished
 * record to a pending buffer, which goes to its AtomicFile once it reaches 1 MiB. At complete() it
 * adds the end marker, rewrites the header with the real record count at offset 0 and closes the
 * file; commit() then renames it over the path. FieldsOf and CellOf, shared with DbfEditor, turn
 * shapelib's fields and cells into UTF-8.
 */
#include "platform/DbfTable.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/Cp1250.h"
#include "platform/DbfShapelib.h"
#include "values/Values.h"

namespace kex {
namespace {

// Strips spaces only, at both ends; a null pointer or an all-blank cell gives an empty string.
std::string trimmed(const char* s)
{
    std::string v = s ? s : "";
    std::size_t b = v.find_first_not_of(' '), e = v.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : v.substr(b, e - b + 1);
}

} // namespace

namespace {

int fieldWidth(const DbfField& f)
{
    switch (f.type) {
    // A width of 0 or less takes the type's default; widths are kept in one header byte, so texts
    // stop at 254 and numbers at 255.
    case DbfType::Text: return f.width > 0 ? std::min(f.width, 254) : 50;
    case DbfType::Integer: return f.width > 0 ? std::min(f.width, 255) : 11;
    case DbfType::Float: return f.width > 0 ? std::min(f.width, 255) : 19;
    case DbfType::Date: return 8;
    }
    return 0;
}

// A decimal field of a sensible width has four decimals unless told otherwise; one of a width
// given has the decimals given, none included.
int fieldDecimals(const DbfField& f)
{
    if (f.type != DbfType::Float) return 0;
    // E.g. {Float, 0, 0} has 4 decimals in 19 characters, {Float, 10, 0} has none and {Float, 0,
    // 2} has two.
    return f.width > 0 || f.decimals > 0 ? f.decimals : 4;
}

char nativeType(DbfType type)
{
    switch (type) {
    case DbfType::Text: return 'C';
    case DbfType::Date: return 'D';
    default: return 'N';
    }
}

void putLittleEndian(std::string& out, std::size_t at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string header(const std::vector<DbfField>& fields, std::size_t records, std::size_t recordLength)
{
    // 32 bytes of table header, 32 per field and one terminator: two fields give 97, which is also
    // stored as the header length.
    std::string h(32 + 32 * fields.size() + 1, '\0');
    h[0] = 0x03;
    // shapelib's fixed date of last update: 1995-07-26.
    h[1] = 95;
    h[2] = 7;
    h[3] = 26;
    putLittleEndian(h, 4, static_cast<std::uint32_t>(records), 4);
    putLittleEndian(h, 8, static_cast<std::uint32_t>(h.size()), 2);
    putLittleEndian(h, 10, static_cast<std::uint32_t>(recordLength), 2);
    h[29] = static_cast<char>(200); // language driver 0xC8: Windows Central European (cp1250)
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t at = 32 + 32 * i;
        // The name is cut to ten bytes and at any NUL; the rest of the field's 11-byte name slot
        // stays zero, which ends the name.
        std::string name = Utf8ToCp1250(fields[i].name.substr(0, 10));
        name = name.substr(0, std::min<std::size_t>(10, name.find('\0')));
        h.replace(at, name.size(), name);
        h[at + 11] = nativeType(fields[i].type);
        h[at + 16] = static_cast<char>(fieldWidth(fields[i]));
        h[at + 17] = static_cast<char>(fieldDecimals(fields[i]));
    }
    h.back() = 0x0D;
    return h;
}

// What went wrong with the table, and why.
std::runtime_error tableError(const std::string& path, const char* what, const FileError& e)
{
    return std::runtime_error("Tabulku dBASE " + path + " " + what + ": " + e.reason() + ".");
}

AtomicFile createTable(const std::string& path)
{
    try {
        return AtomicFile(path);
    } catch (const FileError& e) {
        throw tableError(path, "nelze vytvořit", e);
    }
}

} // namespace

// m_path is declared before m_file, so it is already set when createTable reads it.
DbfWriter::DbfWriter(std::string path, const std::vector<DbfField>& fields)
    : m_path(std::move(path)), m_file(createTable(m_path)), m_fields(fields)
{
    // Byte 0 of a record is the deletion flag, blank for a live one; a 50-character text and an
    // 11-digit integer give offsets 1 and 51 and a record of 62 bytes.
    std::size_t length = 1; // the deletion flag
    for (const auto& f : m_fields) {
        m_offsets.push_back(length);
        length += static_cast<std::size_t>(fieldWidth(f));
    }
    m_record.assign(length, ' ');
    // The header is written again with the record count when the table is complete.
    m_buffer = header(m_fields, 0, length);
}

void DbfWriter::fail(const FileError& e, const char* what) const { throw tableError(m_path, what, e); }

void DbfWriter::set(std::size_t field, std::string_view value)
{
    if (field >= m_fields.size()) return;
    const DbfField& f = m_fields[field];
    const auto width = static_cast<std::size_t>(fieldWidth(f));
    char* cell = m_record.data() + m_offsets[field];
    // A longer value keeps its first `width` bytes, and it is reported only when `cutCounts` is
    // set, under the row being built, m_records.
    auto put = [&](std::string_view text, bool cutCounts) {
        // Like the C string it is in shapelib: a text ends at its first NUL.
        text = text.substr(0, text.find('\0'));
        if (text.size() > width) {
            std::memcpy(cell, text.data(), width);
            if (cutCounts) m_cut.push_back({m_records, f.name, std::string(value)});
        } else {
            std::memset(cell, ' ', width);
            std::memcpy(cell, text.data(), text.size());
        }
    };
    if (value.empty()) {
        // A missing value as shapelib marks it: stars in a number, zeros in a date, blanks in a text.
        std::memset(cell, f.type == DbfType::Text ? ' ' : f.type == DbfType::Date ? '0' : '*', width);
        return;
    }
    switch (f.type) {
    case DbfType::Text: put(Utf8ToCp1250(value), true); break;
    // A date is cut to eight bytes without being reported.
    case DbfType::Date: put(value, false); break;
    case DbfType::Integer:
    case DbfType::Float: {
        // std::stoi takes the leading integer of the text and throws std::invalid_argument or
        // std::out_of_range when there is none or it exceeds an int.
        const double number = f.type == DbfType::Integer ? std::stoi(std::string(value)) : TextToFloat(value);
        // printf's "%*.*f", as shapelib formats a number: right-aligned, cut on the right when too wide.
        char digits[512];
        // 42 in an 11-wide integer field becomes nine blanks and "42"; 1234 in a field of width 5
        // with 2 decimals becomes "1234.00", of which "1234." is stored and the value reported.
        const auto end = std::to_chars(digits, digits + sizeof digits, number, std::chars_format::fixed,
                                       fieldDecimals(f)).ptr;
        const auto n = static_cast<std::size_t>(end - digits);
        if (n > width) {
            std::memcpy(cell, digits, width);
            m_cut.push_back({m_records, f.name, std::string(value)});
        } else {
            std::memset(cell, ' ', width - n);
            std::memcpy(cell + (width - n), digits, n);
        }
        break;
    }
    }
}

void DbfWriter::endRecord()
{
    // With no fields nothing is appended and the record count stays the same.
    if (m_fields.empty()) return;
    m_buffer += m_record;
    std::fill(m_record.begin(), m_record.end(), ' ');
    ++m_records;
    if (m_buffer.size() >= (1u << 20)) flush();
}

void DbfWriter::flush()
{
    try {
        m_file.write(m_buffer);
    } catch (const FileError& e) {
        fail(e, "nelze celou zapsat");
    }
    // The buffer is cleared only after the write succeeded; on a failure, fail() throws first.
    m_buffer.clear();
}

std::vector<DbfCutValue> DbfWriter::complete()
{
    if (m_completed) return m_cut;
    m_buffer += '\x1A'; // end of file
    flush();
    try {
        // Overwrites in place the header written first with a count of 0; its length is unchanged.
        m_file.writeAt(0, header(m_fields, m_records, m_record.size()));
        m_file.complete();
    } catch (const FileError& e) {
        fail(e, "nelze celou zapsat");
    }
    m_completed = true;
    return m_cut;
}

void DbfWriter::commit()
{
    complete();
    try {
        m_file.commit();
    } catch (const FileError& e) {
        fail(e, "nelze uložit pod jejím jménem");
    }
}

std::vector<DbfCutValue> DbfWriter::finish()
{
    std::vector<DbfCutValue> cut = complete();
    commit();
    return cut;
}

std::vector<DbfCutValue> WriteDbf(const std::string& path, const std::vector<DbfField>& fields,
                                  const std::vector<DbfRow>& rows)
{
    DbfWriter writer(path, fields);
    for (const auto& row : rows) {
        // Cells beyond the fields or the row are skipped; a short row leaves its last cells blank,
        // not marked missing as an empty string would be.
        for (std::size_t i = 0; i < fields.size() && i < row.size(); ++i) writer.set(i, row[i]);
        writer.endRecord();
    }
    return writer.finish();
}

namespace dbf {

std::vector<DbfField> FieldsOf(DBFHandle h)
{
    std::vector<DbfField> fields;
    int n = DBFGetFieldCount(h);
    for (int i = 0; i < n; ++i) {
        char name[12] = {};
        int width = 0, decimals = 0;
        DBFFieldType t = DBFGetFieldInfo(h, i, name, &width, &decimals);
        char native = DBFGetNativeFieldType(h, i);
        // Only the native 'D' makes a date; any type other than shapelib's integer and double is
        // read as Text.
        DbfType type = native == 'D' ? DbfType::Date
                       : t == FTInteger ? DbfType::Integer
                       : t == FTDouble  ? DbfType::Float
                                        : DbfType::Text;
        fields.push_back({Cp1250ToUtf8(name), type, width, decimals});
    }
    return fields;
}

std::string CellOf(DBFHandle h, int record, int field)
{
    // NULL gives an empty string; other cells are trimmed of blanks before conversion to UTF-8.
    return DBFIsAttributeNULL(h, record, field) ? std::string()
                                                : Cp1250ToUtf8(trimmed(DBFReadStringAttribute(h, record, field)));
}

} // namespace dbf

DbfContent ReadDbf(const std::string& path)
{
    DBFHandle h = DBFOpen(path.c_str(), "rb");
    if (!h) throw std::runtime_error("The dBASE table " + path + " cannot be read.");
    DbfContent c;
    c.fields = dbf::FieldsOf(h);
    int n = static_cast<int>(c.fields.size());
    // With deleted records dropped, row i of the result need not be record i of the file.
    int records = DBFGetRecordCount(h);
    for (int r = 0; r < records; ++r) {
        // A record marked deleted is no longer part of the table.
        if (DBFIsRecordDeleted(h, r)) continue;
        DbfRow row;
        for (int i = 0; i < n; ++i) row.push_back(dbf::CellOf(h, r, i));
        c.rows.push_back(std::move(row));
    }
    DBFClose(h);
    return c;
}

} // namespace kex
