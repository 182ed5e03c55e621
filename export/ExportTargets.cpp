#include "export/ExportTargets.h"

#include <map>

#include "core/ProgramSettings.h"
#include "platform/IniFile.h"
#include "values/Values.h"

namespace kex {
namespace {

const char* const kLastBatch = "Nelze. Nebyla zpracována poslední dávka.";
const char* const kThisBatch = "Nelze. Tato dávka nebyla zpracována.";

// A file of the previous batch: a name (with "*" for any characters) below the directory d or d2.
struct Waiting {
    const char* base; // "d" or "d2"
    const char* name; // placeholders in braces, "/" between directories
};

struct Target {
    const char* typUcto;
    const char* stem;
    const char* message;
    bool dirFromKexIni;     // UNI keeps its directory in kex.ini, not in its own ini file
    const char* code;       // c: a pattern over the values below
    const char* e1Fallback; // Edit1_Text when the key is missing
    std::vector<Waiting> waiting;
    const char* consumedWhen; // the batch counts as taken when this file is also there (Premier)
    bool checkboxSkipsTest;   // suiCheckBox1_Checked "True": no test at all (Premier)
    std::vector<const char*> arguments;
};

// Values: {d} {d2} {E1} {E2} {chk} {c}, {p4} (cislo padded to four), {cislo}, {obdobi}, {month}
// and {year} of the period, {F} {D} (the text files), {data} (the program's data directory).
const std::vector<Target>& Targets()
{
    // clang-format off
    static const std::vector<Target> targets = {
        // TypUcto    stem          message     kex.ini code        E1 default
        {"Abra",     "cnvabra",    kLastBatch, false, "",         "",
         {{"d", "DENIK.DBF"}, {"d", "saldo.DBF"}, {"d", "saldou.DBF"}}, nullptr, false, {"{data}"}},
        {"Eko-soft", "cnvekosoft", kLastBatch, false, "",         "",
         {{"d", "DENIKE.DBF"}}, nullptr, false, {"{p4}", "{F}", "{D}"}},
        {"Helios",   "cnvhelios",  kLastBatch, false, "",         "",
         {{"d", "denik.txt"}}, nullptr, false, {"{p4}", "{F}", "{D}"}},
        {"UNI",      "cnvuni",     kLastBatch, true,  "",         "",
         {{"d", "EX_DOP0.dbf"}, {"d", "EX_DOK0.dbf"}}, nullptr, false, {"/AU", "{cislo}"}},
        {"ISO",      "cnviso",     kLastBatch, false, "{E1}",     "",
         {{"d", "dokl_{c}.dbf"}, {"d", "F_knihao.dbf"}, {"d", "F_knihad.dbf"}}, nullptr, false, {"{c}", "{F}", "{D}"}},
        {"ASR",      "cnvasr",     kLastBatch, false, "{E1}",     "",
         {{"d", "dokl_{c}.dbf"}, {"d", "F_knihao.dbf"}, {"d", "F_knihad.dbf"}, {"d", "F_pokl.dbf"}}, nullptr, false,
         {"{c}", "{F}", "{D}"}},
        {"Dapos",    "cnvdapos",   kLastBatch, false, "{E1}",     "",
         {{"d", "MD_1.zip"}, {"d2", "EXT_1.zip"}}, nullptr, false, {"{c}", "{F}", "{D}"}},
        {"Epos",     "cnvepos",    kLastBatch, false, "{E1}",     "EPOS",
         {{"d", "BU01D14D.dbf"}, {"d", "BU01D01D.dbf"}, {"d", "BU01D04D.dbf"}}, nullptr, false, {"{c}", "{F}", "{D}"}},
        {"Theos",    "cnvtheos",   kThisBatch, false, "{E2}{p4}", "",
         {{"d", "UP{c}.dbf"}, {"d", "VF{c}.dbf"}}, nullptr, false, {"{c}", "{F}", "{D}"}},
        {"Premier",  "cnvprem",    kLastBatch, false, "{E1}",     "",
         {{"d", "PR_ARCH.INF"}}, "vazby.cdx", true, {"{c}", "{F}", "{D}"}},
        {"SBK",      "cnvsbk",     kThisBatch, false, "{p4}",     "",
         {{"d", "zqor{c}.sbx"}}, nullptr, false, {"{c}", "{F}", "{D}"}},
        {"Horry",    "cnvhorry",   kThisBatch, false, "",         "",
         {{"d", "{year}/SPOJ/{month}/FAK*.{E1}"}, {"d", "{year}/SPOJ/{month}/S_Zas*.{E1}"}}, nullptr, false,
         {"{obdobi}", "{F}", "{D}"}},
    };
    // clang-format on
    return targets;
}

const Target* findTarget(const std::string& typUcto)
{
    for (const auto& t : Targets())
        if (typUcto == t.typUcto) return &t;
    return nullptr;
}

std::string expand(std::string_view pattern, const std::map<std::string, std::string>& values)
{
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::size_t close = pattern[i] == '{' ? pattern.find('}', i) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += pattern[i];
            continue;
        }
        out += values.at(std::string(pattern.substr(i + 1, close - i - 1)));
        i = close;
    }
    return out;
}

// "*" stands for any characters; letters match in any case, as names do on Windows.
bool nameMatches(std::string_view pattern, std::string_view name)
{
    const std::string p = UpperText(pattern), n = UpperText(name);
    std::size_t pi = 0, ni = 0, star = std::string::npos, mark = 0;
    while (ni < n.size()) {
        if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = ni;
        } else if (pi < p.size() && p[pi] == n[ni]) {
            ++pi;
            ++ni;
        } else if (star != std::string::npos) {
            pi = star + 1;
            ni = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}

// The first file below `dir` whose path matches `relative` name by name; empty when none.
std::filesystem::path findBelow(const std::filesystem::path& dir, std::string_view relative)
{
    const std::size_t slash = relative.find('/');
    const std::string_view name = relative.substr(0, slash);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!nameMatches(name, it->path().filename().string())) continue;
        if (slash == std::string_view::npos) {
            if (!it->is_directory(ec)) return it->path();
        } else if (it->is_directory(ec)) {
            auto found = findBelow(it->path(), relative.substr(slash + 1));
            if (!found.empty()) return found;
        }
    }
    return {};
}

} // namespace

bool IsConverterTarget(const std::string& typUcto) { return findTarget(typUcto) != nullptr; }

MonthYear PeriodOfObdobi(const std::string& obdobi)
{
    const std::size_t slash = obdobi.find('/');
    if (slash == std::string::npos) return {LeftText(obdobi, 2), RightText(obdobi, 4)};
    return {RightText("0" + obdobi.substr(0, slash), 2), obdobi.substr(slash + 1)};
}

ConverterPlan PlanConverter(const std::string& typUcto, const TargetPosting& posting)
{
    const Target& t = *findTarget(typUcto);
    IniFile ini;
    ini.load((posting.programDir / (std::string(t.stem) + ".ini")).string());
    const MonthYear period = PeriodOfObdobi(posting.obdobi);
    std::map<std::string, std::string> v = {
        {"d", t.dirFromKexIni ? ProgramSetting(posting.programDir, "cestyKEXC", "cestaUNI")
                              : ini.value("TForm1", "DirectoryEdit1_Text")},
        {"d2", ini.value("TForm1", "DirectoryEdit2_Text")},
        {"E1", ini.value("TForm1", "Edit1_Text", t.e1Fallback)},
        {"E2", ini.value("TForm1", "Edit2_Text")},
        {"chk", ini.value("TForm1", "suiCheckBox1_Checked", "False")},
        {"p4", PadLeft(std::to_string(posting.cislo), U'0', 4)},
        {"cislo", std::to_string(posting.cislo)},
        {"obdobi", period.month + "/" + period.year},
        {"month", period.month},
        {"year", period.year},
        {"F", posting.fFile.string()},
        {"D", posting.dFile.string()},
        {"data", (posting.programDir / "data").string()},
    };
    v["c"] = expand(t.code, v);

    ConverterPlan plan;
    plan.program = std::string(t.stem) + ".exe";
    for (const char* a : t.arguments) plan.arguments.push_back(expand(a, v));
    if (t.checkboxSkipsTest && v["chk"] == "True") return plan;
    for (const Waiting& w : t.waiting) {
        // An empty directory setting leaves the names starting at the root, as they always did.
        // A relative directory counts from the program directory, where the converters run.
        const std::string& base = v[w.base];
        auto found =
            findBelow(base.empty() ? std::filesystem::path("/") : posting.programDir / base, expand(w.name, v));
        if (found.empty()) continue;
        if (t.consumedWhen && !findBelow(found.parent_path(), t.consumedWhen).empty()) continue;
        plan.refusal = t.message;
        plan.waitingFile = found;
        break;
    }
    return plan;
}

std::string CommandLineText(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string line = "\"" + program + "\"";
    for (const auto& a : arguments) line += " \"" + a + "\"";
    return line;
}

} // namespace kex
