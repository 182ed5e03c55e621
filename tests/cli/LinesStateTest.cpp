// kexc lines says whether a session is open and what the working tables it shows hold: the lines
// of a post not committed, of the posting they were committed as, or a copy of journal lines.
#include <gtest/gtest.h>

#include "support/KexcProcess.h"
#include "support/TestDatabase.h"

using namespace kex;

namespace {

TEST(LinesState, SaysWhoseLinesTheWorkingTablesHold)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    db::Connection& c = db.sql();
    c.execute("insert into strtopc (stred, structo) values ('10','10')");
    c.execute("insert into cenik (nomenkla, analucet1) values ('PSOZ','132.100')");
    c.execute("insert into pv (cislodokla, datum, dp, stredisko, kodpar) values ('101','2006-04-03','1','10','K1'),"
              " ('102','2006-04-09','2','10','K2')");
    c.execute("insert into pvrad (cislodokla, stredisko, nomenkla, nazevosiva, hmotnostpv, nc) values"
              " ('101','10','PSOZ','Pšenice',10,1.005), ('102','10','PSOZ','Pšenice',-2,50.5)");
    test::ProgramDir dir;
    dir.writeIni(test::ProgramDir::iniFor(db));
    const std::string program = dir.program().string();
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"--dir", program});
        EXPECT_EQ(test::RunKexc(args, dir.root() / "out.txt"), 0) << dir.readFile("out.txt");
        return dir.readFile("out.txt");
    };
    auto firstLine = [](const std::string& text) { return text.substr(0, text.find('\n')); };

    const std::string notCommitted =
        "No open session; the working tables hold the lines of a post of 04/2006 that was not committed.";
    const std::string committed = "No open session; the working tables hold the lines of posting 1.";
    auto linesSay = [&](const std::string& said, const std::string& count) {
        const std::string out = run({"lines"});
        EXPECT_EQ(firstLine(out), said) << out;
        EXPECT_NE(out.find("Journal lines (" + count + "):"), std::string::npos) << out;
    };

    run({"post", "--period", "04/2006", "--tab", "PV=101", "--yes"});
    linesSay(notCommitted, "2");
    // Another selection committed: the lines now are posting 1's, line for line.
    run({"post", "--period", "04/2006", "--tab", "PV", "--commit", "--yes"});
    linesSay(committed, "4");
    // A journal that holds other amounts under that number is not what the working tables hold.
    c.execute("update kexcto set md = md + 1 where cislo = 1 and id2 = 2");
    linesSay(notCommitted, "4");
    c.execute("update kexcto set md = md - 1 where cislo = 1 and id2 = 2");
    linesSay(committed, "4");
    run({"review", "1"});
    linesSay("No open session; the working tables hold a copy of the lines of posting 1 (left by a review, a find "
             "or an export).",
             "4");
    c.execute("delete from kexcdotmp");
    c.execute("delete from kexcfatmp");
    linesSay("No open session; the working tables are empty.", "0");
}

} // namespace
