#include "export/DelimitedText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/Cp1250.h"
#include "values/Values.h"

namespace kex {
namespace {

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
            std::replace(number.begin(), number.end(), '.', ',');
            out += number;
        }
        return;
    case db::ColumnKind::Date:
    case db::ColumnKind::DateTime: {
        if (!raw) return;
        const DateTime d = ParseDateTime(*raw);
        if (IsZeroDate(d)) return;
        appendDigits(out, d.year, 4);
        out += '-';
        appendDigits(out, d.month, 2);
        out += '-';
        appendDigits(out, d.day, 2);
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

DelimitedTextFile::DelimitedTextFile(std::filesystem::path path) : m_path(std::move(path))
{
    errno = 0;
    m_out.open(m_path, std::ios::binary | std::ios::trunc);
    if (!m_out) fail();
}

void DelimitedTextFile::write(const db::Result& rows)
{
    // Written in slices of about a megabyte: a posting of many thousand lines is never held a
    // second time as text.
    for (db::Row r : rows) {
        m_line.clear();
        appendRow(m_line, rows, r);
        m_slice += Utf8ToCp1250(m_line);
        if (m_slice.size() >= (1u << 20)) {
            m_out.write(m_slice.data(), static_cast<std::streamsize>(m_slice.size()));
            m_slice.clear();
            if (!m_out) fail();
        }
    }
}

void DelimitedTextFile::close()
{
    errno = 0;
    m_out.write(m_slice.data(), static_cast<std::streamsize>(m_slice.size()));
    m_slice.clear();
    if (m_out) m_out.close();
    if (!m_out) fail();
}

void DelimitedTextFile::fail()
{
    const std::string why = errno ? std::strerror(errno) : "write failed";
    throw std::runtime_error("Exportní soubor " + m_path.string() + " nelze zapsat: " + why + ".");
}

void WriteDelimitedText(const std::filesystem::path& path, const db::Result& result)
{
    DelimitedTextFile file(path);
    file.write(result);
    file.close();
}

} // namespace kex
