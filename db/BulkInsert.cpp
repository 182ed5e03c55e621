/*
 * Gathers the values of a multi-row insert column by column. Each typed call checks that the
 * value's kind matches the next column, appends it to that column's vector and advances a column
 * cursor that wraps around to complete a row. The connection later binds these per-column vectors
 * as arrays for one prepared statement.
 */
#include "db/BulkInsert.h"

#include <stdexcept>

#include "platform/Cp1250.h"

namespace kex::db {

// m_values gets one empty Values per column, indexed in step with m_columns.
BulkRows::BulkRows(std::string table, std::vector<Column> columns)
    : m_table(std::move(table)), m_columns(std::move(columns)), m_values(m_columns.size())
{
}

BulkRows::Values& BulkRows::next(BulkType type)
{
    // A value of the wrong kind throws logic_error before anything is stored, so the partial row
    // stays as it was; with no columns at all, every call throws.
    if (m_column >= m_columns.size() || m_columns[m_column].type != type)
        throw std::logic_error("bulk insert into " + m_table + ": a value of the wrong kind for column "
                               + (m_column < m_columns.size() ? m_columns[m_column].name : "(past the last)"));
    Values& v = m_values[m_column];
    // After the last column the cursor wraps to 0 and the row is counted, so rows() counts only
    // complete rows.
    if (++m_column == m_columns.size()) {
        m_column = 0;
        ++m_rows;
    }
    return v;
}

void BulkRows::text(std::string_view utf8)
{
    // Converted first: a text cp1250 cannot hold throws before the row is half added.
    std::string wire = Utf8ToCp1250(utf8);
    next(BulkType::Text).texts.push_back(std::move(wire));
}

void BulkRows::number(double value) { next(BulkType::Double).numbers.push_back(value); }

void BulkRows::date(int year, int month, int day)
{
    // Narrowed to 16 and 8 bits; the connection widens them again into its date structs.
    next(BulkType::Date).dates.push_back(
        {static_cast<std::int16_t>(year), static_cast<std::int8_t>(month), static_cast<std::int8_t>(day)});
}

void BulkRows::integer(long long value) { next(BulkType::Integer).integers.push_back(value); }

void BulkRows::clear()
{
    for (auto& v : m_values) {
        v.texts.clear();
        v.numbers.clear();
        v.dates.clear();
        v.integers.clear();
    }
    // The stored values are emptied but the column list stays, so the object can gather a new
    // batch for the same statement.
    m_column = 0;
    m_rows = 0;
}

std::string BulkRows::preparedText() const
{
    std::string names, marks;
    for (const auto& c : m_columns) {
        names += (names.empty() ? "" : ",") + c.name;
        marks += marks.empty() ? "?" : ",?";
    }
    return "insert into " + m_table + " (" + names + ") values (" + marks + ")";
}

} // namespace kex::db
