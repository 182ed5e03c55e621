#pragma once
// Reading the record of actions (kexc audit, "Historie akcí") and checking it (kexc verify): the
// chain of hashes from the first row to the head, and the postings the record must name.
#include <string>
#include <vector>

#include "db/Result.h"
#include "engine/Verify.h"
#include "reports/Report.h"

namespace kex {

namespace db {
class Connection;
}
class Workstation;

struct AuditFilter {
    std::string from, to; // YYYY-MM-DD, both days included; empty for no bound
    std::string action;   // an action code (AuditActions); empty for every action
    std::string cisloPC;  // a workstation number; empty for every workstation
};

// Whether a day of the filter is YYYY-MM-DD naming a day that exists.
bool IsAuditDay(const std::string& day);

// The rows of the record that pass the filter, in their order: poradi, cas (and kdy, the time as
// the printout shows it: 2.4.2006 09:05:03), cislopc, uzivatel,
// pocitac, akce, nazevakce (the action's name in the window), cislo, predmet, pred, po, predhash
// and hash. UsageError for a day IsAuditDay refuses or a first day after the last.
db::Result ReadAudit(db::Connection& connection, const AuditFilter& filter);

// The workstation numbers the record holds, in order.
std::vector<std::string> AuditWorkstations(db::Connection& connection);

// The rows as a printout (template akce.pts), headed by what the filter chose.
reports::Report ActionHistoryReport(Workstation& workstation, const AuditFilter& filter);

// Everything wrong with the record, for kexc verify:
//  chain   the first row where the chain breaks: a row missing, a row that does not follow the one
//          before it (removed, inserted or moved), a row whose content no longer gives its hash, or
//          a head that is missing or names another last row (the last rows removed)
//  record  a posting committed since the record began without its commit row, one cancelled since
//          then without its cancel row; a commit row naming a posting the journal does not hold, a
//          cancel row naming a posting that is not cancelled
std::vector<Finding> VerifyAuditRecord(db::Connection& connection);

// The number of rows of the record.
long long AuditRowCount(db::Connection& connection);

} // namespace kex
