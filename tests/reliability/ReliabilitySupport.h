#pragma once
// What the reliability tests share: kexc as a real child process, the books' audit as the
// invariant, checksums of every table, and the figures the long run (scripts/torture) prints.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestDatabase.h"

namespace kex::test {

struct KexcRun {
    int code = -1; // exit code; -1 when killed
    std::string out, err;
};

// A kexc process started and not yet waited for; its output goes to files under `dir`.
class KexcProcess {
public:
    KexcProcess(const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::string& stdoutPath = {});
    KexcProcess(KexcProcess&& other) noexcept;
    ~KexcProcess();
    int pid() const { return m_pid; }
    void kill9();
    KexcRun wait();

private:
    int m_pid = 0;
    std::filesystem::path m_out, m_err;
};

// Runs kexc to its end.
KexcRun RunKexc(const std::vector<std::string>& args, const std::filesystem::path& dir,
                const std::string& stdoutPath = {});

// The audit through the command line: the findings' checks and texts, empty when the books hold.
struct Audit {
    int code = -1;
    std::vector<std::pair<std::string, std::string>> findings; // check, text
    std::string raw;
    bool clean() const { return code == 0 && findings.empty(); }
    // True when every finding is of one of `checks` (and there is at least one when `some`).
    bool only(const std::vector<std::string>& checks) const;
};
Audit RunVerify(const ProgramDir& dir);

// CHECKSUM TABLE of every table of the database.
std::map<std::string, std::string> TableChecksums(db::Connection& c);

// Scale of the long run: KEX_TORTURE=1 multiplies rounds; figures are appended to the file
// KEX_TORTURE_FIGURES names (key=value lines) for scripts/torture to add up.
int Scaled(int shortRun, int longRun);
void AddFigure(const std::string& key, long long value);

// A MariaDB server of the test's own: its own data directory and port, so the test may kill it
// (never the shared one). Root needs no password on it.
class PrivateServer {
public:
    PrivateServer();
    ~PrivateServer();
    bool available() const { return m_available; }
    const std::string& reason() const { return m_reason; }
    unsigned port() const { return m_port; }
    db::ConnectParams params(const std::string& database) const;
    // Runs SQL text or a file with the plain client.
    void client(const std::string& database, const std::string& input, bool isFile);
    void kill9();
    bool start();

private:
    std::filesystem::path m_dir;
    unsigned m_port = 0;
    int m_pid = 0;
    bool m_available = false;
    std::string m_reason;
};

// A sentence of output: the first line of standard error (or of standard output when empty).
std::string FirstLine(const KexcRun& run);

} // namespace kex::test
