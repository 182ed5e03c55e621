/*
 * Turns a report's result rows into the lines to print. CheckFields first confirms that every
 * template field exists and every amount column is numeric. ReportLines then formats each cell by
 * its column's format and accumulates the amount columns. It inserts a subtotal line whenever the
 * subtotal field's value changes, plus a final total line. FormatAmount gives amounts their
 * printed form, with space-grouped thousands and a comma before two decimals.
 */
#include "reports/Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "values/DateTime.h"

namespace kex::reports {

namespace {

std::string cellText(const db::Row& row, std::size_t column, ColumnFormat format)
{
    switch (format) {
    case ColumnFormat::Amount: return FormatAmount(row.asFloat(column));
    case ColumnFormat::Date: {
        const std::string text = row.text(column);
        DateTime d;
        try {
            d = ParseDateTime(text);
        } catch (const std::invalid_argument&) {
            // A text that is no date prints as it stands.
            return text;
        }
        // The dates the suite writes for "no date" (1900-01-01, the zero date) print as nothing.
        if (d.year <= 1900) return {};
        return std::to_string(d.day) + "." + std::to_string(d.month) + "." + std::to_string(d.year);
    }
    case ColumnFormat::Text:
    case ColumnFormat::RightText: break;
    }
    return row.text(column);
}

} // namespace

std::string FormatAmount(double amount)
{
    // Works on whole cents of the absolute value: 1234567.891 gives 123456789 cents, whole
    // "1234567", spaces before positions 1 and 4, so "1 234 567,89".
    const long long cents = std::llround(std::fabs(amount) * 100.0);
    std::string whole = std::to_string(cents / 100);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ' ';
        grouped += whole[i];
    }
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02lld", cents % 100);
    // The minus is added only when some cents remain, so -0.004 prints "0,00" rather than "-0,00".
    return (amount < 0 && cents > 0 ? "-" : "") + grouped + "," + fraction;
}

void CheckFields(const ReportTemplate& layout, const db::Result& rows)
{
    for (const std::string& field : layout.fields())
        if (!rows.findColumn(field))
            throw TemplateError("Šablona sestavy „" + layout.name + "“ je chybná (pole „" + field
                                + "“ tato sestava nemá).");
    // A text printed as an amount would stop the printout at its first row that is no number.
    for (const TemplateColumn& c : layout.columns) {
        if (c.format != ColumnFormat::Amount) continue;
        const db::ColumnKind kind = rows.columns()[*rows.findColumn(c.field)].kind;
        if (kind != db::ColumnKind::Float && kind != db::ColumnKind::Integer)
            throw TemplateError("Šablona sestavy „" + layout.name + "“ je chybná (pole „" + c.field
                                + "“ není číslo, nelze je tisknout jako částku).");
    }
}

std::vector<PrintLine> ReportLines(const Report& report)
{
    const ReportTemplate& t = report.layout;
    // Checked again here so that the positions below may dereference findColumn's result.
    CheckFields(t, report.rows);
    std::vector<std::size_t> positions;
    for (const auto& c : t.columns) positions.push_back(*report.rows.findColumn(c.field));
    const std::size_t n = t.columns.size();
    // An empty subtotalField means no grouping and no subtotal lines.
    const std::optional<std::size_t> groupPosition =
        t.subtotalField.empty() ? std::nullopt : report.rows.findColumn(t.subtotalField);

    auto amountLine = [&](LineKind kind, std::string label, const std::vector<double>& sums,
                          const std::vector<bool>& summed) {
        PrintLine line{kind, std::vector<std::string>(n), std::move(label)};
        for (std::size_t i = 0; i < n; ++i)
            if (summed[i]) line.cells[i] = FormatAmount(sums[i]);
        return line;
    };
    // Subtotals print every amount column, but the final total prints only the columns named in
    // totals; both sums accumulate for all amount columns, and amountLine prints only the flagged
    // ones.
    std::vector<bool> isAmount(n), isTotal(n);
    for (std::size_t i = 0; i < n; ++i) {
        isAmount[i] = t.columns[i].format == ColumnFormat::Amount;
        isTotal[i] = std::find(t.totals.begin(), t.totals.end(), t.columns[i].field) != t.totals.end();
    }

    std::vector<PrintLine> lines;
    lines.reserve(report.rows.size() + 1);
    std::vector<double> groupSums(n), totals(n);
    std::string group;
    bool inGroup = false;
    // With group values A, A, B, the subtotal for A is pushed when B first arrives, before B's
    // row; B's subtotal follows the loop, labelled with subtotalCaption, a blank and the value.
    for (db::Row row : report.rows) {
        if (groupPosition) {
            const std::string value = row.text(*groupPosition);
            if (inGroup && value != group) {
                lines.push_back(amountLine(LineKind::Subtotal, t.subtotalCaption + " " + group, groupSums, isAmount));
                std::fill(groupSums.begin(), groupSums.end(), 0.0);
            }
            group = value;
            inGroup = true;
        }
        PrintLine line{LineKind::Row, std::vector<std::string>(n), {}};
        for (std::size_t i = 0; i < n; ++i) {
            line.cells[i] = cellText(row, positions[i], t.columns[i].format);
            if (isAmount[i]) {
                const double v = row.asFloat(positions[i]);
                groupSums[i] += v;
                totals[i] += v;
            }
        }
        lines.push_back(std::move(line));
    }
    // inGroup is true only with grouping on and at least one row, so an empty result gets no
    // subtotal, though a template with totals still gets a zero total.
    if (inGroup) lines.push_back(amountLine(LineKind::Subtotal, t.subtotalCaption + " " + group, groupSums, isAmount));
    if (!t.totals.empty()) lines.push_back(amountLine(LineKind::Total, "Celkem", totals, isTotal));
    return lines;
}

} // namespace kex::reports
