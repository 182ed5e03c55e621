// The printouts over committed postings: each command's rows in order, each template's PDF read
// back, the order of the journal-line view around a printout, templates that cannot be used.
#include <gtest/gtest.h>

#include <fstream>

#include "core/Errors.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"
#include "reports/PdfFile.h"
#include "support/FakePrompter.h"
#include "support/LineTable.h"
#include "support/PdfText.h"
#include "support/PostingFixtures.h"
#include "support/TestDatabase.h"

using namespace kex;
using reports::Printout;
using test::Cells;

namespace {

// Each test starts from a started workstation over a database that already holds committed
// postings, with its ini written in a fresh program directory; a test is skipped when no test
// database can be reached.
class PrintoutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp also skips the test body, so no test runs against a missing server.
        if (!db.available()) GTEST_SKIP() << db.reason();
        // The ini goes in first, so it is in the program directory before the workstation is made
        // with that directory and started.
        dir.writeIni(test::ProgramDir::iniFor(db));
        test::AddCommittedPostings(db.sql());
        // Held by pointer so that it can be made here, after the skip check and the ini, rather
        // than when the fixture is constructed.
        ws = std::make_unique<Workstation>(prompter, dir.program());
        ws->start();
    }
    PostingSession& session() { return ws->posting(); }
    // Precondition: `number` must name an existing posting, because the result of postingByNumber
    // is dereferenced without a check.
    void review(int number) { session().review(*session().postingByNumber(number)); }
    // The report a printout hands over; a period printout when `period` is not empty.
    reports::Report printed(Printout printout, const std::string& period = "")
    {
        // Left default-constructed if the viewer is never called, so a printout that hands nothing
        // over gives an empty report.
        reports::Report out;
        // The viewer copies the report out by reference; it is only used inside this call, while
        // `out` is alive.
        const ReportViewer keep = [&](const reports::Report& r) { out = r; };
        if (period.empty())
            session().print(printout, keep);
        else
            session().printPeriod(printout, period, keep);
        return out;
    }
    // Puts a template file in the program's reports folder, where the later test reads templates
    // from; an existing file of that name is overwritten.
    void writeTemplate(const std::string& name, const std::string& text)
    {
        // create_directories does nothing when the folder already exists, so repeated calls are
        // harmless.
        std::filesystem::create_directories(dir.program() / "reports");
        // The temporary stream is flushed and closed at the end of this statement, so the whole
        // text is on disk before the next print.
        std::ofstream(dir.program() / "reports" / name) << text;
    }

    // Members are destroyed in reverse order, so the workstation goes first, before the prompter,
    // directory and database it was made with.
    test::TestDatabase db;
    test::ProgramDir dir;
    // Records every message the program shows; tests clear it and count it.
    test::FakePrompter prompter;
    std::unique_ptr<Workstation> ws;
};

// The two columns that identify a journal line in the line-printout checks.
const Cells kLineKey = {"id2", "stredisko"};
const Cells kSummary = {"stredisko", "ucet", "md", "dal"};
const Cells kByAccount = {"ucet", "md", "dal"};
// Posting 1's lines by id2: the first two on centre 20, the rest on centre 10. O2StrDenik below
// expects 3–7 first and then 1–2, that is centre ascending and then id2.
const std::vector<Cells> kWritingOrder = {{"1", "20"}, {"2", "20"}, {"3", "10"}, {"4", "10"},
                                          {"5", "10"}, {"6", "10"}, {"7", "10"}};
// Posting 1 and posting 3 (stored as 4/2006); the cancelled posting 2 is left out.
const std::vector<Cells> kAprilByAccount = {{"131100", "1510.75", "0"},
                                            {"311000", "2420", "0"},
                                            {"321000", "0", "1510.75"},
                                            {"343000", "0", "420"},
                                            {"604000", "0", "2000"}};

// Posting-summary rows: StredUcet runs centre then account and UcetStred account then centre. Ucet
// adds up centres, for example 131100 at 500.25 on centre 10 plus 1000.5 on centre 20 gives
// 1500.75. April adds posting 3's 10 on centre 20, giving 1010.5 and 1510.75.
TEST_F(PrintoutsTest, EachCommandPrintsItsRowsInItsOrder)
{
    // One printout call and the rows it must hand over, compared only in the listed columns.
    struct Case {
        Printout printout;
        std::string period; // empty: the reviewed posting 1
        Cells columns;
        std::vector<Cells> rows;
    } cases[] = {
        {Printout::Opis, "", kLineKey, kWritingOrder},
        {Printout::Opis2, "", kLineKey, kWritingOrder},
        {Printout::O2DenikStr, "", kLineKey, kWritingOrder},
        {Printout::O2StrDenik,
         "",
         kLineKey,
         {{"3", "10"}, {"4", "10"}, {"5", "10"}, {"6", "10"}, {"7", "10"}, {"1", "20"}, {"2", "20"}}},
        {Printout::StredUcet,
         "",
         kSummary,
         {{"10", "131100", "500.25", "0"},
          {"10", "311000", "2420", "0"},
          {"10", "321000", "0", "500.25"},
          {"10", "343000", "0", "420"},
          {"10", "604000", "0", "2000"},
          {"20", "131100", "1000.5", "0"},
          {"20", "321000", "0", "1000.5"}}},
        {Printout::UcetStred,
         "",
         kSummary,
         {{"10", "131100", "500.25", "0"},
          {"20", "131100", "1000.5", "0"},
          {"10", "311000", "2420", "0"},
          {"10", "321000", "0", "500.25"},
          {"20", "321000", "0", "1000.5"},
          {"10", "343000", "0", "420"},
          {"10", "604000", "0", "2000"}}},
        {Printout::Ucet,
         "",
         kByAccount,
         {{"131100", "1500.75", "0"},
          {"311000", "2420", "0"},
          {"321000", "0", "1500.75"},
          {"343000", "0", "420"},
          {"604000", "0", "2000"}}},
        {Printout::SaldoOpis, "", {"doklad", "castka"}, {{"201", "2420"}, {"101", "1000.5"}}},
        {Printout::SaldoOpis2, "", {"doklad", "castka"}, {{"201", "2420"}, {"101", "1000.5"}}},
        {Printout::PeriodUcet, "04/2006", kByAccount, kAprilByAccount},
        {Printout::PeriodUcet, "4/2006", kByAccount, kAprilByAccount},
        {Printout::PeriodUcetStred,
         "04/2006",
         kSummary,
         {{"10", "131100", "500.25", "0"},
          {"20", "131100", "1010.5", "0"},
          {"10", "311000", "2420", "0"},
          {"10", "321000", "0", "500.25"},
          {"20", "321000", "0", "1010.5"},
          {"10", "343000", "0", "420"},
          {"10", "604000", "0", "2000"}}},
        {Printout::PeriodStredUcet,
         "4/2006",
         kSummary,
         {{"10", "131100", "500.25", "0"},
          {"10", "311000", "2420", "0"},
          {"10", "321000", "0", "500.25"},
          {"10", "343000", "0", "420"},
          {"10", "604000", "0", "2000"},
          {"20", "131100", "1010.5", "0"},
          {"20", "321000", "0", "1010.5"}}},
        {Printout::PeriodStredUcet, "05/2006", kSummary, {{"10", "131100", "7", "0"}, {"10", "321000", "0", "7"}}},
        {Printout::PeriodUcet, "07/2006", kByAccount, {}},
    };
    // A single review serves every case: posting printouts take posting 1, and period printouts
    // take only their period.
    review(1);
    for (const auto& c : cases) {
        const auto& info = reports::PrintoutInfoOf(c.printout);
        // The period is in the trace because PeriodUcet and PeriodStredUcet each appear more than
        // once, with "04/2006", "4/2006" and other months.
        SCOPED_TRACE(std::string(info.caption) + " " + c.period);
        const reports::Report report = printed(c.printout, c.period);
        // Each printout's report must carry the layout of the template its info names.
        EXPECT_EQ(report.layout.name, info.templateName);
        std::vector<Cells> actual;
        for (db::Row r : report.rows) actual.push_back(test::RowCells(r, c.columns));
        // Both the row count and the order matter; 07/2006 expects no rows at all.
        EXPECT_TRUE(test::LinesMatch(c.columns, c.rows, actual));
        // Summary sources must hand over exactly these eight columns in this order, beyond the
        // four compared above.
        if (info.source == reports::PrintSource::PostingSummary || info.source == reports::PrintSource::PeriodSummary) {
            Cells names;
            for (const auto& col : report.rows.columns()) names.push_back(col.name);
            EXPECT_EQ(names, (Cells{"stredisko", "ucet", "md", "dal", "datum", "cislo", "mesic", "rok"}));
        }
    }
    // No case may show a message, the empty period included.
    EXPECT_TRUE(prompter.shown.empty());
}

// Each template's PDF, read back: its Czech title and captions, the heading, every row in order with
// its amounts, a subtotal after each run of its group, and totals that are the sums of the rows.
TEST_F(PrintoutsTest, EveryTemplatePrintsItsRowsWithSubtotalsAndTotals)
{
    // The title is expected on the same line as the page marker "Strana 1/1", and the heading and
    // captions on lines of their own.
    struct Case {
        Printout printout;
        std::string period;
        const char* title;
        const char* captions;
        const char* heading;
    } cases[] = {
        {Printout::Opis, "", "Opis zaúčtování", "Deník", "Zaúčtování č. 1 (D00001)"},
        {Printout::Opis2, "", "Opis zaúčtování 2", "IČO", "období 04/2006"},
        {Printout::O2DenikStr, "", "Opis zaúčtování podle středisek", "Středisko", "Zaúčtování č. 1"},
        {Printout::O2StrDenik, "", "Opis zaúčtování podle středisek", "Sazba/základ", "Zaúčtování č. 1"},
        {Printout::StredUcet, "", "Souhrn zaúčtování: středisko, účet", "Účet", "Zaúčtování č. 1"},
        {Printout::UcetStred, "", "Souhrn zaúčtování: účet, středisko", "Středisko", "Zaúčtování č. 1"},
        {Printout::Ucet, "", "Souhrn podle účtů", "Účet", "Zaúčtování č. 1"},
        {Printout::SaldoOpis, "", "Opis saldokonta", "Částka", "Zaúčtování č. 1"},
        {Printout::SaldoOpis2, "", "Opis saldokonta 2", "DIČ", "Zaúčtování č. 1"},
        {Printout::PeriodUcet, "04/2006", "Souhrn podle účtů", "Účet", "Období 04/2006"},
        {Printout::PeriodUcetStred, "4/2006", "Obraty MD a DAL za období: účet, středisko", "Středisko",
         "Období 4/2006"},
        {Printout::PeriodStredUcet, "04/2006", "Obraty MD a DAL za období: středisko, účet", "Účet", "Období 04/2006"},
        {Printout::PeriodStredUcet, "07/2006", "Obraty MD a DAL za období: středisko, účet", "Účet", "Období 07/2006"},
    };
    // Posting 1 is reviewed once so that the posting printouts have a posting; period cases use
    // their own period text.
    review(1);
    for (const auto& c : cases) {
        const auto& info = reports::PrintoutInfoOf(c.printout);
        SCOPED_TRACE(std::string(info.caption) + " " + c.period);
        const reports::Report report = printed(c.printout, c.period);
        // Each PDF is named after the printout's key under the test root, so the two
        // PeriodStredUcet cases share one name.
        const auto pdf = dir.root() / (std::string(info.key) + ".pdf");
        EXPECT_EQ(reports::WritePdf(report, pdf), 1);
        const auto lines = test::PdfLines(pdf);
        // FindLine gives a line index of 0 or more when every fragment is found on one line from
        // the given start, and a negative value otherwise.
        EXPECT_GE(test::FindLine(lines, 0, {c.title, "Strana 1/1"}), 0);
        EXPECT_GE(test::FindLine(lines, 0, {c.heading}), 0);
        // From here on `at` only moves forward, so captions, rows, subtotals and the total must
        // appear in this order.
        int at = test::FindLine(lines, 0, {c.captions});
        ASSERT_GE(at, 0);

        const auto& layout = report.layout;
        // Sums per layout column: groupSums is cleared after each subtotal, while totals runs over
        // all rows.
        std::vector<double> groupSums(layout.columns.size()), totals(layout.columns.size());
        // Formats the sums of Amount columns, limited to the fields in `only` when it is not
        // empty. Subtotals pass {} and so show every amount column, while the total shows only
        // layout.totals.
        auto amounts = [&](const std::vector<double>& sums, const std::vector<std::string>& only) {
            std::vector<std::string> texts;
            for (std::size_t i = 0; i < layout.columns.size(); ++i)
                if (layout.columns[i].format == reports::ColumnFormat::Amount
                    && (only.empty() || std::count(only.begin(), only.end(), layout.columns[i].field)))
                    texts.push_back(reports::FormatAmount(sums[i]));
            return texts;
        };
        // The subtotal line must hold the group's sums and "<subtotalCaption> <group>", searched
        // from the current line onward; it then becomes the position.
        auto expectSubtotal = [&](const std::string& group) {
            auto fragments = amounts(groupSums, {});
            fragments.push_back(layout.subtotalCaption + " " + group);
            at = test::FindLine(lines, at, fragments);
            EXPECT_GE(at, 0) << "no subtotal of " << group;
            std::fill(groupSums.begin(), groupSums.end(), 0.0);
        };
        std::string group;
        for (db::Row row : report.rows) {
            // A group ends when the subtotal field changes. For the values 10, 10 and 20, a
            // subtotal of 10 is expected before the third row and one of 20 after the loop. A row
            // with an empty value does not start a group.
            if (!layout.subtotalField.empty()) {
                if (!group.empty() && row.text(layout.subtotalField) != group) expectSubtotal(group);
                group = row.text(layout.subtotalField);
            }
            // One row's fragments: every amount formatted, plus every non-empty text. Dates are
            // left out, and so are empty texts, which cannot be found as fragments.
            std::vector<std::string> fragments;
            for (std::size_t i = 0; i < layout.columns.size(); ++i) {
                const auto& col = layout.columns[i];
                if (col.format == reports::ColumnFormat::Amount) {
                    // Amounts are added to both sums as the row is read, so a group's subtotal
                    // covers exactly the rows before the change.
                    const double v = row.asFloat(col.field);
                    fragments.push_back(reports::FormatAmount(v));
                    groupSums[i] += v;
                    totals[i] += v;
                } else if (col.format != reports::ColumnFormat::Date && !row.text(col.field).empty()) {
                    fragments.push_back(row.text(col.field));
                }
            }
            // Searching from at + 1 means each row must sit on a later line than the previous row
            // or the captions.
            at = test::FindLine(lines, at + 1, fragments);
            // ASSERT returns from the whole test body, so the first missing row also ends the
            // remaining cases.
            ASSERT_GE(at, 0) << "row " << row.index() << " missing or out of order";
        }
        // The last group has no following row to close it, so its subtotal is checked here.
        if (!group.empty()) expectSubtotal(group);
        // With no rows, the total sums are all zero and `at` is still the captions line.
        auto fragments = amounts(totals, layout.totals);
        fragments.push_back("Celkem");
        EXPECT_GE(test::FindLine(lines, at, fragments), 0) << "no total"; // 0,00 for the empty period
    }
}

TEST_F(PrintoutsTest, ByCentrePrintsInCentreOrderAndLeavesTheViewInWritingOrder)
{
    review(1);
    std::string orderWhilePrinting;
    session().print(Printout::O2StrDenik, [&](const reports::Report&) { orderWhilePrinting = session().linesOrder(); });
    EXPECT_EQ(orderWhilePrinting, "stredisko,id2");
    EXPECT_EQ(session().linesOrder(), "id2");
    EXPECT_EQ(session().workingLines()[0].text("id2"), "1");

    // Also when the preview fails.
    EXPECT_THROW(session().print(Printout::O2StrDenik, [](const reports::Report&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    // The writing order is restored even when the viewer throws.
    EXPECT_EQ(session().linesOrder(), "id2");
}

TEST_F(PrintoutsTest, ATemplateThatCannotBeUsedIsNamedOnceAndNothingPrints)
{
    // Each case puts one unusable template where the printout looks for it and names part of the
    // message expected.
    struct Case {
        Printout printout;
        const char* file;
        const char* text; // nullptr: a folder stands where the file should be
        const char* told;
    } cases[] = {
        {Printout::O2StrDenik, "d2s.pts", "title: Opis\ncolumn: stredisko Středisko 20\n",
         "Šablona sestavy „d2s.pts“ je chybná (řádek 2"},
        {Printout::Opis, "d.pts", nullptr, "Šablonu sestavy „d.pts“ nelze přečíst"},
        {Printout::StredUcet, "ds.pts", "title: Souhrn\ncolumn: nosuch | X | 10\n",
         "„ds.pts“ je chybná (pole „nosuch“"},
        {Printout::PeriodUcetStred, "du2.pts", "", "Šablona sestavy „du2.pts“ je chybná (chybí nadpis"},
    };
    review(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // nullptr means a folder of the template's name is made, so the name exists but cannot be
        // read as a file.
        if (c.text)
            writeTemplate(c.file, c.text);
        else
            std::filesystem::create_directories(dir.program() / "reports" / c.file);
        // Cleared per case so that the count of one message below belongs to this case.
        prompter.shown.clear();
        bool shown = false;
        const ReportViewer show = [&](const reports::Report&) { shown = true; };
        try {
            // Period printouts need a period, so they go through printPeriod with April.
            if (reports::PrintoutInfoOf(c.printout).source == reports::PrintSource::PeriodSummary)
                session().printPeriod(c.printout, "04/2006", show);
            else
                session().print(c.printout, show);
            // Reached only if the print returned instead of refusing.
            ADD_FAILURE() << "printed";
        } catch (const Refused& e) {
            // Refused must report that its message has already been shown, which the single
            // prompter entry confirms.
            EXPECT_TRUE(e.shown());
        }
        // The viewer must never be called for a template that fails.
        EXPECT_FALSE(shown);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_NE(prompter.shown[0].find(c.told), std::string::npos) << prompter.shown[0];
        // A failed template must not leave the lines in a printout's order.
        EXPECT_EQ(session().linesOrder(), "id2");
        // Removing the whole reports folder keeps one case's template or folder from reaching the
        // next case.
        std::filesystem::remove_all(dir.program() / "reports");
    }
}

TEST_F(PrintoutsTest, WhatCanBePrintedFollowsWhatThePostingAreaShows)
{
    // Line, summary, open-item and period printouts, one of each kind.
    const Printout probes[] = {Printout::Opis, Printout::Ucet, Printout::SaldoOpis, Printout::PeriodUcet};
    auto printable = [&] {
        std::vector<bool> out;
        for (Printout p : probes) out.push_back(session().printable(p));
        return out;
    };
    // Before any review only the period printout can be used, and printing a line printout is
    // refused.
    EXPECT_EQ(printable(), (std::vector<bool>{false, false, false, true}));
    EXPECT_THROW(printed(Printout::Opis), Refused);
    review(1);
    EXPECT_EQ(printable(), (std::vector<bool>{true, true, true, true}));
    // A found document's lines print; the open-item records are still another posting's.
    session().findDocument("FA", "201");
    // After a find, line and summary printouts stay usable and the open-item one does not.
    EXPECT_EQ(printable(), (std::vector<bool>{true, true, false, true}));
    EXPECT_THROW(printed(Printout::SaldoOpis), Refused);
}

} // namespace
