// kexc find, check prices, check credit and update-check.
#include <iostream>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "core/Errors.h"
#include "engine/Checks.h"
#include "engine/PostingSession.h"
#include "engine/VersionCheck.h"
#include "engine/Workstation.h"

namespace kex::cli {

namespace {

// These are the kexcdotmp columns shown in the text table of find; the JSON output carries every
// column of the row.
const std::vector<std::string> kFoundColumns = {"cislo",     "id2", "denik", "doklad", "ucet",
                                                "stredisko", "md",  "dal",   "symbol", "text"};
// These are the columns of the price check's text table; JSON again carries all columns.
const std::vector<std::string> kPriceColumns = {"CISLODOKLA", "TYPD",   "STREDISKO", "DATUMKEXCT",
                                                "PARTIECELA", "LOMENI", "NCD",       "NC"};

} // namespace

// findDocument fills the working table kexcdotmp, which is then read and printed. The session is
// returned to idle both after success and on any exception, so it is never left in its find state.
int FindCommand(CommandContext& ctx)
{
    auto kind = ctx.args.value("kind");
    auto number = ctx.args.value("number");
    if (!kind || !number) throw UsageError(_("The command find needs --kind FA|VC|PV|VP|VV|KA|PO and --number X."));
    PostingSession& posting = ctx.workstation.posting();
    posting.findDocument(*kind, *number);
    try {
        // This reads what findDocument has just written, ordered by posting number and then by
        // line within the posting.
        db::Result lines = ctx.workstation.connection().query("select * from kexcdotmp order by cislo, id2");
        if (ctx.json) {
            ctx.out << nlohmann::json{{"kind", *kind}, {"number", *number}, {"lines", ResultToJson(lines)}}.dump(2)
                    << '\n';
        } else {
            ctx.out << Fill(_n("Document {1} {2}: {3} journal line in postings not cancelled",
                               "Document {1} {2}: {3} journal lines in postings not cancelled", lines.size()),
                            {*kind, *number, std::to_string(lines.size())})
                    << '\n';
            PrintTable(ctx.out, lines, kFoundColumns);
        }
    } catch (...) {
        // The exception is rethrown after the session is reset, so main still maps it to an exit
        // code.
        posting.returnToIdle();
        throw;
    }
    posting.returnToIdle();
    return 0;
}

int CheckCommand(CommandContext& ctx)
{
    const auto& words = ctx.args.positional();
    // words[0] is the command word itself, so "kexc check prices" gives what = "prices". A missing
    // second word yields an empty string, which falls through to the usage error.
    const std::string what = words.size() > 1 ? words[1] : std::string();
    if (what == "credit") {
        CheckCredit(ctx.workstation);
        if (ctx.json)
            ctx.out << nlohmann::json{{"credit_check", "done"}}.dump(2) << '\n';
        else
            ctx.out << _("Credit check done (kontrola_kreditu).") << '\n';
        return 0;
    }
    if (what != "prices") throw UsageError(_("Say what to check: kexc check prices, or kexc check credit."));
    db::Result rows = CheckPrices(ctx.workstation);
    if (ctx.json) {
        ctx.out << nlohmann::json{{"rows", ResultToJson(rows)}}.dump(2) << '\n';
    } else {
        ctx.out << Fill(_("Lines whose price differs from the stock card (kexctmpnc): {1}"),
                        {std::to_string(rows.size())})
                << '\n';
        if (!rows.empty()) PrintTable(ctx.out, rows, kPriceColumns);
    }
    // The exit status is 1 when any line's price differs and 0 when none does, so a script can
    // test the result without reading the output.
    return rows.empty() ? 0 : 1;
}

int UpdateCheckCommand(CommandContext& ctx)
{
    UpdateResult r = CheckForNewVersion(ctx.workstation);
    const std::string message = UpdateMessage(r.result);
    if (ctx.json) {
        // The result letter is written as a one-character string. The error and installer keys are
        // added only when they apply: an error text exists, or the result is 'A'.
        nlohmann::json out = {{"result", std::string(1, r.result)},
                              {"message", message},
                              {"local", r.localStamp},
                              {"remote", r.remoteStamp}};
        if (!r.error.empty()) out["error"] = r.error;
        if (r.result == 'A') out["installer"] = r.installer.string();
        ctx.out << out.dump(2) << '\n';
    } else if (r.result == 'E') {
        // On result 'E' the message, with the error detail in parentheses when there is one, goes
        // to standard error and nothing is written to ctx.out.
        std::cerr << message << (r.error.empty() ? "" : " (" + r.error + ")") << '\n';
    } else {
        ctx.out << message << "\nVerze programu: " << r.localStamp << "\nVerze internet: " << r.remoteStamp << '\n';
        if (r.result == 'A')
            ctx.out << Fill(_("Installer downloaded, not started: {1}"), {r.installer.string()}) << '\n';
    }
    // Only 'E' gives exit status 3; every other result, including a downloaded installer, exits 0.
    return r.result == 'E' ? 3 : 0;
}

} // namespace kex::cli
