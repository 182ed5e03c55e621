/*
 * Turns a query result into the converters' semicolon-delimited text, one CR LF line per row,
 * either as one UTF-8 string or streamed into a cp1250 file. appendValue formats each value by its
 * column kind, and appendRow quotes the values and joins them. DelimitedTextFile collects
 * converted lines in a slice buffer and writes it through AtomicFile. A file takes write() any
 * number of times, then complete(), then commit().
 */
#include "export/DelimitedText.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/Cp1250.h"
#include "values/Values.h"

namespace kex {
namespace {

// Zero-pads on the left to `width`: 7 with width 2 gives "07", while width 1 leaves 9 as "9".
void appendDigits(std::string& out, int value, int width)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto n = static_cast<int>(end - digits);
    if (n < width) out.append(static_cast<std::size_t>(width - n), '0');
    out.append(digits, end);
}

// One value appended as the converters read it.
void appendValue(std::string& out, const db::Column& column, const std::optional<std::string_view>& raw)
{
    switch (column.kind) {
    case db::ColumnKind::Integer:
    case db::ColumnKind::Float:
        if (raw) {
            std::string number = NumericFieldText(*raw);
            // A decimal point becomes a comma, so "12.5" is written "12,5".
            std::replace(number.begin(), number.end(), '.', ',');
            out += number;
        }
        return;
    case db::ColumnKind::Date:
    case db::ColumnKind::DateTime: {
        if (!raw) return;
        const DateTime d = ParseDateTime(*raw);
        // A zero date is written as an empty value.
        if (IsZeroDate(d)) return;
        appendDigits(out, d.year, 4);
        out += '-';
        appendDigits(out, d.month, 2);
        out += '-';
        appendDigits(out, d.day, 2);
        // A date-time at exactly midnight keeps only its date; hours are not padded, so nine past
        // five minutes is "9:05:00".
        if (column.kind == db::ColumnKind::DateTime && (d.hour || d.minute || d.second)) {
            out += ' ';
            appendDigits(out, d.hour, 1);
            out += ':';
            appendDigits(out, d.minute, 2);
            out += ':';
            appendDigits(out, d.second, 2);
        }
        return;
    }
    case db::ColumnKind::Other: out += raw ? "** BINARY **" : ""; return;
    default: out += raw ? *raw : std::string_view("** NULL **");
    }
}

// One row's line in UTF-8, CR LF included, appended to `out`.
void appendRow(std::string& out, const db::Result& result, const db::Row& r)
{
    const auto& columns = result.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ';';
        const std::size_t start = out.size();
        appendValue(out, columns[i], r.raw(i));
        // Only the value just appended is searched, from `start`, so the separator before it never
        // causes quotes; a b becomes "a b" in double quotes.
        if (out.find_first_of(" ;", start) != std::string::npos) {
            out.insert(start, 1, '"');
            out += '"';
        }
    }
    out += "\r\n";
}

} // namespace

std::string DelimitedText(const db::Result& result)
{
    std::string out;
    for (db::Row r : result) appendRow(out, result, r);
    return out;
}

namespace {

std::string cannotWrite(const std::filesystem::path& path, const std::string& reason)
{
    return "Exportní soubor " + path.string() + " nelze zapsat: " + reason + ".";
}

} // namespace

AtomicFile DelimitedTextFile::create(const std::filesystem::path& path)
{
    try {
        return AtomicFile(path);
    } catch (const FileError& e) {
        throw std::runtime_error(cannotWrite(path, e.reason()));
    }
}

// m_path is declared before m_file, so it is initialised first and create() can name it in its
// message.
DelimitedTextFile::DelimitedTextFile(std::filesystem::path path) : m_path(std::move(path)), m_file(create(m_path)) {}

void DelimitedTextFile::write(const db::Result& rows)
{
    // Written in slices of about a megabyte: a posting of many thousand lines is never held a
    // second time as text.
    for (db::Row r : rows) {
        m_line.clear();
        appendRow(m_line, rows, r);
        // Each line is converted to cp1250 on its own; the buffer is written once it reaches
        // 1,048,576 bytes and is then emptied.
        m_slice += Utf8ToCp1250(m_line);
        if (m_slice.size() >= (1u << 20)) {
            try {
                m_file.write(m_slice);
            } catch (const FileError& e) {
                fail(e);
            }
            m_slice.clear();
        }
    }
}

void DelimitedTextFile::complete()
{
    try {
        // The remainder under a megabyte is written only here, so complete() must follow the last
        // write().
        m_file.write(m_slice);
        m_slice.clear();
        m_file.complete();
    } catch (const FileError& e) {
        fail(e);
    }
}

void DelimitedTextFile::commit()
{
    try {
        m_file.commit();
    } catch (const FileError& e) {
        fail(e);
    }
}

void DelimitedTextFile::fail(const FileError& e) const { throw std::runtime_error(cannotWrite(m_path, e.reason())); }

void WriteDelimitedText(const std::filesystem::path& path, const db::Result& result)
{
    DelimitedTextFile file(path);
    file.write(result);
    file.complete();
    file.commit();
}

} // namespace kex
