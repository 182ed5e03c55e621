#include "db/LockKeeper.h"

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <random>

#include "platform/Host.h"
#include "values/Values.h"

namespace kex::db {
namespace {

std::atomic<long long> g_beatMs{10'000};
std::atomic<long long> g_silenceMs{45'000};

std::string makeToken()
{
    std::string host;
    for (char ch : ComputerName())
        if (host.size() < 40 && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '-' || ch == '.')) host += ch;
    std::random_device device;
    char random[17];
    std::snprintf(random, sizeof random, "%08x%08x", device(), device());
    return (host.empty() ? std::string("host") : host) + ":" + std::to_string(getpid()) + ":" + random;
}

} // namespace

LockTiming CurrentLockTiming()
{
    return LockTiming{std::chrono::milliseconds(g_beatMs.load()), std::chrono::milliseconds(g_silenceMs.load())};
}

void SetLockTiming(const LockTiming& timing)
{
    g_beatMs = timing.beat.count();
    g_silenceMs = timing.silence.count();
}

LockKeeper::LockKeeper(ConnectParams params) : m_params(std::move(params)), m_token(makeToken()) {}

LockKeeper::~LockKeeper() { stopBeat(); }

int LockKeeper::count(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_counts.find(name);
    return it == m_counts.end() ? 0 : it->second;
}

void LockKeeper::held(const std::string& name)
{
    bool first = false;
    {
        std::lock_guard lock(m_mutex);
        first = m_counts.empty();
        ++m_counts[name];
    }
    if (first) startBeat();
}

void LockKeeper::released(const std::string& name)
{
    bool last = false;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_counts.find(name);
        if (it == m_counts.end()) return;
        if (--it->second <= 0) m_counts.erase(it);
        last = m_counts.empty();
    }
    if (last) stopBeat();
}

std::vector<std::string> LockKeeper::names() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const auto& [name, n] : m_counts) out.push_back(name);
    return out;
}

bool LockKeeper::executeOwn(const std::string& sql) noexcept
{
    std::lock_guard lock(m_ownMutex);
    try {
        if (!m_own.isOpen() && !m_own.connect(m_params)) return false;
        m_own.execute(sql);
        return true;
    } catch (const std::exception&) {
        // Opened again at the next use: the server may have been restarted meanwhile.
        m_own.close();
        return false;
    }
}

void LockKeeper::startBeat()
{
    stopBeat();
    m_stop = false;
    m_thread = std::thread([this] { beatLoop(); });
}

void LockKeeper::stopBeat()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

// Every beat moves the rows of all locks this connection holds; a row another workstation has
// taken over meanwhile is no longer the token's and stays as it is. The beats are not written to
// the statement log: one every few seconds for hours would bury the statements that matter.
void LockKeeper::beatLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, CurrentLockTiming().beat, [this] { return m_stop; });
        if (m_stop || m_counts.empty()) break;
        // By key, so that the beat waits for no other workstation's lock row.
        std::string names;
        for (const auto& [name, n] : m_counts) names += (names.empty() ? "" : ",") + TextLiteral(name);
        lock.unlock();
        executeOwn("update kex_lock set beat = utc_timestamp(6), beats = beats + 1 where name in (" + names
                   + ") and holder = " + TextLiteral(m_token));
        lock.lock();
    }
}

} // namespace kex::db
