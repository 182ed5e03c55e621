#pragma once
// Starting the suite's helper programs (the refresh program, the export converters, the installer).
// A program is found by name on PATH, exactly as named ("dbfrefresh.exe"), or first in a directory
// the caller names; it gets /dev/null as its standard input and none of our other descriptors but
// standard output and error.
#include <filesystem>
#include <string>
#include <vector>

namespace kex {

struct ProcessOptions {
    std::filesystem::path workingDir; // empty: ours
    std::filesystem::path searchFirst; // a program of that name here is taken before one on PATH
    bool stdoutToStderr = false;      // its standard output goes to our standard error
};

struct ProcessResult {
    bool started = false; // false: the program could not be started (see error)
    int exitCode = -1;    // valid when it exited normally
    int signal = 0;       // the signal that ended it, 0 when it exited
    std::string error;    // why it could not be started

    bool succeeded() const { return started && signal == 0 && exitCode == 0; }
    // "exit status 1", "killed by signal 9 (Killed)", "cannot be started: No such file or directory".
    std::string describe() const;
};

// Starts `program` with `arguments` (argv[1..]) and waits for it, without a time limit.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const ProcessOptions& options = {});

// Starts `program` and returns at once; the child is not waited for (an installer that replaces us).
ProcessResult StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const ProcessOptions& options = {});

} // namespace kex
