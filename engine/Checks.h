#pragma once
// The consistency checks of the main menu: stock prices of the documents against their stock
// cards, and the suite's credit check. Both cover the whole database, not the open posting.
#include <optional>

#include "db/Result.h"

namespace kex {

class Workstation;

// "Kontrola": rebuilds kexctmpnc with every document line whose purchase price differs from its
// stock card's and returns its rows; "chyba NC" is shown when there is any. The table is left in
// the database for inspection. While one workstation checks, a second is refused (Refused), so
// the table is never dropped under the first one.
db::Result CheckPrices(Workstation& workstation);

// "Kontrola kreditu": the suite's stored procedure; nothing it returns is read. Afterwards the
// number of customers over their limit in the procedure's table kredit_prekroceni, or nullopt
// when the database has no such table (the procedure then reports in its own way).
std::optional<long long> CheckCredit(Workstation& workstation);

} // namespace kex
