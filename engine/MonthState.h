#pragma once
// "Stav měsíce": is everything of a month posted, and if not, what is left and why. For each tab
// with a rule, under the conditions of the tab's list (the kinds of document it takes, the centre,
// the excluded centres, the switches that hide a tab): the documents of the month, those posted
// and by which postings, and every document the list would offer for the period, also of earlier
// months, with the reason it is open. On request the rules run over those documents in a dry run.
#include <optional>
#include <string>
#include <vector>

#include "core/Period.h"
#include "db/Result.h"
#include "engine/PostingSession.h"
#include "engine/Tabs.h"
#include "reports/Report.h"

namespace kex {

class Workstation;

enum class OpenReason {
    Waiting,  // the list offers it and it was never posted
    Released, // the list offers it and its lines stand in a cancelled posting
    Marked,   // a session's marker holds it: another workstation's open session, or one that
              // ended without its clean-up
    Unpriced, // the list leaves it out: a transfer of which a row has no price
};
// Every reason, in the order the open documents are grouped for the accountant.
inline constexpr OpenReason kOpenReasons[] = {OpenReason::Waiting, OpenReason::Released, OpenReason::Marked,
                                              OpenReason::Unpriced};

struct OpenDocument {
    std::string number; // as DocumentKeyOf names it ("5001/V" for a transfer)
    std::string month;  // "MM/YYYY" of the date the list filters on
    OpenReason reason = OpenReason::Waiting;
    std::optional<DocumentCheck> check; // after a dry run
};

struct TabMonthState {
    Tab tab;
    bool switchedOn = true;  // false: its setting hides the tab and nothing else was read
    long long documents = 0; // of the month, posted or not
    long long posted = 0;    // of those, stamped by an uncancelled posting
    std::vector<int> postings;
    std::vector<OpenDocument> open; // in the order of their dates
};

struct MonthState {
    std::string month, year, centre;
    bool closed = false;  // the period is at or before the suite's closed period
    bool checked = false; // the dry run ran
    std::vector<TabMonthState> tabs;

    std::string label() const { return month + "/" + year; }
    // Nothing open on any tab.
    bool complete() const;
};

// The words of the JSON output, and the accountant's.
const char* ReasonKey(OpenReason reason);     // "waiting", "released", "marked", "unpriced"
const char* ReasonCaption(OpenReason reason); // "čeká", "uvolněn zrušením", "označen"
const char* CheckKey(CheckOutcome outcome);   // "ok", "warning", "refused"
const char* CheckCaption(CheckOutcome outcome);

// Reads the state of the month and centre of `period` (its onlyMonth is not used: the lists are
// read as they offer documents up to the month's end). With `check`, the dry run of
// PostingSession::checkRules gives every open document its check; it is refused while another
// workstation holds the working tables or this one's posting area shows anything. A bad
// BezStredisko is a UsageError, as at the opening of a session.
MonthState ReadMonthState(Workstation& workstation, const Period& period, bool check);

// Open documents of the months after the closed period `closed` (YYYYMM; 0: none) up to
// `month`/`year`, over all centres, counted per month and tab, for the question of period closing.
struct OpenInMonth {
    std::string month; // "MM/YYYY"
    Tab tab;
    std::vector<std::string> numbers;
};
std::vector<OpenInMonth> OpenDocumentsAfter(Workstation& workstation, int closed, int month, int year);
// "04/2006: PV 3, DP 1" per month, one month a line.
std::string OpenDocumentsText(const std::vector<OpenInMonth>& open);

// The state as rows for grids and the printout. Tabs: zalozka, dokladu, zauctovano, otevreno,
// zauctovani (a tab switched off has its setting in zauctovani and nothing else). Open
// documents, grouped by reason, in date order within: zalozka, doklad, mesic, duvod, kontrola,
// zprava.
db::Result MonthStateTabRows(const MonthState& state);
db::Result MonthStateOpenRows(const MonthState& state);
// The printout "Stav měsíce" (template stav.pts): the tabs, then the open documents. A template
// that cannot be used is told and Refused (already shown).
reports::Report MonthStateReport(Workstation& workstation, const MonthState& state);

} // namespace kex
