/*
 * Turns database rows into rows of text cells for gtest assertions and shows a mismatch as an
 * aligned table of both sides. RowCells formats amount columns as exact numbers and the chosen
 * date columns as year-month-day, and takes every other column as the row's text. LinesMatch and
 * RecordMatches build AssertionResults, and ExpectRecord turns a failed record match into a
 * non-fatal failure.
 */
#include "support/LineTable.h"

#include <algorithm>
#include <sstream>

#include "values/Values.h"
#include "support/Fixtures.h"

namespace kex::test {
namespace {

bool isAmount(const std::string& column)
{
    // Only these four column names are read as floats in RowCells.
    return column == "md" || column == "dal" || column == "md8" || column == "dal8";
}

std::string padded(const std::string& text, int width)
{
    // Pads to `width` as TextLength measures text; text already as wide or wider gets no padding,
    // because the count is clamped at zero.
    return text + std::string(static_cast<std::size_t>(std::max(0, width - TextLength(text))), ' ');
}

std::string tableDiff(const Cells& header, const std::vector<Cells>& expected, const std::vector<Cells>& actual)
{
    // Each column's width is the longest cell in that position over the header and both tables.
    std::vector<int> width(header.size(), 0);
    auto measure = [&](const Cells& row) {
        for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], TextLength(row[i]));
    };
    measure(header);
    for (const auto& r : expected) measure(r);
    for (const auto& r : actual) measure(r);
    auto format = [&](const char* mark, const Cells& row) {
        std::string out = mark;
        for (std::size_t i = 0; i < row.size(); ++i) out += (i ? " | " : "") + padded(row[i], width[i]);
        return out + "\n";
    };
    std::string out = format("  ", header);
    // Rows are compared by position, so one extra row early on marks every later row as changed:
    // expected A,B against actual X,A,B gives - A + X, then - B + A, then + B.
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        if (i < expected.size() && i < actual.size() && expected[i] == actual[i]) {
            out += format("  ", expected[i]);
            continue;
        }
        if (i < expected.size()) out += format("- ", expected[i]);
        if (i < actual.size()) out += format("+ ", actual[i]);
    }
    return out;
}

} // namespace

Cells RowCells(const db::Row& row, const Cells& columns, const Cells& ymdDates)
{
    Cells cells;
    for (const auto& column : columns) {
        if (isAmount(column))
            cells.push_back(ExactNumberText(row.asFloat(column)));
        else if (std::find(ymdDates.begin(), ymdDates.end(), column) != ymdDates.end())
            cells.push_back(DateYMD(row.asDate(column)));
        else
            cells.push_back(row.text(column));
    }
    return cells;
}

::testing::AssertionResult LinesMatch(const Cells& header, const std::vector<Cells>& expected,
                                      const std::vector<Cells>& actual)
{
    // Equality of the whole table decides the result; the diff is built only on failure.
    if (expected == actual) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "journal lines differ (- expected, + actual):\n"
                                         << tableDiff(header, expected, actual);
}

::testing::AssertionResult RecordMatches(const db::Row& actual, const Columns& expected)
{
    std::ostringstream diff;
    // Only the columns named in `expected` are checked, by their text; any other column of the row
    // is ignored.
    for (const auto& [column, value] : expected)
        if (actual.text(column) != value)
            diff << "  " << column << ": expected '" << value << "', actual '" << actual.text(column) << "'\n";
    if (diff.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "open-item record differs:\n" << diff.str();
}

void ExpectRecord(const db::Row& actual, const Columns& expected)
{
    // ADD_FAILURE lets the test go on after a mismatch and reports the message RecordMatches
    // built.
    if (::testing::AssertionResult match = RecordMatches(actual, expected); !match) ADD_FAILURE() << match.message();
}

} // namespace kex::test
