/*
 * Reads and writes suite-wide definitions: the centre rows of strtopc and the invoice-header
 * correction flags kept as one text in tervan.OPRAVAHLAVFA. InvoiceHeaderValue and
 * InvoiceHeaderChecked convert between checkbox positions and that code text through the field
 * table, so both depend on its order.
 */
#include "engine/SuiteDefinitions.h"

#include "core/Errors.h"
#include "engine/Workstation.h"
#include "platform/Cp1250.h"
#include "values/Values.h"

namespace kex {

const std::vector<InvoiceHeaderField>& InvoiceHeaderFields()
{
    static const std::vector<InvoiceHeaderField> fields = {
        {"Změna IČO", "ICO"},
        {"Oprava adresy", "AD"},
        {"Dealer", "DE"},
        {"Znak dodávky", "ZD"},
        {"Datum vystavení faktury", "DVF"},
        {"Datum splatnosti faktury", "DS"},
        {"Datum zdanitelného plnění", "DZP"},
        {"Číslo účtu", "UC"},
    };
    return fields;
}

// Stops at the shorter list; e.g. checked {true,false,true} gives "ICO,DE,".
std::string InvoiceHeaderValue(const std::vector<bool>& checked)
{
    std::string value;
    const auto& fields = InvoiceHeaderFields();
    for (std::size_t i = 0; i < fields.size() && i < checked.size(); ++i)
        if (checked[i]) value += std::string(fields[i].code) + ",";
    return value;
}

std::vector<bool> InvoiceHeaderChecked(const std::string& value)
{
    std::vector<bool> checked;
    // A field counts as checked when its code occurs anywhere in the text, so order and separators
    // do not matter.
    for (const auto& f : InvoiceHeaderFields()) checked.push_back(ContainsText(value, f.code));
    return checked;
}

std::vector<CentreStructure> SuiteDefinitions::centres()
{
    std::vector<CentreStructure> out;
    db::Result r = m_ws.connection().query("select stred, pc, structo, nazevstr from strtopc order by stred");
    for (db::Row row : r) out.push_back({row.text("stred"), row.text("pc"), row.text("structo"), row.text("nazevstr")});
    return out;
}

void SuiteDefinitions::setStructure(const std::string& stred, const std::string& structo)
{
    // TextLength counts characters, not bytes.
    if (TextLength(structo) > 10)
        throw UsageError("Struktura střediska " + stred + " může mít nejvýš 10 znaků, ne „" + structo + "“.");
    try {
        Utf8ToCp1250(structo);
    } catch (const EncodingError&) {
        throw UsageError("Struktura střediska " + stred + " („" + structo
                         + "“) obsahuje znak, který databáze v kódové stránce cp1250 neuloží.");
    }
    // Every row with this stred is updated; an unknown stred matches no row.
    m_ws.connection().execute("update strtopc set structo = " + TextLiteral(structo)
                              + " where stred = " + TextLiteral(stred));
}

std::string SuiteDefinitions::invoiceHeaderCorrections()
{
    db::Result r = m_ws.connection().query("select OPRAVAHLAVFA from tervan");
    // Without a tervan row the value is empty, which InvoiceHeaderChecked reads as nothing
    // checked.
    return r.empty() ? std::string() : r[0].text("OPRAVAHLAVFA");
}

void SuiteDefinitions::setInvoiceHeaderCorrections(const std::string& value)
{
    // With no where clause, every tervan row takes the value.
    m_ws.connection().execute("UPDATE tervan set OPRAVAHLAVFA=" + TextLiteral(value));
}

} // namespace kex
