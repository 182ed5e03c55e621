/*
 * Inserts fixture rows for the tests. RowBuilder collects column and literal pairs, and add()
 * writes them as one INSERT and returns the id the connection reports. Each Fixtures method opens
 * a builder on one table with its key columns already set, so a test can add more columns with
 * set() before it calls add(); centre() adds its row at once. Doubles pass through ExactNumberText
 * so the stored number reads back exactly.
 */
#include "support/Fixtures.h"

#include <charconv>
#include <stdexcept>

#include "values/Values.h"
#include "db/Connection.h"

namespace kex::test {

std::string ExactNumberText(double value)
{
    char buf[64];
    // With no precision given, to_chars writes the shortest text that parses back to the same
    // double, so 12.5 becomes "12.5" and 0.1 becomes "0.1"; ec is set only when the buffer is too
    // small.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) throw std::invalid_argument("a number the fixture cannot write");
    return std::string(buf, end);
}

RowBuilder::RowBuilder(db::Connection& connection, std::string table)
    : m_connection(&connection), m_table(std::move(table))
{
}

RowBuilder& RowBuilder::put(std::string_view column, std::string literal)
{
    // A column set twice keeps its first place and takes the later value, so a test's set() after
    // a builder's defaults overrides them instead of naming the column twice in the INSERT.
    for (auto& [name, value] : m_values)
        if (name == column) {
            value = std::move(literal);
            return *this;
        }
    m_values.emplace_back(std::string(column), std::move(literal));
    return *this;
}

RowBuilder& RowBuilder::set(std::string_view column, std::string_view text) { return put(column, TextLiteral(text)); }

RowBuilder& RowBuilder::set(std::string_view column, const char* text) { return set(column, std::string_view(text)); }

RowBuilder& RowBuilder::set(std::string_view column, int number) { return put(column, std::to_string(number)); }

RowBuilder& RowBuilder::set(std::string_view column, double number) { return put(column, ExactNumberText(number)); }

long long RowBuilder::add()
{
    std::string columns, values;
    // Names and literals are appended in the same pass, so each value lines up with its column;
    // the values are already SQL literals from put(), with text quoted by TextLiteral and numbers
    // written bare.
    for (const auto& [name, value] : m_values) {
        columns += (columns.empty() ? "" : ",") + name;
        values += (values.empty() ? "" : ",") + value;
    }
    m_connection->execute("insert into " + m_table + " (" + columns + ") values (" + values + ")");
    return static_cast<long long>(m_connection->lastInsertId());
}

void Fixtures::centre(std::string_view stred, std::string_view structo)
{
    row("strtopc").set("stred", stred).set("structo", structo).add();
}

// set() returns RowBuilder&, so std::move turns the reference to the chained builder back into a
// value that is moved out rather than copied.
RowBuilder Fixtures::partner(std::string_view ico) { return std::move(row("adresar").set("ico", ico)); }

RowBuilder Fixtures::article(std::string_view nomenkla, std::string_view analucet1)
{
    return std::move(row("cenik").set("nomenkla", nomenkla).set("analucet1", analucet1));
}

RowBuilder Fixtures::stockCard(std::string_view partiecela, int lomeni, std::string_view stredisko)
{
    return std::move(row("skarta").set("partiecela", partiecela).set("lomeni", lomeni).set("stredisko", stredisko));
}

RowBuilder Fixtures::receipt(std::string_view cislodokla, std::string_view datum, std::string_view stredisko)
{
    return std::move(row("pv").set("cislodokla", cislodokla).set("datum", datum).set("stredisko", stredisko));
}

RowBuilder Fixtures::receiptItem(std::string_view cislodokla, std::string_view nomenkla, double hmotnostpv, double nc)
{
    return std::move(row("pvrad")
                         .set("cislodokla", cislodokla)
                         .set("nomenkla", nomenkla)
                         .set("hmotnostpv", hmotnostpv)
                         .set("nc", nc));
}

RowBuilder Fixtures::invoice(std::string_view cfakt) { return std::move(row("fakt").set("cfakt", cfakt)); }

} // namespace kex::test
