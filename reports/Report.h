#pragma once
// A printout ready to render: its template, the line that says what it covers, and its rows; and
// the lines it prints (rows, subtotals, totals) with every value already as text, so rendering
// only places them. No Qt in this file.
#include <string>
#include <vector>

#include "db/Result.h"
#include "reports/ReportTemplate.h"

namespace kex::reports {

struct Report {
    ReportTemplate layout;
    std::string heading; // the posting or the period, printed under the title on every page
    db::Result rows;
};

enum class LineKind { Row, Subtotal, Total };

struct PrintLine {
    LineKind kind = LineKind::Row;
    // One text per template column. A subtotal or total has its caption in `label` and texts only
    // in its amount columns; the label is printed over the columns before the first amount.
    std::vector<std::string> cells;
    std::string label;
};

// An amount as "### ### ##0,00": groups of three digits parted by a blank, two decimals after a
// comma, a minus in front when negative (-1 234 567,50; 0,00 for zero and for -0,004).
std::string FormatAmount(double amount);

// Throws TemplateError naming the template and the field when the template reads a field the
// rows do not have, or prints a field that holds no numbers as an amount.
void CheckFields(const ReportTemplate& layout, const db::Result& rows);

// The printed lines: one per row in the rows' order; with a subtotal field, after each run of
// rows with the same value a subtotal of the amount columns headed by the subtotal caption and
// the value; at the end the total of the template's total fields ("Celkem"), also when there are
// no rows. Sums are of the amounts as stored, each printed rounded to cents.
std::vector<PrintLine> ReportLines(const Report& report);

} // namespace kex::reports
