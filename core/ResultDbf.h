#pragma once
// A query result copied into a dBASE table, as the tab lists and the export tables are written:
// one field per column under the column's name, texts as wide as the column, whole and decimal
// numbers, dates (a date-time keeps its date), every row in order.
#include <filesystem>
#include <vector>

#include "db/Result.h"
#include "platform/DbfTable.h"

namespace kex {

// Writes the table anew and returns the values that did not fit their fields. Throws
// std::runtime_error naming the file when it cannot be written.
std::vector<DbfCutValue> WriteResultDbf(const std::filesystem::path& path, const db::Result& result);

// The same table written a part of the result at a time, for a result fetched in slices.
class ResultDbfFile {
public:
    ResultDbfFile(const std::filesystem::path& path, const std::vector<db::Column>& columns);
    void write(const db::Result& rows);
    std::vector<DbfCutValue> finish() { return m_writer.finish(); }

private:
    std::vector<DbfField> m_fields;
    DbfWriter m_writer;
};

} // namespace kex
