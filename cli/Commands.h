#pragma once
// The commands of kexc. Each runs over a started Workstation and returns the exit code;
// failures are raised as the engine's exceptions and mapped to exit codes by main.
#include <functional>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "cli/Args.h"

namespace kex {
class Workstation;
class PostingSession;
struct PostingRow;
}

namespace kex::cli {

struct CommandContext {
    const Args& args;
    Workstation& workstation;
    bool json;
    std::ostream& out;
};

struct Command {
    std::string name;
    std::string usage;   // options after the command word
    const char* summary; // one line in English, marked N_() and translated where it is shown
    std::set<std::string> options;
    int arguments = 0; // words after the command word it takes (a posting number, say)
    std::function<int(CommandContext&)> run;
};

const std::vector<Command>& AllCommands();

// Options every command understands.
extern const std::vector<OptionSpec> kOptionSpecs;

int StatusCommand(CommandContext& ctx);
int PostCommand(CommandContext& ctx);
int ListCommand(CommandContext& ctx);
int ReviewCommand(CommandContext& ctx);
int LinesCommand(CommandContext& ctx);
int CancelCommand(CommandContext& ctx);
int UnmarkCommand(CommandContext& ctx);
int DemoDataCommand(CommandContext& ctx);
int FindCommand(CommandContext& ctx);
int CheckCommand(CommandContext& ctx);
int UpdateCheckCommand(CommandContext& ctx);
int ExportCommand(CommandContext& ctx);
int VerifyCommand(CommandContext& ctx);
int AuditCommand(CommandContext& ctx);

// The posting number given as the command's argument (UsageError when it is none).
int postingNumber(const CommandContext& ctx);
// The posting of that number in the posting list (Refused when there is none).
PostingRow findPosting(PostingSession& posting, int number);
int PrintCommand(CommandContext& ctx);

// A posting number as typed: a positive whole number, else UsageError.
int ParsePostingNumber(const std::string& text);
int SettingsCommand(CommandContext& ctx);
int ClosePeriodCommand(CommandContext& ctx);
int MonthCommand(CommandContext& ctx);

} // namespace kex::cli
