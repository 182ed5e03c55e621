#pragma once
// An audit of the books: what must hold of the journal, its headers and the documents' posting
// states whatever happened to the workstations writing them (a crash, a lost server, two at once).
#include <string>
#include <vector>

namespace kex {

class Workstation;

struct Finding {
    std::string check; // a short name of the rule broken (balance, header, number, ...)
    std::string text;  // one sentence naming the posting or document
};

struct VerifyReport {
    long long postings = 0;
    long long lines = 0, records = 0;
    long long actions = 0; // rows of the record of actions
    std::vector<Finding> findings;
    bool clean() const { return findings.empty(); }
};

// Reads only; runs beside any session. The findings:
//  balance   a posting's lines do not balance (MD against DAL, to the cent)
//  header    a posting's header sums, or its lines' number, disagree with its lines
//  number    two postings share a number; file: two share a file name
//  orphan    lines or records without their posting; empty: a posting with neither
//  stamp     a document stamped by a cancelled posting, or stamped by two postings
//  lines     a document stamped by a posting, with an amount of its own, yet without a line in it
//  leftover  documents still marked by a session that ended without its clean-up
//  chain, record  the record of actions: see VerifyAuditRecord (engine/AuditTrail.h)
VerifyReport VerifyBooks(Workstation& workstation);

} // namespace kex
