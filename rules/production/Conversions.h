#pragma once
// Mixtures, feed mixtures and calculations: documents that turn consumed rows into one product
// row, posted by one procedure. Each row with a value writes a line on the internal settlement
// account and, for a stock lot, a stock line; the consumed rows may also be booked as costs.
#include <string>

#include "core/RuleContext.h"

namespace kex {

// Where the three kinds of document differ.
struct ConversionKind {
    const char* table;       // smesi, krsmesi, pv9
    const char* rowKind;     // the column telling the product from the consumed rows: smes, pohyb
    const char* product;     // its value on the product row: "1", "9"
    const char* suiteSwitch; // the column of tervan that turns the consumed rows positive
    const char* denik;       // SM, KS, KA
    const char* stockColumn; // the price list's stock account as the rows carry it
    std::string Settings::*settlement;
    std::string Settings::*cost;
    bool Settings::*costSwitch;
    std::string SessionState::*postedIds;
    // Calculations: the cost switch swaps the sides as the suite switch does, work of "1" gets no
    // cost lines, and the cost counter account is A613 or A621 by the first row's own production.
    bool calculation;
};

void PostConversions(RuleContext& ctx, const ConversionKind& kind);

} // namespace kex
