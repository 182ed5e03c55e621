/*
 * Writes a file through a temporary with a random name beside the target, made with O_EXCL, and
 * renames it over the target only on commit, so the target is either the old file or the whole new
 * one. write and writeAt go through put; commit calls complete (fsync, close), renames, then syncs
 * the directory. Every failure and the destructor go through discard, which closes the descriptor
 * and unlinks the temporary unless committed. ReadRegularFile reads a whole regular file up to a
 * byte limit.
 */
#include "platform/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kex {
namespace {

std::string randomSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // One generator per thread, seeded once; the process id is mixed into the seed.
    thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<std::uint64_t>(getpid())};
    std::string s(6, 'x');
    // sizeof letters - 1 leaves out the terminating NUL, so the index runs over the 62 characters.
    for (char& c : s) c = letters[random() % (sizeof letters - 1)];
    return s;
}

std::string systemReason(int error) { return std::strerror(error); }

// The directory's entry of a renamed file reaches the disk with the directory itself.
void syncDirectory(const std::filesystem::path& dir) noexcept
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

AtomicFile::AtomicFile(std::filesystem::path target) : m_target(std::move(target))
{
    const std::filesystem::path dir = m_target.parent_path();
    const std::string stem = m_target.filename().string();
    if (stem.empty() || stem == "." || stem == "..") throw FileError(m_target, "not a file name");
    // Up to 100 names are tried; only EEXIST leads to another name, any other error ends the loop
    // at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temporary = dir / (stem + ".tmp-" + randomSuffix());
        // O_EXCL: a name that exists, a symbolic link included, is never opened.
        m_fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) return;
        if (errno != EEXIST) break;
    }
    // errno is kept before clear and the FileError's message are built.
    const int error = errno;
    m_temporary.clear();
    throw FileError(m_target, systemReason(error));
}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : m_target(std::move(other.m_target)), m_temporary(std::move(other.m_temporary)), m_fd(other.m_fd),
      m_completed(other.m_completed), m_committed(other.m_committed)
{
    other.m_fd = -1;
    other.m_temporary.clear();
    // With no temporary and marked committed, the moved-from object's destructor removes nothing.
    other.m_committed = true;
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::fail(const std::string& reason)
{
    discard();
    throw FileError(m_target, reason);
}

void AtomicFile::write(std::string_view bytes) { put(bytes, std::nullopt); }

void AtomicFile::writeAt(std::uint64_t offset, std::string_view bytes) { put(bytes, offset); }

// Every byte, however many calls the system takes for them.
void AtomicFile::put(std::string_view bytes, std::optional<std::uint64_t> offset)
{
    if (m_fd < 0) throw FileError(m_target, "the file is already closed");
    while (!bytes.empty()) {
        const ssize_t n = offset ? ::pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(*offset))
                                 : ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // fail throws, so a negative n never reaches remove_prefix.
            fail(systemReason(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        // pwrite does not move the file position, so the offset is advanced here: 10 bytes at 100
        // written as 6 and then 4 make the second call write at 106.
        if (offset) *offset += static_cast<std::uint64_t>(n);
    }
}

void AtomicFile::setPermissions(unsigned mode)
{
    // After complete the descriptor is closed, so the mode is set on the temporary by its name.
    if (m_fd >= 0 ? ::fchmod(m_fd, mode) != 0 : ::chmod(m_temporary.c_str(), mode) != 0) fail(systemReason(errno));
}

void AtomicFile::complete()
{
    if (m_completed) return;
    if (m_fd < 0) throw FileError(m_target, "the file is already closed");
    // Blocks the file system keeps back until the file is closed (a full disk on a network
    // file system) are reported by fsync or close, not by write.
    if (::fsync(m_fd) != 0 && errno != EINVAL) fail(systemReason(errno));
    const int fd = m_fd;
    // The descriptor is cleared before close, so a fail that follows does not close it a second
    // time in discard.
    m_fd = -1;
    if (::close(fd) != 0 && errno != EINTR) fail(systemReason(errno));
    m_completed = true;
}

void AtomicFile::commit()
{
    complete();
    // rename() replaces whatever has the name, a symbolic link too, and never writes through it.
    if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) fail(systemReason(errno));
    m_committed = true;
    m_temporary.clear();
    // Only after the rename has succeeded; an error here is not reported.
    syncDirectory(m_target.parent_path());
}

void AtomicFile::discard() noexcept
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // After commit the temporary's old name is the target's name, which must not be unlinked.
    if (!m_committed && !m_temporary.empty()) ::unlink(m_temporary.c_str());
    m_temporary.clear();
}

std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) throw FileError(path, systemReason(errno));
    if (!S_ISREG(st.st_mode)) throw FileError(path, "not a regular file");
    // O_NONBLOCK: should the name have become a FIFO meanwhile, opening it does not wait.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileError(path, systemReason(errno));
    std::string text;
    try {
        if (::fstat(fd, &st) != 0) throw FileError(path, systemReason(errno));
        if (!S_ISREG(st.st_mode)) throw FileError(path, "not a regular file");
        // The size is checked before reading and again while reading, for a file that grows
        // meanwhile.
        if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
            throw FileError(path, "larger than " + std::to_string(maxBytes) + " bytes");
        char buffer[8192];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0) {
                if (errno == EINTR) continue;
                throw FileError(path, systemReason(errno));
            }
            if (n == 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > maxBytes) throw FileError(path, "larger than " + std::to_string(maxBytes) + " bytes");
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    return text;
}

} // namespace kex
