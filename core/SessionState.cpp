/*
 * Implements the session's helpers: emptying every per-tab key list before a new session, the
 * two-character journal code of the current document, appending to a comma-joined key list, and
 * moving a document date into the posting period.
 */
#include "core/SessionState.h"

#include "values/Values.h"

namespace kex {

void SessionState::clearKeyLists()
{
    for (auto* list : {&PostedIdsPV, &PostedIdsVN, &PostedIdsFA, &PostedIdsVNnc, &PostedIdsVU, &PostedIdsFAvu,
                       &PostedIdsVUnc, &PostedIdsKA, &PostedIdsVPprijem, &PostedIdsVPvydej, &PostedIdsSM,
                       &PostedIdsPO, &PostedIdsDP, &PostedIdsKS, &MultiDeliveryInvoicesVN, &MultiDeliveryInvoicesVU})
        list->clear();
}

std::string SessionState::journalCode() const { return LeftText(CurrentDenik, 2); }

void AppendKey(std::string& list, std::string_view key)
{
    // No leading comma: appending "B" to "A" gives "A,B", while appending it to an empty list
    // gives "B".
    if (!list.empty()) list += ',';
    list += key;
}

DateTime DateByPeriod(const SessionState& state, const DateTime& date)
{
    if (!state.settings.DatumDokladuDleUO) return date;
    const int year = std::stoi(state.PostingYear), month = std::stoi(state.PostingMonth);
    // Periods compare as year*100+month: a date in month 12 of 2023 gives 202312, below a posting
    // period of 2024/01 (202401), so it becomes the 2nd of month 1 of 2024.
    if (YearOf(date) * 100 + MonthOf(date) < year * 100 + month) return MakeDate(year, month, 2);
    return date;
}

} // namespace kex
