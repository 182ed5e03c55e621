#pragma once
// The dates that tell the state of a source document or of a posting. The suite compares them as
// texts: quoted "2002-12-12" in SQL conditions, "20021212" against DateYYYYMMDD of a field read
// into the program. Each boundary has its one name here, so every list, check and button agrees.
#include <string>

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

// kexinfo.zruseno after this date: the posting is cancelled (its colour, the export menu, the
// period summaries); kexinfo.doucta before this date: the posting is not exported yet.
inline constexpr StateDate kCancelledAfter{2002, 2, 2};
inline constexpr StateDate kNotExportedBefore{2002, 2, 2};
// A reviewed posting can be cancelled while its zruseno is not after this date.
inline constexpr StateDate kCancellableUntil{2002, 11, 12};
// kexinfo.doucta after this date: the posting was exported before (the export asks again).
inline constexpr StateDate kExportedAfter{2002, 12, 12};

} // namespace kex
