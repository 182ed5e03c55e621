#pragma once
// A real FTP server for the update-check tests: pyftpdlib on 127.0.0.1 at a free port, serving a
// temporary directory, started by the constructor and stopped by the destructor. Without python3
// and pyftpdlib `available()` is false and the test skips itself.
#include <filesystem>
#include <string>
#include <vector>

namespace kex::test {

class FtpServer {
public:
    // `mode` makes a hostile server (see ftp_server.py): "trickle" or "hide-size".
    FtpServer(const std::string& user, const std::string& password, const std::string& mode = "");
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool available() const { return m_port != 0; }
    const std::string& reason() const { return m_reason; }
    unsigned port() const { return m_port; }
    // The served directory; the user logs in here.
    std::filesystem::path root() const { return m_dir / "root"; }
    // Writes a file under the served directory, creating its folders.
    void put(const std::string& relative, const std::string& content) const;
    // The commands received since the last clear, one word each ("USER", "EPSV", "RETR"...).
    std::vector<std::string> commands() const;
    void clearCommands() const;

private:
    std::filesystem::path m_dir;
    int m_pid = -1;
    unsigned m_port = 0;
    std::string m_reason;
};

// A port where something listens but never says a word: the TCP connection is made by the
// kernel and no greeting ever follows.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    unsigned port() const { return m_port; }

private:
    int m_fd = -1;
    unsigned m_port = 0;
};

// A text file's whole content; empty when it is missing.
std::string ReadText(const std::filesystem::path& path);

} // namespace kex::test
