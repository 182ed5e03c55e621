/*
 * Copies query results into a dBASE table through DbfWriter, mapping each column to a field by its
 * kind. Decimal fields may be sized beforehand by a DecimalsNeeded pass over the data. A
 * ResultDbfFile is written slice by slice; complete then returns the cut values, and commit puts
 * the table in place. WriteResultDbf runs that whole sequence for one result. Values that need
 * more decimals than their field has are collected separately and appended to the writer's own cut
 * list.
 */
#include "core/ResultDbf.h"

#include <algorithm>
#include <charconv>

#include "values/Values.h"

namespace kex {

namespace {

// A numeric field is 19 characters wide, as wide as dBASE readers take it.
constexpr int kNumberWidth = 19;
constexpr int kMostDecimals = 15;

// Zero keeps the defaults: no decimals and one whole digit.
struct Shape {
    int decimals = 0, wholeDigits = 1;
};

// The digits a value's 15-significant-digit text has after and before the decimal point.
Shape shapeOf(double value)
{
    Shape s;
    if (value == 0) return s;
    char buffer[64];
    // Scientific notation with 14 digits after the point gives 15 significant digits, e.g. 1234.5
    // becomes "1.23450000000000e+03".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14).ptr;
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    const std::size_t e = text.find('e');
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    std::string_view mantissa = text.substr(0, e);
    if (mantissa.front() == '-') mantissa.remove_prefix(1);
    int significant = static_cast<int>(mantissa.size()) - (mantissa.size() > 1 ? 1 : 0); // without the point
    // Trailing zeros are not significant; the loop stops at the point at index 1. For 1234.5 the
    // ten zeros leave 5 significant digits.
    for (std::size_t i = mantissa.size(); i-- > 1 && mantissa[i] == '0';) --significant;
    // For 1234.5: decimals 5-1-3 = 1 and whole digits 4. For 0.05 (1 significant digit, exponent
    // -2): decimals 1-1+2 = 2 and whole digits 1.
    s.decimals = std::max(0, significant - 1 - exponent);
    s.wholeDigits = std::max(1, exponent + 1);
    return s;
}

int fittingDecimals(int wanted, int wholeDigits)
{
    // Sign, whole part, point and decimals in the field's width.
    return std::clamp(std::min(wanted, kNumberWidth - 2 - wholeDigits), 0, kMostDecimals);
}

std::vector<DbfField> fieldsOf(const std::vector<db::Column>& columns, const DecimalsNeeded* decimals)
{
    std::vector<DbfField> fields;
    for (const auto& col : columns) {
        DbfField f;
        f.name = col.name;
        switch (col.kind) {
        case db::ColumnKind::Integer: f.type = DbfType::Integer; break;
        case db::ColumnKind::Float:
            f.type = DbfType::Float;
            // Without a DecimalsNeeded, a decimal field keeps DbfField's default width and
            // decimals.
            if (decimals) {
                f.width = kNumberWidth;
                f.decimals = decimals->decimalsOf(col.name);
            }
            break;
        case db::ColumnKind::Date:
        case db::ColumnKind::DateTime: f.type = DbfType::Date; break;
        // A text field takes the column's length, or 50 when the length is zero.
        default: f.type = DbfType::Text; f.width = static_cast<int>(col.length ? col.length : 50);
        }
        fields.push_back(f);
    }
    return fields;
}

} // namespace

DecimalsNeeded::DecimalsNeeded(const std::vector<db::Column>& columns)
{
    for (const auto& c : columns)
        if (c.kind == db::ColumnKind::Float) m_needs.push_back({c.name});
}

void DecimalsNeeded::add(const db::Result& rows)
{
    // Columns are matched by name once per result, so a slice holding only some of the decimal
    // columns is accepted and the others are skipped.
    std::vector<std::pair<Need*, std::size_t>> at;
    for (Need& n : m_needs)
        if (auto i = rows.findColumn(n.name)) at.emplace_back(&n, *i);
    for (db::Row r : rows) {
        for (auto [need, i] : at) {
            const auto raw = r.raw(i);
            // NULL and empty values leave the need unchanged.
            if (!raw || raw->empty()) continue;
            const Shape s = shapeOf(TextToFloat(*raw));
            // Needs only grow; decimals start at two, so a column of whole amounts still gets two.
            need->decimals = std::max(need->decimals, s.decimals);
            need->wholeDigits = std::max(need->wholeDigits, s.wholeDigits);
        }
    }
}

int DecimalsNeeded::decimalsOf(const std::string& column) const
{
    for (const Need& n : m_needs)
        if (n.name == column) return fittingDecimals(n.decimals, n.wholeDigits);
    return 0;
}

ResultDbfFile::ResultDbfFile(const std::filesystem::path& path, const std::vector<db::Column>& columns,
                             const DecimalsNeeded* decimals)
    : m_fields(fieldsOf(columns, decimals)), m_writer(path.string(), m_fields), m_checkDecimals(decimals != nullptr)
{
}

void ResultDbfFile::write(const db::Result& rows)
{
    // Record by record: the table is never held a second time beside the result.
    for (db::Row r : rows) {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            const auto raw = r.raw(i);
            if (!raw) {
                m_writer.set(i, {});
            } else if (m_fields[i].type == DbfType::Date) {
                const DateTime d = ParseDateTime(*raw);
                // A zero date is written as an empty field; a date-time keeps only its date part.
                m_writer.set(i, IsZeroDate(d) ? std::string() : DateYYYYMMDD(d));
            } else if (m_fields[i].type == DbfType::Float) {
                const std::string text = r.text(i);
                m_writer.set(i, text);
                // The full text goes to the writer. With a DecimalsNeeded, a value whose shape
                // needs more decimals than its field has is also recorded with its row, field and
                // text.
                if (m_checkDecimals && !text.empty() && shapeOf(TextToFloat(text)).decimals > m_fields[i].decimals)
                    m_lost.push_back({m_row, m_fields[i].name, text});
            } else {
                m_writer.set(i, *raw);
            }
        }
        m_writer.endRecord();
        // m_row counts across calls to write, so a reported row is the position in the whole
        // table, not in the slice.
        ++m_row;
    }
}

std::vector<DbfCutValue> ResultDbfFile::complete()
{
    // The writer's own cuts come first, then the decimal losses.
    std::vector<DbfCutValue> cut = m_writer.complete();
    cut.insert(cut.end(), m_lost.begin(), m_lost.end());
    return cut;
}

std::vector<DbfCutValue> WriteResultDbf(const std::filesystem::path& path, const db::Result& result)
{
    // No DecimalsNeeded here, so there is no decimal check; complete must precede commit.
    ResultDbfFile file(path, result.columns());
    file.write(result);
    std::vector<DbfCutValue> cut = file.complete();
    file.commit();
    return cut;
}

} // namespace kex
