/*
 * Runs a Python FTP server as a child process over a temporary directory. It learns the server's
 * port from a file the script writes, and the destructor stops the child and deletes the
 * directory. put and commands work on files in that same directory. SilentServer binds a loopback
 * socket to a port the kernel picks and listens without ever accepting. ReadText returns a file's
 * whole content.
 */
#include "support/FtpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace kex::test {

namespace {
const char* kPython = "/usr/bin/python3";
}

FtpServer::FtpServer(const std::string& user, const std::string& password, const std::string& mode)
{
    char pattern[] = "/tmp/kexftpXXXXXX";
    // mkdtemp replaces the XXXXXX in the buffer itself, so afterwards pattern holds the new
    // directory's path.
    if (!mkdtemp(pattern)) {
        m_reason = "no temporary directory";
        return;
    }
    m_dir = pattern;
    std::filesystem::create_directories(root());
    const std::string script = std::string(KEX_SOURCE_DIR) + "/tests/update/ftp_server.py";
    const std::string portFile = (m_dir / "port").string();
    const std::string log = (m_dir / "commands").string();
    const std::string rootText = root().string();
    if (access(kPython, X_OK) != 0) {
        m_reason = "python3 is not installed";
        return;
    }
    m_pid = fork();
    // In the child, the standard streams go to /dev/null so the server's output stays out of the
    // test's output. If execl fails, the child exits with 127 at once instead of going on to run
    // the test code a second time.
    if (m_pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execl(kPython, kPython, script.c_str(), rootText.c_str(), user.c_str(), password.c_str(), portFile.c_str(),
              log.c_str(), mode.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Polls for the port file up to 200 times at 50 ms, about ten seconds. A child that has
    // already exited means the script failed, so the wait ends early, and m_pid is cleared so the
    // destructor does not signal a reaped process.
    for (int i = 0; i < 200 && m_port == 0; ++i) {
        std::ifstream in(portFile);
        if (in >> m_port) break;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_reason = "the FTP test server did not start (is python3-pyftpdlib installed? scripts/setup installs it)";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (m_port == 0) m_reason = "the FTP test server did not report its port";
}

FtpServer::~FtpServer()
{
    if (m_pid > 0) {
        // waitpid reaps the terminated child so no zombie remains after the test.
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

void FtpServer::put(const std::string& relative, const std::string& content) const
{
    const std::filesystem::path path = root() / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::vector<std::string> FtpServer::commands() const
{
    std::vector<std::string> out;
    std::ifstream in(m_dir / "commands");
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Opening the file with trunc empties the log; the temporary stream closes at the end of the
// statement.
void FtpServer::clearCommands() const { std::ofstream(m_dir / "commands", std::ios::trunc); }

SilentServer::SilentServer()
{
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The address's zero port lets bind choose a free one, and getsockname reads it back. If any
    // step fails, m_port stays 0.
    if (m_fd < 0 || bind(m_fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || listen(m_fd, 4) != 0
        || getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return;
    m_port = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    if (m_fd >= 0) close(m_fd);
}

std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kex::test
