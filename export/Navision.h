#pragma once
// Hand-over of a committed posting to Navision through the interface tables znakup, zdoprava,
// zvnitro and zprodej of the suite's database, recorded in zhistorie.
#include <functional>
#include <string>

#include "core/Prompter.h"
#include "db/Connection.h"
#include "values/DateTime.h"

namespace kex {

struct NavisionPosting {
    int cislo = 0;      // the posting's number
    std::string obdobi; // its period as stored in kexinfo ("04/2006" or "4/2006")
    DateTime datum;     // its timestamp: the journal lines' datum
};

// Fills the interface tables from the posting's journal lines and records. The caller holds the
// working-tables lock (kexcdotmp and kexcfatmp serve as the work area) and has checked that the
// four tables are empty. Everything from the work copy to the zhistorie record and `alongside`
// (the caller's stamp of the posting, when given, run on the same connection) is one transaction,
// then "Export ukončen." is shown. On failure (a Refused thrown by `alongside` included) the
// transaction is rolled back, so nothing of the batch is left, and the error is rethrown; a
// transaction the server rejects (another workstation changed the same rows at the same moment)
// runs again a few times, then db::TransactionRejected. A period in the header that is no
// month/year is refused before anything is written. The work copy and the helper tables zbortmp
// and tmpkex1 are made anew before the transaction, each with a primary key, and left in place.
void Navision(db::Connection& connection, const NavisionPosting& posting, Prompter& prompter,
              const std::function<void(db::Connection&)>& alongside = {});

} // namespace kex
