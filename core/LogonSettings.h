#pragma once
// Connection settings of the suite's shared ini file, section LogON.
#include <string>

namespace kex {

struct LogonSettings {
    std::string ip = "localhost";
    std::string user = "root";
    std::string password;
    std::string database = "tervan";
    std::string sqlPort = "3306";
    std::string openPort;
    std::string cisloPC = "00";
    // Client-side compression of the connection: off by default (on a LAN or the loopback it costs
    // more time than it saves), on for slow links with Compression=A (or 1).
    bool compression = false;
};

// Reads the keys in the suite's order with their defaults; a missing file or key is not an
// error, the default stands.
LogonSettings ReadLogonSettings(const std::string& iniPath);

// The settings a workstation connects with, checked before any connection is tried: the file
// must exist, be readable and hold the section LogON; the ports must be port numbers and every
// value a text the suite's code page can hold. Throws UsageError naming the file, the key and
// the reason.
LogonSettings ReadCheckedLogonSettings(const std::string& iniPath);

} // namespace kex
