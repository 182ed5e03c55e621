#pragma once
// A printout's template and rows, ready to render: the one place where a template that cannot be
// used is told to the accountant.
#include <functional>
#include <string_view>

#include "db/Result.h"
#include "reports/Report.h"

namespace kex {

class Workstation;

// Loads `templateName` (the program's reports directory first), then takes the rows from `rows`
// and checks that the template can print them. A template that is missing or malformed is named
// in one message ("… Sestava se netiskne.") and Refused (already shown); nothing is printed. The
// heading is left to the caller.
reports::Report PreparedReport(Workstation& workstation, std::string_view templateName,
                               const std::function<db::Result()>& rows);

} // namespace kex
