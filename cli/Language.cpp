/*
 * Sets up gettext for the kexc domain and reads the environment's number format once, then serves
 * translations, plural forms, placeholder filling and that format to the rest of the command line.
 * SetUpLanguage is meant to run first. Until it does, EnvironmentNumberFormat gives the C defaults
 * of a point with no separator, because the shared NumberFormat is default-constructed.
 */
#include "cli/Language.h"

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <langinfo.h>
#include <libintl.h>
#include <locale.h>
#include <system_error>

namespace kex::cli {
namespace {

constexpr const char* kDomain = "kexc";

NumberFormat& numberFormat()
{
    static NumberFormat format;
    return format;
}

std::filesystem::path catalogueDirectory()
{
    std::error_code error;
    // The executable's real path is read from /proc/self/exe, so /opt/x/bin/kexc looks for
    // /opt/x/share/locale. When the link cannot be read or that directory is missing, the
    // build-time KEX_LOCALE_DIR is used instead.
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = program.parent_path().parent_path() / "share" / "locale";
        if (std::filesystem::is_directory(beside, error)) return beside;
    }
    return KEX_LOCALE_DIR;
}

} // namespace

void SetUpLanguage()
{
    std::setlocale(LC_MESSAGES, "");
    std::setlocale(LC_CTYPE, "");
    bindtextdomain(kDomain, catalogueDirectory().c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);

    // The separators come in the locale's code set; kexc writes UTF-8, so one that is neither
    // ASCII nor UTF-8 becomes a blank.
    locale_t numeric = newlocale(LC_NUMERIC_MASK | LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // If the environment's locale cannot be created, the number format keeps its defaults while
    // translations still work.
    if (!numeric) return;
    const std::string point = nl_langinfo_l(RADIXCHAR, numeric);
    const std::string separator = nl_langinfo_l(THOUSEP, numeric);
    const std::string grouping = nl_langinfo_l(GROUPING, numeric);
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, numeric)) == "UTF-8";
    freelocale(numeric);
    auto shown = [utf8](const std::string& text) {
        // A text passes when the code set is UTF-8 or the text is all ASCII. An empty string
        // passes too, so the C locale's empty separator stays empty.
        return utf8 || std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x80; });
    };
    NumberFormat& format = numberFormat();
    // An empty or unshowable decimal point leaves the default "." in place.
    if (!point.empty() && shown(point)) format.point = point;
    format.separator = shown(separator) ? separator : std::string(1, ' ');
    format.grouping = grouping;
}

const char* _(const char* text) { return dgettext(kDomain, text); }

const char* _n(const char* one, const char* many, unsigned long long n)
{
    return dngettext(kDomain, one, many, static_cast<unsigned long>(n));
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Only a single digit from 1 to 9 between braces is a placeholder, so "{10}" is copied as
        // it stands. A placeholder beyond the values given, like "{3}" with two values, is also
        // kept literally.
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' && pattern[i + 1] >= '1'
            && pattern[i + 1] <= '9') {
            const std::size_t index = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (index < values.size()) {
                // Values are inserted as they are and never scanned again, so a value containing
                // "{1}" is not expanded. For example, "{2} of {1}" with a and b gives "b of a".
                out += *(values.begin() + index);
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

std::string Count(const char* one, const char* many, unsigned long long n)
{
    // The same n chooses the plural form and fills {1}, so Count("{1} document", "{1} documents",
    // 5) gives the translation's form for five with 5 in place.
    return Fill(_n(one, many, n), {std::to_string(n)});
}

const NumberFormat& EnvironmentNumberFormat() { return numberFormat(); }

} // namespace kex::cli
