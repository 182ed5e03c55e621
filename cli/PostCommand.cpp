// kexc post: opens a posting session, posts the tabs given and commits or returns to idle.
#include <chrono>
#include <sstream>
#include <sys/resource.h>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "core/Errors.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"

namespace kex::cli {
namespace {

// One tab to post or to take back, parsed from a --tab or --back value.
struct TabRequest {
    Tab tab;
    std::vector<std::string> keys; // empty = every row of the list
    bool back = false;             // --back: the tab's back button
};

// "PV" asks for the whole tab and "PV=12,15" for documents 12 and 15; empty pieces are skipped, so
// "PV=12,,15" still names two, while "PV=" or "PV=," names none and is a usage error.
TabRequest parseTab(const std::string& text, bool back)
{
    auto eq = text.find('=');
    std::string code = text.substr(0, eq);
    auto tab = TabByCode(code);
    if (!tab)
        throw UsageError(
            Fill(_("Unknown tab \"{1}\"; the tabs are PV, VN, VNnc, VP, VU, VUnc, KA, SM, PO, DP, KS."), {code}));
    TabRequest r{*tab, {}, back};
    if (back && eq != std::string::npos)
        throw UsageError(Fill(_("--back {1} takes back the whole tab; it takes no document numbers."), {code}));
    if (eq != std::string::npos) {
        std::stringstream ss(text.substr(eq + 1));
        std::string key;
        while (std::getline(ss, key, ','))
            if (!key.empty()) r.keys.push_back(key);
        if (r.keys.empty()) throw UsageError(Fill(_("The tab {1}= needs at least one document number."), {code}));
    }
    return r;
}

} // namespace

int PostCommand(CommandContext& ctx)
{
    auto periodText = ctx.args.value("period");
    if (!periodText) throw UsageError(_("The command post needs --period MM/YYYY."));
    Period period = ParsePeriod(*periodText, ctx.args.value("centre").value_or(""), ctx.args.flag("only-month"));
    std::vector<TabRequest> requests;
    // --tab and --back values are taken in their command-line order, so "--back PV --tab VN" takes
    // PV back before posting VN.
    for (const auto& [option, t] : ctx.args.inOrder({"tab", "back"})) requests.push_back(parseTab(t, option == "back"));
    // At least one --tab is required: --back alone is a usage error, found before the session
    // opens.
    if (ctx.args.values("tab").empty())
        throw UsageError(_("Name at least one tab to post with --tab, such as --tab PV."));

    using Clock = std::chrono::steady_clock;
    // A steady clock, so the timings don't jump with changes to the system time.
    auto seconds = [](Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); };
    nlohmann::json timings = nlohmann::json::object();
    PostingSession& posting = ctx.workstation.posting();
    auto started = Clock::now();
    // Opened before the try block: only failures after a successful open return the session to
    // idle below.
    posting.open(period);
    timings["open"] = seconds(started);
    nlohmann::json tabs = nlohmann::json::array();
    try {
        // Reports one posted tab, collected into tabs for JSON or printed at once as text; again
        // marks the tabs the engine posted again after a take-back.
        auto postResult = [&](const TabPostResult& res, bool again) {
            if (ctx.json) {
                nlohmann::json tab = {{"tab", InfoOf(res.tab).code},
                                      {"documents", res.documents},
                                      {"lines", res.lines},
                                      {"records", res.records},
                                      {"md", res.md},
                                      {"dal", res.dal}};
                if (again) tab["postedAgain"] = true;
                tabs.push_back(tab);
            } else {
                ctx.out << Fill(again ? _("{1} (posted again): {2}, {3}, {4}, MD {5}, DAL {6}")
                                      : _("{1}: {2}, {3}, {4}, MD {5}, DAL {6}"),
                                {InfoOf(res.tab).code, Count("{1} document", "{1} documents", res.documents),
                                 Count("{1} line", "{1} lines", static_cast<unsigned long long>(res.lines)),
                                 Count("{1} record", "{1} records", static_cast<unsigned long long>(res.records)),
                                 Money(res.md), Money(res.dal)})
                        << '\n';
            }
        };
        for (const auto& r : requests) {
            if (r.back) {
                TabBackResult back = posting.back(r.tab);
                const char* code = InfoOf(r.tab).code;
                if (ctx.json) {
                    tabs.push_back({{"tab", code},
                                    {"back", true},
                                    {"wasPosted", back.wasPosted},
                                    {"lines", back.lines},
                                    {"records", back.records},
                                    {"md", back.md},
                                    {"dal", back.dal}});
                } else if (back.wasPosted) {
                    ctx.out << Fill(_("Back {1}: removed {2}, {3}, MD {4}, DAL {5}"),
                                    {code, Count("{1} line", "{1} lines", static_cast<unsigned long long>(back.lines)),
                                     Count("{1} record", "{1} records", static_cast<unsigned long long>(back.records)),
                                     Money(back.md), Money(back.dal)})
                            << '\n';
                } else {
                    // A tab that was not posted is reported, not refused.
                    ctx.out << Fill(_("Back {1}: not posted, nothing removed"), {code}) << '\n';
                }
                for (const TabPostResult& again : back.postedAgain) postResult(again, true);
                continue;
            }
            // A switched-off tab is refused, and the handler below returns the session to idle.
            if (!posting.tabVisible(r.tab))
                throw Refused(Fill(_("The tab {1} is switched off in the settings."), {InfoOf(r.tab).code}));
            // An empty list is not an error: it is reported, and the next request runs.
            if (posting.list(r.tab).size() == 0) {
                if (ctx.json) tabs.push_back({{"tab", InfoOf(r.tab).code}, {"documents", 0}, {"nothingToPost", true}});
                else
                    ctx.out << Fill(_("{1}: nothing left to post"), {InfoOf(r.tab).code}) << '\n';
                continue;
            }
            if (r.keys.empty()) {
                posting.selectAll(r.tab);
            } else {
                // A tab posted again after --back takes the documents named now.
                TabList& list = posting.list(r.tab);
                // Every row's mark is cleared first so that only the keys named now stay selected;
                // the first key not found refuses the whole command.
                list.selected.assign(list.size(), 0);
                auto missing = posting.selectByKeys(r.tab, r.keys);
                if (!missing.empty())
                    throw Refused(Fill(_("The document {1} is not in the list of the tab {2} (not found, or already "
                                         "posted)."),
                                       {missing.front(), InfoOf(r.tab).code}));
            }
            started = Clock::now();
            TabPostResult res = posting.post(r.tab);
            // The key is formed from the tab, such as "post PV"; a tab posted twice keeps its last
            // time.
            timings[std::string("post ") + InfoOf(r.tab).code] = seconds(started);
            postResult(res, false);
        }
        nlohmann::json result = {{"tabs", tabs}};
        // Without --commit the session returns to idle, and the lines stay in the working tables.
        if (ctx.args.flag("commit")) {
            started = Clock::now();
            CommitResult c = posting.commit();
            timings["commit"] = seconds(started);
            if (ctx.json) {
                result["posting"] = {{"number", c.number}, {"file", c.file}, {"md", c.md}, {"dal", c.dal},
                                     {"vl", c.vl}, {"fa", c.fa}};
            } else {
                ctx.out << Fill(_("Posting {1} committed, file {2}, MD {3}, DAL {4}"),
                                {std::to_string(c.number), c.file, Money(c.md), Money(c.dal)})
                        << '\n';
            }
        } else {
            posting.returnToIdle();
            if (!ctx.json) ctx.out << _("Not committed: the working tables hold the lines (kexc lines).") << '\n';
        }
        // JSON is printed once at the end, with the timings, the peak resident size from getrusage
        // and the count of statements the connection sent.
        if (ctx.json) {
            result["seconds"] = timings;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            result["peakResidentKiB"] = usage.ru_maxrss;
            result["statements"] = ctx.workstation.connection().statementsSent();
            ctx.out << result.dump(2) << '\n';
        }
    } catch (const Refused&) {
        // A refusal returns the session to idle and rethrows, so main still gives exit code 1.
        posting.returnToIdle();
        throw;
    } catch (const db::DbError&) {
        // After a database error, the return to idle is tried only while the connection is still
        // open.
        if (ctx.workstation.connection().isOpen()) posting.returnToIdle();
        throw;
    }
    return 0;
}

} // namespace kex::cli
