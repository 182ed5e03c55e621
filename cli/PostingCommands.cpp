// kexc list, review, lines, cancel and unmark.
#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "core/Errors.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "values/Values.h"

namespace kex::cli {
namespace {

// The columns, in this order, that the text tables of review and lines show for journal lines;
// JSON gives every column.
const std::vector<std::string> kLineColumns = {"id2", "denik", "doklad", "ucet", "stredisko", "md",
                                               "dal", "v343", "symbol", "datzdp", "text"};
// The same for open-item records.
const std::vector<std::string> kRecordColumns = {"denik", "doklad", "ucet", "stredisko", "symbol",
                                                 "castka", "rozdil", "ico", "nazevpodni", "datspl"};

} // namespace

int postingNumber(const CommandContext& ctx)
{
    // positional()[0] is the command name, so the posting number is at [1].
    if (ctx.args.positional().size() < 2)
        throw UsageError(_("Name the posting by its number, such as: kexc review 1."));
    return ParsePostingNumber(ctx.args.positional()[1]);
}

PostingRow findPosting(PostingSession& posting, int number)
{
    auto row = posting.postingByNumber(number);
    // A number with no posting is a refusal (exit 1), not a usage error.
    if (!row) throw Refused(Fill(_("There is no posting number {1}."), {std::to_string(number)}));
    return *row;
}

namespace {

// The state as --json names it; the text output translates it.
const char* rowState(const PostingRow& p)
{
    // Cancelled is tested first, so a posting that is both cancelled and not exported reads as
    // cancelled. N_ leaves the key untranslated for JSON; the text list translates it with _.
    if (p.cancelled()) return N_("cancelled");
    if (p.notExported()) return N_("not exported");
    return N_("normal");
}

// header arrives by value and gains lines and records only in JSON; text prints each table under
// its row count.
void printWorkingTables(CommandContext& ctx, const db::Result& lines, const db::Result& records, nlohmann::json header)
{
    if (ctx.json) {
        header["lines"] = ResultToJson(lines);
        header["records"] = ResultToJson(records);
        ctx.out << header.dump(2) << '\n';
        return;
    }
    ctx.out << Fill(_("Journal lines ({1}):"), {std::to_string(lines.size())}) << '\n';
    PrintTable(ctx.out, lines, kLineColumns);
    ctx.out << '\n' << Fill(_("Open-item records ({1}):"), {std::to_string(records.size())}) << '\n';
    PrintTable(ctx.out, records, kRecordColumns);
}

} // namespace

int ParsePostingNumber(const std::string& text)
{
    try {
        std::size_t used = 0;
        // stoi skips leading blanks and stops at the first other character: "12" gives 12, while
        // "12a" stops with used = 2 and is refused, as are "0", "-3" and a number beyond int,
        // whose exception is caught here.
        int n = std::stoi(text, &used);
        if (used == text.size() && n > 0) return n;
    } catch (const std::exception&) {
    }
    throw UsageError(Fill(_("The posting number must be a positive whole number, not \"{1}\"."), {text}));
}

int ListCommand(CommandContext& ctx)
{
    auto rows = ctx.workstation.posting().postings();
    if (ctx.json) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& p : rows)
            list.push_back({{"datum", FormatStamp(p.datum)}, {"obdobi", p.obdobi}, {"stredisko", p.stredisko},
                            {"cislo", p.cislo}, {"soubor", p.soubor}, {"md", p.md}, {"dal", p.dal}, {"vl", p.vl},
                            {"fa", p.fa}, {"douctaX", p.douctaX}, {"zrusenoX", p.zrusenoX}, {"state", rowState(p)}});
        ctx.out << list.dump(2) << '\n';
        return 0;
    }
    // Columns of fixed width in characters (Czech letters take two bytes, so printf widths won't do).
    auto line = [&](const std::vector<std::string>& v) {
        // Widths in characters for the twelve columns; the last one, the state, has width 0 and is
        // never padded.
        static const int widths[] = {19, 7, 9, 5, 7, 13, 13, 12, 12, 19, 19, 0};
        // The number and the four amounts are right-aligned.
        static const bool right[] = {false, false, false, true, false, true, true, true, true, false, false, false};
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "  " : "") + Padded(v[i], widths[i], right[i]);
        while (!out.empty() && out.back() == ' ') out.pop_back();
        ctx.out << out << '\n';
    };
    // The headings are fixed text and are not passed through translation.
    line({"Datum", "Období", "Středisko", "Číslo", "Soubor", "MD", "DAL", "VL", "FA", "Do účetnictví", "Zrušeno", "Stav"});
    for (const auto& p : rows)
        line({FormatStamp(p.datum), p.obdobi, p.stredisko, std::to_string(p.cislo), p.soubor, Money(p.md), Money(p.dal),
              Money(p.vl), Money(p.fa), p.douctaX, p.zrusenoX, _(rowState(p))});
    return 0;
}

int ReviewCommand(CommandContext& ctx)
{
    PostingSession& posting = ctx.workstation.posting();
    PostingRow row = findPosting(posting, postingNumber(ctx));
    // The tables printed below are read after review; the session returns to idle whether printing
    // succeeds or throws.
    posting.review(row);
    nlohmann::json header = {{"cislo", row.cislo}, {"soubor", row.soubor}, {"datum", FormatStamp(row.datum)},
                             {"obdobi", row.obdobi}, {"state", rowState(row)}};
    if (!ctx.json)
        ctx.out << Fill(_("Posting {1} ({2}), period {3}, {4}, {5}"),
                        {std::to_string(row.cislo), row.soubor, row.obdobi, FormatStamp(row.datum), _(rowState(row))})
                << "\n\n";
    try {
        printWorkingTables(ctx, posting.workingLines(), posting.workingRecords(), header);
    } catch (...) {
        posting.returnToIdle();
        throw;
    }
    posting.returnToIdle();
    return 0;
}

// Whether a session is open and what the working tables hold. A session open on another
// workstation holds them, so reading them at all means that none is open.
std::string WorkingTablesState(const WorkingTables& tables)
{
    auto numbers = [](const std::vector<int>& postings) {
        std::string text;
        for (int n : postings) text += (text.empty() ? "" : ", ") + std::to_string(n);
        return text;
    };
    // Each origin gives one sentence; Committed and Copy name the postings joined by ", ", such as
    // "1, 4".
    switch (tables.origin) {
    case WorkingTables::Origin::Empty: return _("No open session; the working tables are empty.");
    case WorkingTables::Origin::NotCommitted:
        // A post that was not committed and has no known period is described without one.
        if (tables.period.empty())
            return _("No open session; the working tables hold the lines of a post that was not committed.");
        return Fill(_("No open session; the working tables hold the lines of a post of {1} that was not committed."),
                    {tables.period});
    case WorkingTables::Origin::Committed:
        return Fill(_("No open session; the working tables hold the lines of posting {1}."),
                    {numbers(tables.postings)});
    case WorkingTables::Origin::Copy:
        // _n picks the singular or the plural by the number of postings: one gives "posting 4",
        // two give "postings 4, 7".
        return Fill(
            _n("No open session; the working tables hold a copy of the lines of posting {1} (left by a review, "
               "a find or an export).",
               "No open session; the working tables hold a copy of the lines of postings {1} (left by a review, "
               "a find or an export).",
               tables.postings.size()),
            {numbers(tables.postings)});
    }
    // Reached only for a value outside the listed origins.
    return {};
}

int LinesCommand(CommandContext& ctx)
{
    WorkingTables tables = ctx.workstation.posting().readWorkingTables();
    // Text output prints the state sentence before the tables; JSON gives only lines and records,
    // with no header fields.
    if (!ctx.json) ctx.out << WorkingTablesState(tables) << "\n\n";
    printWorkingTables(ctx, tables.lines, tables.records, nlohmann::json::object());
    return 0;
}

int CancelCommand(CommandContext& ctx)
{
    PostingSession& posting = ctx.workstation.posting();
    PostingRow row = findPosting(posting, postingNumber(ctx));
    // Same order as in ReviewCommand: review first, then the cancellation, with a return to idle
    // on an exception or a refusal.
    posting.review(row);
    bool done = false;
    try {
        done = posting.cancelReviewed();
    } catch (...) {
        posting.returnToIdle();
        throw;
    }
    // false means nothing was cancelled: the session returns to idle, and the refusal exits with
    // 1.
    if (!done) {
        posting.returnToIdle();
        throw Refused(_("Nothing was cancelled: the question was not confirmed or the password was wrong."));
    }
    if (ctx.json) ctx.out << nlohmann::json{{"cancelled", row.cislo}}.dump(2) << '\n';
    else
        ctx.out << Fill(_("Posting {1} cancelled."), {std::to_string(row.cislo)}) << '\n';
    return 0;
}

int UnmarkCommand(CommandContext& ctx)
{
    auto kind = ctx.args.value("kind");
    auto number = ctx.args.value("number");
    if (!kind || !number || number->empty())
        throw UsageError(_("The command unmark needs --kind FA|VC|PV|VP|VV|KA|PO and --number X."));
    PostingSession& posting = ctx.workstation.posting();
    // findDocument runs before unmarkFound, as review runs before cancelReviewed in CancelCommand.
    posting.findDocument(*kind, *number);
    bool done = false;
    try {
        done = posting.unmarkFound();
    } catch (...) {
        posting.returnToIdle();
        throw;
    }
    // false leaves nothing unmarked: the session is idle again, and the Refused exception exits
    // with 1.
    if (!done) {
        posting.returnToIdle();
        throw Refused(_("Nothing was unmarked: the question was not confirmed or the password was wrong."));
    }
    // JSON names the document as its kind and number joined by a blank, such as "FA 12".
    if (ctx.json) ctx.out << nlohmann::json{{"unmarked", *kind + " " + *number}}.dump(2) << '\n';
    else
        ctx.out << Fill(_("Document {1} {2} unmarked."), {*kind, *number}) << '\n';
    return 0;
}

} // namespace kex::cli
