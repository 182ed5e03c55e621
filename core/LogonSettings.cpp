/*
 * Reads the LogON section of the ini file into LogonSettings in one of two ways. The lenient
 * reader keeps the struct's default for every missing key. The checked reader first tests the file
 * on disk, then reuses the lenient reader, then verifies that each text converts to cp1250 and
 * that the ports parse as port numbers.
 */
#include "core/LogonSettings.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/Errors.h"
#include "platform/Cp1250.h"
#include "platform/IniFile.h"

namespace kex {

LogonSettings ReadLogonSettings(const std::string& iniPath)
{
    LogonSettings s;
    IniFile ini;
    ini.load(iniPath);
    const char* section = "LogON";
    s.ip = ini.value(section, "IP", s.ip);
    s.user = ini.value(section, "User", s.user);
    s.password = ini.value(section, "Password", s.password);
    s.database = ini.value(section, "Database", s.database);
    s.sqlPort = ini.value(section, "SQLport", s.sqlPort);
    s.openPort = ini.value(section, "OPENport", s.openPort);
    s.cisloPC = ini.value(section, "CisloPC", s.cisloPC);
    // Compression is on only for exactly A, a or 1; any other value, and a missing key (fallback
    // "N"), leaves it off.
    const std::string compression = ini.value(section, "Compression", "N");
    s.compression = compression == "A" || compression == "a" || compression == "1";
    return s;
}

LogonSettings ReadCheckedLogonSettings(const std::string& iniPath)
{
    const std::string file = "Soubor nastavení připojení " + iniPath;
    std::error_code ec;
    // With an error_code, exists returns false when the query itself fails, so such a path is also
    // reported as not existing.
    if (!std::filesystem::exists(iniPath, ec)) throw UsageError(file + " neexistuje.");
    if (std::filesystem::is_directory(iniPath, ec)) throw UsageError(file + " je adresář, ne soubor.");
    std::ifstream probe(iniPath, std::ios::binary);
    if (!probe) throw UsageError(file + " nelze číst: " + std::strerror(errno) + ".");
    // The whole file is read only to tell a blank file (nothing but spaces, tabs and line breaks)
    // from one that lacks the section, so the accountant gets the more precise message.
    std::string content((std::istreambuf_iterator<char>(probe)), std::istreambuf_iterator<char>());
    if (content.find_first_not_of(" \t\r\n") == std::string::npos) throw UsageError(file + " je prázdný.");
    IniFile ini;
    ini.load(iniPath);
    if (!ini.hasSection("LogON")) throw UsageError(file + " nemá oddíl [LogON].");

    LogonSettings s = ReadLogonSettings(iniPath);
    const std::pair<const char*, const std::string*> texts[] = {
        {"IP", &s.ip},         {"User", &s.user},         {"Password", &s.password}, {"Database", &s.database},
        {"SQLport", &s.sqlPort}, {"OPENport", &s.openPort}, {"CisloPC", &s.cisloPC}};
    for (const auto& [key, value] : texts) {
        try {
            // The converted text is thrown away; the call is made only so that an EncodingError
            // reveals a character cp1250 cannot hold.
            Utf8ToCp1250(*value);
        } catch (const EncodingError&) {
            throw UsageError("V souboru " + iniPath + " má klíč " + key
                             + " znak, který kódování cp1250 nezná; databáze ho nemůže uložit.");
        }
    }
    auto checkPort = [&](const char* key, const std::string& value) {
        unsigned port = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
        // from_chars must consume the whole value, so "3306x", " 3306" and "" fail, and an
        // unsigned target takes no minus sign; "70000" parses but fails the range check.
        if (error != std::errc() || end != value.data() + value.size() || port == 0 || port > 65535)
            throw UsageError("V souboru " + iniPath + " má klíč " + key + " hodnotu \"" + value
                             + "\", která není číslo portu od 1 do 65535.");
    };
    checkPort("SQLport", s.sqlPort);
    // OPENport may stay empty, its default, while SQLport is always checked.
    if (!s.openPort.empty()) checkPort("OPENport", s.openPort);
    return s;
}

} // namespace kex
