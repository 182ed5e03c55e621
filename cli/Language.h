#pragma once
// kexc's own texts are written in English and translated by gettext from the catalogue "kexc" into
// the language that LC_MESSAGES (or LANG, or LANGUAGE) names; the Czech catalogue comes with the
// program. The suite's messages, which the engine words in Czech, pass through as they stand, and
// --json output is the same in every language. Amounts in the text output take the LC_NUMERIC
// format of the environment (Czech: 31 025 708,44 with narrow no-break spaces); nothing else in
// the process does, since SQL and files need the C format.
#include <initializer_list>
#include <string>
#include <string_view>

namespace kex::cli {

// Reads the language and the amount format from the environment and finds the catalogue: in
// share/locale beside the program's bin/ (the build tree, or an installation under any prefix),
// else where the installation put it.
void SetUpLanguage();

// The translation of an English text.
const char* _(const char* text);
// Marks a text for translation where it is only stored; _() translates it where it is shown.
constexpr const char* N_(const char* text) { return text; }
// The translation of a text about `n` things: `one` or `many` in English, the right one of the
// language's plural forms (Czech has three: 1 doklad, 2 doklady, 5 dokladů).
const char* _n(const char* one, const char* many, unsigned long long n);
// `pattern` with {1}, {2}, ... replaced by the values, so a translation may put them in its own order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);
// `n` things in words: the plural form of "{1} document" / "{1} documents" for n, with n for {1}.
std::string Count(const char* one, const char* many, unsigned long long n);

// How LC_NUMERIC writes numbers, in UTF-8 ("C": a point, no separator).
struct NumberFormat {
    std::string point = ".";
    std::string separator; // between groups of digits
    std::string grouping;  // the sizes of the groups from the right, as localeconv gives them
};
const NumberFormat& EnvironmentNumberFormat();

} // namespace kex::cli
