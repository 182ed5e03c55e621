// The update check against a real FTP server on this machine: what the server publishes, how we
// log in and which transfer mode we use decide the result letter, verze.log and the files left
// beside the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>

#include "support/FtpServer.h"
#include "update/UpdateCheck.h"

using namespace kex;

namespace {

// The password that the test server and the working ini share. Only the wrong-password case
// overrides it.
const char* kPassword = "123456abc";
// The modification time given to the program file below. verze.log must show it as the program's
// version.
const char* kLocalStamp = "2026-03-01 08:05:03";

// One row of the table: what the server publishes, what lies beside the program beforehand, and
// what must be left afterwards.
struct Case {
    const char* name;
    std::vector<std::string> ini; // LogON keys over the working ones; {SILENT} is the silent server's port
    const char* versionFile;      // published setupkex.ver, nullptr: no directory on the server
    const char* installer;        // published setupkex.exe, nullptr: none
    const char* installerBefore;  // setupkex.exe beside the program before the check
    // The expected result letter. In the table, N means no newer version was taken, including a
    // version file whose stamp cannot be read. A means a newer installer was downloaded, and E
    // means any error.
    char result;
    const char* log;            // verze.log afterwards, nullptr: not written
    const char* installerAfter; // setupkex.exe beside the program afterwards, nullptr: none
    const char* transfer;       // "passive", "active" or "" (no transfer)
};

// verze.log has two lines, the program's stamp and the published one. logOf("") is the log of a
// version file from which no stamp was read.
std::string logOf(const char* remote)
{
    return std::string("Verze programu: ") + kLocalStamp + "\nVerze internet: " + remote + "\n";
}

const std::string kEqual = logOf("2026-03-01 08:05:03");
const std::string kNewer = logOf("2026-03-01 08:05:04");
// Expected for the one-line version file, where the published stamp stays empty.
const std::string kNone = logOf("");

// clang-format off
const Case kCases[] = {
    {"equal stamps", {}, "setupkex\n1.0\tkex\t2026-03-01 08:05:03\tpoznámka\n", "NEW", nullptr,
     'N', kEqual.c_str(), nullptr, "passive"},
    // Windows line ends, the field cut to its first 19 characters.
    {"one second newer", {}, "setupkex\r\n1.0\tkex\t2026-03-01 08:05:04 build 1446\r\n", "#!/bin/sh\nexit 0\n", nullptr,
     'A', kNewer.c_str(), "#!/bin/sh\nexit 0\n", "passive"},
    {"one-line version file", {}, "setupkex\t1.0\t2099-01-01 00:00:00\n", "NEW", nullptr,
     'N', kNone.c_str(), nullptr, "passive"},
    {"wrong password", {"FTPpassword=654321abc"}, "x\n1\tk\t2099-01-01 00:00:00\n", "NEW", nullptr,
     'E', nullptr, nullptr, ""},
    {"missing directory", {}, nullptr, nullptr, nullptr,
     'E', nullptr, nullptr, ""},
    // The old installer stays as it was; nothing half downloaded is left.
    {"no installer after a newer stamp", {}, "x\n1\tk\t2026-03-01 08:05:04\n", nullptr, "old",
     'E', kNewer.c_str(), "old", "passive"},
    {"\"false\" is passive", {"FTPpassive=false"}, "x\n1\tk\t2026-03-01 08:05:03\n", nullptr, nullptr,
     'N', kEqual.c_str(), nullptr, "passive"},
    {"\"False\" is active", {"FTPpassive=False"}, "x\n1\tk\t2026-03-01 08:05:03\n", nullptr, nullptr,
     'N', kEqual.c_str(), nullptr, "active"},
    {"FTPport no number", {"FTPport=21a"}, "x\n1\tk\t2099-01-01 00:00:00\n", "NEW", nullptr,
     'E', nullptr, nullptr, ""},
    // Connected, and then never a word: given up after the time limit.
    {"silent server", {"FTPport={SILENT}"}, "x\n1\tk\t2099-01-01 00:00:00\n", "NEW", nullptr,
     'E', nullptr, nullptr, ""},
};
// clang-format on

std::string replaced(std::string text, const std::string& token, unsigned port)
{
    // Only the first occurrence of token is replaced. A text without it comes back unchanged.
    if (auto at = text.find(token); at != std::string::npos) text.replace(at, token.size(), std::to_string(port));
    return text;
}

// Names the transfer mode from the commands the server received. PASV or EPSV means passive;
// otherwise PORT or EPRT means active. No data command at all gives the empty text of a check that
// never transferred.
std::string transferOf(const std::vector<std::string>& commands)
{
    auto has = [&](const char* c) { return std::find(commands.begin(), commands.end(), c) != commands.end(); };
    if (has("PASV") || has("EPSV")) return "passive";
    if (has("PORT") || has("EPRT")) return "active";
    return "";
}

TEST(UpdateCheck, ResultFollowsTheServerTheStampsAndTheSettings)
{
    // Without an FTP server on this machine the test skips. The silent server only accepts
    // connections, for the time-limit case.
    test::FtpServer server("rowlex", kPassword);
    if (!server.available()) GTEST_SKIP() << server.reason();
    test::SilentServer silent;
    ASSERT_NE(silent.port(), 0u);

    // The program directory and the program file are siblings of the served root, so everything
    // stays inside the server's temporary tree.
    const std::filesystem::path local = server.root().parent_path() / "prog";
    const std::filesystem::path programFile = server.root().parent_path() / "kex";
    std::ofstream(programFile) << "program";
    std::tm stamp{};
    // tm_mon counts from 0, so 2 is the third month. tm_isdst -1 lets mktime decide daylight
    // saving so the local time matches kLocalStamp.
    stamp.tm_year = 2026 - 1900, stamp.tm_mon = 2, stamp.tm_mday = 1, stamp.tm_hour = 8, stamp.tm_min = 5;
    stamp.tm_sec = 3, stamp.tm_isdst = -1;
    const utimbuf times{std::mktime(&stamp), std::mktime(&stamp)};
    // The file's modification time is the local version that the check compares with the published
    // stamp.
    ASSERT_EQ(utime(programFile.c_str(), &times), 0);

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty published tree and an empty program directory, so no file
        // from an earlier case decides the result.
        std::filesystem::remove_all(server.root() / "rowlex");
        if (c.versionFile) server.put("rowlex/tervan05/setupkex.ver", c.versionFile);
        if (c.installer) server.put("rowlex/tervan05/setupkex.exe", c.installer);
        // Cleared so that transferOf sees only this case's commands.
        server.clearCommands();
        std::filesystem::remove_all(local);
        std::filesystem::create_directories(local);
        if (c.installerBefore) std::ofstream(local / "setupkex.exe") << c.installerBefore;

        // Working settings come first. The case's ini lines then override single keys, and the map
        // writes them in key order.
        std::map<std::string, std::string> keys = {{"FTP", "127.0.0.1"},
                                                   {"FTPuser", "rowlex"},
                                                   {"FTPport", std::to_string(server.port())},
                                                   {"FTPpassword", kPassword}};
        for (const std::string& line : c.ini)
            keys[line.substr(0, line.find('='))] = replaced(line.substr(line.find('=') + 1), "{SILENT}", silent.port());
        std::ofstream ini(local.parent_path() / "Tervan05.ini", std::ios::trunc);
        ini << "[LogON]\n";
        for (const auto& [key, value] : keys) ini << key << '=' << value << '\n';
        ini.close();

        UpdateRequest request;
        request.server = ReadUpdateServer((local.parent_path() / "Tervan05.ini").string());
        request.localDir = local;
        request.programFile = programFile;
        // Short time limits keep the silent-server case to a few seconds.
        request.connectTimeoutSeconds = 5;
        request.responseTimeoutSeconds = 2;
        UpdateResult r = CheckNewVersion(request);

        EXPECT_EQ(r.result, c.result) << r.error;
        // An error text is expected exactly when the result is E.
        EXPECT_EQ(r.error.empty(), c.result != 'E');
        EXPECT_EQ(std::filesystem::exists(local / "verze.log"), c.log != nullptr);
        if (c.log) {
            EXPECT_EQ(test::ReadText(local / "verze.log"), c.log);
        }
        EXPECT_EQ(std::filesystem::exists(local / "setupkex.exe"), c.installerAfter != nullptr);
        if (c.installerAfter) {
            EXPECT_EQ(test::ReadText(local / "setupkex.exe"), c.installerAfter);
        }
        // A downloaded installer must land at the fixed name and be executable by its owner.
        if (c.result == 'A') {
            EXPECT_EQ(r.installer, local / "setupkex.exe");
            struct stat st {};
            ASSERT_EQ(stat(r.installer.c_str(), &st), 0);
            EXPECT_TRUE(st.st_mode & S_IXUSR);
        }
        // No temporary download file may remain, whatever the outcome.
        for (const auto& entry : std::filesystem::directory_iterator(local))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        EXPECT_EQ(transferOf(server.commands()), c.transfer);
    }
}

// Servers that misbehave, and links planted beside the program: the check ends in 'E' with the
// reason, in bounded time and memory, and leaves no cut file and nothing written elsewhere.
struct HostileCase {
    const char* name;
    const char* mode;          // of the FTP server
    std::string versionFile;   // published setupkex.ver
    const char* installer;     // published setupkex.exe
    const char* installerCut;  // setupkex.exe.short: what a "hide-size" server really sends
    bool links;                // setupkex.exe and setupkex.exe.part are links to files elsewhere
    char result;
    const char* reason;        // part of the error
    // Content of setupkex.exe afterwards: "old" for each refused case, and the new installer when
    // links stood there before.
    const char* installerAfter;
};

// One second newer than the program file's stamp, so every case goes on past the stamp comparison.
const std::string kNewerVersion = "x\n1\tk\t2026-03-01 08:05:04\n";

// The first case exceeds the 16384-byte limit with line breaks alone. trickle and hide-size are
// server modes that stall or cut the transfer. The link case must replace both links rather than
// write through them.
const HostileCase kHostile[] = {
    {"version file of 100 KB of line breaks", "", std::string(100000, '\n'), nullptr, nullptr, false, 'E',
     "větší než 16384 bajtů", "old"},
    {"a byte a second", "trickle", kNewerVersion, "NEW", nullptr, false, 'E', "překročila 2 s", "old"},
    {"installer size not confirmed, transfer cut", "hide-size", kNewerVersion, "NEW INSTALLER", "NEW", false, 'E',
     "neuvedl velikost", "old"},
    {"links at the installer and at the old temporary name", "", kNewerVersion, "NEW", nullptr, true, 'A', "", "NEW"},
};

TEST(UpdateCheck, HostileServersAndPlantedLinksLeaveNoCutFileAndWriteNothingElsewhere)
{
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case, since the mode is given when the server is made.
        test::FtpServer server("rowlex", kPassword, c.mode);
        if (!server.available()) GTEST_SKIP() << server.reason();
        server.put("rowlex/tervan05/setupkex.ver", c.versionFile);
        if (c.installer) server.put("rowlex/tervan05/setupkex.exe", c.installer);
        if (c.installerCut) server.put("rowlex/tervan05/setupkex.exe.short", c.installerCut);
        const std::filesystem::path base = server.root().parent_path();
        const std::filesystem::path local = base / "prog", elsewhere = base / "elsewhere";
        std::filesystem::create_directories(local);
        std::filesystem::create_directories(elsewhere);
        std::ofstream(elsewhere / "victim") << "victim";
        std::ofstream(elsewhere / "victim2") << "victim2";
        // The links point at files outside the program directory. Their contents are checked
        // afterwards to prove nothing was written through them.
        if (c.links) {
            std::filesystem::create_symlink(elsewhere / "victim", local / "setupkex.exe");
            std::filesystem::create_symlink(elsewhere / "victim2", local / "setupkex.exe.part");
        } else {
            std::ofstream(local / "setupkex.exe") << "old";
        }
        std::ofstream(base / "kex") << "program";
        std::tm stamp{};
        stamp.tm_year = 2026 - 1900, stamp.tm_mon = 2, stamp.tm_mday = 1, stamp.tm_hour = 8, stamp.tm_min = 5;
        stamp.tm_sec = 3, stamp.tm_isdst = -1;
        const utimbuf times{std::mktime(&stamp), std::mktime(&stamp)};
        ASSERT_EQ(utime((base / "kex").c_str(), &times), 0);

        UpdateRequest request;
        // The server settings are given directly instead of being read from an ini.
        request.server = {"127.0.0.1", std::to_string(server.port()), "rowlex", kPassword, true};
        request.localDir = local;
        request.programFile = base / "kex";
        request.connectTimeoutSeconds = 5;
        request.responseTimeoutSeconds = 5;
        // The whole-check limit of 2 s is shorter than the response limit, so it is what ends the
        // trickling transfer, as the expected reason says.
        request.wholeCheckSeconds = 2;
        UpdateResult r = CheckNewVersion(request);

        EXPECT_EQ(r.result, c.result) << r.error;
        // An empty reason matches any error text, including the empty one of the A case.
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        EXPECT_EQ(test::ReadText(elsewhere / "victim"), "victim");
        EXPECT_EQ(test::ReadText(elsewhere / "victim2"), "victim2");
        EXPECT_FALSE(std::filesystem::is_symlink(local / "setupkex.exe"));
        EXPECT_EQ(test::ReadText(local / "setupkex.exe"), c.installerAfter);
        for (const auto& entry : std::filesystem::directory_iterator(local))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        if (c.result == 'E') {
            // A version file that was refused is not kept either.
            EXPECT_FALSE(c.versionFile.size() > 16384 && std::filesystem::exists(local / "setupkex.ver"));
        }
    }
}

} // namespace
