#pragma once
// The accounting systems a posting is handed to through a converter program: which settings each
// converter keeps, which files of its previous batch must be gone before the next one, and the
// command line it is started with.
#include <filesystem>
#include <string>
#include <vector>

namespace kex {

// What a target's test and command line are built from.
struct TargetPosting {
    std::filesystem::path programDir; // the converters' ini files and data/ are here
    int cislo = 0;
    std::string obdobi;                 // "MM/YYYY" (also "M/YYYY" in old headers)
    std::filesystem::path dFile, fFile; // the two text files as written
};

struct ConverterPlan {
    std::string refusal;               // not empty: the previous batch still waits; the message
    std::filesystem::path waitingFile; // the file that showed it
    std::string program;               // stem + ".exe", found on PATH
    std::vector<std::string> arguments;
};

// True for the names of the converter targets (exactly, letter case counting).
bool IsConverterTarget(const std::string& typUcto);

// Reads the target's settings and looks for the files of its previous batch. `typUcto` must be a
// converter target.
ConverterPlan PlanConverter(const std::string& typUcto, const TargetPosting& posting);

// The command line as the accountant would type it: every word in double quotes.
std::string CommandLineText(const std::string& program, const std::vector<std::string>& arguments);

// The month and year of a posting's period text, the month with two digits: "4/2006" gives
// {"04", "2006"}, as does "04/2006".
struct MonthYear {
    std::string month, year;
};
MonthYear PeriodOfObdobi(const std::string& obdobi);

} // namespace kex
