#pragma once
// A file that other programs read (export texts, dBASE tables, printouts, the installer) is whole
// or absent under its name: it is written under a temporary name in the same directory, created
// exclusively, flushed to the disk and closed, and only then renamed over its own name. A failure,
// a kill or a full disk leaves the file of that name as it was; at most a temporary file
// "NAME.tmp-XXXXXX" is left beside it after a kill.
//
// The name itself is never followed: a symbolic link at the file's name is replaced by the file,
// the place it points to is not written. A temporary name is never reused, so a link planted
// there cannot redirect the writing either.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kex {

// A file that cannot be written or read: the path and the system's reason ("No space left on
// device"), so that the caller can say in its own words which file it was.
class FileError : public std::runtime_error {
public:
    FileError(std::filesystem::path path, std::string reason)
        : std::runtime_error(path.string() + ": " + reason), m_path(std::move(path)), m_reason(std::move(reason))
    {
    }
    const std::filesystem::path& path() const { return m_path; }
    const std::string& reason() const { return m_reason; }

private:
    std::filesystem::path m_path;
    std::string m_reason;
};

class AtomicFile {
public:
    // Creates the temporary file beside `target` (permissions 0666 less the umask, as a plain
    // new file gets). Throws FileError naming `target` when the directory does not take it.
    explicit AtomicFile(std::filesystem::path target);
    // An unfinished file is discarded: the temporary file goes, the target stays as it was.
    ~AtomicFile();
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    const std::filesystem::path& target() const { return m_target; }
    const std::filesystem::path& temporary() const { return m_temporary; }
    // The open descriptor of the temporary file, for writers that need one (-1 once complete).
    int descriptor() const { return m_fd; }

    // Appends the bytes; throws FileError (a full disk, a file-size limit, an I/O error).
    void write(std::string_view bytes);
    // Writes the bytes at `offset` without moving the end (a header completed last).
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // Sets the permission bits the file will have under its name (the installer is executable).
    void setPermissions(unsigned mode);
    // Flushes the file to the disk and closes it; throws FileError when not every byte is there.
    void complete();
    // Completes the file when not yet done and renames it over the target. Throws FileError; the
    // target is then as it was and the temporary file is gone.
    void commit();
    // Removes the temporary file; the target is left as it was. Safe to call at any time.
    void discard() noexcept;

private:
    // At `offset` when given, else at the end.
    void put(std::string_view bytes, std::optional<std::uint64_t> offset);
    [[noreturn]] void fail(const std::string& reason);

    std::filesystem::path m_target, m_temporary;
    int m_fd = -1;
    bool m_completed = false, m_committed = false;
};

// Reads a whole regular file of at most `maxBytes`. A FIFO, a device or a directory at the name
// is refused without being opened for reading in a way that could wait; a symbolic link is
// followed to what it names and judged by that. Throws FileError with the reason.
std::string ReadRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

} // namespace kex
