/*
 * Runs kexc and a throwaway MariaDB server as child processes for the reliability tests, and reads
 * back what they leave. KexcProcess spawns kexc in its constructor with output sent to files. wait
 * reaps the child and reads those files; the destructor kills and reaps a child never waited for.
 * RunVerify parses verify's JSON into findings. PrivateServer's constructor builds a data
 * directory in a temporary directory, picks a port and calls start, which polls until a connection
 * succeeds. kill9 followed by start crashes the server and restarts it on the same data and port.
 */
#include "reliability/ReliabilitySupport.h"

#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace kex::test {
namespace {

std::string slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

KexcProcess::KexcProcess(const std::vector<std::string>& args, const std::filesystem::path& dir,
                         const std::string& stdoutPath)
{
    // The static counter and the pid together give each process its own file names, e.g. pid 4321
    // gets kexc_4321_0.out, then kexc_4321_1.out.
    static int serial = 0;
    const std::string tag = std::to_string(getpid()) + "_" + std::to_string(serial++);
    // An explicit stdoutPath replaces only the generated .out file; standard error always goes to
    // the generated .err file.
    m_out = stdoutPath.empty() ? dir / ("kexc_" + tag + ".out") : std::filesystem::path(stdoutPath);
    m_err = dir / ("kexc_" + tag + ".err");
    std::string program = KEXC_PATH;
    // posix_spawn needs mutable char pointers, so the arguments are copied into locals that
    // outlive the call; argv[0] is the program path.
    std::vector<std::string> copy = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input comes from /dev/null, so the child cannot wait on a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Only a failed spawn throws; how kexc itself ends is seen later, in wait.
    if (rc != 0) throw std::runtime_error("cannot start kexc");
    m_pid = pid;
}

KexcProcess::KexcProcess(KexcProcess&& other) noexcept
    : m_pid(other.m_pid), m_out(std::move(other.m_out)), m_err(std::move(other.m_err))
{
    // Zeroing the source's pid leaves a single owner to kill and reap the child, for example when
    // a vector of processes reallocates.
    other.m_pid = 0;
}

KexcProcess::~KexcProcess()
{
    // An unwaited child is killed and then reaped, so no kexc outlives the object.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void KexcProcess::kill9()
{
    // This only sends the signal; wait or the destructor must still reap the child.
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
}

KexcRun KexcProcess::wait()
{
    KexcRun run;
    int status = 0;
    if (m_pid > 0) waitpid(m_pid, &status, 0);
    // Clearing the pid after reaping keeps the destructor from signalling a pid the system may
    // have reused.
    m_pid = 0;
    // A child ended by a signal, as after kill9, gives code -1.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A device given as stdoutPath is not read back, so out stays empty.
    if (m_out != "/dev/full" && m_out != "/dev/null") run.out = slurp(m_out);
    run.err = slurp(m_err);
    return run;
}

KexcRun RunKexc(const std::vector<std::string>& args, const std::filesystem::path& dir, const std::string& stdoutPath)
{
    // The temporary is waited on before it is destroyed, so its destructor finds pid 0 and kills
    // nothing.
    return KexcProcess(args, dir, stdoutPath).wait();
}

bool Audit::only(const std::vector<std::string>& checks) const
{
    // With no findings the loop never runs and the result is true.
    for (const auto& [check, text] : findings)
        if (std::find(checks.begin(), checks.end(), check) == checks.end()) return false;
    return true;
}

Audit RunVerify(const ProgramDir& dir)
{
    KexcRun run = RunKexc({"--dir", dir.program().string(), "verify", "--json"}, dir.root());
    Audit audit;
    audit.code = run.code;
    audit.raw = run.out + run.err;
    // Output that is not JSON, lacks "findings", or has an entry without "check" or "text" becomes
    // one "output" finding, so such an audit is never clean.
    try {
        auto j = nlohmann::json::parse(run.out);
        for (const auto& f : j.at("findings")) audit.findings.emplace_back(f.at("check"), f.at("text"));
    } catch (const std::exception&) {
        audit.findings.emplace_back("output", "kexc verify gave no report: " + audit.raw);
    }
    return audit;
}

std::map<std::string, std::string> TableChecksums(db::Connection& c)
{
    // The working tables are scratch: a find (as unmark does first) may rebuild them. The locks
    // come and go with every command. The books, the documents and the settings are what must
    // not change.
    std::map<std::string, std::string> sums;
    // The map is keyed by table name, so two snapshots compare with ==, and an added or dropped
    // table also shows as a difference.
    for (db::Row t : c.query("select table_name as t from information_schema.tables where table_schema = DATABASE()"
                             " and table_name not in ('kexcdotmp', 'kexcfatmp', 'kexctmpnc', 'kex_lock')"))
        sums[t.text("t")] = c.query("CHECKSUM TABLE `" + t.text("t") + "`")[0].text("Checksum");
    return sums;
}

int Scaled(int shortRun, int longRun)
{
    const char* t = std::getenv("KEX_TORTURE");
    // Any non-empty value other than exactly "0" selects longRun: unset or "0" gives shortRun, "1"
    // gives longRun.
    return t && *t && std::string(t) != "0" ? longRun : shortRun;
}

void AddFigure(const std::string& key, long long value)
{
    const char* path = std::getenv("KEX_TORTURE_FIGURES");
    if (!path || !*path) return;
    // Each call appends, so figures from several tests gather in one file.
    std::ofstream out(path, std::ios::app);
    out << key << '=' << value << '\n';
}

namespace {

unsigned freePort()
{
    // Binding port 0 lets the kernel pick a free loopback port, which is read back before closing;
    // the result is 0 if bind or getsockname fails.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t len = sizeof a;
    unsigned port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(s);
    return port;
}

std::string serverBinary()
{
    // The first existing path wins; an empty result means no server binary was found.
    for (const char* b : {"/usr/sbin/mariadbd", "/usr/sbin/mysqld", "/usr/bin/mariadbd"})
        if (std::filesystem::exists(b)) return b;
    return {};
}

} // namespace

PrivateServer::PrivateServer()
{
    if (serverBinary().empty()) {
        m_reason = "no MariaDB server installed";
        return;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "kexserver.XXXXXX").string();
    // mkdtemp replaces XXXXXX in place in the string's buffer and creates the directory.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
    m_dir = tmpl;
    const std::string install = "mariadb-install-db --no-defaults --datadir='" + (m_dir / "data").string()
                                + "' --user=\"$(id -un)\" --auth-root-authentication-method=normal --skip-test-db > '"
                                + (m_dir / "install.log").string() + "' 2>&1";
    // A failure here leaves available() false with a reason; only a failed mkdtemp throws.
    if (std::system(install.c_str()) != 0) {
        m_reason = "mariadb-install-db failed; see " + (m_dir / "install.log").string();
        return;
    }
    m_port = freePort();
    m_available = start();
    if (!m_available) m_reason = "the private server did not start; see " + (m_dir / "server.log").string();
}

PrivateServer::~PrivateServer()
{
    kill9();
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing; with KEX_KEEP_TEST_FILES set,
    // the logs are kept.
    if (!m_dir.empty() && !std::getenv("KEX_KEEP_TEST_FILES")) std::filesystem::remove_all(m_dir, ec);
}

bool PrivateServer::start()
{
    const std::string server = serverBinary();
    // --skip-grant-tables is what lets params use root with no password. The same m_port is reused
    // on each restart, so the port written into kexc's ini stays valid.
    std::vector<std::string> args = {server,
                                     "--no-defaults",
                                     "--datadir=" + (m_dir / "data").string(),
                                     "--socket=" + (m_dir / "server.sock").string(),
                                     "--port=" + std::to_string(m_port),
                                     "--bind-address=127.0.0.1",
                                     "--log-error=" + (m_dir / "server.log").string(),
                                     "--pid-file=" + (m_dir / "server.pid").string(),
                                     "--user=root",
                                     "--skip-grant-tables",
                                     "--skip-name-resolve",
                                     "--character-set-server=utf8mb4",
                                     "--sql-mode=",
                                     "--innodb-buffer-pool-size=64M",
                                     "--innodb-log-file-size=16M"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, server.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    m_pid = pid;
    // The loop polls 240 times, 250 ms apart, about a minute in all. If the child exits early, it
    // is reaped and start fails at once.
    for (int i = 0; i < 240; ++i) {
        db::Connection probe;
        if (probe.connect(params(""))) return true;
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // A server that is still running but unreachable stays in m_pid, so kill9 or the destructor
    // still kills it.
    return false;
}

void PrivateServer::kill9()
{
    // A repeated call returns at once, because the pid is cleared after reaping.
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = 0;
}

db::ConnectParams PrivateServer::params(const std::string& database) const
{
    db::ConnectParams p;
    p.host = "127.0.0.1";
    p.port = m_port;
    p.user = "root";
    p.database = database;
    return p;
}

void PrivateServer::client(const std::string& database, const std::string& input, bool isFile)
{
    std::string cmd =
        "mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P " + std::to_string(m_port) + " -uroot " + database;
    std::string in = input;
    if (!isFile) {
        // Inline SQL is written to input.sql, overwriting any earlier one, and then fed in like a
        // file.
        const auto file = m_dir / "input.sql";
        std::ofstream(file) << input;
        in = file.string();
    }
    // A non-zero exit of the client throws and names the input path; its output is discarded.
    if (std::system((cmd + " < '" + in + "' > /dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("the private server refused " + in);
}

std::string FirstLine(const KexcRun& run)
{
    const std::string& text = run.err.empty() ? run.out : run.err;
    // When there is no newline, find returns npos and substr yields the whole text.
    return text.substr(0, text.find('\n'));
}

} // namespace kex::test
