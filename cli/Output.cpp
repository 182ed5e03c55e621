/*
 * Formats engine results for the terminal: rows as JSON, text padded by characters rather than
 * bytes, aligned tables and labelled lines, and amounts in the environment's number format. Padded
 * underlies every aligned layout here, and PrintTable shows Float columns through Money.
 */
#include "cli/Output.h"

#include <algorithm>
#include <climits>

#include "cli/Language.h"
#include "values/Values.h"

namespace kex::cli {

nlohmann::json ResultToJson(const db::Result& result)
{
    nlohmann::json rows = nlohmann::json::array();
    for (db::Row r : result) {
        nlohmann::json row = nlohmann::json::object();
        for (std::size_t i = 0; i < result.columns().size(); ++i) {
            const auto& col = result.columns()[i];
            // Null becomes JSON null; Integer columns are parsed from their raw text with stoll,
            // Float columns are read with asFloat, and all others stay text.
            if (!r.raw(i)) row[col.name] = nullptr;
            else if (col.kind == db::ColumnKind::Float) row[col.name] = r.asFloat(i);
            else if (col.kind == db::ColumnKind::Integer) row[col.name] = std::stoll(std::string(*r.raw(i)));
            else row[col.name] = r.text(i);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Padded(const std::string& text, int width, bool right)
{
    const std::string pad(static_cast<std::size_t>(std::max(0, width - TextLength(text))), ' ');
    return right ? pad + text : text + pad;
}

void PrintTable(std::ostream& out, const db::Result& result, const std::vector<std::string>& columns)
{
    std::vector<std::vector<std::string>> cells;
    std::vector<int> widths;
    for (const auto& c : columns) widths.push_back(TextLength(c));
    for (db::Row r : result) {
        std::vector<std::string> row;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // A column the result lacks gives empty cells, yet its heading still sets the width.
            auto pos = result.findColumn(columns[i]);
            std::string v;
            if (pos && result.columns()[*pos].kind == db::ColumnKind::Float) v = Money(r.asFloat(*pos));
            else if (pos) v = r.text(*pos);
            widths[i] = std::max(widths[i], TextLength(v));
            row.push_back(std::move(v));
        }
        cells.push_back(std::move(row));
    }
    auto line = [&](const std::vector<std::string>& row) {
        std::string s;
        // Cells are joined by two blanks, and trailing blanks are trimmed.
        for (std::size_t i = 0; i < row.size(); ++i) s += (i ? "  " : "") + Padded(row[i], widths[i]);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        out << s << '\n';
    };
    line(columns);
    for (const auto& r : cells) line(r);
}

void PrintLabelled(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& lines)
{
    int width = 0;
    for (const auto& [label, value] : lines) width = std::max(width, TextLength(label));
    for (const auto& [label, value] : lines) out << Padded(label, width + 2) << value << '\n';
}

std::string Money(double amount)
{
    const NumberFormat& format = EnvironmentNumberFormat();
    const std::string text = FixedText(amount, 2);
    // sign is 1 for a negative amount, so the minus stays in front of the grouped digits.
    const std::size_t sign = text.front() == '-' ? 1 : 0;
    const std::size_t point = text.find('.');
    const std::string digits = text.substr(sign, point - sign);
    // Groups from the right, each size of the grouping in turn and the last one repeated; a size
    // of 0 or CHAR_MAX ends the grouping.
    std::string grouped;
    std::size_t end = digits.size(), next = 0;
    int size = format.separator.empty() || format.grouping.empty() ? 0 : format.grouping[0];
    // With grouping {3} and separator " ", the digits 31025708 take " 708", then " 025", and stop
    // at end = 2, giving 31 025 708.
    while (size > 0 && size < CHAR_MAX && end > static_cast<std::size_t>(size)) {
        const auto width = static_cast<std::size_t>(size);
        grouped = format.separator + digits.substr(end - width, width) + grouped;
        end -= width;
        // next stops at the last size of the grouping, which then repeats.
        if (next + 1 < format.grouping.size()) size = format.grouping[++next];
    }
    // The decimals after '.' follow the environment's decimal point.
    return text.substr(0, sign) + digits.substr(0, end) + grouped + format.point + text.substr(point + 1);
}

} // namespace kex::cli
