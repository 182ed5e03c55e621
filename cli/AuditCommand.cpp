// kexc audit: the record of actions in its order, and the last hash an auditor notes down.
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Commands.h"
#include "engine/AuditTrail.h"
#include "engine/Workstation.h"

namespace kex::cli {

int AuditCommand(CommandContext& ctx)
{
    AuditFilter filter;
    filter.from = ctx.args.value("from").value_or("");
    filter.to = ctx.args.value("to").value_or("");
    const db::Result rows = ReadAudit(ctx.workstation.connection(), filter);
    // The hash of the last row listed: without --to the record's head, which shows later whether
    // the record was rewritten up to it.
    const std::string lastHash = rows.empty() ? std::string() : rows[rows.size() - 1].text("hash");
    if (ctx.json) {
        nlohmann::json list = nlohmann::json::array();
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
        ctx.out << r.text("poradi") << "  " << r.text("cas") << "  PC " << r.text("cislopc") << "  "
                << r.text("uzivatel") << "@" << r.text("pocitac") << "  " << r.text("akce");
        if (r.asInt("cislo")) ctx.out << "  posting " << r.text("cislo");
        ctx.out << "  " << r.text("predmet") << ": ";
        if (!r.text("pred").empty()) ctx.out << r.text("pred") << " → ";
        ctx.out << r.text("po") << '\n';
    }
    if (rows.empty())
        ctx.out << "No action recorded" << (filter.from.empty() && filter.to.empty() ? "" : " in these days") << ".\n";
    else
        ctx.out << "Last hash: " << lastHash << '\n';
    return 0;
}

} // namespace kex::cli
