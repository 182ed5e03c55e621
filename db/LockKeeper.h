#pragma once
// The locks of kex_lock one connection holds (see NamedLock.h): the holder's token, how often each
// lock is held, and the beat that keeps their rows alive while the program works, waits for a
// converter or for the accountant's answer. The beat runs on a thread with a connection of its
// own, so that no long statement or question silences it.
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "db/Connection.h"

namespace kex::db {

// How often a holder beats, and how long a silent holder keeps its lock. A crashed workstation's
// lock is free within a minute; a live one beats several times within the limit.
struct LockTiming {
    std::chrono::milliseconds beat{10'000};
    std::chrono::milliseconds silence{45'000};
};
LockTiming CurrentLockTiming();
// For tests that must see a beat or a silence within seconds.
void SetLockTiming(const LockTiming& timing);

class LockKeeper {
public:
    // `params`: where the beat's own connection goes (the holder's server and database).
    explicit LockKeeper(ConnectParams params);
    ~LockKeeper();
    LockKeeper(const LockKeeper&) = delete;
    LockKeeper& operator=(const LockKeeper&) = delete;

    // Unique for this connection: host name, process and a random part, so an administrator
    // reading kex_lock sees which workstation holds a lock.
    const std::string& token() const { return m_token; }

    int count(const std::string& name) const;
    // One more use of `name`; the first lock held starts the beat.
    void held(const std::string& name);
    // One use less. The beat stops with the last lock.
    void released(const std::string& name);
    std::vector<std::string> names() const;

    // Runs a statement on the beat's own connection (opened when needed): the way out when the
    // holder's connection is gone or inside a transaction of its own. False when it failed.
    bool executeOwn(const std::string& sql) noexcept;

    // Whether the server is a node of a Galera cluster, found once per connection.
    std::optional<bool> cluster;

private:
    void startBeat();
    void stopBeat();
    void beatLoop();

    ConnectParams m_params;
    std::string m_token;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<std::string, int> m_counts;
    std::thread m_thread;
    bool m_stop = false;
    std::mutex m_ownMutex; // the beat's connection, shared with executeOwn
    Connection m_own;
};

} // namespace kex::db
