/*
 * Shared helpers of the rules. One query reads the rows of every selected document, and a set
 * remembers which document numbers were already written. Small builders give a suite column, a
 * journal line's common fields and a message amount.
 */
#include "rules/production/ProductionRows.h"

#include <cstdio>

#include "values/StateDates.h"
#include "values/Values.h"

namespace kex {

GroupedRows ReadDocumentRows(RuleContext& ctx, const std::string& table, const std::string& columns,
                             const std::string& joins, const std::string& match, const std::string& order)
{
    const std::string keys = ctx.selectedKeysLiteral("id");
    // With no selected key there is no query, only an empty grouping.
    if (keys.empty()) return {};
    const std::string sql = "select " + columns + ",h.id as list_id from " + table + " h\n JOIN " + table + "\n ON ("
                            + match + ")" + joins + "\n where h.id in (" + keys + ")\n order by h.id, " + order;
    return GroupedRows(ctx.db.query(sql), "list_id");
}

std::string UnpostedRows(const std::string& table) { return table + ".datumkexct < " + kPostedBoundary.sql(); }

bool DocumentsWritten::first(const std::string& number)
{
    std::string key = UpperText(number);
    // Trimmed after upper-casing, so "ab1  " and "AB1" are one key; a number made only of blanks
    // becomes the empty key.
    key.erase(key.find_last_not_of(' ') + 1);
    return m_numbers.insert(key).second;
}

std::string SuiteDefinition(RuleContext& ctx, const std::string& column)
{
    db::Result r = ctx.db.query("select " + column + " from tervan");
    return r.empty() ? std::string() : r[0].text(column);
}

// The centre comes from whatever strtopc holds at the time of the call.
JournalLine DocumentLine(const RuleContext& ctx, const std::string& doklad, const std::string& denik)
{
    JournalLine l;
    l.mesic = ctx.state.PostingMonth;
    l.rok = ctx.state.PostingYear;
    l.doklad = doklad;
    l.denik = denik;
    l.stredisko = ctx.strtopc.structo();
    return l;
}

std::string MessageAmount(long double amount)
{
    char text[64];
    // Rounded to two decimals before printing.
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(RoundTo(2, static_cast<double>(amount))));
    return text;
}

} // namespace kex
