#include "engine/PeriodClosing.h"

#include <algorithm>
#include <stdexcept>

#include "core/AuditRecord.h"
#include "core/Errors.h"
#include "core/Prompter.h"
#include "engine/MonthState.h"
#include "engine/Workstation.h"
#include "values/Values.h"

namespace kex {

namespace {

std::string twoDigits(int month) { return (month < 10 ? "0" : "") + std::to_string(month); }

} // namespace

std::string ClosedPeriod::label() const { return valid ? twoDigits(month) + "/" + std::to_string(year) : stored; }

bool ClosedPeriod::covers(const Period& period) const
{
    return valid && year * 100 + month >= std::stoi(period.year) * 100 + std::stoi(period.month);
}

ClosedPeriod ParseClosedPeriod(const std::string& stored)
{
    ClosedPeriod p;
    p.stored = stored;
    if (stored.size() != 6 || stored.find_first_not_of("0123456789") != std::string::npos) return p;
    p.year = std::stoi(stored.substr(0, 4));
    p.month = std::stoi(stored.substr(4, 2));
    p.valid = p.month >= 1 && p.month <= 12;
    if (!p.valid) p.month = p.year = 0;
    return p;
}

YearRange ClosingYears(const ClosedPeriod& current)
{
    YearRange r{2007, 2099};
    if (current.valid) r.lowest = std::min(r.lowest, current.year);
    return r;
}

ClosedPeriod PeriodClosing::current()
{
    db::Result r = m_ws.connection().query("select uzavreneuo from tervan");
    return ParseClosedPeriod(r.empty() ? std::string() : r[0].text("uzavreneuo"));
}

bool PeriodClosing::close(int month, int year)
{
    ClosedPeriod now = current();
    YearRange years = ClosingYears(now);
    if (month < 1 || month > 12) throw UsageError("Měsíc musí být 1 až 12, ne " + std::to_string(month) + ".");
    if (year < years.lowest || year > years.highest)
        throw UsageError("Rok musí být " + std::to_string(years.lowest) + " až " + std::to_string(years.highest)
                         + ", ne " + std::to_string(year) + ".");
    const std::string wanted = twoDigits(month) + "/" + std::to_string(year);
    const std::string shown = now.label();
    const std::string question =
        "Uzavřít účetní období " + wanted + "? "
        + (shown.empty() ? std::string("Nyní není uzavřeno žádné období.") : "Nyní uzavřeno " + shown + ".");
    // The period is kept in the suite's one row of definitions; without it nothing can be stored.
    if (m_ws.connection().query("select count(*) as n from tervan")[0].asInt("n") == 0)
        throw std::runtime_error("Uzavřené účetní období nelze uložit: tabulka tervan nemá žádný řádek.");
    // The months between the closed period and the new one that still have open documents. They
    // inform the question and do not stop the closing: a setting the lists cannot use is told.
    std::string openNote;
    try {
        m_open = OpenDocumentsAfter(m_ws, now.valid ? now.year * 100 + now.month : 0, month, year);
        if (!m_open.empty()) openNote = "\nNezaúčtované doklady:\n" + OpenDocumentsText(m_open);
    } catch (const UsageError& e) {
        m_open.clear();
        openNote = std::string("\nNezaúčtované doklady nelze zjistit: ") + e.what();
    }
    if (!m_ws.prompter().ask(question + openNote, Icon::Help, "OK", "Zpět")) return false;
    // The closing and its row of the record of actions, with the value it replaced as the
    // transaction finds it, commit together or not at all; a transaction the server rejects runs
    // again as a whole.
    db::Connection& c = m_ws.connection();
    const std::string stored = std::to_string(year) + twoDigits(month);
    m_ws.transaction([&] {
        AppendAudit(c, m_ws.actor(),
                    AuditEntry{"close-period", 0, "uzavřené ÚO (tervan.uzavreneuo)", "", stored,
                               "select uzavreneuo from tervan limit 1", ""});
        c.execute("update tervan set uzavreneuo = " + TextLiteral(stored));
    });
    return true;
}

} // namespace kex
