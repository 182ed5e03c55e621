/*
 * Implements the tab list's selection helpers, the strtopc cursor held in a map keyed by centre,
 * the grouping of rows by a key column, and the IN literal built from the selected keys.
 */
#include "core/RuleContext.h"

#include <algorithm>

#include "values/Values.h"

namespace kex {

// A row counts here as selected when its flag is exactly 1.
bool TabList::anySelected() const { return std::find(selected.begin(), selected.end(), 1) != selected.end(); }

std::size_t TabList::selectedCount() const { return static_cast<std::size_t>(std::count(selected.begin(), selected.end(), 1)); }

void TabList::selectAll() { std::fill(selected.begin(), selected.end(), 1); }

void TabList::clear()
{
    rows = db::Result();
    selected.clear();
    open = false;
}

void StrtopcCursor::load(db::Connection& connection)
{
    m_structo.clear();
    m_current = nullptr;
    m_missing.reset();
    db::Result rows = connection.query("select * from strtopc");
    for (db::Row row : rows) m_structo.emplace(row.text("stred"), row.text("structo"));
    // The cursor starts on the query's first row. emplace never overwrites, so a centre listed
    // twice keeps its first structo.
    if (!rows.empty()) m_current = &m_structo.find(rows[0].text("stred"))->second;
    m_loaded = true;
}

bool StrtopcCursor::locate(const std::string& stred)
{
    auto it = m_structo.find(stred);
    if (it == m_structo.end()) {
        m_missing = stred;
        return false;
    }
    m_current = &it->second;
    m_missing.reset();
    return true;
}

const std::string& StrtopcCursor::structo() const
{
    // The static empty string lets a reference be returned while no row is current.
    static const std::string none;
    return m_current ? *m_current : none;
}

void StrtopcCursor::close()
{
    m_structo.clear();
    m_current = nullptr;
    m_missing.reset();
    m_loaded = false;
}

GroupedRows::GroupedRows(const db::Result& result, const std::string& keyColumn)
{
    // Rows are appended in result order, so each group keeps query order.
    for (db::Row row : result) m_groups[row.text(keyColumn)].push_back(row);
}

const std::vector<db::Row>& GroupedRows::of(const std::string& key) const
{
    auto it = m_groups.find(key);
    // An unknown key returns the shared empty vector instead of inserting a group.
    return it == m_groups.end() ? m_empty : it->second;
}

std::string RuleContext::selectedKeysLiteral(const std::string& column) const
{
    std::set<std::string> seen;
    std::string out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list.selected[i]) continue;
        std::string key = list.rows[i].text(column);
        // A repeated key appears once, at its first selected row; selected rows keyed A, B, A give
        // the literals for A and B only.
        if (!seen.insert(key).second) continue;
        if (!out.empty()) out += ',';
        out += TextLiteral(key);
    }
    return out;
}

} // namespace kex
