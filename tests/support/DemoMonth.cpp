/*
 * Builds the demo month's database from its SQL scripts, fills it with generated documents when a
 * server is available, and writes a program directory's ini that reaches it.
 */
#include "support/DemoMonth.h"

#include "demo/DemoData.h"

namespace kex::test {

DemoMonth::DemoMonth(int documents, unsigned seed)
    : db({"sql/schema.sql", "sql/keximpl.sql", "sql/tervan.sql", "demo/settings.sql"})
{
    if (!db.available()) return;
    DemoDataOptions options;
    options.documents = documents;
    options.seed = seed;
    GenerateDemoData(db.sql(), options);
    dir.writeIni(ProgramDir::iniFor(db));
}

} // namespace kex::test
