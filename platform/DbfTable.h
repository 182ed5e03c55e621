#pragma once
// dBASE tables for the programs of the suite that read them: created from field definitions,
// filled row by row. Texts are written in cp1250.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

namespace kex {

enum class DbfType { Text, Integer, Float, Date };

struct DbfField {
    std::string name; // at most 10 characters in a dBASE file; longer names are cut
    DbfType type = DbfType::Text;
    int width = 0;    // characters; 0 = a sensible width for the type
    int decimals = 0; // of a number; with neither width nor decimals given a number has four
};

// A value of one cell: a text as the field should hold it (dates as YYYYMMDD), empty for none.
using DbfRow = std::vector<std::string>;

// A value that did not fit its field and was stored cut (a text) or not at all (a number).
struct DbfCutValue {
    std::size_t row = 0; // from 0
    std::string field;
    std::string value;
};

// Writes a new table record by record through one buffered stream, so a table of many thousand
// records is never held whole in memory. The bytes are those shapelib writes for the same
// fields and values: dBASE III, language driver cp1250, header date 1995-07-26. The table is
// written under a temporary name and takes its own name only when it is whole (AtomicFile): a
// failure leaves the table of that name as it was.
class DbfWriter {
public:
    // Throws std::runtime_error naming the file and the reason when it cannot be created.
    DbfWriter(std::string path, const std::vector<DbfField>& fields);
    DbfWriter(const DbfWriter&) = delete;
    DbfWriter& operator=(const DbfWriter&) = delete;

    // One cell of the record being written, as a DbfRow holds it; a cell not set stays blank.
    void set(std::size_t field, std::string_view value);
    void endRecord();
    // Completes the header and closes the file, still under its temporary name; returns the values
    // that did not fit their fields. Throws std::runtime_error naming the file and the reason
    // when not every byte reached it.
    std::vector<DbfCutValue> complete();
    // Puts the completed table in place of the old one (completing it first when not yet done).
    void commit();
    // complete() and commit() in one.
    std::vector<DbfCutValue> finish();

private:
    void flush();
    [[noreturn]] void fail(const FileError& e, const char* what) const;

    std::string m_path;
    AtomicFile m_file;
    std::vector<DbfField> m_fields;
    std::vector<std::size_t> m_offsets;
    std::string m_record;
    std::string m_buffer;
    std::size_t m_records = 0;
    bool m_completed = false;
    std::vector<DbfCutValue> m_cut;
};

// Writes a whole table anew (an existing file is replaced when the new one is whole) and returns
// the values that did not fit their fields. Throws std::runtime_error naming the file and the
// reason when it cannot be created or when what reached the disk is not the whole table (a full
// disk, a failing write); the old table is then left as it was.
std::vector<DbfCutValue> WriteDbf(const std::string& path, const std::vector<DbfField>& fields,
                                  const std::vector<DbfRow>& rows);

struct DbfContent {
    std::vector<DbfField> fields;
    std::vector<DbfRow> rows; // texts in UTF-8, trimmed as dBASE readers show them
};
// The whole table; records marked deleted are left out.
DbfContent ReadDbf(const std::string& path);

} // namespace kex
