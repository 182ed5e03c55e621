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

// How many decimals each decimal column of a table needs so that its numbers read back as the
// journal holds them (15 significant digits, as the text export writes them): the most any value
// of the column needs, at least two, as far as the field's 19 characters allow beside the
// column's largest whole part. Amounts in crowns keep their two decimals; rates and amounts in a
// currency get what their values have.
class DecimalsNeeded {
public:
    explicit DecimalsNeeded(const std::vector<db::Column>& columns);
    // Takes the values of these rows into account (rows of the same columns, or of only the
    // decimal ones, found by name).
    void add(const db::Result& rows);
    // The field decimals for the column named so; 0 for a column that is not a decimal one.
    int decimalsOf(const std::string& column) const;

private:
    struct Need {
        std::string name;
        int decimals = 2, wholeDigits = 1;
    };
    std::vector<Need> m_needs;
};

// The same table written a part of the result at a time, for a result fetched in slices. With
// `decimals` the decimal fields get the decimals it found, and a value that still needs more is
// reported as not fitting; without it every decimal field has four.
class ResultDbfFile {
public:
    ResultDbfFile(const std::filesystem::path& path, const std::vector<db::Column>& columns,
                  const DecimalsNeeded* decimals = nullptr);
    void write(const db::Result& rows);
    // Completes the table under its temporary name; returns the values that did not fit.
    std::vector<DbfCutValue> complete();
    // Puts the completed table in place of the old one.
    void commit() { m_writer.commit(); }

private:
    std::vector<DbfField> m_fields;
    DbfWriter m_writer;
    bool m_checkDecimals = false;
    std::size_t m_row = 0;
    std::vector<DbfCutValue> m_lost; // values that needed more decimals than their field has
};

} // namespace kex
