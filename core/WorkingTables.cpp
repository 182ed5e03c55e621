#include "core/WorkingTables.h"

#include <cctype>

#include "db/Connection.h"
#include "db/TableDefinition.h"

namespace kex {
namespace {

std::string lower(std::string s)
{
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A definition without its AUTO_INCREMENT: the journal numbers its rows, a working table keeps
// the numbers it is given (the tab's tag, the journal's own numbers of a copy).
std::string withoutAutoIncrement(std::string def)
{
    const std::string word = " AUTO_INCREMENT";
    const std::size_t at = def.find(word);
    if (at == std::string::npos) return def;
    def.erase(at, word.size());
    if (def.find(" DEFAULT ") == std::string::npos) def += " DEFAULT 0";
    return def;
}

} // namespace

void CreateWorkingTable(db::Connection& c, const std::string& table, const std::string& journal, WorkingShape shape,
                        const std::map<std::string, std::string>& widened, WorkingLife life)
{
    const db::TableDefinition journalTable = db::ReadTableDefinition(c, journal);
    const bool numberedLines = shape == WorkingShape::Session && journalTable.column("id2");
    std::string columns;
    for (const db::ColumnDefinition& column : journalTable.columns) {
        const std::string name = lower(column.name);
        std::string def = column.text;
        if (auto it = widened.find(name); it != widened.end())
            def = it->second;
        else if (numberedLines && name == "id2")
            def = "`" + column.name + "` INT(11) NOT NULL AUTO_INCREMENT";
        else
            def = withoutAutoIncrement(def);
        columns += (columns.empty() ? "  " : ",\n  ") + def;
    }
    if (numberedLines)
        columns += ",\n  PRIMARY KEY (`id2`)";
    else
        columns += ",\n  `" + std::string(kRowKey)
                   + "` INT UNSIGNED NOT NULL AUTO_INCREMENT INVISIBLE,\n  PRIMARY KEY (`" + kRowKey + "`)";
    const std::string kind = life == WorkingLife::Temporary ? "TEMPORARY TABLE" : "TABLE";
    c.execute("DROP " + kind + " IF EXISTS `" + table + "`");
    // Transactional whatever the journal is: a tab's post rolls back as a whole.
    c.execute("CREATE " + kind + " `" + table + "` (\n" + columns + "\n) ENGINE=InnoDB"
              + journalTable.characterSetOptions());
}

} // namespace kex
