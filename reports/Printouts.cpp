/*
 * Holds the table that ties each printout to its caption, key, template, row source and order, and
 * builds the SQL whose rows those templates print. The summaries share one select list and a
 * group-and-order clause built from the grouping columns. PeriodSummarySql widens the period to
 * both of its stored spellings before selecting postings.
 */
#include "reports/Printouts.h"

#include <stdexcept>

#include "core/Errors.h"
#include "core/Period.h"
#include "values/StateDates.h"
#include "values/Values.h"

namespace kex::reports {

namespace {

// datum, cislo, mesic and rok are neither grouped nor aggregated, so the database decides which
// line of a group supplies them.
const char* kSummarySelect = "select stredisko,ucet, sum(md) as md, sum(dal) as dal,datum,cislo,mesic,rok";

std::string groupLine(std::string_view grouping)
{
    // One column list both groups and orders: "ucet,stredisko" gives group by ucet,stredisko order
    // by ucet,stredisko.
    return "group by " + std::string(grouping) + " order by " + std::string(grouping);
}

} // namespace

const std::vector<PrintoutInfo>& AllPrintouts()
{
    using P = Printout;
    using S = PrintSource;
    // Each Printout value has exactly one row, which PrintoutInfoOf relies on. The two O2 rows
    // share d2s.pts and differ only in order, so only "O2-stř,deník " sorts by centre before its
    // subtotals.
    static const std::vector<PrintoutInfo> all = {
        {P::Opis, "Opis", "Opis", "d.pts", S::Lines, ""},
        {P::Opis2, "Opis 2", "Opis2", "d2.pts", S::Lines, ""},
        {P::O2DenikStr, "O2-deník,stř. ", "O2DenikStr", "d2s.pts", S::Lines, ""},
        {P::O2StrDenik, "O2-stř,deník ", "O2StrDenik", "d2s.pts", S::Lines, "stredisko,id2"},
        {P::StredUcet, "Střed.-účet", "StredUcet", "ds.pts", S::PostingSummary, "stredisko,ucet"},
        {P::UcetStred, "Účet-střed.", "UcetStred", "du.pts", S::PostingSummary, "ucet,stredisko"},
        {P::Ucet, "Účet", "Ucet", "du1.pts", S::PostingSummary, "ucet"},
        {P::SaldoOpis, "Opis", "SaldoOpis", "f.pts", S::Records, ""},
        {P::SaldoOpis2, "Opis 2", "SaldoOpis2", "f2.pts", S::Records, ""},
        {P::PeriodUcet, "Účet celkem", "PeriodUcet", "du1.pts", S::PeriodSummary, "ucet"},
        {P::PeriodUcetStred, "Účet, středisko", "PeriodUcetStred", "du2.pts", S::PeriodSummary, "ucet,stredisko"},
        {P::PeriodStredUcet, "Středisko, účet", "PeriodStredUcet", "ds2.pts", S::PeriodSummary, "stredisko,ucet"},
    };
    return all;
}

const PrintoutInfo& PrintoutInfoOf(Printout printout)
{
    for (const auto& info : AllPrintouts())
        if (info.printout == printout) return info;
    throw std::logic_error("a printout without its table row");
}

std::string LinesSql(std::string_view order) { return "select * from kexcdotmp order by " + std::string(order); }

std::string RecordsSql() { return "select * from kexcfatmp"; }

std::string PostingSummarySql(std::string_view grouping)
{
    return std::string(kSummarySelect) + "\nfrom kexcdotmp " + groupLine(grouping);
}

std::vector<std::string> PeriodForms(std::string_view obdobi)
{
    try {
        Period p = ParsePeriod(obdobi, "", false);
        // For "4/2006" the month "04" gives "04/2006", and stoi drops the zero for "4/2006"; for
        // "12/2006" both forms are "12/2006".
        return {p.month + "/" + p.year, std::to_string(std::stoi(p.month)) + "/" + p.year};
    } catch (const UsageError&) {
        // Text ParsePeriod rejects is matched exactly as written.
        return {std::string(obdobi)};
    }
}

std::string PeriodSummarySql(std::string_view obdobi, std::string_view grouping)
{
    std::string forms;
    // Builds the IN list from the TextLiteral of each form, joined by commas.
    for (const std::string& form : PeriodForms(obdobi)) forms += (forms.empty() ? "" : ",") + TextLiteral(form);
    // Postings whose zruseno is at or above kCancelledFrom are left out; the subquery picks the
    // posting numbers, and the outer query sums their journal lines.
    return std::string(kSummarySelect)
           + "\nfrom kexcto\n where cislo = ANY \n (select cislo from kexinfo where obdobi IN (" + forms
           + ") and zruseno < " + kCancelledFrom.sql() + ")\n" + groupLine(grouping);
}

} // namespace kex::reports
