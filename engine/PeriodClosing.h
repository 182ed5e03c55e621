#pragma once
// The suite's closed accounting period (tervan.uzavreneuo, YYYYMM): how it is shown and how
// "Uzavření ÚO (měsíce)" and kexc close-period move it.
#include <string>
#include <vector>

#include "core/Period.h"
#include "engine/MonthState.h"

namespace kex {

class Workstation;

// The stored value as read. A value that is not YYYYMM with a month 01–12 is shown as stored,
// so the accountant sees what is really there rather than a period made up from its pieces.
struct ClosedPeriod {
    std::string stored;
    bool valid = false;
    int month = 0, year = 0;

    // "MM/YYYY" for a valid value, the stored text otherwise.
    std::string label() const;
    // Whether the month of `period` is at or before this closed period; never for an invalid value.
    bool covers(const Period& period) const;
};

ClosedPeriod ParseClosedPeriod(const std::string& stored);

// The years the closing offers: 2007 to 2099, reaching down to a stored earlier year so that
// opening and confirming never moves the period by itself.
struct YearRange {
    int lowest, highest;
};
YearRange ClosingYears(const ClosedPeriod& current);

class PeriodClosing {
public:
    explicit PeriodClosing(Workstation& workstation) : m_ws(workstation) {}

    ClosedPeriod current();

    // Asks "Uzavřít účetní období MM/YYYY? Nyní uzavřeno …." and stores YYYYMM when the
    // accountant confirms. False when the accountant said no (nothing written). UsageError for
    // a month outside 1–12 or a year outside ClosingYears, and std::runtime_error when tervan has
    // no row to store the period in, before anything is asked.
    bool close(int month, int year);
    // The documents the last close() found open in the months it was to close (after the closed
    // period up to the new one). Its question names them after its first sentence, a month a
    // line: "04/2006: PV 3, DP 1".
    const std::vector<OpenInMonth>& openDocuments() const { return m_open; }

private:
    Workstation& m_ws;
    std::vector<OpenInMonth> m_open;
};

} // namespace kex
