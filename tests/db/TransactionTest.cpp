// A transaction the server rejects as a whole is run again, and told when it is still rejected:
// once with a real deadlock between two connections, once with a server that keeps rejecting.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "db/Connection.h"
#include "db/Transaction.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

class TransactionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        db.sql().execute("create table t (id int primary key, v int) engine=InnoDB");
        db.sql().execute("insert into t select seq, 0 from seq_1_to_100");
        ASSERT_TRUE(other.connect(db.params())) << other.lastError();
    }
    test::TestDatabase db{{}};
    db::Connection other;
};

TEST_F(TransactionTest, ADeadlockVictimRunsAgainAndBothTransactionsCount)
{
    db::Connection mine;
    ASSERT_TRUE(mine.connect(db.params()));
    const std::string myId = mine.query("select connection_id() as id")[0].text("id");
    // The other transaction has changed many rows, so the server rolls the small one back.
    other.execute("BEGIN");
    other.execute("update t set v = v + 10 where id >= 2");
    int attempts = 0, retries = 0;
    std::thread worker([&] {
        db::TransactionOptions options;
        options.onRetry = [&](int, int, const db::DbError& why) {
            EXPECT_EQ(why.code(), 1213u);
            ++retries;
        };
        db::RunTransaction(
            mine,
            [&] {
                ++attempts;
                mine.execute("update t set v = v + 1 where id = 1");
                mine.execute("update t set v = v + 1 where id = 2"); // waits for the other transaction
            },
            options);
    });
    // Once the worker waits for row 2, the other transaction asks for row 1: a deadlock.
    auto waitsNow = [&] {
        return db.sql()
                   .query("select count(*) as n from information_schema.processlist where id = " + myId
                          + " and info like 'update t set v = v + 1 where id = 2%'")[0]
                   .asInt("n")
               > 0;
    };
    for (int i = 0; i < 400 && !waitsNow(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_TRUE(waitsNow());
    other.execute("update t set v = v + 10 where id = 1");
    other.execute("COMMIT");
    worker.join();
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(attempts, 2);
    db::Result r = db.sql().query("select v from t where id in (1, 2) order by id");
    EXPECT_EQ(r[0].asInt("v"), 11);
    EXPECT_EQ(r[1].asInt("v"), 11);
}

TEST_F(TransactionTest, StillRejectedAfterItsAttemptsItIsToldAndNothingIsLeft)
{
    // A server that rejects every time, as a cluster may under steady conflicts.
    db.sql().execute("create procedure rejecting() signal sqlstate '40001' set mysql_errno = 1213, "
                     "message_text = 'Deadlock found when trying to get lock; try restarting transaction'");
    int attempts = 0, told = 0;
    db::TransactionOptions options;
    options.attempts = 3;
    options.onRetry = [&](int attempt, int of, const db::DbError&) {
        ++told;
        EXPECT_EQ(attempt, told + 1);
        EXPECT_EQ(of, 3);
    };
    EXPECT_THROW(db::RunTransaction(
                     other,
                     [&] {
                         ++attempts;
                         other.execute("update t set v = 99 where id = 5");
                         other.execute("call rejecting()");
                     },
                     options),
                 db::TransactionRejected);
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(told, 2);
    EXPECT_EQ(db.sql().query("select v from t where id = 5")[0].asInt("v"), 0);
    EXPECT_FALSE(other.inTransaction());
    // Any other failure is not run again.
    attempts = 0;
    EXPECT_THROW(db::RunTransaction(other,
                                    [&] {
                                        ++attempts;
                                        other.execute("update no_such_table set v = 1");
                                    }),
                 db::DbError);
    EXPECT_EQ(attempts, 1);
}

} // namespace
