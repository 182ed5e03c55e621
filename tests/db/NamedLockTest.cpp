// The lock every workstation honours, on one server here (the cluster test runs it across nodes):
// taken by a committed update while its row is free, refused while a live holder has it, taken
// over from a holder that has been silent past the limit or whose server says it is gone, kept
// alive by the holder's beat, freed with the connection.
#include <gtest/gtest.h>

#include <thread>

#include "db/Connection.h"
#include "db/LockKeeper.h"
#include "db/NamedLock.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class NamedLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        for (auto* c : {&a, &b}) {
            ASSERT_TRUE(c->connect(db.params())) << c->lastError();
        }
    }
    void TearDown() override { db::SetLockTiming(db::LockTiming{}); }
    std::string holder(const std::string& name)
    {
        db::Result r = db.sql().query("select holder from kex_lock where name = '" + name + "'");
        return r.empty() ? std::string("(no row)") : r[0].text("holder");
    }
    test::TestDatabase db;
    db::Connection a, b;
};

TEST_F(NamedLockTest, ASecondWorkstationIsRefusedUntilTheFirstLetsGo)
{
    ASSERT_TRUE(db::TryNamedLock(a, "kex_working_tables"));
    EXPECT_FALSE(db::NamedLockFree(b, "kex_working_tables"));
    EXPECT_FALSE(db::TryNamedLock(b, "kex_working_tables"));
    EXPECT_NE(holder("kex_working_tables"), "");
    // Held again by its holder, it is counted, and freed by the last release only.
    ASSERT_TRUE(db::TryNamedLock(a, "kex_working_tables"));
    db::ReleaseNamedLock(a, "kex_working_tables");
    EXPECT_FALSE(db::TryNamedLock(b, "kex_working_tables"));
    db::ReleaseNamedLock(a, "kex_working_tables");
    EXPECT_EQ(holder("kex_working_tables"), "");
    EXPECT_TRUE(db::NamedLockFree(b, "kex_working_tables"));
    EXPECT_TRUE(db::TryNamedLock(b, "kex_working_tables"));
    // A holder that closes its connection frees its locks, as the server frees its named locks.
    b.close();
    EXPECT_EQ(holder("kex_working_tables"), "");
    EXPECT_TRUE(db::TryNamedLock(a, "kex_working_tables"));
}

// A row left by a holder that is no longer heard from: on another node of a cluster it stays
// taken until the holder has been silent past the limit; on this server its named lock tells
// at once whether it is alive.
TEST_F(NamedLockTest, ALockLeftByAHolderIsTakenOverOnlyWhenTheHolderIsGone)
{
    ASSERT_TRUE(db::TryNamedLock(a, "kex_export"));
    db::ReleaseNamedLock(a, "kex_export");
    struct Case {
        const char* what;
        const char* node;  // where the holder worked
        int silentSeconds; // since its last beat
        bool takenOver;
    };
    const Case cases[] = {
        {"another node, beat a moment ago", "'node2:3306'", 2, false},
        {"another node, silent 44 s", "'node2:3306'", 44, false},
        {"another node, silent 46 s", "'node2:3306'", 46, true},
        {"this server, its named lock free: crashed", "concat(@@hostname, ':', @@port)", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db.sql().execute(std::string("update kex_lock set holder = 'crashed:1:ab', conn = 77, node = ") + c.node
                         + ", beat = utc_timestamp(6) - interval " + std::to_string(c.silentSeconds)
                         + " second where name = 'kex_export'");
        EXPECT_EQ(db::NamedLockFree(b, "kex_export"), c.takenOver);
        EXPECT_EQ(db::TryNamedLock(b, "kex_export"), c.takenOver);
        if (c.takenOver) {
            EXPECT_NE(holder("kex_export"), "crashed:1:ab");
            db::ReleaseNamedLock(b, "kex_export");
        } else {
            EXPECT_EQ(holder("kex_export"), "crashed:1:ab");
        }
    }
}

TEST_F(NamedLockTest, TheBeatKeepsAHeldLockAliveAndATakenOverLockIsNotConfirmed)
{
    db::SetLockTiming(db::LockTiming{std::chrono::milliseconds(100), std::chrono::milliseconds(800)});
    ASSERT_TRUE(db::TryNamedLock(a, "kex_posting_number"));
    const auto beats = [&] {
        return db.sql().query("select beats from kex_lock where name = 'kex_posting_number'")[0].asInt("beats");
    };
    const long long first = beats();
    // Three times the limit: without the beat the lock would be anybody's.
    std::this_thread::sleep_for(std::chrono::milliseconds(2400));
    EXPECT_GT(beats(), first + 3);
    EXPECT_EQ(db.sql()
                  .query("select beat > utc_timestamp(6) - interval 800000 microsecond as fresh from kex_lock"
                         " where name = 'kex_posting_number'")[0]
                  .asInt("fresh"),
              1);
    a.execute("BEGIN");
    EXPECT_TRUE(db::ConfirmNamedLock(a, "kex_posting_number"));
    a.execute("COMMIT");
    // Taken over meanwhile (the holder had been silent): its transactions confirm nothing.
    db.sql().execute("update kex_lock set holder = 'other:2:cd' where name = 'kex_posting_number'");
    a.execute("BEGIN");
    EXPECT_FALSE(db::ConfirmNamedLock(a, "kex_posting_number"));
    a.execute("ROLLBACK");
    EXPECT_FALSE(db::ConfirmNamedLock(b, "kex_posting_number")) << "a connection that never held it";
}

TEST_F(NamedLockTest, TheFirstLockOnADatabaseMakesItsTable)
{
    db.sql().execute("drop table kex_lock");
    ASSERT_TRUE(db::TryNamedLock(a, "kex_price_check"));
    EXPECT_NE(holder("kex_price_check"), "");
    EXPECT_EQ(db.sql().query("show keys from kex_lock where Key_name = 'PRIMARY'").size(), 1u);
    EXPECT_THROW(
        {
            b.execute("BEGIN");
            db::TryNamedLock(b, "kex_other");
        },
        db::DbError)
        << "a lock is never taken inside a transaction, where its update would not commit";
    b.execute("ROLLBACK");
}

} // namespace
