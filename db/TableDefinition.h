#pragma once
// A table's definition as the server gives it, for the tables the program makes in the shape of
// another: created column by column with a primary key and filled by INSERT … SELECT, because a
// Galera cluster that requires primary keys refuses CREATE TABLE … SELECT (no key) and, in the
// servers we run, CREATE TABLE … LIKE as well.
#include <string>
#include <string_view>
#include <vector>

namespace kex::db {

class Connection;

struct ColumnDefinition {
    std::string name;
    std::string text; // the whole definition: "`denik` varchar(2) COLLATE cp1250_bin NOT NULL DEFAULT ''"
};

struct TableDefinition {
    std::vector<ColumnDefinition> columns;
    std::string charset;   // the table's default character set, empty when the server names none
    std::string collation; // its default collation, likewise
    // Letter case does not count, as for the server.
    const ColumnDefinition* column(std::string_view name) const;
    // " DEFAULT CHARSET=… COLLATE=…" as far as known.
    std::string characterSetOptions() const;
};

// The columns of `table` in their order, read from SHOW CREATE TABLE.
TableDefinition ReadTableDefinition(Connection& connection, const std::string& table);

// The definition of one column of `table` under the name `as`, made NOT NULL so that it can be a
// key: type, character set and collation as the table has them.
std::string KeyColumnDefinition(Connection& connection, const std::string& table, const std::string& column,
                                const std::string& as);

} // namespace kex::db
