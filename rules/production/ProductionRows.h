#pragma once
// What the production, cash-desk and transport rules share: the rows of the selected documents
// read at once, the suite's definitions and the columns every line of theirs carries.
#include <set>
#include <string>

#include "core/RuleContext.h"

namespace kex {

// The rows of every selected document of the tab in one query, grouped by the id of the
// document's list row. The document table is read twice: as `h`, the list row, and under its own
// name, the document's rows; `match` ties the two as the rule's per-document query would (the
// server compares the numbers, so letter case and trailing blanks match as they always did).
// `columns` and `joins` name what the rows carry, `order` their order within a document.
GroupedRows ReadDocumentRows(RuleContext& ctx, const std::string& table, const std::string& columns,
                             const std::string& joins, const std::string& match, const std::string& order);

// The condition that keeps a document's rows to those still unposted, as its tab's list and the
// commit's stamp take them: an older document of the same number (last year's voucher "1", a
// calculation number used again) was posted long ago and is not read again.
std::string UnpostedRows(const std::string& table);

// The documents a post has already written. A document may stand on several list rows (a
// calculation with a by-product has two product rows), and each row reads all rows of its number;
// the document is written once. Numbers are compared as the server compares them, without regard
// to letter case and trailing blanks.
class DocumentsWritten {
public:
    // True the first time a number is met.
    bool first(const std::string& number);

private:
    std::set<std::string> m_numbers;
};

// A column of the suite's definitions (tervan), read once per post; empty without a row.
std::string SuiteDefinition(RuleContext& ctx, const std::string& column);

// A journal line of the open posting: period, document, journal code and the structure of the
// centre current in strtopc.
JournalLine DocumentLine(const RuleContext& ctx, const std::string& doklad, const std::string& denik);

// An amount with two decimals for a message: -50.00.
std::string MessageAmount(long double amount);

} // namespace kex
