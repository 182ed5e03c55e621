/*
 * Checks a period given as month, year and centre, and returns it with the month normalised to two
 * digits. ParsePeriod splits an MM/RRRR text at its first slash and hands both halves to the same
 * checks.
 */
#include "core/Period.h"

#include <cctype>

#include "core/Errors.h"
#include "values/Values.h"

namespace kex {

std::string NormaliseMonth(std::string_view typed) { return RightText("0" + std::string(typed), 2); }

Period ValidatePeriod(std::string_view month, std::string_view year, std::string_view centre, bool onlyMonth)
{
    auto digits = [](std::string_view s) {
        if (s.empty()) return false;
        for (char c : s)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    };
    Period p;
    // Size and digit checks come before stoi, so stoi only ever sees at most two digits and cannot
    // throw; a zero month is left to the range check.
    if (month.size() > 2 || !digits(month))
        throw UsageError("Měsíc musí být číslo od 1 do 12, ne „" + std::string(month) + "“.");
    p.month = NormaliseMonth(month);
    int m = std::stoi(p.month);
    if (m < 1 || m > 12)
        throw UsageError("Měsíc musí být číslo od 1 do 12, ne „" + std::string(month) + "“.");
    if (year.size() != 4 || !digits(year))
        throw UsageError("Rok musí mít čtyři číslice, ne „" + std::string(year) + "“.");
    p.year = year;
    // The centre may be empty; only its length, counted by TextLength, is limited to three.
    if (TextLength(centre) > 3)
        throw UsageError("Středisko má nejvýše tři znaky, ne „" + std::string(centre) + "“.");
    // Only quotes, backslash and semicolon are refused; every other character passes.
    for (char c : centre)
        if (c == '\'' || c == '"' || c == '\\' || c == ';')
            throw UsageError("Středisko „" + std::string(centre) + "“ obsahuje znak, který kód střediska nemá.");
    p.centre = centre;
    p.onlyMonth = onlyMonth;
    return p;
}

Period ParsePeriod(std::string_view text, std::string_view centre, bool onlyMonth)
{
    // find takes the first slash, so "04/2006/1" gives year "2006/1", which then fails the
    // four-digit check.
    auto slash = text.find('/');
    if (slash == std::string_view::npos)
        throw UsageError("Období se zapisuje MM/RRRR, například 04/2006, ne „" + std::string(text) + "“.");
    return ValidatePeriod(text.substr(0, slash), text.substr(slash + 1), centre, onlyMonth);
}

} // namespace kex
