#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "core/Period.h"
#include "demo/DemoData.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"

namespace kex::cli {
namespace {

// A whole number of decimal digits only (no sign, no blanks); nullopt otherwise or when it does
// not fit.
std::optional<unsigned long long> wholeNumber(const std::string& text)
{
    unsigned long long value = 0;
    if (text.empty() || text.size() > 12) return std::nullopt;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

DemoDataOptions readOptions(const Args& args)
{
    DemoDataOptions options;
    if (auto text = args.value("documents")) {
        auto n = wholeNumber(*text);
        if (!n || *n < 1 || *n > 1000000)
            throw UsageError(
                Fill(_("The number of documents must be a whole number from 1 to 1000000, not \"{1}\"."), {*text}));
        options.documents = static_cast<int>(*n);
    }
    if (auto text = args.value("seed")) {
        auto n = wholeNumber(*text);
        if (!n || *n > 4294967295ull)
            throw UsageError(Fill(_("The seed must be a whole number from 0 to 4294967295, not \"{1}\"."), {*text}));
        options.seed = static_cast<unsigned>(*n);
    }
    if (auto text = args.value("period")) {
        // The same reading of MM/YYYY as the posting commands.
        const Period period = ParsePeriod(*text, "", false);
        options.month = std::stoi(period.month);
        options.year = std::stoi(period.year);
    }
    return options;
}

} // namespace

int DemoDataCommand(CommandContext& ctx)
{
    const DemoDataOptions options = readOptions(ctx.args);
    // The generator replaces every document and look-up table; a database with postings is
    // somebody's books, so it is only touched when the accountant says so.
    if (long long postings = ctx.workstation.postingCount(); postings > 0) {
        const std::string question = Fill(_n("The database holds {1} posting. The demo data replace every document "
                                             "and look-up table. Go on ?",
                                             "The database holds {1} postings. The demo data replace every document "
                                             "and look-up table. Go on ?",
                                             static_cast<unsigned long long>(postings)),
                                          {std::to_string(postings)});
        if (!ctx.workstation.prompter().ask(question, Icon::Warning, "OK", "Zpět"))
            throw Refused(_("Demo data were not written: the database holds postings."));
    }
    // The documents are replaced under the working-tables lock, as a session holds it: an open
    // session elsewhere would otherwise post lines of documents that no longer exist.
    PostingSession& posting = ctx.workstation.posting();
    posting.acquireWorkingTables();
    DemoDataSummary summary;
    char period[16];
    std::snprintf(period, sizeof period, "%02d/%04d", options.month, options.year);
    // The new documents and their row of the record of actions commit together.
    auto record = [&](db::Connection& c, const DemoDataSummary& written) {
        AppendAudit(c, ctx.workstation.actor(),
                    AuditEntry{"demo-data", 0, "doklady a číselníky", "",
                               std::to_string(options.documents) + " dokladů, seed " + std::to_string(options.seed)
                                   + ", období " + period + ", " + std::to_string(written.total()) + " řádků",
                               "", ""});
    };
    try {
        summary = GenerateDemoData(ctx.workstation.connection(), options, record);
    } catch (...) {
        if (ctx.workstation.connection().isOpen()) posting.releaseWorkingTables();
        throw;
    }
    posting.releaseWorkingTables();

    const long long total = summary.total();
    if (ctx.json) {
        nlohmann::json rows = nlohmann::json::object();
        for (const auto& [table, count] : summary.rows) rows[table] = count;
        nlohmann::json j = {
            {"documents", options.documents},
            {"seed", options.seed},
            {"period", period},
            {"rows", rows},
            {"totalRows", total},
        };
        ctx.out << j.dump(2) << '\n';
    } else {
        ctx.out << Fill(_("Demo data of {1}, seed {2}: {3}."),
                        {period, std::to_string(options.seed),
                         Count("{1} document", "{1} documents", static_cast<unsigned long long>(options.documents))})
                << '\n';
        auto row = [&](const std::string& name, long long rows) {
            ctx.out << Padded(name, 11) << ' ' << Padded(std::to_string(rows), 10, true) << '\n';
        };
        for (const auto& [table, rows] : summary.rows) row(table, rows);
        row(_("total"), total);
    }
    return 0;
}

} // namespace kex::cli
