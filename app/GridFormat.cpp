/*
 * Turns raw server values into grid text. GridNumber formats doubles with a decimal comma and
 * space-grouped thousands. GridDate rearranges "yyyy-mm-dd" text into dd.mm.yyyy and blanks marker
 * dates through IsMarkerDate. ColumnCaption maps field names, compared in lower case, to captions.
 * The helpers grouped, sameDay and digitsAt serve these functions; the only stored state is the
 * caption table, built on first use.
 */
#include "app/GridFormat.h"

#include <QHash>
#include <cmath>
#include <cstdio>

#include "values/StateDates.h"

namespace kex::ui {

namespace {

// Called only with the non-negative whole part from GridNumber; the reserve covers the digits plus
// one blank per three of them.
QString grouped(long long whole)
{
    QString digits = QString::number(whole);
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A blank goes before a digit when a multiple of three digits remains from it, and i > 0
        // prevents a leading blank: "1234" gives a blank before index 1, so "1 234".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += QLatin1Char(' ');
        out += digits[i];
    }
    return out;
}

bool sameDay(const StateDate& d, int year, int month, int day)
{
    return d.year == year && d.month == month && d.day == day;
}

// Returns the value of `count` decimal digits starting at `at`, or -1 when the text is too short
// or any of them is not a digit; callers test for a negative result.
int digitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    if (at + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

QString GridNumber(double value)
{
    // NaN and infinities skip the rounding because llround has no defined result for them.
    if (!std::isfinite(value)) return QString::number(value);
    // Four decimals at most; the cents alone when the rest is zero.
    const long long tenThousandths = std::llround(std::fabs(static_cast<long double>(value)) * 10000.0L);
    const long long whole = tenThousandths / 10000;
    long long fraction = tenThousandths % 10000;
    int decimals = 4;
    // Trailing zeros are dropped, but never below two decimals: 22500 leaves fraction 2500, then
    // 250 and 25 with two decimals, so "2,25"; 1.234 keeps 234 with three decimals, so "1,234".
    while (decimals > 2 && fraction % 10 == 0) {
        fraction /= 10;
        --decimals;
    }
    // Eight bytes hold at most four digits and the terminator; the `*` width zero-pads the
    // fraction, so fraction 5 with two decimals prints "05".
    char text[8];
    std::snprintf(text, sizeof text, "%0*lld", decimals, fraction);
    // The minus sign appears only when the rounded magnitude is non-zero, so -0.00001 shows "0,00"
    // rather than "-0,00".
    const bool negative = value < 0 && tenThousandths > 0;
    return (negative ? QStringLiteral("-") : QString()) + grouped(whole) + QLatin1Char(',') + QLatin1String(text);
}

// Any year up to 1900 counts as a marker whatever its month and day; later dates must equal one of
// the StateDates constants or the fixed date below.
bool IsMarkerDate(int year, int month, int day)
{
    // 1899-12-30 (a date read from nothing) and 1900-01-01 (the reset value) alike.
    if (year <= 1900) return true;
    for (const StateDate& marker : {kPostedBoundary, kSessionMarker, kResetValue, kMarkersBefore, kCancelledFrom,
                                    kNotExportedBefore, kExportedAfter})
        if (sameDay(marker, year, month, day)) return true;
    // The posting list's boundary of a blank stamp.
    return year == 1988 && month == 12 && day == 12;
}

// An empty text gives an empty string; a text whose first ten characters are not in date form is
// returned unchanged.
QString GridDate(std::string_view text, bool withTime)
{
    if (text.empty()) return {};
    // digitsAt checks bounds, so if any part is negative the condition below stops before reading
    // text[4] or text[7]; when all three parts parse, the text has at least ten characters and
    // those reads stay in range.
    const int year = digitsAt(text, 0, 4), month = digitsAt(text, 5, 2), day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0 || text[4] != '-' || text[7] != '-')
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    if (IsMarkerDate(year, month, day)) return {};
    // The buffer holds ten characters plus the terminator even if the parsed values are large.
    char out[24];
    std::snprintf(out, sizeof out, "%02d.%02d.%04d", day, month, year);
    QString shown = QLatin1String(out);
    // The time is copied from characters 11 to 18 only when the text reaches 19 characters; a
    // shorter text shows the date alone even with withTime.
    if (withTime && text.size() >= 19) shown += QLatin1Char(' ') + QString::fromLatin1(text.data() + 11, 8);
    return shown;
}

QString ColumnCaption(const QString& field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("ucet"), QStringLiteral("Účet")},
        {QStringLiteral("md"), QStringLiteral("MD")},
        {QStringLiteral("dal"), QStringLiteral("DAL")},
        {QStringLiteral("md8"), QStringLiteral("MD měna")},
        {QStringLiteral("dal8"), QStringLiteral("DAL měna")},
        {QStringLiteral("stredisko"), QStringLiteral("Středisko")},
        {QStringLiteral("nstredisko"), QStringLiteral("Středisko nákladů")},
        {QStringLiteral("doklad"), QStringLiteral("Doklad")},
        {QStringLiteral("pdoklad"), QStringLiteral("Původní doklad")},
        {QStringLiteral("cislodokla"), QStringLiteral("Doklad")},
        {QStringLiteral("cislofakt"), QStringLiteral("Faktura")},
        {QStringLiteral("faktura"), QStringLiteral("Faktura")},
        {QStringLiteral("objednavka"), QStringLiteral("Objednávka")},
        {QStringLiteral("uctenka"), QStringLiteral("Účtenka")},
        {QStringLiteral("pokdoklad"), QStringLiteral("Pokladní doklad")},
        {QStringLiteral("text"), QStringLiteral("Text")},
        {QStringLiteral("datum"), QStringLiteral("Datum")},
        {QStringLiteral("datumvn1"), QStringLiteral("Datum")},
        {QStringLiteral("datumvu"), QStringLiteral("Datum")},
        {QStringLiteral("zedne"), QStringLiteral("Ze dne")},
        {QStringLiteral("den_plneni"), QStringLiteral("Den plnění")},
        {QStringLiteral("den_splat"), QStringLiteral("Splatnost")},
        {QStringLiteral("datzdp"), QStringLiteral("DUZP")},
        {QStringLiteral("datvyst"), QStringLiteral("Vystaveno")},
        {QStringLiteral("datspl"), QStringLiteral("Splatnost")},
        {QStringLiteral("denik"), QStringLiteral("Deník")},
        {QStringLiteral("v343"), QStringLiteral("Kód DPH")},
        {QStringLiteral("symbol"), QStringLiteral("Symbol")},
        {QStringLiteral("cislo"), QStringLiteral("Číslo")},
        {QStringLiteral("mesic"), QStringLiteral("Měsíc")},
        {QStringLiteral("rok"), QStringLiteral("Rok")},
        {QStringLiteral("ico"), QStringLiteral("IČO")},
        {QStringLiteral("dic"), QStringLiteral("DIČ")},
        {QStringLiteral("nazevpodni"), QStringLiteral("Název")},
        {QStringLiteral("kodpar"), QStringLiteral("Kód partnera")},
        {QStringLiteral("sidlo"), QStringLiteral("Sídlo")},
        {QStringLiteral("ulicecislo"), QStringLiteral("Ulice")},
        {QStringLiteral("psc"), QStringLiteral("PSČ")},
        {QStringLiteral("posta"), QStringLiteral("Pošta")},
        {QStringLiteral("castka"), QStringLiteral("Částka")},
        {QStringLiteral("rozdil"), QStringLiteral("Rozdíl")},
        {QStringLiteral("mena"), QStringLiteral("Měna")},
        {QStringLiteral("kurz"), QStringLiteral("Kurz")},
        {QStringLiteral("nomenkla"), QStringLiteral("Nomenklatura")},
        {QStringLiteral("nazevosiva"), QStringLiteral("Název zboží")},
        {QStringLiteral("mnozstvi"), QStringLiteral("Množství")},
        {QStringLiteral("nc"), QStringLiteral("Nákupní cena")},
        {QStringLiteral("dealer"), QStringLiteral("Dealer")},
        {QStringLiteral("pestitel"), QStringLiteral("Pěstitel")},
        {QStringLiteral("zaklad"), QStringLiteral("Základ")},
        {QStringLiteral("banka"), QStringLiteral("Banka")},
        {QStringLiteral("bank_ucet"), QStringLiteral("Bankovní účet")},
        {QStringLiteral("dopravce"), QStringLiteral("Dopravce")},
        {QStringLiteral("suma_fa"), QStringLiteral("Částka faktury")},
        {QStringLiteral("jmeno"), QStringLiteral("Jméno")},
        {QStringLiteral("pohyb"), QStringLiteral("Pohyb")},
        {QStringLiteral("typ"), QStringLiteral("Typ")},
        {QStringLiteral("datumkexct"), QStringLiteral("Zaúčtováno")},
        {QStringLiteral("datumkexcf"), QStringLiteral("Faktura zaúčtována")},
        // The record of actions ("Historie akcí").
        {QStringLiteral("poradi"), QStringLiteral("Ř.")},
        {QStringLiteral("cas"), QStringLiteral("Čas")},
        {QStringLiteral("cislopc"), QStringLiteral("Stanice")},
        {QStringLiteral("uzivatel"), QStringLiteral("Uživatel")},
        {QStringLiteral("pocitac"), QStringLiteral("Počítač")},
        {QStringLiteral("nazevakce"), QStringLiteral("Akce")},
        {QStringLiteral("predmet"), QStringLiteral("Předmět")},
        {QStringLiteral("pred"), QStringLiteral("Před")},
        {QStringLiteral("po"), QStringLiteral("Po")},
        {QStringLiteral("hash"), QStringLiteral("Hash")},
        // The month state.
        {QStringLiteral("zalozka"), QStringLiteral("Záložka")},
        {QStringLiteral("dokladu"), QStringLiteral("Dokladů")},
        {QStringLiteral("zauctovano"), QStringLiteral("Zaúčtováno")},
        {QStringLiteral("otevreno"), QStringLiteral("Otevřeno")},
        {QStringLiteral("zauctovani"), QStringLiteral("Zaúčtování")},
        {QStringLiteral("duvod"), QStringLiteral("Důvod")},
        {QStringLiteral("kontrola"), QStringLiteral("Prověření")},
        {QStringLiteral("zprava"), QStringLiteral("Zpráva pravidel")},
    };
    // The lookup uses the lower-cased field, but an unknown field comes back in its original case;
    // the static table is initialized once, on the first call.
    return captions.value(field.toLower(), field);
}

} // namespace kex::ui
