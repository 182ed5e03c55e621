#pragma once
// The state of an open posting session that the posting core and every posting rule share.
#include <string>
#include <string_view>

#include "core/Period.h"
#include "core/Settings.h"
#include "values/DateTime.h"

namespace kex {

struct SessionState {
    std::string PostingMonth, PostingYear, PostingCentre;
    bool JenUO = false;
    Settings settings;
    int VatRateReduced = 0, VatRateStandard = 0;

    // Keys of the documents posted in this session, per tab, joined with "," (no blanks).
    std::string PostedIdsPV, PostedIdsVN, PostedIdsFA, PostedIdsVNnc, PostedIdsVU, PostedIdsFAvu, PostedIdsVUnc,
        PostedIdsKA, PostedIdsVPprijem, PostedIdsVPvydej, PostedIdsSM, PostedIdsPO, PostedIdsDP, PostedIdsKS;
    // "*" + invoice number for each invoice that covers more than one listed row.
    std::string MultiDeliveryInvoicesVN, MultiDeliveryInvoicesVU;

    // The document being posted.
    std::string CurrentDenik;
    DateTime CurrentDocDate;
    long double LineAmount = 0;
    long double SumBase = 0, SumAdvance = 0, SumForeign = 0;

    void clearKeyLists();
    // The journal code the lines and the record of the current document carry: two characters.
    // An invoice without a code of its own is journalled under its series, and a series names its
    // family in its first two (VZU and VZPP are advance invoices, journalled as VZ). CurrentDenik
    // itself stays whole, since the rules decide by the series (an advance deduction's side).
    std::string journalCode() const;
};

// Appends a key to a key list: the first alone, each further one after ",".
void AppendKey(std::string& list, std::string_view key);

// The date of the taxable supply by the accounting period: with DatumDokladuDleUO a document
// dated before the posting month is dated the 2nd of the posting month; otherwise its own date.
DateTime DateByPeriod(const SessionState& state, const DateTime& date);

} // namespace kex
