/*
 * Looks up one key in kex.ini beside the program, loading the file afresh on every call.
 */
#include "core/ProgramSettings.h"

#include "platform/IniFile.h"

namespace kex {

std::string ProgramSetting(const std::filesystem::path& programDir, std::string_view section, std::string_view key,
                           std::string_view fallback)
{
    IniFile ini;
    ini.load((programDir / "kex.ini").string());
    return ini.value(section, key, fallback);
}

} // namespace kex
