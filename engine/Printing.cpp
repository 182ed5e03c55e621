// The printouts of the posting area and the period summaries of the posting list.
#include <stdexcept>

#include "core/Errors.h"
#include "engine/PostingSession.h"
#include "engine/PreparedReport.h"
#include "engine/Workstation.h"
#include "values/Values.h"

namespace kex {

using reports::PrintSource;

namespace {

// Puts the journal-line view back in writing order when the printout ends, however it ends.
class WritingOrderAfterwards {
public:
    // Keeps a reference to the session's order string; when active, the destructor resets it to
    // writing order on every exit from print, normal or by exception.
    WritingOrderAfterwards(std::string& order, bool active) : m_order(order), m_active(active) {}
    ~WritingOrderAfterwards()
    {
        if (m_active) m_order = reports::kWritingOrder;
    }
    // Copying is deleted so that exactly one guard resets the order.
    WritingOrderAfterwards(const WritingOrderAfterwards&) = delete;
    WritingOrderAfterwards& operator=(const WritingOrderAfterwards&) = delete;

private:
    std::string& m_order;
    bool m_active;
};

} // namespace

// Lines and posting summaries need any state but idle. Records need the working open-item records
// to belong to what is shown. Period summaries read the journal and always run.
bool PostingSession::printable(reports::Printout printout) const
{
    switch (reports::PrintoutInfoOf(printout).source) {
    case PrintSource::Lines:
    case PrintSource::PostingSummary: return m_state != AreaState::Idle;
    case PrintSource::Records: return recordsShown();
    case PrintSource::PeriodSummary: return true;
    }
    return false;
}

std::string PostingSession::printHeading() const
{
    // An empty centre adds nothing; a centre "12" adds ", středisko 12" to the heading.
    auto centre = [](const std::string& c) { return c.empty() ? std::string() : ", středisko " + c; };
    switch (m_state) {
    case AreaState::SessionOpen:
        return "Otevřené zaúčtování, období " + m_period.month + "/" + m_period.year + centre(m_period.centre);
    case AreaState::Review:
        // A Review state without a reviewed posting falls through to the empty heading.
        if (m_reviewed)
            return "Zaúčtování č. " + std::to_string(m_reviewed->cislo) + " (" + m_reviewed->soubor + ") ze dne "
                   + DisplayDateTime(m_reviewed->datum) + ", období " + m_reviewed->obdobi
                   + centre(m_reviewed->stredisko)
                   + (m_reviewed->cancelled() ? ", zrušeno " + m_reviewed->zrusenoX : "");
        break;
    case AreaState::FoundDocument: return "Nalezený doklad " + m_foundKind + " " + m_foundNumber;
    case AreaState::Idle: break;
    }
    return {};
}

reports::Report PostingSession::prepareReport(const reports::PrintoutInfo& info, const std::string& sql,
                                              std::string heading)
{
    // The query runs inside PreparedReport, after the template has loaded; a template error is
    // shown and refused there, and the heading is set only on success.
    reports::Report report = PreparedReport(m_ws, info.templateName, [&] { return m_ws.connection().query(sql); });
    report.heading = std::move(heading);
    return report;
}

void PostingSession::print(reports::Printout printout, const ReportViewer& show)
{
    const reports::PrintoutInfo& info = reports::PrintoutInfoOf(printout);
    // Period summaries go through printPeriod, which supplies the obdobi they need.
    if (info.source == PrintSource::PeriodSummary) throw std::logic_error("a period summary needs its period");
    if (!printable(printout)) {
        // After a find, the records belong to another posting, so that case gets its own message;
        // idle gets the general one.
        if (info.source == PrintSource::Records && m_state != AreaState::Idle)
            throw Refused("Saldo nalezeného dokladu se netiskne: pracovní saldo patří jinému zaúčtování.");
        throw Refused("Není otevřeno ani prohlíženo žádné zaúčtování, není co tisknout.");
    }
    // Both printouts of "d2s.pts" leave the view in writing order; "O2-stř,deník " orders it by
    // centre first, so that the template's subtotals come one per centre.
    const bool byCentreTemplate =
        printout == reports::Printout::O2DenikStr || printout == reports::Printout::O2StrDenik;
    // The guard is built before the order changes, so the order is reset even if the query, the
    // template or the viewer throws.
    WritingOrderAfterwards restore(m_linesOrder, byCentreTemplate);
    // A non-empty order of a line printout replaces the view's order. The guard undoes this for
    // the two d2s.pts printouts, but for any other such printout the order stays changed.
    if (*info.order && info.source == PrintSource::Lines) m_linesOrder = info.order;

    std::string sql;
    switch (info.source) {
    case PrintSource::Lines: sql = reports::LinesSql(m_linesOrder); break;
    case PrintSource::Records: sql = reports::RecordsSql(); break;
    case PrintSource::PostingSummary: sql = reports::PostingSummarySql(info.order); break;
    case PrintSource::PeriodSummary: break;
    }
    // The heading comes from the area state. show runs while the changed order is still in place,
    // and the guard resets it when print returns.
    show(prepareReport(info, sql, printHeading()));
}

void PostingSession::printPeriod(reports::Printout printout, const std::string& obdobi, const ReportViewer& show)
{
    const reports::PrintoutInfo& info = reports::PrintoutInfoOf(printout);
    if (info.source != PrintSource::PeriodSummary) throw std::logic_error("only a period summary prints a period");
    // No state check is made, and the heading always names all non-cancelled postings of all
    // centres.
    show(prepareReport(info, reports::PeriodSummarySql(obdobi, info.order),
                       "Období " + obdobi + ", všechna nezrušená zaúčtování všech středisek"));
}

} // namespace kex
