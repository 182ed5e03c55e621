/*
 * Tests Connection against a test server, skipping each test when no server is available. It
 * covers texts sent as literals and read back, how columns of each type read, a refused text
 * outside cp1250, rows fetched in slices, and a bulk insert sent behind whose failure surfaces at
 * the next call. It also covers a refused statement's error and Script::split.
 */
#include <gtest/gtest.h>

#include "values/Values.h"
#include "db/BulkInsert.h"
#include "db/Connection.h"
#include "db/Script.h"
#include "platform/Cp1250.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
    }
    test::TestDatabase db{{}};
};

TEST_F(ConnectionTest, TextsReachTheServerAndComeBackUnchanged)
{
    auto& c = db.sql();
    // The table is in cp1250, so the hex check below sees code-page bytes rather than UTF-8.
    c.execute("create table t (id int, s varchar(60)) default charset=cp1250");
    // Quotes, backslashes and accented letters that must survive the literal unchanged; the empty
    // string shows nothing is added.
    const std::vector<std::string> texts = {"O'Neil", "C:\\data", "Příjemka žluťoučkého koně", "a\\'b''c\\\\",
                                            "\"quoted\";", ""};
    for (std::size_t i = 0; i < texts.size(); ++i)
        c.execute("insert into t values(" + std::to_string(i) + "," + TextLiteral(texts[i]) + ")");
    db::Result r = c.query("select s, hex(s) as h from t order by id");
    ASSERT_EQ(r.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(r[i].text("s"), texts[i]);
    // Stored in cp1250, not as UTF-8 bytes: "ř" is one byte F8.
    EXPECT_NE(r[2].text("h").find("F8"), std::string::npos);
}

TEST_F(ConnectionTest, FieldsReadAsTheSuiteReadsThem)
{
    auto& c = db.sql();
    c.execute("create table f (d decimal(12,2), x double, dt datetime null, dz datetime, n int)");
    c.execute("insert into f values(105.00, 0.1, null, '0000-00-00 00:00:00', 42)");
    db::Row row = c.query("select * from f")[0];
    // A decimal 105.00 reads as the text 105, and asking for X finds column x, so names match
    // regardless of case.
    EXPECT_EQ(row.text("d"), "105");
    EXPECT_EQ(row.text("X"), "0.1");
    EXPECT_DOUBLE_EQ(row.asFloat("d"), 105.0);
    // Both a NULL datetime and the zero datetime read as the zero date.
    EXPECT_TRUE(IsZeroDate(row.asDate("dt")));
    EXPECT_TRUE(IsZeroDate(row.asDate("dz")));
    EXPECT_EQ(row.asInt("n"), 42);
    EXPECT_THROW(row.text("nosuchcolumn"), db::DbError);
}

TEST_F(ConnectionTest, TextOutsideTheCodePageIsRefusedNotMangled)
{
    auto& c = db.sql();
    c.execute("create table t (s varchar(20)) default charset=cp1250");
    // The zero count afterwards shows no row reached the table.
    EXPECT_THROW(c.execute("insert into t values(" + TextLiteral("日本") + ")"), EncodingError);
    EXPECT_EQ(c.query("select count(*) n from t")[0].asInt("n"), 0);
}

TEST_F(ConnectionTest, RowsInSlicesArriveWholeAndInOrderAndABadByteEndsTheQueryCleanly)
{
    auto& c = db.sql();
    c.execute("create table s (id int primary key, v varchar(10)) default charset=cp1250");
    // Slices of 3: no rows, fewer than a slice, exactly one slice, one more than a slice, several.
    for (const int rows : {0, 2, 3, 4, 10}) {
        c.execute("delete from s");
        for (int i = 1; i <= rows; ++i)
            c.execute("insert into s values(" + std::to_string(i) + ", 'ř" + std::to_string(i) + "')");
        std::vector<std::size_t> sizes;
        std::vector<std::string> seen;
        c.queryInSlices("select id, v from s order by id", 3, [&](db::Result slice) {
            EXPECT_EQ(slice.columns().size(), 2u);
            sizes.push_back(slice.size());
            for (db::Row r : slice) seen.push_back(r.text("v"));
        });
        ASSERT_EQ(seen.size(), static_cast<std::size_t>(rows)) << rows << " rows";
        for (int i = 1; i <= rows; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i - 1)], "ř" + std::to_string(i));
        // An empty result still gives one empty slice; otherwise the count is (rows + 2) / 3, e.g.
        // 10 rows give 4 slices of 3, 3, 3 and 1.
        EXPECT_EQ(sizes.size(), rows == 0 ? 1u : static_cast<std::size_t>((rows + 2) / 3)) << rows << " rows";
    }
    // A byte no cp1250 character has, in the eighth row: named, and the connection goes on.
    c.execute("update s set v = unhex('81') where id = 8");
    std::size_t before = 0;
    try {
        c.queryInSlices("select id, v from s order by id", 3, [&](db::Result slice) { before += slice.size(); });
        FAIL() << "no error";
    } catch (const db::BadDataError& e) {
        EXPECT_NE(std::string(e.what()).find("v"), std::string::npos) << e.what();
    }
    EXPECT_EQ(before, 6u);
    // All 10 rows are still there and the connection answers further queries.
    EXPECT_EQ(c.query("select count(*) n from s")[0].asInt("n"), 10);
}

TEST_F(ConnectionTest, AnInsertSentBehindThatFailsThrowsAtTheNextUseAndTheConnectionGoesOn)
{
    auto& c = db.sql();
    c.execute("create table b (id int primary key, v varchar(10)) default charset=cp1250");
    auto rows = [](std::vector<int> ids) {
        auto r = std::make_shared<db::BulkRows>("b", std::vector<db::BulkRows::Column>{{"id", db::BulkType::Integer},
                                                                                       {"v", db::BulkType::Text}});
        for (int id : ids) {
            r->integer(id);
            r->text("č" + std::to_string(id));
        }
        return r;
    };
    c.bulkInsertBehind(rows({1, 2, 3}), "insert into b (id,v) values (1,'č1'),(2,'č2'),(3,'č3')");
    // The second batch repeats id 2, so the server refuses it; the error comes at the next call,
    // carrying the statement text given beside the rows.
    c.bulkInsertBehind(rows({4, 2}), "insert into b (id,v) values (4,'č4'),(2,'č2')");
    try {
        c.query("select count(*) n from b");
        FAIL() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.code(), 1062u); // duplicate key
        EXPECT_EQ(e.statement(), "insert into b (id,v) values (4,'č4'),(2,'č2')");
    }
    // The refused batch stored nothing, not even id 4.
    EXPECT_EQ(c.query("select group_concat(v order by id) g from b")[0].text("g"), "č1,č2,č3");
    c.bulkInsertBehind(rows({5}), "insert into b (id,v) values (5,'č5')");
    c.settle();
    // Four rows: 1, 2, 3 from the first batch and 5 from the last.
    EXPECT_EQ(c.query("select count(*) n from b")[0].asInt("n"), 4);
}

TEST_F(ConnectionTest, RefusedStatementRaisesWithServerMessageAndText)
{
    auto& c = db.sql();
    try {
        c.execute("select * from no_such_table");
        FAIL() << "no error raised";
    } catch (const db::DbError& e) {
        // 1146 is the server's code for a table that does not exist.
        EXPECT_EQ(e.code(), 1146u);
        EXPECT_NE(std::string(e.what()).find("no_such_table"), std::string::npos);
        EXPECT_EQ(e.statement(), "select * from no_such_table");
    }
}

TEST(ScriptSplit, SeparatesAtSemicolonsOutsideQuotes)
{
    // Semicolons inside single or double quotes, even after an escaped quote, do not split; pieces
    // are trimmed of surrounding whitespace, and the empty piece after the last semicolon is
    // dropped.
    auto parts = db::Script::split("BEGIN;\ninsert into t values('a;b', \"c;\\\"d\");\n\n update t\n set x=1;commit;");
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(parts[0], "BEGIN");
    EXPECT_EQ(parts[1], "insert into t values('a;b', \"c;\\\"d\")");
    EXPECT_EQ(parts[2], "update t\n set x=1");
    EXPECT_EQ(parts[3], "commit");
}

} // namespace
