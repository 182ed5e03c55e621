// kexc verify: the audit of the books; exit 1 when anything is found.
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "engine/Verify.h"

namespace kex::cli {

int VerifyCommand(CommandContext& ctx)
{
    // The audit runs once; its counts and findings feed both output forms and the exit status.
    const VerifyReport report = VerifyBooks(ctx.workstation);
    if (ctx.json) {
        nlohmann::json findings = nlohmann::json::array();
        for (const auto& f : report.findings) findings.push_back({{"check", f.check}, {"text", f.text}});
        ctx.out << nlohmann::json{{"clean", report.clean()},
                                  {"postings", report.postings},
                                  {"lines", report.lines},
                                  {"records", report.records},
                                  {"actions", report.actions},
                                  {"findings", findings}}
                       .dump(2)
                << '\n';
    } else {
        const std::string counted =
            Fill(_("Postings {1}, journal lines {2}, open-item records {3}, actions recorded {4}"),
                 {std::to_string(report.postings), std::to_string(report.lines), std::to_string(report.records),
                  std::to_string(report.actions)});
        if (report.clean())
            ctx.out << Fill(_("{1}: the books hold."), {counted}) << '\n';
        else
            ctx.out << Fill(_n("{1}: {2} finding.", "{1}: {2} findings.", report.findings.size()),
                            {counted, std::to_string(report.findings.size())})
                    << '\n';
        // Each finding follows on its own line as check: text; a clean report has none, so nothing
        // more is printed.
        for (const auto& f : report.findings) ctx.out << f.check << ": " << f.text << '\n';
    }
    // Any finding gives exit status 1, a clean audit 0.
    return report.clean() ? 0 : 1;
}

} // namespace kex::cli
