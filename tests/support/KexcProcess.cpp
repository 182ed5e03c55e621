/*
 * Starts kexc as a child process with posix_spawn and waits for its exit code. Standard output and
 * error both go to one truncated file, and input is read from /dev/null. SpawnKexc returns as soon
 * as the child is started, so a test can act while kexc runs and then pass the child to WaitFor.
 * RunKexc chains the two.
 */
#include "support/KexcProcess.h"

#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace kex::test {

KexcChild SpawnKexc(const std::vector<std::string>& args, const std::filesystem::path& out)
{
    std::vector<char*> argv;
    // KEX_TEST_KEXC runs the tests against another build's kexc (writing a golden file with it).
    std::string program = std::getenv("KEX_TEST_KEXC") ? std::getenv("KEX_TEST_KEXC") : KEXC_PATH;
    argv.push_back(program.data());
    // argv needs writable char pointers, so the arguments are copied into strings that stay alive
    // until posix_spawn has returned.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The order matters: descriptor 1 is opened on the file first and 2 is then duplicated from
    // it, so both streams share one file offset and interleave in the file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    KexcChild c{0, out};
    int rc = posix_spawn(&c.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start kexc");
    return c;
}

int WaitFor(const KexcChild& child)
{
    int status = 0;
    waitpid(child.pid, &status, 0);
    // A child ended by a signal gives -1 rather than an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunKexc(const std::vector<std::string>& args, const std::filesystem::path& out)
{
    return WaitFor(SpawnKexc(args, out));
}

} // namespace kex::test
