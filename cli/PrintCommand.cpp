// kexc print: a printout of a committed posting or a period summary, written as a PDF file.
#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "core/Errors.h"
#include "core/Period.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "reports/PdfFile.h"

namespace kex::cli {
namespace {

using reports::PrintSource;

// The template names listed in usage errors; N_ only marks the text, so each use passes it through
// _ to get it translated.
const char* kTemplates = N_("d, d2, d2s, ds, du, du1, f, f2, du2 or ds2");

bool printsPeriod(const reports::PrintoutInfo& info) { return info.source == PrintSource::PeriodSummary; }

// The printout of a template for a posting or a period: "d2s" is "O2-deník,stř. ", and with
// --by-centre "O2-stř,deník "; "du1" is "Účet" for a posting and "Účet celkem" for a period.
const reports::PrintoutInfo& chosenPrintout(const std::string& name, bool period, bool byCentre)
{
    // One template name can match several printouts, such as a posting variant, a period variant
    // or the by-centre one, and a name matches with or without the ".pts" suffix.
    std::vector<const reports::PrintoutInfo*> known;
    for (const auto& info : reports::AllPrintouts())
        if (name == info.templateName || name + ".pts" == info.templateName) known.push_back(&info);
    if (known.empty())
        throw UsageError(Fill(_("Unknown template \"{1}\"; the templates are {2}."), {name, _(kTemplates)}));
    // The messages name the template as typed: a stored name such as "d2s.pts" loses its last four
    // characters and becomes "d2s".
    std::string shortName = known.front()->templateName;
    shortName.resize(shortName.size() - 4); // without ".pts"
    // The by-centre check comes before the variant search, so any other template given with
    // --by-centre gets this message rather than a no-match one.
    if (byCentre && shortName != "d2s") throw UsageError(_("--by-centre goes only with the template d2s."));
    // The first match for both the wanted source (posting or period) and the by-centre choice
    // wins; by-centre asks for exactly the O2StrDenik printout.
    for (const auto* info : known)
        if (printsPeriod(*info) == period && byCentre == (info->printout == reports::Printout::O2StrDenik))
            return *info;
    // No variant fits: with --period the template has only posting printouts, otherwise it has
    // only period ones.
    if (period)
        throw UsageError(
            Fill(_("The template {1} prints a posting: give --posting N (only du1, du2 and ds2 print a period)."),
                 {shortName}));
    throw UsageError(Fill(_("The template {1} prints a whole period: give --period MM/YYYY."), {shortName}));
}

} // namespace

int PrintCommand(CommandContext& ctx)
{
    if (ctx.args.positional().size() < 2) throw UsageError(Fill(_("Name the template: {1}."), {_(kTemplates)}));
    const auto posting = ctx.args.value("posting");
    const auto period = ctx.args.value("period");
    const auto out = ctx.args.value("out");
    // Exactly one of the two must be given; both or neither is a usage error.
    if (posting.has_value() == period.has_value()) throw UsageError(_("Give either --posting N or --period MM/YYYY."));
    const reports::PrintoutInfo& info =
        chosenPrintout(ctx.args.positional()[1], period.has_value(), ctx.args.flag("by-centre"));
    if (!out || out->empty()) throw UsageError(_("Name the PDF file with --out FILE.pdf."));

    std::size_t rows = 0;
    int pages = 0;
    // The session calls this with the finished report, and it writes the PDF; rows and pages stay
    // 0 if it is never called.
    const ReportViewer write = [&](const reports::Report& report) {
        rows = report.rows.size();
        pages = reports::WritePdf(report, *out);
    };
    PostingSession& session = ctx.workstation.posting();
    std::string covers;
    if (period) {
        const Period p = ParsePeriod(*period, "", false);
        covers = Fill(_("period {1}"), {p.month + "/" + p.year});
        session.printPeriod(info.printout, p.month + "/" + p.year, write);
    } else {
        const int number = ParsePostingNumber(*posting);
        auto row = session.postingByNumber(number);
        if (!row) throw Refused(Fill(_("There is no posting number {1}."), {std::to_string(number)}));
        covers = Fill(_("posting {1}"), {std::to_string(number)});
        // The posting is put under review for the print; returnToIdle runs on success and, through
        // the catch that rethrows, on failure too, so the session never stays on the posting.
        session.review(*row);
        try {
            session.print(info.printout, write);
        } catch (...) {
            session.returnToIdle();
            throw;
        }
        session.returnToIdle();
    }
    if (ctx.json) {
        ctx.out << nlohmann::json{{"template", info.templateName},
                                  {"printout", info.caption},
                                  {"rows", rows},
                                  {"pages", pages},
                                  {"file", *out}}
                       .dump(2)
                << '\n';
    } else {
        ctx.out << Fill(_("{1} ({2}): {3}, {4} written to {5}"),
                        {info.templateName, covers, Count("{1} row", "{1} rows", rows),
                         Count("{1} page", "{1} pages", static_cast<unsigned long long>(pages)), *out})
                << '\n';
    }
    return 0;
}

} // namespace kex::cli
