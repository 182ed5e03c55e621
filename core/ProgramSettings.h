#pragma once
// The program's own settings file kex.ini beside the program: export directories, passwords and
// the forms' last values. Read anew on every call, so a change made by hand or by another
// command counts at once.
#include <filesystem>
#include <string>
#include <string_view>

namespace kex {

// The value of `key` in `section` of DIR/kex.ini, or `fallback` when the file or the key is missing.
std::string ProgramSetting(const std::filesystem::path& programDir, std::string_view section, std::string_view key,
                           std::string_view fallback = {});

} // namespace kex
