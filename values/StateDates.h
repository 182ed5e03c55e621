#pragma once
// The dates that tell the state of a source document or of a posting. The suite compares them as
// texts: quoted "2002-12-12" in SQL conditions, "20021212" against DateYYYYMMDD of a field read
// into the program. Each boundary has its one name here, so every list, check and button agrees.
#include <string>

#include "values/DateTime.h"

namespace kex {

struct StateDate {
    int year, month, day;

    // "2002-12-12"
    std::string text() const;
    // The quoted form the conditions of the statements use: "2002-12-12" in double quotes.
    std::string sql() const;
    // "20021212", comparable with DateYYYYMMDD.
    std::string digits() const;
};

// datumkexct / datumkexcf: a document is posted when its column is after this date and unposted
// when it is before it (the date itself is neither).
inline constexpr StateDate kPostedBoundary{2002, 12, 12};
// The marker of the candidates of an open session, and the value a reset leaves.
inline constexpr StateDate kSessionMarker{1999, 9, 9};
inline constexpr StateDate kResetValue{1900, 1, 1};
// The clean-up of markers resets every value before this date.
inline constexpr StateDate kMarkersBefore{2000, 1, 1};

// kexinfo.zruseno before this date: the posting is not cancelled; on it or after it, it is (its
// colour, the export, the cancel button, the period summaries, the audit). PostingCancelled()
// decides it for every caller, in SQL `zruseno < kCancelledFrom.sql()` means not cancelled.
inline constexpr StateDate kCancelledFrom{2002, 2, 2};
// kexinfo.doucta before this date: the posting is not exported yet.
inline constexpr StateDate kNotExportedBefore{2002, 2, 2};
// kexinfo.doucta after this date: the posting was exported before (the export asks again).
inline constexpr StateDate kExportedAfter{2002, 12, 12};

// Whether a posting whose kexinfo.zruseno is this is cancelled. The zero date and the 1900 default
// of a posting never cancelled read as before the boundary.
bool PostingCancelled(const DateTime& zruseno);

} // namespace kex
