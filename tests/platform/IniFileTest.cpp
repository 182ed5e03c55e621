/*
 * Writes a [LogON] section with CRLF endings and one Password line to a temporary file for each
 * case and reads the value back, looking the section and key up in other letter cases than
 * written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/IniFile.h"

using namespace kex;

// Values as the Windows profile functions hand them over: blanks around them dropped, one pair of
// surrounding quotes dropped, everything inside kept.
TEST(IniFile, ValueLosesOnePairOfSurroundingQuotes)
{
    struct Case {
        const char* line;
        const char* value;
    } cases[] = {
        {"Password=\"x y\"", "x y"},
        {"Password='x y'", "x y"},
        {"Password =  \"x y\"  ", "x y"},
        {"Password=\"\"x\"\"", "\"x\""},
        {"Password=\"\"", ""},
        {"Password=\"x", "\"x"},
        {"Password=\"x'", "\"x'"},
        {"Password=a\"b\"", "a\"b\""},
        {"Password=\"", "\""},
        {"Password=plain text", "plain text"},
    };
    const auto path = std::filesystem::temp_directory_path() / ("kextest-ini-" + std::to_string(getpid()) + ".ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << "[LogON]\r\n" << c.line << "\r\n";
        IniFile ini;
        ASSERT_TRUE(ini.load(path.string()));
        // Section "LogON" and key "Password" are asked for as "logon" and "PASSWORD": lookups
        // ignore letter case.
        EXPECT_EQ(ini.value("logon", "PASSWORD"), c.value);
    }
    std::filesystem::remove(path);
}
