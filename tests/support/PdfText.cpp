/*
 * Reads a PDF back as text by running poppler's pdftotext and pdffonts through a shell pipe and
 * collecting what they print. It then finds lines that hold given fragments. A tool that cannot
 * start or prints nothing yields empty output, so PdfLines then returns no lines.
 */
#include "support/PdfText.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

namespace kex::test {

namespace {

std::string output(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 4096> buf{};
    // Reads until fread returns 0, at the end of the output or on an error.
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) out.append(buf.data(), n);
    pclose(pipe);
    return out;
}

// Single quotes keep spaces in the path from splitting the shell command.
std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

} // namespace

std::vector<std::string> PdfLines(const std::filesystem::path& pdf)
{
    std::vector<std::string> lines;
    std::istringstream in(output("pdftotext -layout -enc UTF-8 " + quoted(pdf) + " - 2>/dev/null"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string PdfFonts(const std::filesystem::path& pdf) { return output("pdffonts " + quoted(pdf) + " 2>&1"); }

int FindLine(const std::vector<std::string>& lines, int from, const std::vector<std::string>& fragments)
{
    for (int i = std::max(0, from); i < static_cast<int>(lines.size()); ++i) {
        bool all = true;
        // An empty fragment list matches the first line at or after `from`.
        for (const auto& f : fragments) all = all && lines[i].find(f) != std::string::npos;
        if (all) return i;
    }
    return -1;
}

} // namespace kex::test
