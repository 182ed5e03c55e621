#pragma once
// What a PDF file says, read back with poppler's tools, for tests of the printouts.
#include <filesystem>
#include <string>
#include <vector>

namespace kex::test {

// The text of every page as pdftotext -layout gives it, one entry per line ("" when the tool
// fails, which the test then shows).
std::vector<std::string> PdfLines(const std::filesystem::path& pdf);
// pdffonts' table of the fonts in the file.
std::string PdfFonts(const std::filesystem::path& pdf);

// The index of the first line at or after `from` that holds every fragment, or -1.
int FindLine(const std::vector<std::string>& lines, int from, const std::vector<std::string>& fragments);

} // namespace kex::test
