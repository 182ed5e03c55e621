#pragma once
// The journal's text columns whose values come from settings, price lists and document tables:
// account (ucet), centre (stredisko), VAT code (v343) and journal code (denik). A session talks to
// the server without a strict SQL mode, so a value wider than its column would be cut to another,
// real account or code without a word. The working tables therefore hold these columns wide, and
// the commit refuses a value that the journal's column cannot hold whole.
#include <map>
#include <string>
#include <vector>

namespace kex {

namespace db {
class Connection;
}

// ucet, stredisko, v343, denik.
const std::vector<std::string>& CheckedJournalColumns();

// The widths of the checked columns of a journal table (kexcto, kexctof) as the database defines
// them; a column that is missing or holds no text is left out.
std::map<std::string, int> JournalColumnWidths(db::Connection& connection, const std::string& journalTable);

// The checked columns of a working table made from its journal table, wide enough to hold any
// setting whole: column name (lower case) → its whole definition. Each keeps its character set
// and collation (the journal code compares case-sensitively).
std::map<std::string, std::string> WidenedColumns(db::Connection& connection, const std::string& journalTable);

// An SQL condition true for a row with a checked column wider than its width.
std::string TooWideCondition(const std::map<std::string, int>& widths);

} // namespace kex
