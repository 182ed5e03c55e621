// kexc print as a real process without a display: the PDF it writes, read back.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>

#include "support/PdfText.h"
#include "support/PostingFixtures.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

// Runs kexc with no display at all; returns its exit code and fills `output` with what it printed.
int runKexc(const std::string& args, std::string& output)
{
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR " + std::string(KEXC_PATH) + " "
        + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 4096> buf{};
    for (std::size_t n; (n = std::fread(buf.data(), 1, buf.size(), pipe)) > 0;) output.append(buf.data(), n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrintCommand, WritesThePdfOfAPostingOrAPeriodWithoutADisplay)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    test::ProgramDir dir;
    dir.writeIni(test::ProgramDir::iniFor(db));
    test::AddCommittedPostings(db.sql());
    struct Case {
        std::string args;
        std::string said;
        std::vector<std::string> printed; // fragments of one line of the PDF
    } cases[] = {
        {"print d2s --posting 1 --by-centre",
         "d2s.pts (posting 1): 7 rows, 1 page written to",
         {"Celkem středisko 20", "1 000,50"}},
        {"print du1.pts --period 4/2006",
         "du1.pts (period 04/2006): 5 rows, 1 page written to",
         {"131100", "1 510,75"}},
        {"print f --posting 1", "f.pts (posting 1): 2 rows", {"Zemědělské družstvo Říčany", "2 420,00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto pdf = dir.root() / "out.pdf";
        std::string output;
        EXPECT_EQ(runKexc("--dir " + dir.program().string() + " " + c.args + " --out " + pdf.string(), output), 0)
            << output;
        EXPECT_NE(output.find(c.said), std::string::npos) << output;
        EXPECT_EQ(output.find("QStandardPaths"), std::string::npos) << output;
        EXPECT_GE(test::FindLine(test::PdfLines(pdf), 0, c.printed), 0);
        std::filesystem::remove(pdf);
    }
    // What cannot be printed is one sentence on standard error, without Qt's notes beside it.
    std::filesystem::create_directories(dir.program() / "reports");
    std::ofstream(dir.program() / "reports" / "d.pts") << "title: X\ncolumn: text | Text | 30 | amount\n";
    struct Failure {
        std::string args;
        int exit;
        std::string said;
    } failures[] = {
        {"print d2 --posting 1 --out " + (dir.root() / "missing" / "out.pdf").string(), 3,
         "kexc: The PDF file " + (dir.root() / "missing" / "out.pdf").string()
             + " cannot be written: No such file or directory.\n"},
        {"print d --posting 1 --out " + (dir.root() / "out.pdf").string(), 1,
         "Šablona sestavy „d.pts“ je chybná (pole „text“ není číslo, nelze je tisknout jako částku). Sestava se netiskne.\n"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.args);
        std::string said;
        EXPECT_EQ(runKexc("--dir " + dir.program().string() + " " + f.args, said), f.exit);
        EXPECT_EQ(said, f.said);
    }
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "out.pdf"));

    // The command leaves the working tables to nobody: a posting session can open at once.
    std::string output;
    EXPECT_EQ(runKexc("--dir " + dir.program().string() + " post --period 04/2006 --tab PV --yes", output), 0)
        << output;
}

} // namespace
