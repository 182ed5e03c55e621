// kexc: the posting module on the command line, over the same engine as the desktop program.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "cli/Args.h"
#include "cli/CliPrompter.h"
#include "cli/Commands.h"
#include "cli/Language.h"
#include "core/Errors.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "engine/Workstation.h"
#include "platform/Cp1250.h"

namespace {

using namespace kex;
using namespace kex::cli;

// The process exit status; main maps each exception type onto one of these, and a command's own
// return value passes through unchanged, so MonthCommand's 1 for an unfinished month reads as
// RefusedCode.
enum ExitCode { Done = 0, RefusedCode = 1, Usage = 2, DatabaseFailure = 3 };

void printHelp(std::ostream& out)
{
    out << _("Usage:") << " kexc [--dir DIR] COMMAND [OPTIONS]\n"
        << _("Posts the documents of the Tervan05 suite to double-entry bookkeeping.") << "\n\n"
        << _("Global options:") << '\n'
        << _("  --dir DIR   the program directory (default: the current directory); ../Tervan05.ini,\n"
             "              ../sqllog, data/ and kex.ini are found relative to it\n"
             "  --json      print the result as JSON\n"
             "  --yes       answer the program's questions with their first button (OK)\n"
             "  --help      this text\n"
             "  --version   the program version\n")
        << '\n'
        << _("Commands:") << '\n';
    // One entry per command, in AllCommands order: the name and usage on one line, the translated
    // summary indented below it.
    for (const auto& c : AllCommands()) out << "  " << c.name << ' ' << c.usage << "\n      " << _(c.summary) << '\n';
    out << '\n'
        << _("Exit codes: 0 done, 1 refused by a check or by the user, 2 usage error, 3 database or script failure.")
        << '\n';
}

// Output that did not reach its file is a failure, not a success with nothing written.
void flushOutput()
{
    std::cout.flush();
    // errno is cleared first so that only an error set by the flushes below is reported; with none
    // set, the message names no cause.
    errno = 0;
    // A failure in either the C++ stream or the C stdio stream behind it counts.
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int error = errno;
        std::cout.clear();
        throw std::runtime_error(error ? Fill(_("cannot write the output: {1}."), {std::strerror(error)})
                                       : std::string(_("cannot write the output.")));
    }
}

int run(int argc, char** argv)
{
    // argv[0], the program name, is left out.
    std::vector<std::string> tokens(argv + 1, argv + argc);
    std::vector<OptionSpec> specs = kOptionSpecs;
    Args args = Args::parse(tokens, specs);
    // --version is answered before any other check, so it wins over a missing or unknown command.
    if (args.flag("version")) {
        std::cout << ProgramVersionText() << '\n';
        return Done;
    }
    // --help with no command prints the general help; with a command it prints that command's
    // usage further below, once the command is found.
    if (args.flag("help") && args.positional().empty()) {
        printHelp(std::cout);
        return Done;
    }
    if (args.positional().empty()) throw UsageError(_("No command given; see kexc --help."));
    const std::string& name = args.positional().front();
    const Command* command = nullptr;
    // A linear scan with no break, so if two commands shared a name the last one would be taken.
    for (const auto& c : AllCommands())
        if (c.name == name) command = &c;
    if (!command) throw UsageError(Fill(_("Unknown command \"{1}\"; see kexc --help."), {name}));
    if (args.flag("help")) {
        std::cout << _("Usage:") << " kexc [--dir DIR] " << command->name << ' ' << command->usage << '\n'
                  << _(command->summary) << '\n';
        return Done;
    }
    // Besides the command's own options, only dir, yes and help are accepted; the first other
    // option given is named in the usage error.
    std::set<std::string> allowed = command->options;
    allowed.insert({"dir", "yes", "help"});
    if (auto extra = args.unknownAmong(allowed); !extra.empty())
        throw UsageError(Fill(_("The command {1} does not take --{2}."), {name, extra.front()}));
    // positional() still holds the command name at [0], hence the +1: a command with arguments = 1
    // accepts two positionals, and a third, as in "NAME A x", is reported as "x".
    if (args.positional().size() > static_cast<std::size_t>(command->arguments) + 1)
        throw UsageError(
            Fill(_("Unexpected argument \"{1}\" to {2}."), {args.positional()[command->arguments + 1], name}));

    // Every value that may reach the database must be a text the suite's code page can hold.
    for (const auto& option : kOptionSpecs) {
        // Flags carry no value to check, and --dir is a local path rather than something the
        // database stores.
        if (!option.takesValue || option.name == "dir") continue;
        for (const auto& v : args.values(option.name)) {
            try {
                // Only whether the conversion throws matters; its result is discarded.
                Utf8ToCp1250(v);
            } catch (const EncodingError&) {
                throw UsageError(Fill(_("The value of --{1} holds a character the code page cp1250 cannot hold; the "
                                        "database cannot store it."),
                                      {option.name}));
            }
            // A line break or another control character is no part of a number, a name or a period.
            const auto control = [](char ch) { return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f; };
            // The cast keeps bytes of 0x80 and above, the parts of multi-byte UTF-8 letters, from
            // reading as negative and being taken for control characters.
            if (std::any_of(v.begin(), v.end(), control))
                throw UsageError(
                    Fill(_("The value of --{1} holds a line break or another control character."), {option.name}));
        }
    }
    // Without --dir the current directory is used, and it must exist before anything starts.
    std::filesystem::path dir = args.value("dir").value_or(".");
    if (!std::filesystem::is_directory(dir))
        throw UsageError(Fill(_("The program directory \"{1}\" does not exist."), {dir.string()}));
    // Built only after every check above has passed, so a usage error never reaches the
    // workstation; isatty(2) tells the prompter whether standard error is a terminal.
    CliPrompter prompter(args.flag("yes"), args.value("password"), isatty(2), args.flag("again"));
    Workstation workstation(prompter, std::filesystem::absolute(dir));
    // The workstation is started before the command runs, and every command reaches it through the
    // context.
    workstation.start();
    CommandContext ctx{args, workstation, args.flag("json"), std::cout};
    return command->run(ctx);
}

} // namespace

int main(int argc, char** argv)
{
    // Set up before anything prints, so the help, the errors and the messages of the handlers
    // below are translated.
    SetUpLanguage();
    try {
        const int code = run(argc, argv);
        // Runs only after a normal return; a write failure it throws falls into the std::exception
        // handler and exits with 3.
        flushOutput();
        return code;
    } catch (const UsageError& e) {
        std::cerr << "kexc: " << e.what() << '\n';
        return Usage;
    } catch (const Refused& e) {
        // A refusal already shown to the user is not printed a second time; it still exits with 1.
        if (!e.shown()) std::cerr << e.what() << '\n';
        return RefusedCode;
    } catch (const ProgramEnd& e) {
        std::cerr << "kexc: " << e.what() << '\n';
        return DatabaseFailure;
    } catch (const db::DbError& e) {
        // A statement the server rejected with its whole transaction (another workstation changed
        // the same rows at the same moment): nothing of it was committed and the command may be
        // given again. Told as the engine tells a rejected commit.
        if (db::RejectedTransaction(e.code())) {
            std::cerr << Conflict().what() << '\n';
            return RefusedCode;
        }
        // Any other database error is a failure, exit code 3.
        std::cerr << "kexc: " << Fill(_("database error: {1}"), {e.what()}) << '\n';
        return DatabaseFailure;
    } catch (const EncodingError& e) {
        std::cerr << "kexc: " << e.what() << '\n';
        return DatabaseFailure;
    } catch (const std::exception& e) {
        // Comes last, so it takes only what none of the handlers above matched.
        std::cerr << "kexc: " << e.what() << '\n';
        return DatabaseFailure;
    }
}
