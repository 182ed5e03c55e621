#pragma once
// Server-side named locks, one name space per database. The connection holds the lock and the
// server frees it when the connection ends, so a crashed workstation never keeps one.
#include <string>

namespace kex::db {

class Connection;

// Takes the lock, waiting at most `waitSeconds`; false when another connection holds it.
bool TryNamedLock(Connection& connection, const std::string& name, int waitSeconds = 0);
// Frees the lock. A connection already gone has lost it anyway, so nothing is raised.
void ReleaseNamedLock(Connection& connection, const std::string& name) noexcept;

// A lock held for one scope: taken (or not) on construction, freed on destruction when held.
class NamedLock {
public:
    NamedLock(Connection& connection, std::string name, int waitSeconds = 0);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    bool held() const { return m_held; }

private:
    Connection& m_connection;
    std::string m_name;
    bool m_held;
};

} // namespace kex::db
