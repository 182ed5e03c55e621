// kexc audit: the record of actions in its order, and the last hash an auditor notes down.
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "core/Errors.h"
#include "engine/AuditTrail.h"
#include "engine/Workstation.h"

namespace kex::cli {

// Checks the optional --from and --to days, reads the matching audit rows and prints them as text
// or JSON. It returns 0 whenever it does not throw, so an empty list is not a failure.
int AuditCommand(CommandContext& ctx)
{
    AuditFilter filter;
    filter.from = ctx.args.value("from").value_or("");
    filter.to = ctx.args.value("to").value_or("");
    // Each pair holds a reference to the filter's own string, so the loop checks the values just
    // stored. An empty day means no bound and is skipped.
    for (const auto& [option, day] :
         {std::pair<const char*, const std::string&>{"from", filter.from}, {"to", filter.to}})
        if (!day.empty() && !IsAuditDay(day))
            throw UsageError(
                Fill(_("The day of --{1} must be YYYY-MM-DD, a day of the calendar, not \"{2}\"."), {option, day}));
    // A plain string comparison is enough here, because both days have passed IsAuditDay as
    // fixed-width, zero-padded YYYY-MM-DD, where text order equals calendar order.
    if (!filter.from.empty() && !filter.to.empty() && filter.from > filter.to)
        throw UsageError(Fill(_("--from {1} is after --to {2}."), {filter.from, filter.to}));

    const db::Result rows = ReadAudit(ctx.workstation.connection(), filter);
    // The hash of the last row listed: without --to the record's last, which shows later whether
    // the record was rewritten up to it.
    const std::string lastHash = rows.empty() ? std::string() : rows[rows.size() - 1].text("hash");
    if (ctx.json) {
        nlohmann::json list = nlohmann::json::array();
        // A row whose cislo is 0, as demo-data writes it, gets a JSON null for posting instead of
        // the number 0.
        for (db::Row r : rows)
            list.push_back({{"seq", r.asInt("poradi")},
                            {"time", r.text("cas")},
                            {"workstation", r.text("cislopc")},
                            {"user", r.text("uzivatel")},
                            {"host", r.text("pocitac")},
                            {"action", r.text("akce")},
                            {"posting", r.asInt("cislo") ? nlohmann::json(r.asInt("cislo")) : nlohmann::json()},
                            {"subject", r.text("predmet")},
                            {"before", r.text("pred")},
                            {"after", r.text("po")},
                            {"previousHash", r.text("predhash")},
                            {"hash", r.text("hash")}});
        ctx.out << nlohmann::json{{"rows", list}, {"lastHash", lastHash}}.dump(2) << '\n';
        return 0;
    }
    for (db::Row r : rows) {
        ctx.out << r.text("poradi") << "  " << r.text("cas") << "  " << Fill(_("PC {1}"), {r.text("cislopc")}) << "  "
                << r.text("uzivatel") << "@" << r.text("pocitac") << "  " << r.text("akce");
        // The posting part is left out for the same zero cislo, so such rows show only the subject
        // and values.
        if (r.asInt("cislo")) ctx.out << "  " << Fill(_("posting {1}"), {r.text("cislo")});
        ctx.out << "  " << r.text("predmet") << ": ";
        // The arrow appears only when there is a before value; a row with an empty pred shows just
        // the after value.
        if (!r.text("pred").empty()) ctx.out << r.text("pred") << " → ";
        ctx.out << r.text("po") << '\n';
    }
    // The empty-list message depends on whether either day was given, so the reader can tell an
    // empty record from an empty range.
    if (rows.empty())
        ctx.out << (filter.from.empty() && filter.to.empty() ? _("No action is recorded.")
                                                             : _("No action is recorded in these days."))
                << '\n';
    else
        ctx.out << Fill(_("Last hash: {1}"), {lastHash}) << '\n';
    return 0;
}

} // namespace kex::cli
