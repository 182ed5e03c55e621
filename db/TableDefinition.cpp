/*
 * Reads a table's column definitions from the server's SHOW CREATE TABLE text, and one column's
 * type, character set and collation from information_schema, so a copy of the table can be
 * declared column by column. ReadTableDefinition keeps each column line whole and takes the
 * table's default character set and collation from the closing line; KeyColumnDefinition builds a
 * NOT NULL definition under a new name.
 */
#include "db/TableDefinition.h"

#include <cctype>
#include <sstream>

#include "db/Connection.h"
#include "values/Values.h"

namespace kex::db {
namespace {

bool sameName(std::string_view a, std::string_view b)
{
    // Names of different length never match; otherwise each byte is compared after std::tolower.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The value of an option "KEY=value" in the table options line, empty when absent.
std::string option(const std::string& options, const std::string& key)
{
    std::size_t at = 0;
    while ((at = options.find(key + "=", at)) != std::string::npos) {
        // A word of its own, not the end of a longer one.
        if (at == 0 || options[at - 1] == ' ') {
            // Example: in ") DEFAULT CHARSET=cp1250 COLLATE=cp1250_bin", the key CHARSET is found
            // after a blank and gives "cp1250"; a value ends at the next blank or at the end of
            // the line.
            std::size_t from = at + key.size() + 1, to = options.find(' ', from);
            return options.substr(from, to == std::string::npos ? std::string::npos : to - from);
        }
        // A match inside a longer word is stepped over, and the search goes on after it.
        at += key.size();
    }
    return {};
}

} // namespace

const ColumnDefinition* TableDefinition::column(std::string_view name) const
{
    for (const ColumnDefinition& c : columns)
        if (sameName(c.name, name)) return &c;
    return nullptr;
}

std::string TableDefinition::characterSetOptions() const
{
    std::string out;
    if (!charset.empty()) out += " DEFAULT CHARSET=" + charset;
    if (!collation.empty()) out += " COLLATE=" + collation;
    return out;
}

TableDefinition ReadTableDefinition(Connection& c, const std::string& table)
{
    // The definition comes back as one text in the column named Create Table and is read here line
    // by line.
    Result r = c.query("SHOW CREATE TABLE `" + table + "`");
    if (r.empty()) throw DbError("The server gave no definition of the table " + table + ".");
    std::istringstream text(r[0].text("Create Table"));
    TableDefinition definition;
    std::string line;
    while (std::getline(text, line)) {
        // Each column stands on a line of its own: two blanks, its quoted name, its definition.
        if (line.rfind("  `", 0) == 0) {
            std::string def = line.substr(2);
            // The comma separating column lines is dropped, so the stored text is the bare
            // definition.
            if (!def.empty() && def.back() == ',') def.pop_back();
            std::string name;
            // The name runs from after the opening backtick to the closing one; a doubled backtick
            // stands for one, so `a``b` gives a`b.
            for (std::size_t i = 1; i < def.size(); ++i) {
                if (def[i] == '`') {
                    if (i + 1 < def.size() && def[i + 1] == '`') {
                        name += '`';
                        ++i;
                        continue;
                    }
                    break;
                }
                name += def[i];
            }
            definition.columns.push_back({name, def});
        } else if (line.rfind(")", 0) == 0) {
            definition.charset = option(line, "CHARSET");
            definition.collation = option(line, "COLLATE");
        }
    }
    if (definition.columns.empty()) throw DbError("The definition of the table " + table + " names no columns.");
    return definition;
}

std::string KeyColumnDefinition(Connection& c, const std::string& table, const std::string& column,
                                const std::string& as)
{
    Result r = c.query("select column_type as t, character_set_name as cs, collation_name as coll\n"
                       " from information_schema.columns where table_schema = DATABASE() and table_name = "
                       + TextLiteral(table) + " and column_name = " + TextLiteral(column));
    // No row means the column is not in the current database's table.
    if (r.empty()) throw DbError("The table " + table + " has no column " + column + ".");
    std::string def = "`" + as + "` " + r[0].text("t");
    // Columns without text have NULL character set and collation, so those clauses are left out
    // for them.
    if (!r[0].isNull("cs")) def += " CHARACTER SET " + r[0].text("cs");
    if (!r[0].isNull("coll")) def += " COLLATE " + r[0].text("coll");
    return def + " NOT NULL";
}

} // namespace kex::db
