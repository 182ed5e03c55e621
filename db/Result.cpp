/*
 * Keeps a result's values packed in one byte buffer, with each value's end offset and a null flag
 * in a parallel list. Results and the Row handles they give out share that data, and a Row reads a
 * value at index row × column count + column. Row turns text into floats, integers or dates, and
 * raises DbError when the text does not fit.
 */
#include "db/Result.h"

#include <stdexcept>
#include <strings.h>

#include "values/Values.h"
#include "db/DbError.h"

namespace kex::db {

Result::Result() : m_data(std::make_shared<ResultData>()) {}

// Every row must have exactly one value per column; otherwise DbError is thrown before m_data is
// set.
Result::Result(std::vector<Column> columns, std::vector<std::vector<std::optional<std::string>>> rows)
{
    auto data = std::make_shared<ResultData>();
    data->columns = std::move(columns);
    for (const auto& row : rows) {
        if (row.size() != data->columns.size()) throw DbError("A row does not have one value per column.");
        for (const auto& v : row) data->append(v ? std::optional<std::string_view>(*v) : std::nullopt);
    }
    m_data = std::move(data);
}

void ResultData::append(std::optional<std::string_view> v)
{
    if (v) m_buffer.append(*v);
    // A null adds no bytes, so the next value begins where it ends. For example, "ab", null, "c"
    // give ends 2, 2 with the null flag, and 3.
    m_ends.push_back(m_buffer.size() | (v ? 0 : kNull));
}

void ResultData::reserve(std::size_t rows, std::size_t bytes)
{
    m_ends.reserve(rows * columns.size());
    m_buffer.reserve(bytes);
}

std::optional<std::string_view> ResultData::value(std::size_t row, std::size_t column) const
{
    // With 3 columns, row 2 column 1 is index 7. The column check is needed because an overlong
    // column would otherwise silently read the next row.
    const std::size_t i = row * columns.size() + column;
    if (column >= columns.size() || i >= m_ends.size())
        throw DbError("Value " + std::to_string(row) + "/" + std::to_string(column) + " is past the end of the result.");
    const std::uint64_t end = m_ends[i];
    if (end & kNull) return std::nullopt;
    // The previous end has its null flag masked off so that it can be used as an offset.
    const std::uint64_t begin = i == 0 ? 0 : (m_ends[i - 1] & ~kNull);
    return std::string_view(m_buffer).substr(begin, end - begin);
}

Row Result::row(std::size_t i) const
{
    if (i >= size()) throw DbError("Row " + std::to_string(i) + " is past the end of the result.");
    return Row(m_data, i);
}

std::optional<std::size_t> Result::findColumn(std::string_view name) const { return m_data->findColumn(name); }

std::optional<std::size_t> ResultData::findColumn(std::string_view name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& c = columns[i].name;
        // Names match without regard to case and only at equal length; on duplicate names the
        // first column wins.
        if (c.size() == name.size() && strncasecmp(c.data(), name.data(), name.size()) == 0) return i;
    }
    return std::nullopt;
}

std::size_t Row::col(std::string_view name) const
{
    auto i = m_data->findColumn(name);
    if (!i) throw DbError("The result has no column \"" + std::string(name) + "\".");
    return *i;
}

std::optional<std::string_view> Row::raw(std::size_t column) const { return m_data->value(m_index, column); }

bool Row::has(std::string_view column) const { return m_data->findColumn(column).has_value(); }

bool Row::isNull(std::string_view column) const { return !raw(col(column)).has_value(); }

std::string Row::text(std::string_view column) const { return text(col(column)); }

std::string Row::text(std::size_t column) const
{
    const auto v = raw(column);
    if (!v) return {};
    // Float columns are re-rendered through FloatToText, so the text follows the suite's number
    // format and not the server's.
    if (m_data->columns[column].kind == ColumnKind::Float && !v->empty()) return FloatToText(asFloat(column));
    return std::string(*v);
}

double Row::asFloat(std::string_view column) const { return asFloat(col(column)); }

double Row::asFloat(std::size_t column) const
{
    const auto v = raw(column);
    if (!v || v->empty()) return 0.0;
    try {
        return TextToFloat(*v);
    } catch (const std::invalid_argument&) {
        throw DbError("The value \"" + std::string(*v) + "\" of column " + m_data->columns[column].name + " is not a number.");
    }
}

long long Row::asInt(std::string_view column) const
{
    std::size_t c = col(column);
    const auto v = raw(c);
    if (!v || v->empty()) return 0;
    try {
        std::size_t used = 0;
        // The whole text must be used. "12.5" stops after 2 characters and falls through to the
        // float path, where it rounds to 13. An overflow from stoll is caught and takes the float
        // path too.
        long long n = std::stoll(std::string(*v), &used);
        if (used == v->size()) return n;
    } catch (const std::exception&) {
    }
    // A float column read as an integer rounds as the suite always did.
    double d = asFloat(c);
    return static_cast<long long>(RoundHalfAway(d));
}

DateTime Row::asDate(std::string_view column) const
{
    std::size_t c = col(column);
    const auto v = raw(c);
    // Only null gives ZeroDate; an empty text still goes to ParseDateTime.
    if (!v) return ZeroDate();
    try {
        return ParseDateTime(*v);
    } catch (const std::invalid_argument&) {
        throw DbError("The value \"" + std::string(*v) + "\" of column " + m_data->columns[c].name + " is not a date.");
    }
}

} // namespace kex::db
