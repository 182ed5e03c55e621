// Report templates, the printed lines and the PDF renderer, without a database.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "reports/PdfFile.h"
#include "reports/Printouts.h"
#include "reports/Report.h"
#include "reports/ReportTemplate.h"
#include "support/PdfText.h"
#include "support/TestDatabase.h"

using namespace kex;
using namespace kex::reports;

namespace {

// A result as the server would give it: every value a text.
db::Result table(std::vector<std::string> names, const std::vector<std::vector<std::string>>& rows)
{
    // Only columns named md or dal are marked Float; every other column is Text, even one a
    // template prints as an amount.
    std::vector<db::Column> columns;
    for (auto& n : names) {
        const bool amount = n == "md" || n == "dal";
        columns.push_back({n, amount ? db::ColumnKind::Float : db::ColumnKind::Text, 0});
    }
    std::vector<std::vector<std::optional<std::string>>> values;
    // Each string becomes an engaged optional, so the helper cannot build a null value.
    for (const auto& r : rows) values.emplace_back(r.begin(), r.end());
    return db::Result(std::move(columns), std::move(values));
}

// Lines read "column: field | heading | width" with an optional format. The template subtotals on
// stredisko and totals md and dal. The accepted-template check, the lines test and the PDF test
// all use it.
const char* kCentreTemplate = "title: Přehled středisek\n"
                              "column: stredisko | Středisko | 30\n"
                              "column: ucet | Účet | 30\n"
                              "column: md | MD | 40 | amount\n"
                              "column: dal | DAL | 40 | amount\n"
                              "subtotal: stredisko | Celkem středisko\n"
                              "total: md dal\n";

// Returns the TemplateError message, or "(accepted)" when parsing succeeds, so good and bad
// templates can be compared as strings.
std::string errorOf(std::string_view text)
{
    try {
        ParseTemplate("t.pts", text);
    } catch (const TemplateError& e) {
        return e.what();
    }
    return "(accepted)";
}

} // namespace

TEST(ReportTest, AmountsPrintWithBlanksBetweenThousandsAndTwoDecimals)
{
    struct Case {
        double amount;
        const char* text;
    } cases[] = {{0, "0,00"},           {-0.004, "0,00"},          {0.1 + 0.2, "0,30"},
                 {100, "100,00"},       {1234.5, "1 234,50"},      {-1234567.891, "-1 234 567,89"},
                 {1e6, "1 000 000,00"}, {999999.99, "999 999,99"}, {-0.5, "-0,50"}};
    for (const auto& c : cases) EXPECT_EQ(FormatAmount(c.amount), c.text) << c.amount;
}

TEST(ReportTest, MalformedTemplatesAreNamedWithTheirFault)
{
    struct Case {
        const char* text;
        const char* fault;
    } cases[] = {
        {"", "chybí nadpis"},
        {"title: X\n", "nemá žádný sloupec"},
        {"title X\ncolumn: a | A | 10\n", "řádek 1: řádek nemá tvar"},
        {"title: X\ncolumn: a | A\n", "řádek 2: sloupec se zapisuje"},
        {"title: X\ncolumn: a | A | -3\n", "řádek 2: šířka „-3“"},
        {"title: X\ncolumn: a | A | 10mm\n", "řádek 2: šířka „10mm“"},
        {"title: X\n# comment\ncolumn: a | A | 10 | money\n", "řádek 3: neznámý formát „money“"},
        {"title: X\ncolour: red\n", "řádek 2: neznámé nastavení „colour“"},
        {"title: X\npage: sideways\ncolumn: a | A | 10\n", "řádek 2: stránka je portrait nebo landscape"},
        {"title: X\ncolumn: a | A | 10\ntotal: a\n", "součet „a“ není sloupec s formátem amount"},
        {"title: X\ncolumn: a | A | 10\nsubtotal: a\n", "řádek 3: mezisoučet"},
    };
    for (const auto& c : cases) {
        const std::string error = errorOf(c.text);
        EXPECT_NE(error.find("„t.pts“"), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << "\n gave: " << error;
    }
    EXPECT_EQ(errorOf(kCentreTemplate), "(accepted)");
}

TEST(ReportTest, AFileInTheReportsFolderReplacesTheBuiltInTemplate)
{
    test::ProgramDir dir;
    const auto folder = dir.program() / "reports";
    std::filesystem::create_directories(folder);
    // d.pts falls back to the built-in template until a file of that name is written into the
    // folder; d2.pts stays built-in afterwards.
    EXPECT_EQ(LoadTemplate("d.pts", folder).title, "Opis zaúčtování");
    std::ofstream(folder / "d.pts") << "title: Náš opis\ncolumn: ucet | Účet | 20\n";
    EXPECT_EQ(LoadTemplate("d.pts", folder).title, "Náš opis");
    EXPECT_EQ(LoadTemplate("d2.pts", folder).title, "Opis zaúčtování 2");

    // One that cannot be read, and a name nobody knows, are named as such. A FIFO is refused
    // without waiting for a writer that never comes.
    std::filesystem::create_directories(folder / "du.pts");
    ASSERT_EQ(mkfifo((folder / "f.pts").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder / "f.pts", folder / "f2.pts");
    struct Case {
        const char* name;
        const char* fault;
    } cases[] = {{"du.pts", "Šablonu sestavy „du.pts“ nelze přečíst"},
                 {"f.pts", "Šablonu sestavy „f.pts“ nelze přečíst ze souboru"},
                 {"f2.pts", "f2.pts (not a regular file)."},
                 {"x.pts", "Šablona sestavy „x.pts“ neexistuje"}};
    for (const auto& c : cases) {
        try {
            LoadTemplate(c.name, folder);
            // Reached only when no TemplateError was thrown, which fails the case.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
}

TEST(ReportTest, EveryPrintoutHasABuiltInTemplate)
{
    for (const auto& info : AllPrintouts()) {
        SCOPED_TRACE(info.templateName);
        // The folder does not exist, so only the built-in templates can be loaded.
        EXPECT_NO_THROW(LoadTemplate(info.templateName, "/nonexistent"));
    }
}

// A subtotal closes each run of equal stredisko, not each centre, so centre 10 is subtotalled
// twice. Total md is 100.5 + 0 + 7 + 1000 = 1107.5, and total dal is 0 + 100.5 + 0 + 2 = 102.5.
TEST(ReportTest, SubtotalsFollowEachRunOfTheGroupAndTheTotalEveryRow)
{
    Report report{ParseTemplate("t.pts", kCentreTemplate), "",
                  table({"stredisko", "ucet", "md", "dal"}, {{"10", "131", "100.5", "0"},
                                                             {"10", "321", "0", "100.5"},
                                                             {"20", "131", "7", "0"},
                                                             {"10", "504", "1000", "2"}})};
    std::vector<std::vector<std::string>> printed;
    for (const PrintLine& l : ReportLines(report)) {
        std::vector<std::string> cells = l.cells;
        // The label goes in front of the cells, so a subtotal line shows its label and leaves the
        // key columns blank.
        cells.insert(cells.begin(), l.label);
        printed.push_back(cells);
    }
    const std::vector<std::vector<std::string>> expected = {
        {"", "10", "131", "100,50", "0,00"},
        {"", "10", "321", "0,00", "100,50"},
        {"Celkem středisko 10", "", "", "100,50", "100,50"},
        {"", "20", "131", "7,00", "0,00"},
        {"Celkem středisko 20", "", "", "7,00", "0,00"},
        {"", "10", "504", "1 000,00", "2,00"},
        {"Celkem středisko 10", "", "", "1 000,00", "2,00"},
        {"Celkem", "", "", "1 107,50", "102,50"},
    };
    EXPECT_EQ(printed, expected);

    report.rows = table({"stredisko", "ucet", "md", "dal"}, {});
    // With no rows, one total line of zero amounts is still printed.
    const auto empty = ReportLines(report);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].cells, (std::vector<std::string>{"", "", "0,00", "0,00"}));

    report.rows = table({"stredisko", "md", "dal"}, {});
    // The columns are checked when lines are built, not when the template is parsed.
    EXPECT_THROW(ReportLines(report), TemplateError); // the template reads ucet, which the rows lack
}

// A template that prints a text as an amount names the template and the field; nothing is written
// and a PDF that was there stays.
TEST(ReportTest, ATextFieldPrintedAsAnAmountNamesTemplateAndField)
{
    // ucet is a Text column in the rows, so the amount format cannot print it.
    Report report{ParseTemplate("du1.pts", "title: X\ncolumn: ucet | Účet | 30 | amount\n"), "",
                  table({"ucet", "md", "dal"}, {{"131", "1", "0"}})};
    test::ProgramDir dir;
    const auto pdf = dir.root() / "out.pdf";
    // Content already in the target file must survive the failed write, and no ".tmp-" file may be
    // left in the folder.
    std::ofstream(pdf) << "previous";
    try {
        WritePdf(report, pdf);
        ADD_FAILURE() << "written";
    } catch (const TemplateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Šablona sestavy „du1.pts“ je chybná (pole „ucet“ není číslo, nelze je tisknout jako částku).");
    }
    std::ifstream in(pdf);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "previous");
    for (const auto& e : std::filesystem::directory_iterator(dir.root()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST(ReportTest, EveryPageCarriesItsHeaderAndTheRowsRunOnInOrder)
{
    std::vector<std::vector<std::string>> rows;
    // md is i, so centre 10 (rows 1 to 100) sums to 5050, centre 20 (rows 101 to 150) to 11325 −
    // 5050 = 6275, and the total is 150·151/2 = 11325.
    for (int i = 1; i <= 150; ++i)
        rows.push_back({i <= 100 ? "10" : "20", "A" + std::to_string(1000 + i), std::to_string(i), "0"});
    Report report{ParseTemplate("t.pts", kCentreTemplate), "Období 04/2006",
                  table({"stredisko", "ucet", "md", "dal"}, rows)};
    test::ProgramDir dir;
    const auto pdf = dir.root() / "long.pdf";
    const int pages = WritePdf(report, pdf);
    ASSERT_GT(pages, 1);

    const auto lines = test::PdfLines(pdf);
    int at = 0;
    // Each page must show the title with "Strana p/n", then the subtitle and the column headings
    // at or after that point.
    for (int page = 1; page <= pages; ++page) {
        const std::string mark = "Strana " + std::to_string(page) + "/" + std::to_string(pages);
        at = test::FindLine(lines, at, {"Přehled středisek", mark});
        ASSERT_GE(at, 0) << mark;
        EXPECT_GE(test::FindLine(lines, at, {"Období 04/2006"}), at);
        EXPECT_GE(test::FindLine(lines, at, {"Středisko", "Účet", "MD", "DAL"}), at);
    }
    at = 0;
    // Each search starts from the previous match, so rows must appear in order across the page
    // breaks.
    for (int i = 1; i <= 150; ++i) {
        at = test::FindLine(lines, at, {"A" + std::to_string(1000 + i), FormatAmount(i)});
        ASSERT_GE(at, 0) << "row " << i;
        if (i == 100) {
            EXPECT_GE(test::FindLine(lines, at, {"Celkem středisko 10", "5 050,00"}), at);
        }
    }
    EXPECT_GE(test::FindLine(lines, at, {"Celkem středisko 20", "6 275,00"}), at);
    EXPECT_GE(test::FindLine(lines, at, {"Celkem", "11 325,00", "0,00"}), at);
    // The font travels with the file, so the Czech letters print anywhere.
    const std::string fonts = test::PdfFonts(pdf);
    const auto font = fonts.find("DejaVuSans");
    ASSERT_NE(font, std::string::npos) << fonts;
    const std::string fontLine = fonts.substr(font, fonts.find('\n', font) - font);
    EXPECT_NE(fontLine.find(" yes "), std::string::npos) << fontLine; // embedded
}
