/*
 * Reports where the workstation is connected and the state of its books: the server address with
 * the port actually connected, the server version, the database, the workstation number, the
 * closed period and the posting count. The JSON form also carries whether the session is prepared
 * and the statement log path; the text form shows only the five labelled lines.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "engine/Workstation.h"

namespace kex::cli {

int StatusCommand(CommandContext& ctx)
{
    Workstation& ws = ctx.workstation;
    const LogonSettings& logon = ws.logon();
    std::string period = ws.closedPeriod();
    long long postings = ws.postingCount();
    // The port is the one the connection reports, joined to the IP from the logon settings.
    std::string server = logon.ip + ":" + std::to_string(ws.connection().connectedPort());
    if (ctx.json) {
        nlohmann::json j = {
            {"server", server},
            {"serverVersion", ws.connection().serverVersion()},
            {"database", logon.database},
            {"workstation", logon.cisloPC},
            {"closedPeriod", period},
            {"postings", postings},
            {"sessionPrepared", ws.sessionPrepared()},
            {"statementLog", ws.statementLogPath().string()},
        };
        // Paths are bytes; one that is not UTF-8 is shown with replacement characters, not refused.
        ctx.out << j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else {
        PrintLabelled(ctx.out, {{_("Server:"), server + " (" + ws.connection().serverVersion() + ")"},
                                {_("Database:"), logon.database},
                                {_("Workstation:"), logon.cisloPC},
                                {_("Closed period:"), period},
                                {_("Postings:"), std::to_string(postings)}});
    }
    return 0;
}

} // namespace kex::cli
