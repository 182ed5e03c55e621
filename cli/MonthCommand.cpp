// kexc month: is the month finished? Per tab the documents of the month, those posted and by which
// postings, and the documents still open with the reason; --check runs the rules over them.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "core/Errors.h"
#include "core/Period.h"
#include "engine/MonthState.h"
#include "engine/TabLists.h"
#include "engine/Workstation.h"
#include "reports/PdfFile.h"
#include "values/Values.h"

namespace kex::cli {
namespace {

// Switched-off tabs carry only the setting that switches them off; enabled ones add the counts,
// the posting numbers and the open documents, whose check and message appear only when d.check is
// set.
nlohmann::json toJson(const MonthState& state)
{
    nlohmann::json tabs = nlohmann::json::array();
    for (const TabMonthState& t : state.tabs) {
        nlohmann::json tab = {{"tab", InfoOf(t.tab).code}, {"enabled", t.switchedOn}};
        if (!t.switchedOn) {
            tab["setting"] = TabSwitchSetting(t.tab);
            tabs.push_back(std::move(tab));
            continue;
        }
        tab["documents"] = t.documents;
        tab["posted"] = t.posted;
        tab["postings"] = t.postings;
        nlohmann::json open = nlohmann::json::array();
        for (const OpenDocument& d : t.open) {
            // reason goes out as its key from ReasonKey, not as the translated heading that the
            // text output prints.
            nlohmann::json doc = {{"number", d.number}, {"month", d.month}, {"reason", ReasonKey(d.reason)}};
            if (d.check) {
                doc["check"] = CheckKey(d.check->outcome);
                doc["message"] = d.check->message;
            }
            open.push_back(std::move(doc));
        }
        tab["open"] = std::move(open);
        tabs.push_back(std::move(tab));
    }
    return {{"period", state.label()}, {"centre", state.centre}, {"closed", state.closed}, {"tabs", tabs}};
}

// The heading of a group of `n` open documents.
std::string reasonHeading(OpenReason reason, std::size_t n)
{
    switch (reason) {
    // Count picks the form by n: n = 1 gives "1 document waiting:", and n = 3 gives "3 documents
    // waiting:".
    case OpenReason::Waiting: return Count("{1} document waiting:", "{1} documents waiting:", n);
    case OpenReason::Released:
        return Count(
            "{1} document released by a cancelled posting:", "{1} documents released by a cancelled posting:", n);
    case OpenReason::Marked:
        return Count("{1} document held by a session's marker:", "{1} documents held by a session's marker:", n);
    case OpenReason::Unpriced:
        return Count("{1} transfer with a row without a price (not on the list until priced):",
                     "{1} transfers with rows without a price (not on the list until priced):", n);
    }
    // Reached only for a value outside the listed reasons, giving an empty heading.
    return {};
}

const char* checkWord(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Ok: return _("ok");
    case CheckOutcome::Warning: return _("warning");
    case CheckOutcome::Refused: return _("refused");
    }
    return "";
}

void printText(std::ostream& out, const MonthState& state)
{
    // An empty centre means the month over all centres; the closed-period note is appended only
    // when state.closed is set.
    out << (state.centre.empty() ? Fill(_("Month {1}, all centres"), {state.label()})
                                 : Fill(_("Month {1}, centre {2}"), {state.label(), state.centre}))
        << (state.closed ? _("; the period is closed") : "") << '\n';
    // Tab, documents, posted, open, postings: a column as wide as its widest value.
    std::vector<std::vector<std::string>> rows = {{_("Tab"), _("Documents"), _("Posted"), _("Open"), _("Postings")}};
    for (const TabMonthState& t : state.tabs) {
        if (!t.switchedOn) {
            // A switched-off tab's row has two cells: the width pass below skips it, and its
            // second cell is printed unpadded, running across the other columns.
            rows.push_back({InfoOf(t.tab).code, Fill(_("switched off by {1}"), {TabSwitchSetting(t.tab)})});
            continue;
        }
        std::string postings;
        // Posting numbers are joined by ", ", such as "3, 5"; the text is empty when the tab has
        // none.
        for (int p : t.postings) postings += (postings.empty() ? "" : ", ") + std::to_string(p);
        rows.push_back({InfoOf(t.tab).code, std::to_string(t.documents), std::to_string(t.posted),
                        std::to_string(t.open.size()), postings});
    }
    std::vector<int> widths(5, 0);
    for (const auto& row : rows)
        if (row.size() == 5)
            for (std::size_t i = 0; i < 5; ++i) widths[i] = std::max(widths[i], TextLength(row[i]));
    for (const auto& row : rows) {
        std::string line = Padded(row[0], widths[0]);
        for (std::size_t i = 1; i < row.size(); ++i)
            line += "  " + (row.size() == 5 ? Padded(row[i], widths[i], i < 4) : row[i]);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
    // A complete month ends with one sentence and no lists of open documents.
    if (state.complete()) {
        out << '\n' << Fill(_("Every document of {1} is posted."), {state.label()}) << '\n';
        return;
    }
    // Open documents are grouped across all tabs by reason, in kOpenReasons order; a reason with
    // no documents prints no group.
    for (OpenReason reason : kOpenReasons) {
        std::vector<std::pair<Tab, const OpenDocument*>> docs;
        for (const TabMonthState& t : state.tabs)
            for (const OpenDocument& d : t.open)
                if (d.reason == reason) docs.emplace_back(t.tab, &d);
        if (docs.empty()) continue;
        out << '\n' << reasonHeading(reason, docs.size()) << '\n';
        int width = 0;
        for (const auto& [tab, d] : docs)
            width = std::max(width, TextLength(std::string(InfoOf(tab).code) + " " + d->number));
        for (const auto& [tab, d] : docs) {
            std::string line = "  " + Padded(std::string(InfoOf(tab).code) + " " + d->number, width) + "  " + d->month;
            if (d->check) {
                line += "  " + std::string(checkWord(d->check->outcome));
                std::string message = d->check->message;
                // A message of several lines goes on under the document, indented.
                const std::string indent = "\n" + std::string(static_cast<std::size_t>(width) + 4, ' ');
                for (std::size_t nl = message.find('\n'); nl != std::string::npos;
                     nl = message.find('\n', nl + indent.size()))
                    message.replace(nl, 1, indent);
                // An empty message leaves just the outcome word.
                if (!message.empty()) line += ": " + message;
            }
            out << line << '\n';
        }
    }
}

} // namespace

int MonthCommand(CommandContext& ctx)
{
    // positional()[0] is the command name, so the month is at [1].
    if (ctx.args.positional().size() < 2) throw UsageError(_("Name the month, such as: kexc month 04/2006."));
    const Period period = ParsePeriod(ctx.args.positional()[1], ctx.args.value("centre").value_or(""), false);
    const auto out = ctx.args.value("out");
    // --out given with an empty value is refused before the month is read.
    if (out && out->empty()) throw UsageError(_("Name the PDF file with --out FILE.pdf."));
    const MonthState state = ReadMonthState(ctx.workstation, period, ctx.args.flag("check"));
    int pages = 0;
    // The PDF is written first so that its page count is known to both outputs.
    if (out) pages = reports::WritePdf(MonthStateReport(ctx.workstation, state), *out);
    if (ctx.json) {
        nlohmann::json j = toJson(state);
        if (out) j["printout"] = {{"file", *out}, {"pages", pages}};
        ctx.out << j.dump(2) << '\n';
    } else {
        printText(ctx.out, state);
        if (out)
            ctx.out << '\n'
                    << Fill(_("{1}: {2} written to {3}"),
                            {"stav.pts", Count("{1} page", "{1} pages", static_cast<unsigned long long>(pages)), *out})
                    << '\n';
    }
    // Exit 1 while any document is still open and 0 once the month is complete, so a script can
    // test the result.
    return state.complete() ? 0 : 1;
}

} // namespace kex::cli
