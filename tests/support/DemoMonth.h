#pragma once
// The demo company's April 2006 in a database of its own, its settings as the demo has them, and a
// program directory whose Tervan05.ini reaches it.
#include "support/TestDatabase.h"

namespace kex::test {

struct DemoMonth {
    // Nothing is generated when no server is at hand: db.available() tells.
    explicit DemoMonth(int documents, unsigned seed = 1);
    TestDatabase db;
    ProgramDir dir;
};

} // namespace kex::test
