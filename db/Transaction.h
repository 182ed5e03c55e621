#pragma once
// One transaction that the server may reject as a whole and that goes through when run again: a
// deadlock on one server, and on a Galera cluster a certification conflict (two nodes changed the
// same rows at the same moment; the later one is rolled back and told "deadlock") or a table whose
// definition changed under it.
#include <functional>
#include <string>
#include <string_view>

#include "db/DbError.h"

namespace kex::db {

class Connection;

// 1213 (deadlock, also a certification conflict) and 1412 (table definition has changed).
bool RejectedTransaction(unsigned code);

// A transaction still rejected after its last attempt; nothing of it was committed.
class TransactionRejected : public DbError {
public:
    using DbError::DbError;
};

struct TransactionOptions {
    int attempts = 4;
    // Sends BEGIN and COMMIT; by default the connection's execute. A caller that logs the
    // statements of its transaction passes its own.
    std::function<void(std::string_view)> statement;
    // Told before each new attempt (2, 3, …).
    std::function<void(int attempt, int attempts, const DbError& why)> onRetry;
};

// BEGIN, `body`, COMMIT. A rejection rolls back and runs `body` again after a short pause, at most
// `attempts` times in all, then throws TransactionRejected. Any other failure is rolled back and
// thrown as it came. `body` must be safe to run again: it reads inside the transaction whatever
// it decides on.
void RunTransaction(Connection& connection, const std::function<void()>& body, const TransactionOptions& options = {});

// The pause before attempt `attempt` (2, 3, …): growing, with some randomness, so two workstations
// that collided do not collide again at once.
void PauseBeforeAttempt(int attempt);

} // namespace kex::db
