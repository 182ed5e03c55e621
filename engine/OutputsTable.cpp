/*
 * Opens the outputs dBASE table through a DbfEditor and turns each kind of open failure into a
 * Refused message naming the file. It then finds where the DRUH, NAZEV and VYKON fields sit, and
 * rows(), valuesOf() and post() all read and write by those positions. post() checks a whole
 * record through valuesOf() and then either rewrites the record by number or appends a new one;
 * remove() only marks a stored record deleted.
 */
#include "engine/OutputsTable.h"

#include "core/Errors.h"
#include "engine/Workstation.h"
#include "platform/DbfEditor.h"

namespace kex {

OutputsTable::OutputsTable(Workstation& workstation) : m_path(workstation.file("vykony.dbf").string())
{
    try {
        m_table = std::make_unique<DbfEditor>(m_path);
    } catch (const DbfOpenError& e) {
        switch (e.reason()) {
        case DbfOpenError::Reason::Missing: throw Refused("Tabulka výkonů " + m_path + " neexistuje.");
        case DbfOpenError::Reason::Locked:
            throw Refused("Tabulku výkonů " + m_path + " má otevřenou jiný program, teď ji nelze upravovat.");
        case DbfOpenError::Reason::Unreadable: throw Refused("Tabulku výkonů " + m_path + " nelze otevřít pro zápis.");
        }
    }
    const auto& fields = m_table->fields();
    // If field names repeat, the last matching field's index is the one kept.
    for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
        if (fields[i].name == "DRUH") m_druh = i;
        if (fields[i].name == "NAZEV") m_nazev = i;
        if (fields[i].name == "VYKON") m_vykon = i;
    }
    // An index still at -1 means that field was not found, and all three are needed by every later
    // call.
    if (m_druh < 0 || m_nazev < 0 || m_vykon < 0)
        throw Refused("Tabulka výkonů " + m_path + " nemá pole DRUH, NAZEV a VYKON.");
}

OutputsTable::~OutputsTable() = default;

std::vector<OutputsTable::Row> OutputsTable::rows() const
{
    std::vector<Row> out;
    for (const auto& r : m_table->records())
        out.push_back({r.number, r.values[m_druh], r.values[m_nazev], r.values[m_vykon]});
    return out;
}

DbfRow OutputsTable::valuesOf(const Row& row) const
{
    // Fields other than the three keep what the record holds (nothing, for a new one).
    DbfRow values(m_table->fields().size());
    // A number of -1, or a number with no matching record, leaves every other field empty.
    if (row.number >= 0)
        for (const auto& r : m_table->records())
            if (r.number == row.number) values = r.values;
    values[m_druh] = row.druh;
    values[m_nazev] = row.nazev;
    values[m_vykon] = row.vykon;
    // Every field is checked, not just the three, so a stored value that no longer fits its field
    // also stops the write.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const DbfField& f = m_table->fields()[i];
        const std::string& v = values[i];
        switch (CheckDbfValue(f, v)) {
        case DbfFit::Fits: break;
        case DbfFit::NotANumber:
            throw UsageError("Pole " + f.name + (f.decimals == 0 ? " musí být celé číslo" : " musí být číslo")
                             + ", ne „" + v + "“.");
        case DbfFit::NotADate: throw UsageError("Pole " + f.name + " musí být datum, ne „" + v + "“.");
        case DbfFit::TooLong:
            throw UsageError("Hodnota „" + v + "“ se do pole " + f.name + " nevejde (nejvýš " + std::to_string(f.width)
                             + " znaků).");
        case DbfFit::NotEncodable:
            throw UsageError("Pole " + f.name + " („" + v + "“) obsahuje znak, který kódová stránka tabulky neuloží.");
        }
    }
    return values;
}

OutputsTable::Row OutputsTable::post(Row row)
{
    DbfRow values = valuesOf(row);
    // append() gives the new record's number, which the returned row then carries.
    if (row.number >= 0)
        m_table->update(row.number, values);
    else
        row.number = m_table->append(values);
    return row;
}

void OutputsTable::remove(const Row& row)
{
    // A row never stored (number -1) is silently ignored.
    if (row.number >= 0) m_table->markDeleted(row.number);
}

} // namespace kex
