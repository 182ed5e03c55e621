/*
 * Runs a MariaDB Galera cluster of local nodes for tests. Each node is a child server process with
 * its own directory under one temporary directory and four consecutive loopback ports: SQL, group
 * communication, incremental transfer and snapshot transfer. The constructor checks for the
 * provider library, rsync and a server binary. startAll then picks ports and starts the nodes one
 * after another; the first founds the cluster and the others join at the first node's group port.
 * A node must report Synced before the next one starts. params, client and status connect through
 * port(node). The destructor kills the nodes and deletes the directory.
 */
#include "support/GaleraCluster.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kex::test {
namespace {

const char* kProvider = "/usr/lib/galera/libgalera_smm.so";

bool portFree(unsigned port)
{
    // A port counts as free when a loopback socket can bind it. SO_REUSEADDR lets a port still in
    // TIME_WAIT count as free. The socket is closed at once, so another program can still take the
    // port before the node binds it.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return free;
}

bool onPath(const std::string& program)
{
    // command -v exits with 0 only when the shell finds the program.
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string serverBinary()
{
    // Returns the first of these paths that exists, or an empty string when none does.
    for (const char* b : {"/usr/sbin/mariadbd", "/usr/sbin/mysqld", "/usr/bin/mariadbd"})
        if (std::filesystem::exists(b)) return b;
    return {};
}

std::string tail(const std::filesystem::path& log)
{
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    std::string out;
    for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i) out += "\n  " + lines[i];
    return out;
}

} // namespace

GaleraCluster::GaleraCluster(int nodes, unsigned firstPort)
{
    if (!std::filesystem::exists(kProvider)) {
        m_reason = std::string("galera-4 is not installed (no ") + kProvider + "; scripts/setup installs it)";
        return;
    }
    if (!onPath("rsync")) {
        m_reason = "rsync is not installed (the nodes' state transfer needs it; scripts/setup installs it)";
        return;
    }
    if (serverBinary().empty()) {
        m_reason = "no MariaDB server installed";
        return;
    }
    // Set as soon as the prerequisites are found, so it stays true even when no attempt to start
    // the cluster succeeds.
    m_installed = true;
    std::string tmpl = (std::filesystem::temp_directory_path() / "kexcluster.XXXXXX").string();
    // Since C++17, data() is writable, so mkdtemp fills in tmpl itself.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary directory");
    m_dir = tmpl;
    // The server's own user reads the state transfer; when started as root, that is nobody.
    std::filesystem::permissions(m_dir, std::filesystem::perms::all);
    m_nodes.resize(static_cast<std::size_t>(nodes));
    // A port found free may be taken by another program before the node binds it: then the
    // whole cluster starts again on ports further on.
    unsigned port = firstPort;
    // port is passed by reference, so each new attempt goes on past the ports the failed attempt
    // used. There are at most three attempts.
    for (int attempt = 0; attempt < 3 && !m_available; ++attempt) m_available = startAll(port);
}

bool GaleraCluster::startAll(unsigned& port)
{
    // Kills a previous attempt's nodes before their directories are deleted below.
    killAll();
    m_runsHere = true;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        Node& n = m_nodes[i];
        // Moves forward in steps of four until all four ports are free, staying at or below 34199.
        // For example, starting at 34100 with 34102 busy, the node gets 34104 to 34107.
        while (port + 3 <= 34199 && !(portFree(port) && portFree(port + 1) && portFree(port + 2) && portFree(port + 3)))
            port += 4;
        if (port + 3 > 34199) {
            m_reason = "no four free ports left in 34100-34199 for node " + std::to_string(i + 1);
            m_runsHere = false;
            return false;
        }
        n.sql = port, n.group = port + 1, n.ist = port + 2, n.sst = port + 3;
        port += 4;
        n.dir = m_dir / ("node" + std::to_string(i + 1));
        std::error_code ec;
        // Deletes what a failed attempt left behind, so mariadb-install-db starts on an empty
        // directory.
        std::filesystem::remove_all(n.dir, ec);
    }
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (!start(m_nodes[i], i == 0)) {
            m_reason = "node " + std::to_string(i + 1) + " of the cluster did not come up; the end of "
                       + (m_nodes[i].dir / "server.log").string() + ":" + tail(m_nodes[i].dir / "server.log");
            // m_runsHere stays true only when the failing node is not the first, that is, when at
            // least the first node came up.
            m_runsHere = i > 0;
            killAll();
            return false;
        }
    }
    return true;
}

GaleraCluster::~GaleraCluster()
{
    killAll();
    std::error_code ec;
    // Setting KEX_KEEP_TEST_FILES keeps the nodes' logs and data for inspection.
    if (!m_dir.empty() && !std::getenv("KEX_KEEP_TEST_FILES")) std::filesystem::remove_all(m_dir, ec);
}

void GaleraCluster::killAll() noexcept
{
    for (Node& n : m_nodes) {
        // A pid of 0 or less means there is no process. The pid is reset after reaping, so calling
        // this again, for example from the destructor after startAll, skips the node.
        if (n.pid <= 0) continue;
        ::kill(n.pid, SIGKILL);
        waitpid(n.pid, nullptr, 0);
        n.pid = 0;
    }
}

bool GaleraCluster::start(Node& node, bool first)
{
    std::filesystem::create_directories(node.dir);
    const std::string data = (node.dir / "data").string();
    // Creates the data directory as the current user, with password login for root and without the
    // test database. The output goes to install.log so a failure can be read afterwards.
    const std::string install = "mariadb-install-db --no-defaults --datadir='" + data
                                + "' --user=\"$(id -un)\" --auth-root-authentication-method=normal --skip-test-db > '"
                                + (node.dir / "install.log").string() + "' 2>&1";
    if (std::system(install.c_str()) != 0) return false;
    // A joining node receives its state by rsync, which runs as nobody when the server runs as
    // root: the node's directory must be that user's.
    if (!first && geteuid() == 0) {
        if (passwd* nobody = getpwnam("nobody")) {
            const std::string owner = std::to_string(nobody->pw_uid) + ":" + std::to_string(nobody->pw_gid);
            if (std::system(("chown -R " + owner + " '" + node.dir.string() + "'").c_str()) != 0) return false;
        }
    }
    const std::string cluster = first ? "gcomm://" : "gcomm://127.0.0.1:" + std::to_string(m_nodes.front().group);
    // --skip-grant-tables lets ready, params and client log in as root without a password. The
    // node name is the number after "node" in the directory name, so node2 gives 2.
    std::vector<std::string> args = {
        serverBinary(),
        "--no-defaults",
        "--datadir=" + data,
        "--socket=" + (node.dir / "server.sock").string(),
        "--port=" + std::to_string(node.sql),
        "--bind-address=127.0.0.1",
        "--log-error=" + (node.dir / "server.log").string(),
        "--pid-file=" + (node.dir / "server.pid").string(),
        "--user=" + std::string(geteuid() == 0 ? "root" : getpwuid(geteuid())->pw_name),
        "--skip-grant-tables",
        "--skip-name-resolve",
        "--character-set-server=utf8mb4",
        "--sql-mode=",
        "--innodb-buffer-pool-size=64M",
        "--innodb-log-file-size=16M",
        "--binlog-format=ROW",
        "--default-storage-engine=InnoDB",
        "--innodb-autoinc-lock-mode=2",
        "--wsrep-on=ON",
        std::string("--wsrep-provider=") + kProvider,
        "--wsrep-cluster-name=kextest",
        "--wsrep-cluster-address=" + cluster,
        "--wsrep-node-name=node" + node.dir.filename().string().substr(4),
        "--wsrep-node-address=127.0.0.1:" + std::to_string(node.group),
        "--wsrep-provider-options=gmcast.listen_addr=tcp://127.0.0.1:" + std::to_string(node.group)
            + ";ist.recv_addr=127.0.0.1:" + std::to_string(node.ist) + ";gcache.size=32M",
        "--wsrep-sst-method=rsync",
        "--wsrep-sst-receive-address=127.0.0.1:" + std::to_string(node.sst),
        "--wsrep-mode=REQUIRED_PRIMARY_KEY",
    };
    if (first) args.push_back("--wsrep-new-cluster");
    std::vector<char*> argv;
    // argv points into the strings held by args, so args must outlive execv; execv needs the
    // closing null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The parent's pid is read before fork. If the parent dies before prctl runs, the death signal
    // would never come, and getppid then differs, so the child exits.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // The node goes when the test goes, whatever ends it.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(1);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    node.pid = pid;
    // Waits up to 480 times at 250 ms, about two minutes, for the node to report Synced. A server
    // that has exited ends the wait at once and clears its pid.
    for (int i = 0; i < 480; ++i) {
        if (ready(node)) return true;
        if (waitpid(node.pid, nullptr, WNOHANG) == node.pid) {
            node.pid = 0;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

bool GaleraCluster::ready(const Node& node) const
{
    db::Connection probe;
    db::ConnectParams p;
    p.host = "127.0.0.1";
    p.port = node.sql;
    p.user = "root";
    p.database = "";
    // A refused connection while the server is still starting, or a failing query, both count as
    // not ready; only the Synced state counts as ready.
    if (!probe.connect(p)) return false;
    try {
        db::Result r = probe.query("show status like 'wsrep_local_state_comment'");
        return !r.empty() && r[0].text("Value") == "Synced";
    } catch (const std::exception&) {
        return false;
    }
}

db::ConnectParams GaleraCluster::params(int node, const std::string& database) const
{
    db::ConnectParams p;
    p.host = "127.0.0.1";
    p.port = port(node);
    p.user = "root";
    p.database = database;
    return p;
}

void GaleraCluster::client(int node, const std::string& database, const std::string& input, bool isFile) const
{
    std::string in = input;
    // Text input is first written to input.sql, so both forms reach the client through the same
    // redirection; each call overwrites that file.
    if (!isFile) {
        const auto file = m_dir / "input.sql";
        std::ofstream(file) << input;
        in = file.string();
    }
    const std::string cmd = "mariadb --no-defaults --protocol=TCP -h 127.0.0.1 -P " + std::to_string(port(node))
                            + " -uroot " + database + " < '" + in + "' > '" + (m_dir / "client.log").string()
                            + "' 2>&1";
    // A nonzero exit throws with the end of client.log; the message numbers the node from 1.
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("node " + std::to_string(node + 1) + " refused " + in + ":" + tail(m_dir / "client.log"));
}

long long GaleraCluster::status(int node, const std::string& variable) const
{
    db::Connection c;
    if (!c.connect(params(node, ""))) return -1;
    db::Result r = c.query("show global status like '" + variable + "'");
    // Gives -1 when the connection fails or the variable is unknown. atoll gives 0 for a value
    // that is not a number.
    return r.empty() ? -1 : std::atoll(r[0].text("Value").c_str());
}

} // namespace kex::test
