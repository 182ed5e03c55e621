#include "export/DelimitedText.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "platform/Cp1250.h"
#include "values/Values.h"

namespace kex {
namespace {

std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string dateText(const DateTime& d)
{
    return PadLeft(std::to_string(d.year), U'0', 4) + "-" + twoDigits(d.month) + "-" + twoDigits(d.day);
}

std::string valueText(const db::Column& column, const std::optional<std::string_view>& raw)
{
    switch (column.kind) {
    case db::ColumnKind::Integer:
    case db::ColumnKind::Float: return raw ? ReplaceChar(NumericFieldText(*raw), U'.', ",") : std::string();
    case db::ColumnKind::Date:
    case db::ColumnKind::DateTime: {
        if (!raw) return {};
        const DateTime d = ParseDateTime(*raw);
        if (IsZeroDate(d)) return {};
        std::string text = dateText(d);
        if (column.kind == db::ColumnKind::DateTime && (d.hour || d.minute || d.second))
            text += " " + std::to_string(d.hour) + ":" + twoDigits(d.minute) + ":" + twoDigits(d.second);
        return text;
    }
    case db::ColumnKind::Other: return raw ? "** BINARY **" : std::string();
    default: return raw ? std::string(*raw) : "** NULL **";
    }
}

// One row's line in UTF-8, CR LF included.
std::string rowText(const db::Result& result, const db::Row& r)
{
    std::string out;
    const auto& columns = result.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i) out += ';';
        std::string v = valueText(columns[i], r.raw(i));
        if (v.find_first_of(" ;") != std::string::npos)
            out += '"' + v + '"';
        else
            out += v;
    }
    out += "\r\n";
    return out;
}

} // namespace

std::string DelimitedText(const db::Result& result)
{
    std::string out;
    for (db::Row r : result) out += rowText(result, r);
    return out;
}

void WriteDelimitedText(const std::filesystem::path& path, const db::Result& result)
{
    // Written row by row: a posting of many thousand lines is never held a second time as text.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (db::Row r : result) {
        if (!out) break;
        const std::string bytes = Utf8ToCp1250(rowText(result, r));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (out) out.close();
    if (!out) {
        const std::string why = errno ? std::strerror(errno) : "write failed";
        throw std::runtime_error("Exportní soubor " + path.string() + " nelze zapsat: " + why + ".");
    }
}

} // namespace kex
