/*
 * Reads, prints and checks the record of actions in kexaudit. ReadAudit turns an AuditFilter into
 * a where clause, and the printout builds on it, adding a heading that names the filter.
 * VerifyAuditRecord walks the rows in poradi order until the first break. It requires consecutive
 * numbers, each predhash equal to the previous row's hash, and each stored hash equal to the one
 * AuditHashSql recomputes. It then compares the chain's end with the head row of kexaudithead and,
 * with a head present, cross-checks kexinfo postings against commit and cancel rows.
 */
#include "engine/AuditTrail.h"

#include <stdexcept>

#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "db/Connection.h"
#include "engine/PreparedReport.h"
#include "engine/Workstation.h"
#include "values/StateDates.h"
#include "values/Values.h"

namespace kex {
namespace {

// The action's name in the window, as an SQL expression over the row a.
std::string actionNameSql()
{
    // Each known action code maps to its label; a code AuditActions does not list falls to the
    // else branch and shows as stored.
    std::string sql = "case a.akce";
    for (const auto& action : AuditActions())
        sql += std::string(" when ") + TextLiteral(action.code) + " then " + TextLiteral(action.label);
    return sql + " else a.akce end";
}

DateTime dayOf(const std::string& day) { return ParseDateTime(day); }

// A day as the window shows it: 2.4.2006.
std::string shownDay(const std::string& day)
{
    const std::string shown = DisplayDateTime(dayOf(day));
    // Keeps only the text before the first space, the date without its time; with no space, find
    // gives npos and the whole text is kept.
    return shown.substr(0, shown.find(' '));
}

// A row as a finding names it: "řádek 5 (zaúčtování D00012, 13.12.2026 1:09:00)".
std::string rowName(const db::Row& r)
{
    return "řádek " + r.text("poradi") + " (" + AuditActionLabel(r.text("akce")) + " " + r.text("predmet") + ", "
           + DisplayDateTime(r.asDate("cas")) + ")";
}

} // namespace

bool IsAuditDay(const std::string& day)
{
    // Exactly ten characters, dashes at positions 4 and 7, digits everywhere else: 2006-04-02
    // passes, 2006-4-2 fails on its length.
    bool shape = day.size() == 10 && day[4] == '-' && day[7] == '-';
    for (std::size_t i = 0; shape && i < day.size(); ++i)
        if (i != 4 && i != 7 && (day[i] < '0' || day[i] > '9')) shape = false;
    // The && evaluates dayOf only for the right shape; a day of that shape that ParseDateTime
    // refuses with invalid_argument, or that gives a zero date, is not an audit day.
    try {
        return shape && !IsZeroDate(dayOf(day));
    } catch (const std::invalid_argument&) {
        return false;
    }
}

db::Result ReadAudit(db::Connection& c, const AuditFilter& filter)
{
    std::string where;
    auto add = [&](const std::string& condition) { where += (where.empty() ? " where " : " and ") + condition; };
    for (const std::string* day : {&filter.from, &filter.to})
        if (!day->empty() && !IsAuditDay(*day))
            throw UsageError("Den „" + *day + "“ není den kalendáře ve tvaru RRRR-MM-DD.");
    // Plain string comparison suffices: both days passed IsAuditDay, so their fixed-width form
    // orders like the calendar.
    if (!filter.from.empty() && !filter.to.empty() && filter.from > filter.to)
        throw UsageError("První den " + filter.from + " je až po posledním dni " + filter.to + ".");
    if (!filter.from.empty()) add("a.cas >= " + TextLiteral(filter.from));
    // The bound is the next midnight, exclusive, so the last day counts whole: to 2006-04-02 keeps
    // a row at 2006-04-02 23:59:59.
    if (!filter.to.empty()) add("a.cas < " + TextLiteral(filter.to) + " + interval 1 day");
    if (!filter.action.empty()) add("a.akce = " + TextLiteral(filter.action));
    if (!filter.cisloPC.empty()) add("a.cislopc = " + TextLiteral(filter.cisloPC));
    // zauctovani is the posting number, or empty text for rows with cislo 0.
    return c.query("select a.poradi, a.cas, date_format(a.cas, '%e.%c.%Y %H:%i:%s') as kdy, a.cislopc, a.uzivatel, "
                   "a.pocitac, a.akce, "
                   + actionNameSql()
                   + " as nazevakce, a.cislo, if(a.cislo = 0, '', a.cislo) as zauctovani, a.predmet, a.pred, a.po,"
                     " a.predhash, a.hash from kexaudit a"
                   + where + " order by a.poradi");
}

std::vector<std::string> AuditWorkstations(db::Connection& c)
{
    std::vector<std::string> out;
    for (db::Row r : c.query("select distinct cislopc from kexaudit order by cislopc"))
        out.push_back(r.text("cislopc"));
    return out;
}

reports::Report ActionHistoryReport(Workstation& ws, const AuditFilter& filter)
{
    const db::Result rows = ReadAudit(ws.connection(), filter);
    reports::Report report = PreparedReport(ws, "akce.pts", [&] { return rows; });
    std::string heading = filter.action.empty() ? "Všechny akce" : "Akce " + AuditActionLabel(filter.action);
    heading += filter.cisloPC.empty() ? ", všechny stanice" : ", stanice " + filter.cisloPC;
    if (!filter.from.empty()) heading += ", od " + shownDay(filter.from);
    if (!filter.to.empty()) heading += ", do " + shownDay(filter.to);
    // The heading ends with the hash of the last row the printout lists.
    if (!report.rows.empty()) heading += "; hash posledního řádku " + report.rows[report.rows.size() - 1].text("hash");
    report.heading = heading;
    return report;
}

long long AuditRowCount(db::Connection& c) { return c.query("select count(*) as n from kexaudit")[0].asInt("n"); }

std::vector<Finding> VerifyAuditRecord(db::Connection& c)
{
    std::vector<Finding> findings;
    auto add = [&](const char* check, const std::string& text) { findings.push_back({check, text}); };

    db::Result head = c.query("select poradi, hash, zalozeno, odcisla from kexaudithead where id = 1");
    // The chain from the first row: each row follows the one before it and still gives its own
    // hash. Only the first break is named; every row after it follows from it.
    long long expected = 1;
    std::string previous;
    bool broken = false;
    for (db::Row r : c.query("select poradi, cas, akce, predmet, predhash, hash, " + AuditHashSql()
                             + " as computed from kexaudit order by poradi")) {
        const long long number = r.asInt("poradi");
        if (number != expected) {
            add("chain", "Historie akcí: "
                             + (expected + 1 == number
                                    ? "chybí řádek " + std::to_string(expected)
                                    : "chybí řádky " + std::to_string(expected) + " až " + std::to_string(number - 1))
                             + ", " + rowName(r) + " následuje po řádku " + std::to_string(expected - 1)
                             + "; řetěz je přerušen od řádku " + std::to_string(expected) + ".");
            broken = true;
            break;
        }
        if (r.text("predhash") != previous) {
            add("chain", "Historie akcí: " + rowName(r) + " nenavazuje na řádek " + std::to_string(number - 1)
                             + " (řádek byl odstraněn, vložen nebo přesunut); řetěz je přerušen od řádku "
                             + std::to_string(number) + ".");
            broken = true;
            break;
        }
        // computed is AuditHashSql over the row's own columns, so an edit to those columns after
        // writing shows here.
        if (r.text("hash") != r.text("computed")) {
            add("chain", "Historie akcí: " + rowName(r)
                             + " byl po zápisu změněn, jeho obsah nedává jeho hash; řetěz je přerušen od řádku "
                             + std::to_string(number) + ".");
            broken = true;
            break;
        }
        previous = r.text("hash");
        ++expected;
    }
    // After a break, expected still holds the failing row's number, so last is the row before it;
    // otherwise it is the final row.
    const long long last = expected - 1;
    if (head.empty()) {
        add("chain", "Historie akcí nemá svou hlavičku (tabulka kexaudithead, řádek 1); akce nelze zapisovat.");
    } else if (!broken && (head[0].asInt("poradi") != last || head[0].text("hash") != previous)) {
        const long long named = head[0].asInt("poradi");
        add("chain", named > last
                         ? "Historie akcí končí řádkem " + std::to_string(last) + ", ale její hlavička uvádí řádek "
                               + std::to_string(named) + ": poslední řádky chybí."
                         : "Hlavička historie akcí (řádek " + std::to_string(named)
                               + ") nesouhlasí s jejím posledním řádkem " + std::to_string(last) + ".");
    }

    // The postings the record must name: those committed or cancelled since it began.
    if (head.empty()) return findings;
    // odcisla enters the SQL unquoted as a number; zalozeno is quoted as text.
    const std::string since = head[0].text("odcisla");
    const std::string began = TextLiteral(head[0].text("zalozeno"));
    const std::string cancelled = "i.zruseno >= " + kCancelledFrom.sql();
    for (db::Row r :
         c.query("select i.cislo, i.soubor, i.datum from kexinfo i where i.cislo > " + since
                 + " and not exists (select 1 from kexaudit a where a.akce = 'commit' and a.cislo = i.cislo)"
                   " order by i.cislo"))
        add("record", "Zaúčtování " + r.text("cislo") + " (" + r.text("soubor") + ", " + r.text("datum")
                          + ") nemá v historii akcí řádek svého zaúčtování.");
    // A cancelled posting needs a cancel row if it was numbered after odcisla or cancelled after
    // zalozeno, even when it was committed before.
    for (db::Row r :
         c.query("select i.cislo, i.soubor, i.zruseno from kexinfo i where " + cancelled + " and (i.cislo > " + since
                 + " or i.zruseno > " + began
                 + ") and not exists (select 1 from kexaudit a where a.akce = 'cancel' and a.cislo = i.cislo)"
                   " order by i.cislo"))
        add("record", "Zaúčtování " + r.text("cislo") + " (" + r.text("soubor") + ") je zrušeno " + r.text("zruseno")
                          + ", ale v historii akcí nemá řádek svého zrušení.");
    for (db::Row r : c.query("select a.poradi, a.cislo, a.predmet from kexaudit a where a.akce = 'commit'"
                             " and not exists (select 1 from kexinfo i where i.cislo = a.cislo) order by a.poradi"))
        add("record", "Řádek " + r.text("poradi") + " historie akcí zaznamenává zaúčtování " + r.text("cislo") + " ("
                          + r.text("predmet") + "), které v kexinfo není.");
    // The join keeps only cancel rows whose posting exists in kexinfo, and reports those whose
    // posting fails the cancelled condition.
    for (db::Row r : c.query("select a.poradi, a.cislo, a.predmet from kexaudit a join kexinfo i on i.cislo = a.cislo"
                             " where a.akce = 'cancel' and not ("
                             + cancelled + ") order by a.poradi"))
        add("record", "Řádek " + r.text("poradi") + " historie akcí zaznamenává zrušení zaúčtování " + r.text("cislo")
                          + " (" + r.text("predmet") + "), které ale zrušeno není.");
    return findings;
}

} // namespace kex
