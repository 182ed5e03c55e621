/*
 * Holds the two tables that drive the command line: the option specifications handed to
 * Args::parse, and the list of commands. Each command entry pairs a name and usage line with an
 * English summary, the options it accepts, the number of words it takes after the command word,
 * and the function that runs it. Summaries are marked with N_(), so they are stored untranslated
 * and passed through _() only where they are shown. The command list is built once on first use
 * and shared by reference afterwards.
 */
#include "cli/Commands.h"

#include "cli/Language.h"

namespace kex::cli {

// Each entry is a name, whether it takes a value, and whether it may be repeated. Only tab and
// back are repeatable, which lets post take several tabs in order. A second occurrence of any
// other option is refused by parse. Flags such as json, yes and again take no value, so "--json"
// never consumes the following word.
const std::vector<OptionSpec> kOptionSpecs = {
    {"dir", true, false},    {"json", false, false},   {"yes", false, false},     {"help", false, false},
    {"version", false, false}, {"period", true, false}, {"centre", true, false},  {"only-month", false, false},
    {"tab", true, true},       {"commit", false, false}, {"password", true, false}, {"kind", true, false},
    {"number", true, false},   {"documents", true, false}, {"seed", true, false},
    {"again", false, false},   {"back", true, true},       {"check", false, false},
    {"posting", true, false},  {"by-centre", false, false}, {"out", true, false},
    {"from", true, false},     {"to", true, false},
};

const std::vector<Command>& AllCommands()
{
    // This is a function-local static, so it is built once, with initialisation that is
    // thread-safe from C++11 on, and the returned reference stays valid for the life of the
    // program. The option set of each entry is what a command is checked against to refuse options
    // it does not take. The number is how many words may follow the command word: review, cancel
    // and export take the posting number, print takes the template, month and close-period take
    // the month, and settings declares 3, as many as "set KEY VALUE" has.
    static const std::vector<Command> commands = {
        {"status", "[--json]",
         N_("start up as the program does and print the server, the database, the closed period and the number of postings"),
         {"json"}, 0, StatusCommand},
        {"post",
         "--period MM/YYYY [--centre C] [--only-month] --tab TAB[=KEYS] ... [--back TAB] ... [--commit] [--yes] "
         "[--json]",
         N_("open a posting session, post the tabs in the order given (all rows, or the documents KEYS; --back TAB "
            "takes a posted tab back there, as its back button does), then commit (--commit) or leave the working "
            "tables filled"),
         {"period", "centre", "only-month", "tab", "back", "commit", "json"}, 0, PostCommand},
        {"list", "[--json]", N_("the posting list: every committed posting with its sums and state"), {"json"}, 0,
         ListCommand},
        {"review", "N [--json]", N_("the journal lines and open-item records of posting N"), {"json"}, 1, ReviewCommand},
        {"lines", "[--json]", N_("the working tables as they stand"), {"json"}, 0, LinesCommand},
        {"cancel", "N --password P [--yes] [--json]", N_("cancel posting N: its documents become postable again"),
         {"password", "json"}, 1, CancelCommand},
        {"unmark", "--kind FA|VC|PV|VP|VV|KA|PO --number X --password P [--yes] [--json]",
         N_("release one posted document (find, then unmark)"), {"kind", "number", "password", "json"}, 0, UnmarkCommand},
        {"demo-data", "--documents N --seed S --period MM/YYYY [--yes] [--json]",
         N_("replace the look-up tables and source documents by a generated demo company of N documents (defaults: "
            "200, seed 1, 04/2006)"),
         {"documents", "seed", "period", "json"}, 0, DemoDataCommand},
        {"export", "N [--yes] [--again] [--json]",
         N_("write posting N's export files and hand it to the accounting system of TypUcto (--again: also when it was "
            "exported before)"),
         {"again", "json"}, 1, ExportCommand},
        {"print", "TEMPLATE (--posting N | --period MM/YYYY) [--by-centre] --out FILE.pdf [--json]",
         N_("write a printout as PDF: d, d2, d2s (--by-centre: ordered by centre), ds, du, du1, f, f2 of committed "
            "posting N, or the summary du1, du2 or ds2 of every uncancelled posting of a period"),
         {"posting", "period", "by-centre", "out", "json"}, 1, PrintCommand},
        {"settings", "list [--json] | get KEY | set KEY VALUE",
         N_("the posting settings: every key in loading order with its kind and value, then the journal codes; one "
            "key's value; store one key's value, checked as the settings dialog checks it"),
         {"json"}, 3, SettingsCommand},
        {"month", "MM/YYYY [--centre C] [--check] [--out FILE.pdf] [--json]",
         N_("is the month finished? per tab the documents of the month, those posted and by which postings, and "
            "every document still open with its reason; --check runs the rules over them and rolls back, --out "
            "writes the printout \"Stav měsíce\"; exit 1 while anything is open"),
         {"centre", "check", "out", "json"}, 1, MonthCommand},
        {"close-period", "MM/YYYY [--yes] [--json]",
         N_("close the accounting period up to MM/YYYY for the whole suite (asks first) and print the period stored"),
         {"json"}, 1, ClosePeriodCommand},
        {"find", "--kind FA|VC|PV|VP|VV|KA|PO --number X [--json]",
         N_("the journal lines a document left in the postings not cancelled"), {"kind", "number", "json"}, 0,
         FindCommand},
        {"check", "prices|credit [--json]",
         N_("prices: document lines whose price differs from the stock card (exit 1 when any); credit: the credit check"),
         {"json"}, 1, CheckCommand},
        {"update-check", "[--json]",
         N_("ask the update server for a newer version; a newer installer is downloaded, not started (exit 3 on failure)"),
         {"json"}, 0, UpdateCheckCommand},
        {"verify", "[--json]",
         N_("audit the books: balanced postings agreeing with their headers, unique numbers and file names, no "
            "orphan lines, documents stamped by exactly one live posting, markers of ended sessions, the record of "
            "actions whole and naming every posting; exit 1 naming each finding"),
         {"json"}, 0, VerifyCommand},
        {"audit", "[--from YYYY-MM-DD] [--to YYYY-MM-DD] [--json]",
         N_("the record of actions that changed the books (who, when, on which workstation, what before and after), "
            "in its order, and the hash of its last row"),
         {"from", "to", "json"}, 0, AuditCommand},
    };
    // Every caller receives the same vector, so the order here is the order in which the commands
    // are listed wherever the whole table is shown.
    return commands;
}

} // namespace kex::cli
