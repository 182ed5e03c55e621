// Every table the program makes has a primary key and is made with its columns, then filled by
// INSERT … SELECT: a Galera cluster that requires primary keys refuses anything else, and a
// refusal there came after the marking was committed.
#include <gtest/gtest.h>

#include <regex>

#include "engine/Checks.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "support/FakePrompter.h"
#include "support/TestDatabase.h"
#include "values/DateTime.h"

using namespace kex;

namespace {

TEST(WorkingTablesTest, EveryTableTheProgramMakesHasAPrimaryKeyAndIsMadeWithItsColumns)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    test::ProgramDir dir;
    dir.writeIni(test::ProgramDir::iniFor(db));
    test::AddReceipts(db.sql());
    db.sql().execute("update keximpl set ucet = 'Navision' where popis = 'TypUcto'");
    test::FakePrompter prompter;
    Workstation ws(prompter, dir.program());
    ws.start();
    PostingSession& s = ws.posting();
    // Every command that makes a table: a session, a review, a find, the price check and a
    // Navision export with its helper tables.
    s.open(ValidatePeriod("4", "2006", "", false));
    s.selectByKeys(Tab::PV, {"101", "102", "103"});
    s.post(Tab::PV);
    s.commit();
    s.review(*s.postingByNumber(1));
    s.returnToIdle();
    s.findDocument("PV", "101");
    s.returnToIdle();
    CheckPrices(ws);
    s.exportPosting(*s.postingByNumber(1));
    for (const char* table : {"kexcdotmp", "kexcfatmp", "kexctmpnc", "zbortmp", "tmpkex1", "kex_lock"})
        EXPECT_EQ(db.sql()
                      .query(std::string("select count(*) as n from information_schema.tables where table_schema = "
                                         "DATABASE() and table_name = '")
                             + table + "'")[0]
                      .asInt("n"),
                  1)
            << table << " was made";

    db::Result keyless = db.sql().query(
        "select t.table_name as t from information_schema.tables t where t.table_schema = DATABASE() and not exists"
        " (select 1 from information_schema.table_constraints k where k.table_schema = t.table_schema and"
        " k.table_name = t.table_name and k.constraint_type = 'PRIMARY KEY')");
    for (db::Row r : keyless) ADD_FAILURE() << r.text("t") << " has no primary key";

    const std::string log = dir.readFile("sqllog/kex" + std::to_string(Now().year) + ".log");
    const std::regex madeFromAQuery(R"(create\s+table\s+(if\s+not\s+exists\s+)?\S+\s+(as\s+)?(select|like)\b)",
                                    std::regex::icase);
    EXPECT_FALSE(std::regex_search(log, madeFromAQuery)) << "a table made from a query or by LIKE";
    EXPECT_NE(log.find("CREATE TABLE `kexcdotmp`"), std::string::npos) << "the statement log holds the tables made";
}

} // namespace
