#pragma once
// The small suite-wide definitions this module edits: the structure code of each centre
// (strtopc.structo, "Střediska") and which invoice-header fields an issued invoice may have
// corrected (tervan.OPRAVAHLAVFA, "Tervan - definice").
#include <string>
#include <vector>

namespace kex {

class Workstation;

struct CentreStructure {
    std::string stred, pc, structo, nazevstr;
};

// One correctable invoice-header field: its caption and the code stored for it.
struct InvoiceHeaderField {
    const char* caption;
    const char* code;
};
// The eight fields in the order their codes are stored.
const std::vector<InvoiceHeaderField>& InvoiceHeaderFields();

// The value stored for the checked fields: their codes in table order, each followed by ",".
std::string InvoiceHeaderValue(const std::vector<bool>& checked);
// Which fields a stored value names: a field counts when its code occurs anywhere in it.
std::vector<bool> InvoiceHeaderChecked(const std::string& value);

class SuiteDefinitions {
public:
    explicit SuiteDefinitions(Workstation& workstation) : m_ws(workstation) {}

    // strtopc ordered by its centre code.
    std::vector<CentreStructure> centres();
    // Stores one centre's structure code (that column of that row alone). UsageError, before
    // anything is sent, for a code longer than 10 characters or one the database cannot hold.
    void setStructure(const std::string& stred, const std::string& structo);

    std::string invoiceHeaderCorrections();
    void setInvoiceHeaderCorrections(const std::string& value);

private:
    Workstation& m_ws;
};

} // namespace kex
