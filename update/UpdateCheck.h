#pragma once
// The check for a newer build of the program on the suite's FTP update server: the server's
// version file says when the installer was published; when that is later than the running
// program file's time, the installer is downloaded beside the program.
#include <filesystem>
#include <functional>
#include <string>

namespace kex {

// The update server of section LogON in the suite's ini file.
struct UpdateServer {
    std::string host;
    std::string port = "21";
    std::string user = "rowlex";
    std::string password;
    bool passive = true;
};

// FTP, FTPport, FTPuser, FTPpassword and FTPpassive (passive unless exactly "False") of
// section LogON; missing keys keep the defaults, a missing file too.
UpdateServer ReadUpdateServer(const std::string& iniPath);

struct UpdateRequest {
    UpdateServer server;
    std::string installerName = "setupkex.exe";
    std::string versionFileName = "setupkex.ver";
    std::string hostDirectory = "rowlex/tervan05";
    std::filesystem::path localDir;    // where the downloads and verze.log go
    std::filesystem::path programFile; // whose last-write time is the local stamp
    // A server that stops answering is given up after these many seconds (connecting, waiting for
    // a reply, or a transfer that stalls), so a silent server ends in "E", not in a hung window.
    long connectTimeoutSeconds = 20;
    long responseTimeoutSeconds = 30;
    // Asked now and then while the dialogue waits (from the thread that runs it); true gives the
    // check up at once: result 'E' with `cancelled` set.
    std::function<bool()> cancelled;
    // The whole check ends after this many seconds, however the server dribbles its bytes.
    long wholeCheckSeconds = 600;
};

struct UpdateResult {
    // 'A' a newer installer was downloaded, 'N' no newer version, 'E' connection, directory or
    // download failure.
    char result = 'N';
    std::string localStamp;          // yyyy-mm-dd hh:nn:ss of the program file, empty when it is missing
    std::string remoteStamp;         // the publication stamp the version file gives, possibly empty
    std::string error;               // why the result is 'E'
    bool cancelled = false;          // the caller gave the check up
    std::filesystem::path installer; // the downloaded installer when the result is 'A'
};

// The FTP dialogue: log in, change to the host directory, download the version file, write
// verze.log, compare the stamps and on a newer remote stamp download the installer. Downloads
// land under a temporary name and take their own name only when complete; the installer is made
// executable. A version file larger than 16 KiB is refused, and so is an installer whose size
// the server does not confirm (no answer to SIZE) or that arrives shorter than announced.
UpdateResult CheckNewVersion(const UpdateRequest& request);

// The message the accountant is shown for a result.
const char* UpdateMessage(char result);

// The two lines of verze.log, each ending in a line break.
std::string VersionLogText(const std::string& localStamp, const std::string& remoteStamp);

} // namespace kex
