#pragma once
// The tables the program makes for its own work in the shape of the journal: the shared working
// tables kexcdotmp and kexcfatmp. Each is created with its columns and a primary key and filled
// by INSERT … SELECT afterwards, so that a cluster requiring primary keys takes it, and only the
// holder of the working tables' lock makes them (a table dropped and made again on one node of a
// cluster is dropped on every node at once, aborting whatever another node does with it).
#include <map>
#include <string>

namespace kex {

namespace db {
class Connection;
}

enum class WorkingShape {
    // A posting session: the rules write lines numbered by id2 (its key, counted by the server)
    // with their tab's tag in id; the columns of `widened` replaced. The records have no id2 and
    // get a key of their own that the program never shows.
    Session,
    // A copy of committed rows (a review, a find, the Navision work area): the journal's columns
    // as they are, numbers included, and a key of its own that the program never shows.
    Copy,
};

// The invisible key of a table that has none among its columns: `select *` and an insert without
// a column list leave it out, so the table still reads and fills as its journal table does.
constexpr const char* kRowKey = "kex_row";

// Where a working table lives: shared by every workstation, or a temporary table of one connection
// that hides the shared one of the same name from it (a dry run of the rules).
enum class WorkingLife { Shared, Temporary };

// Drops `table` and creates it anew, empty, with the columns of `journal` (kexcto, kexctof).
// `widened`: column name → the whole definition that replaces the journal's (Session).
void CreateWorkingTable(db::Connection& connection, const std::string& table, const std::string& journal,
                        WorkingShape shape, const std::map<std::string, std::string>& widened = {},
                        WorkingLife life = WorkingLife::Shared);

} // namespace kex
