/*
 * Starts helper programs with posix_spawn and reports how they ended. The shared spawn step builds
 * the child's file actions: standard input from /dev/null, optional joining of output to error,
 * closing of other descriptors and an optional working directory. It then chooses between a file
 * in the search-first directory and a PATH search, and returns the pid. RunProcess waits for that
 * pid and records the exit code or signal; StartProcess returns without waiting.
 */
#include "platform/Process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kex {

namespace {

// Descriptors other than 0–2 are closed in the child: the converters must not hold our database
// socket, lock files or log files.
void closeOtherDescriptors(posix_spawn_file_actions_t& actions)
{
    const long max = sysconf(_SC_OPEN_MAX);
    // Scans descriptors below the smaller of the limit and 4096, taking 4096 when sysconf gives no
    // positive limit; only descriptors fcntl F_GETFD accepts as open get a close action.
    for (int fd = 3; fd < (max > 0 && max < 4096 ? max : 4096); ++fd)
        if (fcntl(fd, F_GETFD) != -1) posix_spawn_file_actions_addclose(&actions, fd);
}

ProcessResult spawn(const std::string& program, const std::vector<std::string>& arguments,
                    const ProcessOptions& options, pid_t& pid)
{
    ProcessResult result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 makes the child's descriptor 1 a copy of 2, so its output joins our standard error.
    if (options.stdoutToStderr) posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    closeOtherDescriptors(actions);
    // File actions run in the order added, so the directory change comes after /dev/null is opened
    // and the descriptors are closed.
    if (!options.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workingDir.c_str());

    std::vector<char*> argv;
    // argv[0] is the name as given, not the resolved path; the list ends with the null pointer
    // exec requires.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The directory searched first holds the program when an executable file of that name is there;
    // otherwise the usual search of PATH finds it.
    std::filesystem::path first;
    // A name containing / is used as a path and never looked for in searchFirst; the error_code
    // overloads keep filesystem failures from throwing and leave first empty instead.
    if (!options.searchFirst.empty() && program.find('/') == std::string::npos) {
        std::error_code ec;
        first = std::filesystem::absolute(options.searchFirst / program, ec);
        if (!std::filesystem::is_regular_file(first, ec) || access(first.c_str(), X_OK) != 0) first.clear();
    }
    // posix_spawnp searches PATH for a bare name; posix_spawn runs the resolved absolute file
    // directly.
    const int rc = first.empty() ? posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ)
                                 : posix_spawn(&pid, first.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        // posix_spawn returns the error number rather than setting errno.
        result.error = std::strerror(rc);
        return result;
    }
    result.started = true;
    return result;
}

} // namespace

std::string ProcessResult::describe() const
{
    if (!started) return "cannot be started: " + error;
    if (signal != 0) return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return "exit status " + std::to_string(exitCode);
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options)
{
    pid_t pid = 0;
    ProcessResult result = spawn(program, arguments, options, pid);
    if (!result.started) return result;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other failure returns with started true,
    // exitCode -1 and signal 0, so succeeded() is false and describe() reads "exit status -1".
    while (waitpid(pid, &status, 0) == -1) {
        if (errno != EINTR) {
            result.error = std::strerror(errno);
            return result;
        }
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

ProcessResult StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ProcessOptions& options)
{
    pid_t pid = 0;
    ProcessResult result = spawn(program, arguments, options, pid);
    // exitCode 0 makes succeeded() true for a child that has only started; its real outcome is not
    // awaited here.
    if (result.started) result.exitCode = 0;
    return result;
}

} // namespace kex
