#include "db/NamedLock.h"

#include "db/Connection.h"

namespace kex::db {
namespace {

std::string lockName(const std::string& name) { return "CONCAT(DATABASE(),'." + name + "')"; }

} // namespace

bool TryNamedLock(Connection& connection, const std::string& name, int waitSeconds)
{
    Result r = connection.query("select GET_LOCK(" + lockName(name) + ", " + std::to_string(waitSeconds) + ") as l");
    return !r.empty() && r[0].asInt("l") == 1;
}

void ReleaseNamedLock(Connection& connection, const std::string& name) noexcept
{
    try {
        if (connection.isOpen()) connection.execute("do RELEASE_LOCK(" + lockName(name) + ")");
    } catch (const std::exception&) {
    }
}

NamedLock::NamedLock(Connection& connection, std::string name, int waitSeconds)
    : m_connection(connection), m_name(std::move(name)), m_held(TryNamedLock(m_connection, m_name, waitSeconds))
{
}

NamedLock::~NamedLock()
{
    if (m_held) ReleaseNamedLock(m_connection, m_name);
}

} // namespace kex::db
