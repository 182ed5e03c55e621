/*
 * Reads from the server's information_schema how one journal table defines its checked columns,
 * and derives from that what the working tables and the commit need: each column's maximal
 * character length, a wide VARCHAR definition that keeps the column's character set and collation,
 * and an SQL condition that catches a value longer than the journal can hold. checkedColumns runs
 * the one query that the other functions share. columnKey lower-cases the names so that the maps
 * are keyed alike whatever case the table uses.
 */
#include "engine/JournalColumns.h"

#include <algorithm>
#include <cctype>

#include "db/Connection.h"
#include "values/Values.h"

namespace kex {
namespace {

// Wide enough for any setting (keximpl.ucet) and for the document columns the rules copy.
constexpr int kWorkingWidth = 255;

// One row for each checked column that the table in the current database has; a column the table
// lacks gives no row, so every caller simply leaves it out.
db::Result checkedColumns(db::Connection& c, const std::string& journalTable)
{
    std::string names;
    for (const auto& n : CheckedJournalColumns()) names += (names.empty() ? "" : ",") + TextLiteral(n);
    return c.query("select column_name as name, character_maximum_length as width, character_set_name as cs,"
                   " collation_name as coll from information_schema.columns\n"
                   " where table_schema = DATABASE() and table_name = "
                   + TextLiteral(journalTable) + " and column_name in (" + names + ")");
}

// A column name as the checks name it; the server hands it over as the table defines it.
std::string columnKey(std::string name)
{
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return name;
}

} // namespace

const std::vector<std::string>& CheckedJournalColumns()
{
    static const std::vector<std::string> columns = {"ucet", "stredisko", "v343", "denik"};
    return columns;
}

std::map<std::string, int> JournalColumnWidths(db::Connection& c, const std::string& journalTable)
{
    std::map<std::string, int> widths;
    // A null or zero width (a column that holds no text) gets no entry, so TooWideCondition never
    // checks that column.
    for (db::Row r : checkedColumns(c, journalTable))
        if (!r.isNull("width") && r.asInt("width") > 0)
            widths.emplace(columnKey(r.text("name")), static_cast<int>(r.asInt("width")));
    return widths;
}

std::map<std::string, std::string> WidenedColumns(db::Connection& c, const std::string& journalTable)
{
    std::map<std::string, std::string> columns;
    for (db::Row r : checkedColumns(c, journalTable)) {
        // Only text columns have a character set and collation, so other columns are not widened.
        if (r.isNull("cs") || r.isNull("coll")) continue;
        columns.emplace(columnKey(r.text("name")), "`" + r.text("name") + "` VARCHAR(" + std::to_string(kWorkingWidth)
                                                        + ") CHARACTER SET " + r.text("cs") + " COLLATE "
                                                        + r.text("coll") + " NOT NULL DEFAULT ''");
    }
    return columns;
}

std::string TooWideCondition(const std::map<std::string, int>& widths)
{
    std::string condition;
    for (const auto& [column, width] : widths)
        condition +=
            std::string(condition.empty() ? "" : " or ") + "char_length(" + column + ") > " + std::to_string(width);
    // With no widths the condition is "false" and no row counts as too wide; {"ucet": 6} gives
    // "(char_length(ucet) > 6)".
    return condition.empty() ? "false" : "(" + condition + ")";
}

} // namespace kex
