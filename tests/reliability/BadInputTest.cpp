// Bad settings and bad arguments, as one table: each is refused with its exit code and one
// sentence naming what is wrong, and no table of the books changes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "reliability/ReliabilitySupport.h"

using namespace kex;

namespace {

// How the settings file Tervan05.ini is laid out before the run.
enum class Ini { Normal, Missing, Empty, NoSection, Directory, Unreadable };

struct BadInput {
    const char* name;
    Ini ini;
    // A line here drops every line of the usual settings that starts with the same key and "=",
    // then is appended.
    std::vector<std::string> iniLines; // replacing or extra LogON lines
    std::vector<std::string> args;     // after --dir
    // The table expects 2 for bad settings and arguments, 1 for refusals because of the books'
    // state, 3 for output that cannot be written.
    int exit;
    const char* sentence;      // the one line of standard error contains it
    // "/dev/full" makes every write of standard output fail with ENOSPC.
    const char* stdoutTo = ""; // a file standard output goes to
};

const BadInput kCases[] = {
    {"centre cp1250 cannot hold",
     Ini::Normal,
     {},
     {"post", "--period", "04/2006", "--centre", "😀", "--tab", "PV"},
     2,
     "--centre"},
    {"document key cp1250 cannot hold", Ini::Normal, {}, {"post", "--period", "04/2006", "--tab", "PV=😀"}, 2, "--tab"},
    {"password cp1250 cannot hold",
     Ini::Normal,
     {},
     {"unmark", "--kind", "PV", "--number", "1", "--password", "Ž😀"},
     2,
     "--password"},
    {"workstation number cp1250 cannot hold", Ini::Normal, {"CisloPC=😀"}, {"status"}, 2, "klíč CisloPC"},
    {"ini missing", Ini::Missing, {}, {"status"}, 2, "Tervan05.ini neexistuje"},
    {"ini empty", Ini::Empty, {}, {"status"}, 2, "Tervan05.ini je prázdný"},
    {"ini without its section", Ini::NoSection, {}, {"status"}, 2, "Tervan05.ini nemá oddíl [LogON]"},
    {"ini a directory", Ini::Directory, {}, {"status"}, 2, "Tervan05.ini je adresář"},
    {"ini unreadable", Ini::Unreadable, {}, {"status"}, 2, "Tervan05.ini nelze číst"},
    {"port not a number", Ini::Normal, {"SQLport=abc"}, {"status"}, 2, "klíč SQLport hodnotu \"abc\""},
    {"port out of range", Ini::Normal, {"SQLport=99999"}, {"status"}, 2, "klíč SQLport hodnotu \"99999\""},
    {"unmark of a document not found",
     Ini::Normal,
     {},
     {"unmark", "--kind", "PV", "--number", "NOPE", "--password", "KlidnePotvrdime", "--yes"},
     1,
     "Doklad PV NOPE nebyl nalezen"},
    {"unmark of a document not posted",
     Ini::Normal,
     {},
     {"unmark", "--kind", "PV", "--number", "101", "--password", "KlidnePotvrdime", "--yes"},
     1,
     "Doklad PV 101 není zaúčtován"},
    {"lines before any session", Ini::Normal, {}, {"lines"}, 1, "Pracovní tabulky zatím neexistují"},
    {"period out of range", Ini::Normal, {}, {"post", "--period", "13/2006", "--tab", "PV"}, 2, "13"},
    {"unknown tab", Ini::Normal, {}, {"post", "--period", "04/2006", "--tab", "XX"}, 2, "XX"},
    {"document number with a line break",
     Ini::Normal,
     {},
     {"find", "--kind", "PV", "--number", "101\n--"},
     2,
     "--number holds a line break"},
    {"output that cannot be written", Ini::Normal, {}, {"list"}, 3, "cannot write the output", "/dev/full"},
    {"account wider than the journal's column",
     Ini::Normal,
     {},
     {"settings", "set", "A321", "321.1009"},
     2,
     "Nastavení A321 („321.1009“) se nevejde do sloupce ucet deníku (šířka 7)"},
    {"VAT code wider than the journal's column",
     Ini::Normal,
     {},
     {"settings", "set", "KODvVL", "2215"},
     2,
     "Nastavení KODvVL („2215“) se nevejde do sloupce v343 deníku (šířka 3)"},
    {"journal code wider than the journal's column",
     Ini::Normal,
     {},
     {"settings", "set", "Denik-PV", "PRX"},
     2,
     "Nastavení Denik-PV („PRX“) se nevejde do sloupce denik deníku (šířka 2)"},
    {"accounting system that is no export target",
     Ini::Normal,
     {},
     {"settings", "set", "TypUcto", "Helioss"},
     2,
     "Nastavení TypUcto („Helioss“) není žádný z účetních systémů, do kterých se exportuje: Abra, ASR, Dapos, "
     "Eko-soft, Epos, Helios, Horry, ISO, K2, Navision, Premier, SBK, Theos, UNI."},
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, IsRefusedByNameAndChangesNothing)
{
    const BadInput& k = GetParam();
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    // The unmark cases need documents of kind PV to look up, such as number 101.
    test::AddReceipts(db.sql());
    test::ProgramDir dir;
    const std::filesystem::path ini = dir.root() / "Tervan05.ini";
    std::vector<std::string> lines = test::ProgramDir::iniFor(db);
    for (const auto& l : k.iniLines) {
        // "SQLport=abc" gives the key "SQLport="; a line without '=' gives npos + 1, which wraps
        // to 0, so the key is empty and matches every line.
        const std::string key = l.substr(0, l.find('=') + 1);
        std::erase_if(lines, [&](const std::string& x) { return x.rfind(key, 0) == 0; });
        lines.push_back(l);
    }
    switch (k.ini) {
    case Ini::Normal: dir.writeIni(lines); break;
    case Ini::Missing: break;
    case Ini::Empty: std::ofstream(ini) << "\r\n"; break;
    // The settings lines are written with no [LogON] line above them.
    case Ini::NoSection: {
        std::ofstream out(ini);
        for (const auto& l : lines) out << l << "\r\n";
        break;
    }
    case Ini::Directory: std::filesystem::create_directories(ini); break;
    case Ini::Unreadable:
        dir.writeIni(lines);
        std::filesystem::permissions(ini, std::filesystem::perms::none);
        // A user who reads any file despite its permissions cannot produce this case, so it is
        // skipped.
        if (std::ifstream(ini).good()) GTEST_SKIP() << "this user reads any file";
        break;
    }
    // Checksums of every table before the run; the program must leave them unchanged.
    auto before = test::TableChecksums(db.sql());
    std::vector<std::string> args = {"--dir", dir.program().string()};
    args.insert(args.end(), k.args.begin(), k.args.end());
    // Arguments start with --dir naming the program directory; the case's own arguments follow it.
    test::KexcRun run = test::RunKexc(args, dir.root(), k.stdoutTo);

    EXPECT_EQ(run.code, k.exit) << run.err;
    EXPECT_NE(run.err.find(k.sentence), std::string::npos) << run.err;
    // Exactly one newline: the refusal is a single line of standard error.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one sentence: " << run.err;
    auto after = test::TableChecksums(db.sql());
    // A start that got as far as the server records itself in the session history; nothing else moves.
    before.erase("historiem"), after.erase("historiem");
    EXPECT_EQ(after, before);
}

// Test names take only letters, digits and underscores, so "ini missing" becomes "ini_missing".
INSTANTIATE_TEST_SUITE_P(Table, BadInputTest, ::testing::ValuesIn(kCases), [](const auto& param) {
    std::string n = param.param.name;
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// A program directory whose path is no UTF-8 text still gives valid JSON.
TEST(BadInput, StatusJsonWithAProgramDirectoryThatIsNotUtf8)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    test::ProgramDir dir;
    // The bytes 0xFF 0xFE make the directory's path invalid as UTF-8.
    const std::filesystem::path odd = dir.root() / "x\xff\xfe" / "prog";
    std::filesystem::create_directories(odd);
    // Tervan05.ini goes into the parent of the program directory, where --dir makes the program
    // look for it.
    std::ofstream ini(odd.parent_path() / "Tervan05.ini");
    ini << "[LogON]\r\n";
    for (const auto& l : test::ProgramDir::iniFor(db)) ini << l << "\r\n";
    ini.close();
    test::KexcRun run = test::RunKexc({"--dir", odd.string(), "status", "--json"}, dir.root());
    ASSERT_EQ(run.code, 0) << run.err;
    auto j = nlohmann::json::parse(run.out);
    // The invalid bytes must come out as U+FFFD, whose UTF-8 form EF BF BD follows the "x" in the
    // statement log path.
    EXPECT_NE(j.at("statementLog").get<std::string>().find("x\xEF\xBF\xBD"), std::string::npos);
}

} // namespace
