#pragma once
// What each tab's list takes, as the parts its query is built from: the posting state it lists,
// the kind of document it takes, the date and centre columns the session's period, centre and
// excluded centres filter on, and what follows. The posting session builds its lists from here,
// and the month state counts and names the documents of a month from the very same parts, so the
// two never disagree about which documents a tab offers.
#include <string>
#include <vector>

#include "core/SessionState.h"
#include "db/Result.h"
#include "engine/Tabs.h"

namespace kex {

// The setting that switches a tab on ("UctovatPokladnu" for " Pokladna "); nullptr for a tab that
// is always shown.
const char* TabSwitchSetting(Tab tab);
bool TabSwitchedOn(Tab tab, const Settings& settings);

// The period fragment of a list for its date column `d`: the month alone with JenUO, everything
// dated up to the month's end otherwise.
std::string PeriodCondition(const SessionState& state, const std::string& d);
// The centre of the period dialog and the centres BezStredisko leaves out, for centre column `s`.
std::string CentreCondition(const SessionState& state, const std::string& s);

// The lines of the list's base condition that name the kind of document it takes (" AND …"), for
// the resets that mark the same documents the lists then offer.
std::vector<std::string> TabKindLines(Tab tab);

// The tab's list as the session fills it, statement text and all.
std::string TabListSql(Tab tab, const SessionState& state);
// VN and VU: the invoices with the number of their unposted rows, for MultiDeliveryInvoicesVN/VU.
std::string MultiDeliverySql(Tab tab, const SessionState& state);

// The month state's reading of a tab: `d`, `k` and `s` below are the columns the statements give.
//
// The documents of the month (JenUO as set in `state`: set it for the month alone) whatever their
// posting state, one row per source row: k the document, s its posting-state column.
std::string TabDocumentRowsSql(Tab tab, const SessionState& state);
// Every document the list would offer (the list itself, read as a table): k the document, d its
// date column, s its posting-state column.
std::string TabOfferedSql(Tab tab, const SessionState& state);
// The unposted documents the list leaves out although they are of its kind, period and centre
// (k, d, s as above): a transfer of which a row has no price cannot be posted until it is priced.
// Empty for a tab whose list leaves nothing out that way.
std::string TabHeldBackSql(Tab tab, const SessionState& state);

// The name of the document a list row stands for: its number (cislodokla, pokdoklad, faktura); a
// transfer also by its direction, since each direction is a document of its own: "5001/V".
std::string DocumentKeyOf(Tab tab, const db::Row& row);

} // namespace kex
