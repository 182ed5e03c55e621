#pragma once
// Printing of engine results on the command line: plain tables or JSON.
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "db/Result.h"

namespace kex::cli {

// A result's rows as JSON objects (numbers as numbers, everything else as the text it reads as).
nlohmann::json ResultToJson(const db::Result& result);

// `text` filled with blanks to `width` characters (not bytes: a Czech letter takes two), on the
// right or, with `right`, on the left; a longer text stays whole.
std::string Padded(const std::string& text, int width, bool right = false);

// A plain table of the given columns, each as wide as its widest value.
void PrintTable(std::ostream& out, const db::Result& result, const std::vector<std::string>& columns);

// Lines of a label and its value, the values lined up two blanks after the longest label.
void PrintLabelled(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& lines);

// An amount as accountants read it: two decimals, in the format of the environment's LC_NUMERIC
// (Language.h): 31025708.44 in the C locale, 31 025 708,44 in Czech.
std::string Money(double amount);

} // namespace kex::cli
