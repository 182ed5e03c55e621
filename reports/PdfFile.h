#pragma once
// A printout written as a PDF file, for the command line and for anything without a window.
// No Qt in this header.
#include <filesystem>

#include "reports/Report.h"

namespace kex::reports {

// Writes the report to `file` (A4, the font with its Czech letters embedded) and returns the
// number of pages. Works without a display: when the program has no Qt application yet, one is
// made on the offscreen platform for this purpose. Throws std::runtime_error when the file cannot
// be written.
int WritePdf(const Report& report, const std::filesystem::path& file);

} // namespace kex::reports
