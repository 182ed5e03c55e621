/*
 * Formats the state boundaries as fixed-width texts and decides cancellation by comparing a
 * posting's eight-digit date with kCancelledFrom.
 */
#include "values/StateDates.h"

#include <cstdio>

#include "values/Values.h"

namespace kex {

std::string StateDate::text() const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
    return buffer;
}

std::string StateDate::sql() const { return "\"" + text() + "\""; }

std::string StateDate::digits() const
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return buffer;
}

// Fixed-width digit texts compare in calendar order, so the zero date's 18991230 sorts before
// 20020202.
bool PostingCancelled(const DateTime& zruseno) { return DateYYYYMMDD(zruseno) >= kCancelledFrom.digits(); }

} // namespace kex
