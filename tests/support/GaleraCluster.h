#pragma once
// A MariaDB Galera cluster of the test's own on the loopback: each node a server with its own data
// directory and its own ports (SQL, group communication, incremental and full state transfer)
// taken from 34100–34199, the first node starting the cluster and the others joining it by an
// rsync state transfer. Every node requires primary keys, as production clusters are set up.
// The nodes die with the test process (a signal from the kernel when it ends, however it ends)
// and are killed, their directories removed, when the object goes.
#include <filesystem>
#include <string>
#include <vector>

#include "db/Connection.h"

namespace kex::test {

class GaleraCluster {
public:
    // `firstPort`: where to start looking for free ports (the CTest case and the long run use
    // different parts of the range, so they may run at the same time).
    explicit GaleraCluster(int nodes, unsigned firstPort = 34100);
    ~GaleraCluster();
    GaleraCluster(const GaleraCluster&) = delete;
    GaleraCluster& operator=(const GaleraCluster&) = delete;

    // False, with the reason, when galera-4, rsync or the server is missing: the test skips then.
    bool installed() const { return m_installed; }
    // False, with the reason (the end of the node's log), when the cluster did not come up even on
    // other ports.
    bool available() const { return m_available; }
    // Whether Galera can run here at all: false when not even the first node came up on its own
    // (the provider cannot run on this machine) or no ports were left: the test skips then. A
    // node that cannot join a running first node is a failure of the set-up, not a skip.
    bool runsHere() const { return m_runsHere; }
    const std::string& reason() const { return m_reason; }
    int size() const { return static_cast<int>(m_nodes.size()); }
    unsigned port(int node) const { return m_nodes.at(node).sql; }
    db::ConnectParams params(int node, const std::string& database) const;
    // Runs SQL text or a file with the plain client on `node`.
    void client(int node, const std::string& database, const std::string& input, bool isFile) const;
    // A status variable of `node` (wsrep_cluster_size, wsrep_local_cert_failures, …).
    long long status(int node, const std::string& variable) const;

private:
    struct Node {
        unsigned sql = 0, group = 0, ist = 0, sst = 0;
        std::filesystem::path dir;
        int pid = 0;
    };
    bool startAll(unsigned& port);
    bool start(Node& node, bool first);
    bool ready(const Node& node) const;
    void killAll() noexcept;

    std::filesystem::path m_dir;
    std::vector<Node> m_nodes;
    bool m_installed = false;
    bool m_available = false;
    bool m_runsHere = true;
    std::string m_reason;
};

} // namespace kex::test
