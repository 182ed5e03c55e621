/*
 * Appends time-stamped SQL entries to a file opened in append mode, flushing each entry and
 * turning the log off, with a stored reason and a callback, when a write fails.
 */
#include "db/StatementLog.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

namespace kex::db {

StatementLog::~StatementLog() { close(); }

bool StatementLog::open(const std::string& path)
{
    // Reopening first closes any earlier file, so the object holds one handle at most.
    close();
    m_file = std::fopen(path.c_str(), "a");
    m_path = path;
    m_error = m_file ? std::string() : std::string(std::strerror(errno));
    return m_file != nullptr;
}

void StatementLog::close()
{
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
}

void StatementLog::write(std::string_view sql)
{
    if (!m_file || !m_enabled) return;
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    // The milliseconds come from the same time point as the seconds: the remainder of its
    // milliseconds since the epoch divided by 1000.
    int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm tm{};
    localtime_r(&t, &tm);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    std::fputs(stamp, m_file);
    std::fwrite(sql.data(), 1, sql.size(), m_file);
    std::fputc('\n', m_file);
    // Flushed per entry: the log is what support reads after a crash.
    if (std::fflush(m_file) != 0 || std::ferror(m_file)) {
        // The file is closed after a failure, so isOpen() turns false and later writes return at
        // once; the handler gets the reason already stored for error().
        m_error = std::strerror(errno);
        close();
        if (m_onFailure) m_onFailure(m_error);
    }
}

} // namespace kex::db
