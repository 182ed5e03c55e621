/*
 * Builds an ORDER BY clause only from a fixed list of column names, so a sort key must match one
 * of them exactly before it reaches SQL.
 */
#include "engine/PostingListOrder.h"

#include <algorithm>

#include "core/Errors.h"

namespace kex {

const std::vector<std::string>& PostingListFields()
{
    static const std::vector<std::string> fields = {"datum", "obdobi", "stredisko", "cislo", "md",
                                                    "dal",   "vl",     "fa",        "douctaX", "zrusenoX"};
    return fields;
}

std::string PostingListOrder(std::string_view field, bool descending)
{
    const auto& fields = PostingListFields();
    if (std::find(fields.begin(), fields.end(), field) == fields.end())
        throw UsageError("The posting list has no column \"" + std::string(field) + "\" to sort by.");
    // For example, ("cislo", true) gives "order by cislo DESC".
    return "order by " + std::string(field) + (descending ? " DESC" : "");
}

} // namespace kex
