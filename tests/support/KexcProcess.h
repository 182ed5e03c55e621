#pragma once
// The command-line program kexc run as a real child process, its standard output and error
// together in one file.
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kex::test {

struct KexcChild {
    pid_t pid = 0;
    std::filesystem::path out;
};

// Starts kexc with the arguments; standard input is /dev/null. Throws when it cannot start.
KexcChild SpawnKexc(const std::vector<std::string>& args, const std::filesystem::path& out);
// Waits for the child; its exit code, or -1 when it did not exit normally.
int WaitFor(const KexcChild& child);
// Starts kexc and waits for it.
int RunKexc(const std::vector<std::string>& args, const std::filesystem::path& out);

} // namespace kex::test
