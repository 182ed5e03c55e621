/*
 * Parses an argument vector against option specs into named options, kept in order as (name,
 * value) pairs, and positional tokens. The accessors all search that ordered list. Bad input
 * throws UsageError with a translated message.
 */
#include "cli/Args.h"

#include "cli/Language.h"
#include "core/Errors.h"

namespace kex::cli {

Args Args::parse(const std::vector<std::string>& argv, const std::vector<OptionSpec>& specs)
{
    Args a;
    bool onlyPositional = false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& tok = argv[i];
        // Tokens that do not start with "--", and all tokens after a bare "--", are positional.
        // The one exception is "-h", which is recorded as help even there.
        if (onlyPositional || tok.size() < 2 || tok.compare(0, 2, "--") != 0) {
            if (tok == "-h") {
                a.m_given.emplace_back("help", "");
                continue;
            }
            // A lone "-" is positional; "-x" is an error.
            if (!onlyPositional && tok.size() > 1 && tok[0] == '-')
                throw UsageError(Fill(_("Unknown option \"{1}\"; see kexc --help."), {tok}));
            a.m_positional.push_back(tok);
            continue;
        }
        if (tok == "--") {
            onlyPositional = true;
            continue;
        }
        std::string name = tok.substr(2);
        std::optional<std::string> inlineValue;
        // The split is at the first '=': "--out=a=b" gives the name "out" and the value "a=b".
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.erase(eq);
        }
        const OptionSpec* option = nullptr;
        // If several specs share a name, the last one is used.
        for (const auto& s : specs)
            if (s.name == name) option = &s;
        if (!option) throw UsageError(Fill(_("Unknown option \"{1}\"; see kexc --help."), {"--" + name}));
        std::string value;
        if (option->takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else {
                if (i + 1 >= argv.size()) throw UsageError(Fill(_("The option --{1} needs a value."), {name}));
                // The next token is taken as the value even if it starts with "--": "--dir --runs"
                // gives "--runs" as the dir.
                value = argv[++i];
            }
        } else if (inlineValue) {
            throw UsageError(Fill(_("The option --{1} takes no value."), {name}));
        }
        // Only earlier occurrences are checked, so the second occurrence of a non-repeatable
        // option is the one that throws.
        if (!option->repeatable && a.flag(name))
            throw UsageError(Fill(_("The option --{1} is given more than once."), {name}));
        // Options without a value are stored with an empty value.
        a.m_given.emplace_back(name, value);
    }
    return a;
}

bool Args::flag(const std::string& name) const
{
    for (const auto& given : m_given)
        if (given.first == name) return true;
    return false;
}

std::optional<std::string> Args::value(const std::string& name) const
{
    // For a repeated option, the first occurrence's value is returned.
    for (const auto& given : m_given)
        if (given.first == name) return given.second;
    return std::nullopt;
}

std::vector<std::string> Args::values(const std::string& name) const
{
    std::vector<std::string> out;
    for (const auto& given : m_given)
        if (given.first == name) out.push_back(given.second);
    return out;
}

std::vector<std::string> Args::unknownAmong(const std::set<std::string>& allowed) const
{
    std::vector<std::string> out;
    // Each given name is listed once per occurrence, in the order given.
    for (const auto& given : m_given)
        if (!allowed.count(given.first)) out.push_back(given.first);
    return out;
}

std::vector<std::pair<std::string, std::string>> Args::inOrder(const std::set<std::string>& names) const
{
    std::vector<std::pair<std::string, std::string>> out;
    // The pairs keep their command-line order.
    for (const auto& given : m_given)
        if (names.count(given.first)) out.push_back(given);
    return out;
}

} // namespace kex::cli
