// kexc settings (list, get, set) and close-period.
#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "cli/Commands.h"
#include "cli/Language.h"
#include "cli/Output.h"
#include "core/Errors.h"
#include "engine/PeriodClosing.h"
#include "engine/SettingsEditor.h"
#include "engine/Workstation.h"
#include "values/Values.h"

namespace kex::cli {
namespace {

// A setting's kind in the text output; --json keeps the names kinds have in the code.
std::string kindText(const std::string& kind)
{
    // Translated names for the known kinds; any other kind is shown as it is.
    if (kind == "account") return _("account");
    if (kind == "vat-code") return _("vat-code");
    if (kind == "switch") return _("switch");
    if (kind == "choice") return _("choice");
    if (kind == "text") return _("text");
    return kind;
}

int listSettings(CommandContext& ctx, SettingsEditor& editor)
{
    SettingsSnapshot s = editor.load(false);
    if (ctx.json) {
        // In JSON every known key appears, with null when it has no value, and the journal codes
        // follow in their own array, keyed "Denik-" plus the code.
        nlohmann::json keys = nlohmann::json::array(), journal = nlohmann::json::array();
        for (const auto& k : SettingKeys()) {
            auto v = s.value(k.key);
            keys.push_back(
                {{"key", k.key}, {"kind", SettingKindName(k.kind)}, {"value", v ? nlohmann::json(*v) : nullptr}});
        }
        for (const auto& [code, value] : s.journalCodes)
            journal.push_back({{"key", "Denik-" + code}, {"value", value}});
        ctx.out << nlohmann::json{{"settings", keys}, {"journalCodes", journal}}.dump(2) << '\n';
        return 0;
    }
    // Column widths come from the longest key and the longest translated kind; the kind column
    // must also fit "journal", and each column then gets two spaces, e.g. a longest key of 12
    // characters pads every key to 14.
    int width = 0, kindWidth = 0;
    for (const auto& k : SettingKeys()) {
        width = std::max(width, TextLength(k.key));
        kindWidth = std::max(kindWidth, TextLength(kindText(SettingKindName(k.kind))));
    }
    kindWidth = std::max(kindWidth, TextLength(_("journal"))) + 2;
    for (const auto& k : SettingKeys()) {
        auto v = s.value(k.key);
        ctx.out << Padded(k.key, width + 2) << Padded(kindText(SettingKindName(k.kind)), kindWidth)
                << (v ? *v : Fill(_("(missing: {1})"), {std::string("Neni ") + k.key})) << '\n';
    }
    for (const auto& [code, value] : s.journalCodes)
        ctx.out << Padded("Denik-" + code, width + 2) << Padded(_("journal"), kindWidth) << value << '\n';
    return 0;
}

// Positional word i, or a UsageError naming `what`, which callers pass N_-marked and which is
// translated here.
const std::string& word(const CommandContext& ctx, std::size_t i, const char* what)
{
    if (ctx.args.positional().size() <= i)
        throw UsageError(Fill(_("Missing {1}; see kexc settings --help."), {_(what)}));
    return ctx.args.positional()[i];
}

bool wholeNumber(std::string_view text, int& n)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Only a non-empty text that from_chars reads to its very end counts: "12" gives 12, while "",
    // "1x", " 1", "+1" and a value too big for int all return false.
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// The month and the year of "MM/YYYY"; UsageError naming the text when it is no such period.
std::pair<int, int> monthAndYear(const std::string& text)
{
    const std::size_t slash = text.find('/');
    int month = 0, year = 0;
    // The year part must be exactly four characters after the slash: "04/2007" and "4/2007" both
    // give {4, 2007}, but "04/07" and "2007" are refused.
    if (slash == std::string::npos || text.size() - slash - 1 != 4 || !wholeNumber(text.substr(0, slash), month)
        || !wholeNumber(text.substr(slash + 1), year))
        throw UsageError(Fill(_("The period must be MM/YYYY, such as 04/2007, not \"{1}\"."), {text}));
    return {month, year};
}

} // namespace

int SettingsCommand(CommandContext& ctx)
{
    SettingsEditor editor(ctx.workstation);
    // Word 0 is the command itself, so the action is word 1, and the exact word count picks the
    // form: list 2, get 3, set 4; anything else falls through to the usage message.
    const std::string& action = word(ctx, 1, N_("list, get or set"));
    const std::size_t words = ctx.args.positional().size();
    if (action == "list" && words == 2) return listSettings(ctx, editor);
    if (action == "get" && words == 3) {
        ctx.out << editor.get(word(ctx, 2, N_("the key"))) << '\n';
        return 0;
    }
    if (action == "set" && words == 4) {
        const std::string& key = word(ctx, 2, N_("the key"));
        editor.set(key, word(ctx, 3, N_("the value")));
        // After set, the value is read back through get, so the output is what is now stored.
        ctx.out << editor.get(key) << '\n';
        return 0;
    }
    throw UsageError(_("Use kexc settings list, kexc settings get KEY or kexc settings set KEY VALUE."));
}

int ClosePeriodCommand(CommandContext& ctx)
{
    if (ctx.args.positional().size() < 2)
        throw UsageError(_("Name the period to close, such as: kexc close-period 04/2007."));
    const auto [month, year] = monthAndYear(ctx.args.positional()[1]);
    PeriodClosing closing(ctx.workstation);
    // A close that reports false becomes Refused, so the command ends without printing anything.
    if (!closing.close(month, year)) throw Refused(_("Nothing was closed."));
    const ClosedPeriod now = closing.current();
    if (ctx.json) {
        // The documents the question named, open in the months just closed.
        nlohmann::json open = nlohmann::json::array();
        for (const OpenInMonth& o : closing.openDocuments())
            open.push_back({{"month", o.month}, {"tab", InfoOf(o.tab).code}, {"count", o.numbers.size()},
                            {"numbers", o.numbers}});
        ctx.out << nlohmann::json{{"closedPeriod", now.label()}, {"stored", now.stored}, {"open", open}}.dump(2)
                << '\n';
    } else {
        PrintLabelled(ctx.out, {{_("Closed period:"), now.label()}});
    }
    return 0;
}

} // namespace kex::cli
