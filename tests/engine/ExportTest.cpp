/*
 * Drives a posting's export end to end against a real test database. Each test shapes kexinfo,
 * keximpl and the ini files, calls exportIt, and then checks four outcomes: what the engine showed
 * through the fake prompter, whether doucta was stamped, which files appeared, and what the fake
 * converter logged. The fixture puts shell-script converters first on PATH, and each one writes
 * its name, working directory and arguments to converter.log. The table-driven test compares that
 * log and the reported command line with its expectation after {root}, {data}, {D} and {F} are
 * substituted. Several tests hold MariaDB named locks from a second connection to show that
 * exports, cancels and a concurrent export exclude each other.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "core/Errors.h"
#include "db/DbError.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "support/FakePrompter.h"
#include "support/Fixtures.h"
#include "support/TestDatabase.h"
#include "values/Values.h"

using namespace kex;

namespace {

// These are the refusal texts a target shows while an earlier batch still lies in its input
// directory; each waiting case in kTargetCases names which of the two it expects, and the test
// compares them exactly.
const char* const kLast = "Nelze. Nebyla zpracována poslední dávka.";
const char* const kThis = "Nelze. Tato dávka nebyla zpracována.";
// These are the stems of the converters the fixture installs. Each gets a stem.exe script in bin
// and may get a stem.ini in the program directory, which the table-driven test deletes before
// every case so no earlier case's settings carry over.
const char* const kStems[] = {"cnvabra",  "cnvekosoft", "cnvhelios", "cnvuni",  "cnviso", "cnvasr",
                              "cnvdapos", "cnvepos",    "cnvtheos",  "cnvprem", "cnvsbk", "cnvhorry"};

// The file is read in binary so the log compares byte for byte with the expected text; a file that
// cannot be opened yields an empty string.
std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A committed posting and a program directory with converters on PATH that record how they were
// started (program, working directory, one argument a line) and end with the status they are given
// (a negative one: killed by that signal).
class ExportTest : public ::testing::Test {
protected:
    // Skips the whole fixture when no test database is reachable. bin must exist before
    // converter() writes into it, PATH is extended and the rows are inserted before ws.start(),
    // and each test begins with one posting numbered 7.
    void SetUp() override
    {
        if (!db.available()) GTEST_SKIP() << db.reason();
        dir.writeIni(test::ProgramDir::iniFor(db));
        std::filesystem::create_directories(bin());
        for (const char* stem : kStems) converter(stem, 0);
        // PATH is saved so TearDown can restore it; bin is put first so these scripts are found
        // before any real program of the same name.
        oldPath = std::getenv("PATH");
        setenv("PATH", (bin().string() + ":" + oldPath).c_str(), 1);
        std::filesystem::create_directories(dir.root() / "ucto");
        // cestaUCTO ends in a slash, and ROOT/ucto is where the tests later look for the D and F
        // text files.
        kexIni("cestaUCTO=" + (dir.root() / "ucto").string() + "/");
        test::Fixtures fx(db.sql());
        // This is posting 7 of period 04/2006 with file stem D00007, made at 2006-04-30 09:05:03;
        // the prompts checked later show that date as 30.4.2006 9:05:03.
        fx.row("kexinfo")
            .set("datum", "2006-04-30 09:05:03")
            .set("obdobi", "04/2006")
            .set("soubor", "D00007")
            .set("cislo", 7)
            .add();
        // One journal line is added so the posting has something to export.
        fx.row("kexcto").set("doklad", "P10").set("md", 100.0).set("datum", "2006-04-30 09:05:03").add();
        ws.start();
    }
    void TearDown() override
    {
        // PATH is only restored when SetUp got as far as saving it; a skipped fixture leaves it
        // alone.
        if (!oldPath.empty()) setenv("PATH", oldPath.c_str(), 1);
    }

    std::filesystem::path bin() const { return dir.root() / "bin"; }
    std::filesystem::path log() const { return dir.root() / "converter.log"; }
    // Writes a shell script that logs the base name of $0, the working directory and each argument
    // on its own line, then exits with status. A negative status kills the script with signal
    // -status, so -9 becomes "kill -9 $$" and the engine should report signal 9. Rewriting the
    // script is how tests break and mend a converter.
    void converter(const std::string& stem, int status)
    {
        const auto path = bin() / (stem + ".exe");
        std::ofstream(path) << "#!/bin/sh\n{ basename \"$0\"; pwd; for a in \"$@\"; do echo \"$a\"; done; } > '"
                            << log().string() << "'\n"
                            << (status < 0 ? "kill -" + std::to_string(-status) + " $$"
                                           : "exit " + std::to_string(status))
                            << "\n";
        // owner_all replaces the mode, so the script is executable by its owner only.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    void kexIni(const std::string& line) const
    {
        // kex.ini is replaced wholesale by a [cestyKEXC] section with the given lines, so every
        // call must repeat cestaUCTO if the export is to write its text files.
        std::ofstream(dir.program() / "kex.ini") << "[cestyKEXC]\n" << line << "\n";
    }
    void typUcto(const std::string& value)
    {
        // Selects the export target through the keximpl row described as TypUcto; the value goes
        // through TextLiteral, so a quote in it cannot break the statement.
        db.sql().execute("update keximpl set ucet = " + TextLiteral(value) + " where popis = 'TypUcto'");
    }
    void posting(int cislo, const std::string& obdobi)
    {
        // Re-aims the single kexinfo row at number cislo: 7 gives soubor D00007 and 12345 gives
        // D12345. doucta is reset to the zero date so the posting counts as not exported.
        db.sql().execute("update kexinfo set cislo = " + IntLiteral(cislo)
                         + ", soubor = " + TextLiteral("D" + PadLeft(std::to_string(cislo), U'0', 5))
                         + ", obdobi = " + TextLiteral(obdobi) + ", doucta = '0000-00-00'");
        // The old log is removed so a later existence check proves whether a converter ran in this
        // round.
        std::filesystem::remove(log());
    }
    ExportResult exportIt()
    {
        // The row is fetched again by the number now in kexinfo, so each export sees the current
        // database state rather than a row captured earlier.
        auto row = ws.posting().postingByNumber(
            static_cast<int>(db.sql().query("select cislo from kexinfo")[0].asInt("cislo")));
        return ws.posting().exportPosting(*row);
    }
    bool stamped()
    {
        // doucta is compared as YYYYMMDD text with 20021212, so any date up to and including that
        // day counts as unstamped. That covers the zero date written by posting() and the boundary
        // checked in the warning test.
        return DateYYYYMMDD(db.sql().query("select doucta from kexinfo")[0].asDate("doucta")) > "20021212";
    }

    test::TestDatabase db;
    test::ProgramDir dir;
    test::FakePrompter prompter;
    // Declared after prompter and dir so both exist when the workstation is built from them.
    Workstation ws{prompter, dir.program()};
    std::string oldPath;
};

// This is one row of the table-driven export test. It holds the TypUcto value, the converter's ini
// content, the posting number and period, and the files placed before the export. It ends with
// either the expected refusal or the expected converter invocation.
struct TargetCase {
    const char* name;
    const char* typUcto;
    std::vector<std::string> ini; // the converter's ini file: stem, then [TForm1] lines; "kex.ini" for kex.ini lines
    int cislo;
    const char* obdobi;
    std::vector<std::string> waiting; // files below the root
    const char* refusal;              // nullptr: accepted
    std::vector<std::string> argv;    // program, then arguments; {D} {F} {root} {data} replaced
};

// d is ROOT/in, d2 ROOT/in2 for every target.
// clang-format off
const std::vector<TargetCase> kTargetCases = {
    {"Abra", "Abra", {"cnvabra", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {}, nullptr, {"cnvabra.exe", "{data}"}},
    {"Abra waiting", "Abra", {"cnvabra", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {"in/denik.dbf"}, kLast, {}},
    {"Eko-soft", "Eko-soft", {"cnvekosoft", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {}, nullptr,
     {"cnvekosoft.exe", "0007", "{F}", "{D}"}},
    {"Eko-soft waiting", "Eko-soft", {"cnvekosoft", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {"in/Denike.dbf"}, kLast, {}},
    {"Helios 12345", "Helios", {"cnvhelios", "DirectoryEdit1_Text={root}/in"}, 12345, "04/2006", {}, nullptr,
     {"cnvhelios.exe", "12345", "{F}", "{D}"}},
    {"Helios waiting", "Helios", {"cnvhelios", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {"in/DENIK.TXT"}, kLast, {}},
    {"UNI", "UNI", {"kex.ini", "cestaUNI={root}/in"}, 7, "04/2006", {}, nullptr, {"cnvuni.exe", "/AU", "7"}},
    {"UNI waiting", "UNI", {"kex.ini", "cestaUNI={root}/in"}, 7, "04/2006", {"in/ex_dok0.dbf"}, kLast, {}},
    {"ISO", "ISO", {"cnviso", "DirectoryEdit1_Text={root}/in", "Edit1_Text=AB"}, 7, "04/2006", {}, nullptr,
     {"cnviso.exe", "AB", "{F}", "{D}"}},
    {"ISO waiting", "ISO", {"cnviso", "DirectoryEdit1_Text={root}/in", "Edit1_Text=AB"}, 7, "04/2006", {"in/DOKL_ab.DBF"}, kLast, {}},
    {"ASR", "ASR", {"cnvasr", "DirectoryEdit1_Text={root}/in", "Edit1_Text=AB"}, 7, "04/2006", {}, nullptr,
     {"cnvasr.exe", "AB", "{F}", "{D}"}},
    {"ASR waiting", "ASR", {"cnvasr", "DirectoryEdit1_Text={root}/in", "Edit1_Text=AB"}, 7, "04/2006", {"in/f_pokl.dbf"}, kLast, {}},
    {"Dapos", "Dapos", {"cnvdapos", "DirectoryEdit1_Text={root}/in", "DirectoryEdit2_Text={root}/in2", "Edit1_Text=DP"}, 7,
     "04/2006", {}, nullptr, {"cnvdapos.exe", "DP", "{F}", "{D}"}},
    {"Dapos waiting in d2", "Dapos", {"cnvdapos", "DirectoryEdit1_Text={root}/in", "DirectoryEdit2_Text={root}/in2"}, 7,
     "04/2006", {"in2/ext_1.zip"}, kLast, {}},
    {"Epos", "Epos", {"cnvepos", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {}, nullptr, {"cnvepos.exe", "EPOS", "{F}", "{D}"}},
    {"Epos waiting", "Epos", {"cnvepos", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {"in/bu01d04d.dbf"}, kLast, {}},
    {"Theos", "Theos", {"cnvtheos", "DirectoryEdit1_Text={root}/in", "Edit2_Text=T"}, 7, "04/2006", {}, nullptr,
     {"cnvtheos.exe", "T0007", "{F}", "{D}"}},
    {"Theos waiting", "Theos", {"cnvtheos", "DirectoryEdit1_Text={root}/in", "Edit2_Text=T"}, 7, "04/2006", {"in/vft0007.dbf"}, kThis, {}},
    {"Premier", "Premier", {"cnvprem", "DirectoryEdit1_Text={root}/in", "Edit1_Text=PR"}, 7, "04/2006", {}, nullptr,
     {"cnvprem.exe", "PR", "{F}", "{D}"}},
    {"Premier archive without index", "Premier", {"cnvprem", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006",
     {"in/pr_arch.inf"}, kLast, {}},
    {"Premier archive with index", "Premier", {"cnvprem", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006",
     {"in/PR_ARCH.INF", "in/vazby.cdx"}, nullptr, {"cnvprem.exe", "", "{F}", "{D}"}},
    {"Premier test switched off", "Premier", {"cnvprem", "DirectoryEdit1_Text={root}/in", "suiCheckBox1_Checked=True"}, 7,
     "04/2006", {"in/PR_ARCH.INF"}, nullptr, {"cnvprem.exe", "", "{F}", "{D}"}},
    {"SBK", "SBK", {"cnvsbk", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {}, nullptr, {"cnvsbk.exe", "0007", "{F}", "{D}"}},
    {"SBK waiting", "SBK", {"cnvsbk", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {"in/ZQOR0007.SBX"}, kThis, {}},
    {"Horry", "Horry", {"cnvhorry", "DirectoryEdit1_Text={root}/in", "Edit1_Text=dbf"}, 7, "03/2005", {"in/2005/SPOJ/04/FAK1.dbf"},
     nullptr, {"cnvhorry.exe", "03/2005", "{F}", "{D}"}},
    {"Horry waiting", "Horry", {"cnvhorry", "DirectoryEdit1_Text={root}/in", "Edit1_Text=dbf"}, 7, "03/2005",
     {"in/2005/spoj/03/FAK0312.DBF"}, kThis, {}},
    {"Horry, old one-digit month", "Horry", {"cnvhorry", "DirectoryEdit1_Text={root}/in", "Edit1_Text=dbf"}, 7, "3/2005",
     {"in/2005/SPOJ/03/S_Zas7.dbf"}, kThis, {}},
    {"K2: files only", "K2", {}, 7, "04/2006", {}, nullptr, {}},
    {"abra: no target of that name", "abra", {"cnvabra", "DirectoryEdit1_Text={root}/in"}, 7, "04/2006", {"in/DENIK.DBF"},
     nullptr, {}},
};
// clang-format on

std::string replaced(std::string text, const std::map<std::string, std::string>& values)
{
    // Each key's occurrences are replaced until none remain, key after key in the map's sorted
    // order. For example, DirectoryEdit1_Text={root}/in with root /r becomes
    // DirectoryEdit1_Text=/r/in.
    for (const auto& [key, value] : values)
        for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

TEST_F(ExportTest, EveryTargetRunsItsConverterOrRefusesWhileItsLastBatchWaits)
{
    for (const TargetCase& tc : kTargetCases) {
        SCOPED_TRACE(tc.name);
        // The cases share one fixture, so each starts from empty input directories, no converter
        // ini files and a fresh kex.ini; a waiting file or setting left by an earlier case would
        // change the outcome.
        std::filesystem::remove_all(dir.root() / "in");
        std::filesystem::remove_all(dir.root() / "in2");
        for (const char* stem : kStems) std::filesystem::remove(dir.program() / (std::string(stem) + ".ini"));
        kexIni("cestaUCTO=" + (dir.root() / "ucto").string() + "/");
        // The number is prefixed with five zeros and its last five characters name the D and F
        // files. 7 gives 000007 and then 00007, and 12345 gives 0000012345 and then 12345,
        // matching the stem posting() writes.
        const std::string soubor = "00000" + std::to_string(tc.cislo);
        const std::map<std::string, std::string> values = {
            {"{root}", dir.root().string()},
            {"{data}", (dir.program() / "data").string()},
            {"{D}", (dir.root() / "ucto" / ("D" + RightText(soubor, 5) + ".txt")).string()},
            {"{F}", (dir.root() / "ucto" / ("F" + RightText(soubor, 5) + ".txt")).string()}};
        // ini[0] chooses the file. "kex.ini" appends the lines after cestaUCTO, and any other stem
        // writes stem.ini with a [TForm1] section; placeholders in the lines are replaced before
        // writing.
        if (!tc.ini.empty()) {
            std::string text;
            for (std::size_t i = 1; i < tc.ini.size(); ++i) text += replaced(tc.ini[i], values) + "\n";
            if (tc.ini[0] == "kex.ini")
                kexIni("cestaUCTO=" + (dir.root() / "ucto").string() + "/\n" + text);
            else
                std::ofstream(dir.program() / (tc.ini[0] + ".ini")) << "[TForm1]\n" << text;
        }
        // Each waiting path is created below the root with its parent directories and stands for a
        // batch the target has not taken in; only its existence matters.
        for (const auto& f : tc.waiting) {
            std::filesystem::create_directories((dir.root() / f).parent_path());
            std::ofstream(dir.root() / f) << "batch";
        }
        typUcto(tc.typUcto);
        posting(tc.cislo, tc.obdobi);
        // Cleared so that shown.back() refers to this case's last message.
        prompter.shown.clear();

        // A refusal must be shown, carry exactly the expected text, start no converter (no log)
        // and leave doucta unstamped.
        if (tc.refusal) {
            try {
                exportIt();
                ADD_FAILURE() << "not refused";
            } catch (const Refused& e) {
                EXPECT_TRUE(e.shown());
                EXPECT_EQ(e.what(), std::string(tc.refusal));
            }
            EXPECT_EQ(prompter.shown.back(), tc.refusal);
            EXPECT_FALSE(std::filesystem::exists(log()));
            EXPECT_FALSE(stamped());
            continue;
        }
        // An accepted export reports the target, stamps doucta and writes both text files, whether
        // or not a converter follows.
        ExportResult r = exportIt();
        EXPECT_EQ(r.target, tc.typUcto);
        EXPECT_TRUE(stamped());
        EXPECT_TRUE(std::filesystem::exists(values.at("{D}")));
        EXPECT_TRUE(std::filesystem::exists(values.at("{F}")));
        // An empty argv means the target starts no converter: nothing is logged and the command
        // line is empty.
        if (tc.argv.empty()) {
            EXPECT_FALSE(std::filesystem::exists(log()));
            EXPECT_EQ(r.commandLine, "");
            continue;
        }
        // The log starts with the program's base name and then the working directory, which must
        // be the program directory. The command line quotes the program and every argument, so an
        // empty argument appears as "".
        std::string expected = tc.argv[0] + "\n" + dir.program().string() + "\n";
        std::string line = "\"" + tc.argv[0] + "\"";
        for (std::size_t i = 1; i < tc.argv.size(); ++i) {
            expected += replaced(tc.argv[i], values) + "\n";
            line += " \"" + replaced(tc.argv[i], values) + "\"";
        }
        EXPECT_EQ(readText(log()), expected);
        EXPECT_EQ(r.commandLine, line);
    }
}

TEST_F(ExportTest, QuestionsComeAfterTheFilesAndTheWarningOnlyForAnExportedPosting)
{
    typUcto("K2");
    posting(7, "04/2006");
    // "Zpět" at the first question: the files are written, nothing is stamped.
    prompter.answers = {false};
    EXPECT_THROW(exportIt(), Refused);
    // The question comes only after the files exist: declining it still leaves the D file and
    // saldo.dbf written.
    EXPECT_EQ(prompter.shown, std::vector<std::string>{"Exportovat soubory číslo 7 ze 30.4.2006 9:05:03 ?"});
    EXPECT_TRUE(std::filesystem::exists(dir.root() / "ucto" / "D00007.txt"));
    EXPECT_TRUE(std::filesystem::exists(dir.program() / "data" / "saldo.dbf"));
    EXPECT_FALSE(stamped());

    // Exported exactly on 2002-12-12 still counts as not exported.
    db.sql().execute("update kexinfo set doucta = '2002-12-12 23:59:59'");
    prompter.shown.clear();
    exportIt();
    // With doucta exactly on the boundary, no repeat warning is raised and the export proceeds.
    EXPECT_TRUE(prompter.repeats.empty());

    // A doucta after the boundary marks the posting as exported. The first answer (true) passes
    // the question, the second (false) declines the repeat warning, and the old stamp must survive
    // the refusal.
    db.sql().execute("update kexinfo set doucta = '2006-05-02 08:07:06'");
    prompter.shown.clear();
    prompter.answers = {true, false};
    EXPECT_THROW(exportIt(), Refused);
    EXPECT_EQ(prompter.repeats, std::vector<std::string>{
                                    "Soubory číslo 7 ze 30.4.2006 9:05:03\nbyly již exportovány 2.5.2006 8:07:06 !"});
    EXPECT_EQ(DisplayDateTime(db.sql().query("select doucta from kexinfo")[0].asDate("doucta")), "2.5.2006 8:07:06");
    // A further export goes through and restamps doucta with a later time, which the stored value
    // matches to the formatted stamp.
    ExportResult again = exportIt();
    EXPECT_GT(again.stamp, MakeDate(2006, 5, 2, 8, 7, 6));
    EXPECT_EQ(FormatStamp(db.sql().query("select doucta from kexinfo")[0].asDate("doucta")), FormatStamp(again.stamp));
}

TEST_F(ExportTest, CancelledPostingOrAnotherExportRunningIsRefused)
{
    typUcto("K2");
    posting(7, "04/2006");
    db::Connection other;
    ASSERT_TRUE(other.connect(db.params()));
    // Holding the export lock from another connection with a zero timeout makes this workstation's
    // export refused at once instead of waiting.
    other.query("select GET_LOCK(CONCAT(DATABASE(),'.kex_export'), 0)");
    EXPECT_THROW(exportIt(), Refused);
    other.execute("do RELEASE_LOCK(CONCAT(DATABASE(),'.kex_export'))");
    // Setting zruseno cancels the posting; the refusal names the cancel time, and neither the D
    // file nor a stamp may appear.
    db.sql().execute("update kexinfo set zruseno = '2006-05-02 08:07:06'");
    try {
        exportIt();
        ADD_FAILURE() << "not refused";
    } catch (const Refused& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Zaúčtování 7 je zrušeno (2.5.2006 8:07:06); zrušené zaúčtování nelze exportovat.");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "ucto" / "D00007.txt"));
    EXPECT_FALSE(stamped());
}

TEST_F(ExportTest, MissingTypUctoIsToldAndTheValueLoadedBeforeCounts)
{
    typUcto("K2");
    posting(7, "04/2006");
    // A first export with TypUcto present loads K2 into the workstation.
    exportIt();
    // With the row gone, the next export shows a warning but still uses the value loaded before,
    // and it stamps.
    db.sql().execute("delete from keximpl where popis = 'TypUcto'");
    posting(7, "04/2006");
    prompter.shown.clear();
    ExportResult r = exportIt();
    EXPECT_EQ(prompter.shown.front(), "Neni TypUcto");
    EXPECT_EQ(r.target, "K2");
    EXPECT_TRUE(stamped());
}

TEST_F(ExportTest, NavisionIsRefusedWhileAnInterfaceTableHoldsRows)
{
    typUcto("Navision");
    const std::pair<const char*, const char*> tables[] = {
        {"zdoprava", " (DOPRAVA)"}, {"zvnitro", " (VNITRO)"}, {"zprodej", " (PRODEJ)"}, {"znakup", " (NAKUP)"}};
    // Filled from the last table on, so that each time the first non-empty one in order decides.
    for (auto [table, suffix] : tables) {
        SCOPED_TRACE(table);
        // Rows are never deleted, so each round adds one more filled table and the expected suffix
        // is that of the table filled in this round.
        db.sql().execute(std::string("insert into ") + table + " () values ()");
        posting(7, "04/2006");
        EXPECT_THROW(exportIt(), Refused);
        EXPECT_EQ(prompter.shown.back(), std::string(kLast) + suffix);
        EXPECT_FALSE(stamped());
    }
}

// What fails after the files are written is told, leaves the posting unstamped, and a second try
// after the cause is mended goes through.
TEST_F(ExportTest, FailuresAreReportedNothingStampedAndARetryWorks)
{
    // breakIt provokes the failure and mend undoes it.
    struct Failure {
        const char* name;
        std::function<void()> breakIt, mend;
        const char* message; // a part of it
    };
    // A plain file at ROOT/plain makes any cestaUCTO below it fail with "Not a directory".
    std::ofstream(dir.root() / "plain") << "a file, not a directory";
    const std::vector<Failure> failures = {
        {"cestaUCTO below a plain file", [&] { kexIni("cestaUCTO=" + (dir.root() / "plain").string() + "/"); },
         [&] { kexIni("cestaUCTO=" + (dir.root() / "ucto").string() + "/"); }, "nelze zapsat: Not a directory"},
        {"converter missing", [&] { std::filesystem::remove(bin() / "cnvhelios.exe"); },
         [&] { converter("cnvhelios", 0); }, "Převodní program cnvhelios.exe nelze spustit: No such file or directory"},
        {"converter failing", [&] { converter("cnvhelios", 1); }, [&] { converter("cnvhelios", 0); },
         "Převodní program cnvhelios.exe skončil s kódem 1"},
        {"converter killed", [&] { converter("cnvhelios", -9); }, [&] { converter("cnvhelios", 0); },
         "Převodní program cnvhelios.exe byl ukončen signálem 9"},
    };
    typUcto("Helios");
    // posting() resets doucta each round, so every failure is judged on a fresh, unstamped
    // posting.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        posting(7, "04/2006");
        f.breakIt();
        try {
            exportIt();
            ADD_FAILURE() << "no failure";
        } catch (const Refused&) {
            ADD_FAILURE() << "refused instead of failed";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(f.message), std::string::npos) << e.what();
        }
        EXPECT_FALSE(stamped());
        // After mending, the very next export must stamp, so the failed attempt left nothing that
        // blocks a retry.
        f.mend();
        exportIt();
        EXPECT_TRUE(stamped());
    }
}

// The hand-over fails after it has filled the interface tables: they are emptied again, the
// posting stays unexported, and once the cause is mended the export goes through.
TEST_F(ExportTest, NavisionFailingAfterFillingLeavesNothingAndARetryWorks)
{
    typUcto("Navision");
    posting(7, "04/2006");
    db.sql().execute("update kexcto set cislo = 7"); // the posting's lines carry its number
    // Sums the rows of the four interface tables and zhistorie; zero after the failure shows the
    // engine removed what it had filled.
    auto interfaceRows = [&] {
        long long n = 0;
        for (const char* table : {"znakup", "zprodej", "zvnitro", "zdoprava", "zhistorie"})
            n += db.sql().query(std::string("select count(*) n from ") + table)[0].asInt("n");
        return n;
    };
    // Moving adresarbor away makes the hand-over fail with a database error after it has filled
    // the tables; renaming it back mends the cause.
    db.sql().execute("rename table adresarbor to adresarbor_away");
    EXPECT_THROW(exportIt(), db::DbError);
    EXPECT_EQ(interfaceRows(), 0);
    EXPECT_FALSE(stamped());

    db.sql().execute("rename table adresarbor_away to adresarbor");
    posting(7, "04/2006");
    ExportResult r = exportIt();
    EXPECT_TRUE(stamped());
    EXPECT_GT(interfaceRows(), 1); // the posting's row and its zhistorie record
    // The returned stamp and the stored doucta must fall on the same day.
    EXPECT_EQ(DateYYYYMMDD(r.stamp), DateYYYYMMDD(db.sql().query("select doucta from kexinfo")[0].asDate("doucta")));
}

// The converter is looked for beside the program first, then on PATH; only an executable file
// beside the program counts.
TEST_F(ExportTest, ConverterBesideTheProgramComesBeforeTheOneOnPath)
{
    const auto besideProgram = dir.program() / "cnvhelios.exe";
    // This script logs only $0, the path the engine actually started, so the log tells which copy
    // ran.
    auto script = [&](const std::filesystem::path& path) {
        std::ofstream(path) << "#!/bin/sh\necho \"$0\" > '" << log().string() << "'\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::filesystem::path ran;
    };
    const Case cases[] = {
        {"only on PATH", [] {}, bin() / "cnvhelios.exe"},
        {"beside the program and on PATH", [&] { script(besideProgram); }, besideProgram},
        {"beside the program but not executable",
         [&] {
             script(besideProgram);
             using std::filesystem::perms;
             // With read and write but no execute permission, the copy beside the program is
             // passed over for the one on PATH.
             std::filesystem::permissions(besideProgram, perms::owner_read | perms::owner_write);
         },
         bin() / "cnvhelios.exe"},
        {"a directory of that name beside the program", [&] { std::filesystem::create_directories(besideProgram); },
         bin() / "cnvhelios.exe"},
    };
    typUcto("Helios");
    // The PATH copy is replaced by the $0-logging script so the log of every case can name the
    // copy that ran.
    script(bin() / "cnvhelios.exe");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all clears whatever the previous case left beside the program, whether a file or
        // a directory.
        std::filesystem::remove_all(besideProgram);
        c.arrange();
        posting(7, "04/2006");
        ExportResult r = exportIt();
        EXPECT_EQ(readText(log()), c.ran.string() + "\n");
        // The command line names the converter by its bare name whichever copy ran; 15 is the
        // length of the quoted name, 13 characters plus two quotes.
        EXPECT_EQ(r.commandLine.substr(0, 15), "\"cnvhelios.exe\"");
        EXPECT_TRUE(stamped());
    }
}

// Navision and Abra read the dBASE tables or the database, not the text files: a text file that
// cannot be written is a warning there and the hand-over goes on. The targets that read them
// refuse (FailuresAreReportedNothingStampedAndARetryWorks).
TEST_F(ExportTest, TextFilesThatCannotBeWrittenAreAWarningForTargetsThatDoNotReadThem)
{
    std::ofstream(dir.root() / "plain") << "a file, not a directory";
    db.sql().execute("update kexcto set cislo = 7");
    for (const char* target : {"Abra", "Navision"}) {
        SCOPED_TRACE(target);
        // The interface tables are emptied before each target, because rows left by the previous
        // round would otherwise refuse the next.
        for (const char* table : {"znakup", "zprodej", "zvnitro", "zdoprava", "zhistorie"})
            db.sql().execute(std::string("delete from ") + table);
        typUcto(target);
        posting(7, "04/2006");
        // cestaUCTO below a plain file makes writing the text files fail for every target in this
        // loop.
        kexIni("cestaUCTO=" + (dir.root() / "plain").string() + "/");
        prompter.shown.clear();
        ExportResult r = exportIt();
        EXPECT_TRUE(stamped());
        ASSERT_FALSE(prompter.shown.empty());
        // The first message names the target and carries the system error. r.files lists only the
        // two tables written in the program's data directory.
        EXPECT_NE(prompter.shown[0].find("nebyly zapsány; " + std::string(target) + " je nečte"), std::string::npos)
            << prompter.shown[0];
        EXPECT_NE(prompter.shown[0].find("Not a directory"), std::string::npos) << prompter.shown[0];
        EXPECT_EQ(r.files, (std::vector<std::string>{(dir.program() / "data" / "denik.dbf").string(),
                                                     (dir.program() / "data" / "saldo.dbf").string()}));
    }
}

// The file stem comes from the database; one that would write elsewhere, or put the D and F
// files on one name, is refused by name and nothing is written.
TEST_F(ExportTest, AFileStemThatIsNoPlainDNameIsRefusedByName)
{
    typUcto("K2");
    // A subdirectory is made so that a stem leading into it would leave a file there, which the
    // empty check after each round rules out.
    std::filesystem::create_directories(dir.root() / "ucto" / "sub");
    // The stems are these: two that lead out of ucto, one without the D, one with an F, an empty
    // one, one with a newline and one with dots.
    for (const char* soubor : {"../../zz", "D/../zz", "00007", "F00007", "", "D0\n7", "D..7"}) {
        SCOPED_TRACE(soubor);
        posting(7, "04/2006");
        db.sql().execute("update kexinfo set soubor = " + TextLiteral(soubor));
        try {
            exportIt();
            ADD_FAILURE() << "not refused";
        } catch (const Refused& e) {
            // The refusal quotes the stem between „ and “, so even the empty stem is found in the
            // message.
            EXPECT_NE(std::string(e.what()).find("kexinfo.soubor „" + std::string(soubor) + "“"), std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(stamped());
        EXPECT_FALSE(std::filesystem::exists(dir.program() / "data" / "denik.dbf"));
        EXPECT_TRUE(std::filesystem::is_empty(dir.root() / "ucto" / "sub"));
    }
    // After all rounds nothing was written to the root, and ucto holds only the subdirectory.
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "zz.txt"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.root() / "ucto"), {}), 1);
}

// An export and a cancel of one posting exclude each other through the posting's lock; a program
// that cancels without the lock while the converter runs makes the stamp refuse.
TEST_F(ExportTest, CancelAndExportOfOnePostingExcludeEachOther)
{
    typUcto("Helios");
    posting(7, "04/2006");
    db::Connection other;
    ASSERT_TRUE(other.connect(db.params()));
    // Another workstation cancels posting 7 just now.
    other.query("select GET_LOCK(CONCAT(DATABASE(),'.kex_posting_7'), 0)");
    try {
        exportIt();
        ADD_FAILURE() << "not refused";
    } catch (const Refused& e) {
        EXPECT_EQ(std::string(e.what()), "Zaúčtování 7 právě ruší jiná pracovní stanice; export nelze provést.");
    }
    EXPECT_FALSE(std::filesystem::exists(log()));
    // Another workstation exports posting 7 just now: the cancel in a review is refused.
    ws.posting().review(*ws.posting().postingByNumber(7));
    prompter.passwords = {std::string("KlidneSmazeme")};
    try {
        ws.posting().cancelReviewed();
        ADD_FAILURE() << "not refused";
    } catch (const Refused& e) {
        EXPECT_NE(std::string(e.what()).find("se právě exportuje"), std::string::npos) << e.what();
    }
    // The session must return to idle before the lock is released, and the posting stays
    // uncancelled.
    ws.posting().returnToIdle();
    other.execute("do RELEASE_LOCK(CONCAT(DATABASE(),'.kex_posting_7'))");
    EXPECT_FALSE(ws.posting().postingByNumber(7)->cancelled());

    // A cancel that takes no lock (an older program) while the converter runs: nothing stamped.
    const test::ServerAddress server = db.server();
    // This converter cancels posting 7 through the database client while the export waits for it.
    // --no-defaults keeps option files out of the connection, which uses the test server's host,
    // port and user.
    std::ofstream(bin() / "cnvhelios.exe")
        << "#!/bin/sh\nmariadb --no-defaults --protocol=TCP -h " << server.host << " -P " << server.port
        << " -u" << server.user << " " << db.name() << " -e \"update kexinfo set zruseno = NOW()\"\n";
    try {
        exportIt();
        ADD_FAILURE() << "not refused";
    } catch (const Refused& e) {
        // The engine rechecks the cancel after the converter ends and refuses to stamp.
        EXPECT_EQ(std::string(e.what()), "Zaúčtování 7 bylo během exportu zrušeno; není označeno jako exportované.");
    }
    EXPECT_FALSE(stamped());
}

// Whether a posting is cancelled is one decision: a zruseno on 2002-02-02 itself is cancelled for
// the export as for the list.
TEST_F(ExportTest, CancellationOnTheBoundaryDayIsRefusedLikeAnyOther)
{
    typUcto("K2");
    struct Case {
        const char* zruseno;
        bool cancelled;
    };
    // The day before the boundary day, even at 23:59:59, is not cancelled, while midnight of
    // 2002-02-02 is; the zero date and 1900 are not.
    for (const Case c : {Case{"0000-00-00 00:00:00", false}, Case{"1900-01-01 00:00:00", false},
                         Case{"2002-02-01 23:59:59", false}, Case{"2002-02-02 00:00:00", true},
                         Case{"2006-05-02 08:07:06", true}}) {
        SCOPED_TRACE(c.zruseno);
        posting(7, "04/2006");
        db.sql().execute(std::string("update kexinfo set zruseno = '") + c.zruseno + "'");
        const PostingRow row = *ws.posting().postingByNumber(7);
        EXPECT_EQ(row.cancelled(), c.cancelled);
        // cancelled and cancellable are opposite in every case, and the export follows cancelled.
        EXPECT_EQ(row.cancellable(), !c.cancelled);
        if (c.cancelled) {
            EXPECT_THROW(exportIt(), Refused);
            EXPECT_FALSE(stamped());
        } else {
            exportIt();
            EXPECT_TRUE(stamped());
        }
    }
}

} // namespace
