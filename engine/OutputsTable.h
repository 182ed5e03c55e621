#pragma once
// The local table of outputs vykony.dbf in the program directory ("Výkony"): DRUH (number),
// NAZEV (text 40), VYKON (text 3). Held exclusively while open; every change is written to the
// file at once, in place.
#include <memory>
#include <string>
#include <vector>

#include "platform/DbfTable.h"

namespace kex {

class DbfEditor;
class Workstation;

class OutputsTable {
public:
    struct Row {
        int number = -1; // record in the file; -1 for a row not yet stored
        std::string druh, nazev, vykon;
    };

    // Opens vykony.dbf. A file that is missing, held by another program or unreadable is
    // Refused with one sentence naming it.
    explicit OutputsTable(Workstation& workstation);
    ~OutputsTable();

    const std::string& path() const { return m_path; }
    std::vector<Row> rows() const;
    // Checks every value against its field before writing (UsageError naming the field);
    // returns the row as stored (a new row gets its record number).
    Row post(Row row);
    void remove(const Row& row);

private:
    DbfRow valuesOf(const Row& row) const;

    std::string m_path;
    std::unique_ptr<DbfEditor> m_table;
    int m_druh = -1, m_nazev = -1, m_vykon = -1;
};

} // namespace kex
