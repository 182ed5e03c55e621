// kexc export: one committed posting handed to the accounting system.
#include <sys/resource.h>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "values/Values.h"

namespace kex::cli {

int ExportCommand(CommandContext& ctx)
{
    PostingSession& posting = ctx.workstation.posting();
    // postingNumber reads and checks the argument, findPosting looks it up in the posting list,
    // and exportPosting does the work. This function only reports the result.
    ExportResult r = posting.exportPosting(findPosting(posting, postingNumber(ctx)));
    if (ctx.json) {
        nlohmann::json out = {
            {"cislo", r.cislo}, {"target", r.target}, {"files", r.files}, {"stamp", FormatStamp(r.stamp)}};
        // When no converter command ran, the command line is empty, and both commandLine and
        // exitStatus are written as JSON null rather than an empty string and a zero.
        out["commandLine"] = r.commandLine.empty() ? nlohmann::json() : nlohmann::json(r.commandLine);
        out["exitStatus"] = r.commandLine.empty() ? nlohmann::json() : nlohmann::json(r.exitStatus);
        // getrusage gives the process's peak resident memory so far, which Linux reports in
        // kilobytes.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        out["peakResidentKiB"] = usage.ru_maxrss;
        ctx.out << out.dump(2) << '\n';
        return 0;
    }
    ctx.out << Fill(_("Posting {1} exported ({2})."),
                    {std::to_string(r.cislo), r.target.empty() ? std::string(_("no TypUcto")) : r.target})
            << '\n';
    for (const auto& f : r.files) ctx.out << "  " << f << '\n';
    if (!r.commandLine.empty())
        ctx.out << Fill(_("Converter: {1} (exit status {2})"), {r.commandLine, std::to_string(r.exitStatus)}) << '\n';
    ctx.out << Fill(_("Stamped {1}."), {DisplayDateTime(r.stamp)}) << '\n';
    return 0;
}

} // namespace kex::cli
