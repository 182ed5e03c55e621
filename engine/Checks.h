#pragma once
// The consistency checks of the main menu: stock prices of the documents against their stock
// cards, and the suite's credit check. Both cover the whole database, not the open posting.
#include "db/Result.h"

namespace kex {

class Workstation;

// "Kontrola": rebuilds kexctmpnc with every document line whose purchase price differs from its
// stock card's and returns its rows; "chyba NC" is shown when there is any. The table is left in
// the database for inspection. While one workstation checks, a second is refused (Refused), so
// the table is never dropped under the first one.
db::Result CheckPrices(Workstation& workstation);

// "Kontrola kreditu": the suite's stored procedure; nothing it returns is read.
void CheckCredit(Workstation& workstation);

} // namespace kex
