// kexc verify: the audit of the books; exit 1 when anything is found.
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Commands.h"
#include "engine/Verify.h"

namespace kex::cli {

int VerifyCommand(CommandContext& ctx)
{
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
        ctx.out << "Postings " << report.postings << ", journal lines " << report.lines << ", open-item records "
                << report.records << ", actions recorded " << report.actions << ": ";
        if (report.clean())
            ctx.out << "the books hold.\n";
        else
            ctx.out << report.findings.size() << " finding(s).\n";
        for (const auto& f : report.findings) ctx.out << f.check << ": " << f.text << '\n';
    }
    return report.clean() ? 0 : 1;
}

} // namespace kex::cli
