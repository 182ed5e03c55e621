// Writes the printout templates built into the program as files for the installation: an
// administrator copies one into a program directory's reports/ folder and changes it there.
//   kextemplates DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>

#include "reports/Printouts.h"
#include "reports/ReportTemplate.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: kextemplates DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    std::set<std::string> names;
    for (const auto& printout : kex::reports::AllPrintouts()) names.insert(printout.templateName);
    names.insert("akce.pts"); // the record of actions, printed from "Historie akcí"
    for (const auto& name : names) {
        auto text = kex::reports::BuiltinTemplate(name);
        if (!text) {
            std::cerr << "kextemplates: no built-in template " << name << '\n';
            return 1;
        }
        std::ofstream out(dir / name, std::ios::binary);
        out << *text;
        if (!out.flush()) {
            std::cerr << "kextemplates: cannot write " << (dir / name).string() << '\n';
            return 1;
        }
    }
    return 0;
}
