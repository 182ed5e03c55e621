/*
 * Runs a body between BEGIN and COMMIT, sent through the caller's statement function when one is
 * given. Every failure rolls back first; only a rejection by code 1213 or 1412 is retried after a
 * pause, until the attempts run out.
 */
#include "db/Transaction.h"

#include <chrono>
#include <random>
#include <thread>

#include "db/Connection.h"

namespace kex::db {

bool RejectedTransaction(unsigned code) { return code == 1213 || code == 1412; }

void PauseBeforeAttempt(int attempt)
{
    thread_local std::mt19937 random(std::random_device{}());
    // Example: attempt 2 waits 50 to 150 ms and attempt 4 waits 150 to 250 ms; the generator is
    // seeded once per thread.
    const int base = 50 * (attempt - 1);
    std::uniform_int_distribution<int> jitter(0, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(base + jitter(random)));
}

void RunTransaction(Connection& c, const std::function<void()>& body, const TransactionOptions& options)
{
    auto send = [&](std::string_view sql) {
        if (options.statement)
            options.statement(sql);
        else
            c.execute(sql);
    };
    auto rollBack = [&]() noexcept {
        try {
            if (c.isOpen()) c.execute("ROLLBACK");
        } catch (...) {
            // A connection that is gone has had its transaction rolled back by the server.
        }
    };
    // A count below 1 still runs the body once.
    const int attempts = options.attempts < 1 ? 1 : options.attempts;
    for (int attempt = 1;; ++attempt) {
        try {
            send("BEGIN");
            body();
            send("COMMIT");
            return;
        } catch (const DbError& e) {
            rollBack();
            // Only the two rejection codes are retried; any other DbError is rethrown unchanged
            // after the rollback.
            if (!RejectedTransaction(e.code())) throw;
            if (attempt >= attempts) throw TransactionRejected(e.what(), e.code(), e.statement());
            if (options.onRetry) options.onRetry(attempt + 1, attempts, e);
            PauseBeforeAttempt(attempt + 1);
        } catch (...) {
            rollBack();
            throw;
        }
    }
}

} // namespace kex::db
