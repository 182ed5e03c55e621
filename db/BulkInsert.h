#pragma once
// Rows for one prepared multi-row insert sent with the server's array binding: the server reads
// binary values instead of parsing a long statement text. Values are gathered column by column
// in the order of the column list; the statement log still gets the same statement as text
// (the caller builds it, since only it knows how its literals look).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kex::db {

enum class BulkType { Text, Double, Date, Integer };

class BulkRows {
public:
    struct Column {
        std::string name;
        BulkType type;
    };

    BulkRows(std::string table, std::vector<Column> columns);

    // Values of the next row, one call per column in column order.
    void text(std::string_view utf8);
    void number(double value);
    void date(int year, int month, int day);
    void integer(long long value);

    std::size_t rows() const { return m_rows; }
    bool empty() const { return m_rows == 0; }
    void clear();

    const std::string& table() const { return m_table; }
    const std::vector<Column>& columns() const { return m_columns; }
    // "insert into T (a,b,…) values (?,?,…)"
    std::string preparedText() const;

private:
    friend class Connection;
    struct Date {
        std::int16_t year;
        std::int8_t month, day;
    };
    struct Values {
        std::vector<std::string> texts; // cp1250, as sent
        std::vector<double> numbers;
        std::vector<Date> dates;
        std::vector<long long> integers;
    };
    Values& next(BulkType type);

    std::string m_table;
    std::vector<Column> m_columns;
    std::vector<Values> m_values; // one per column
    std::size_t m_column = 0;     // the column the next value goes to
    std::size_t m_rows = 0;
};

} // namespace kex::db
