// kexbenchgrid: how long the window takes to show the journal lines of a large open posting in the
// "Účto" grid. Not a test: it prints figures.
//   kexbenchgrid --dir DIR [--runs N]   the working tables of the database DIR's settings name
//   kexbenchgrid --lines N [--runs N]   N generated journal lines, no database
// For each run: the grid gets the rows (as the window does when a tab is posted: the result, the
// column fitting) and paints its first screen; beside it the fetch of the rows and their totals
// from the server, a sort by MD and a quick filter. Prints the median of the runs.
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <vector>

#include "app/ResultModel.h"
#include "app/TabGrid.h"
#include "app/TotalsBar.h"
#include "core/Prompter.h"
#include "engine/PostingSession.h"
#include "engine/Workstation.h"

using namespace kex;

namespace {

class QuietPrompter : public Prompter {
public:
    bool ask(std::string_view, Icon, std::string_view, std::string_view) override { return false; }
    void message(std::string_view text, Icon) override { std::cerr << text << '\n'; }
    std::optional<std::string> password(std::string_view, std::string_view) override { return std::nullopt; }
};

// Journal lines shaped as the rules write them: the columns of kexcto, texts, amounts and dates.
db::Result generatedLines(int count)
{
    using K = db::ColumnKind;
    std::vector<db::Column> columns = {
        {"mesic", K::Text},      {"rok", K::Text},      {"doklad", K::Text},    {"denik", K::Text},
        {"ucet", K::Text},       {"v343", K::Text},     {"stredisko", K::Text}, {"dealer", K::Text},
        {"symbol", K::Text},     {"md", K::Float},      {"dal", K::Float},      {"text", K::Text},
        {"datum", K::DateTime},  {"cislo", K::Integer}, {"datzdp", K::Date},    {"ico", K::Text},
        {"nazevpodni", K::Text}, {"kodpar", K::Text},   {"zaklad", K::Text},    {"nomenkla", K::Text},
        {"datspl", K::Date},     {"pdoklad", K::Text},  {"mena", K::Text},      {"kurz", K::Float},
        {"md8", K::Float},       {"dal8", K::Float},    {"pestitel", K::Text},  {"id", K::Integer},
        {"id2", K::Integer}};
    std::mt19937 random(1);
    std::uniform_real_distribution<double> amount(1, 250000);
    std::vector<std::vector<std::optional<std::string>>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    char buffer[64];
    for (int i = 0; i < count; ++i) {
        const bool debit = i % 2 == 0;
        std::snprintf(buffer, sizeof buffer, "%.2f", amount(random));
        const std::string value = buffer;
        const std::string doc = std::to_string(100000 + i / 9);
        rows.push_back({"04",
                        "2006",
                        doc,
                        "VN",
                        debit ? "311100" : "604100",
                        "",
                        "S10",
                        "01",
                        "F" + doc,
                        debit ? value : "0",
                        debit ? "0" : value,
                        "Pšenice potravinářská, dodávka " + doc,
                        "1900-01-01 00:00:00",
                        "0",
                        "2006-04-" + std::to_string(10 + i % 18),
                        "4711" + std::to_string(i % 500),
                        "Zemědělské družstvo Horní Lhota",
                        "K" + std::to_string(i % 500),
                        "",
                        "PSOZ",
                        "2006-05-20",
                        "",
                        "CZK",
                        "0",
                        "0",
                        "0",
                        "",
                        std::to_string(i + 1),
                        std::to_string(i + 1)});
    }
    return db::Result(std::move(columns), std::move(rows));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::string dir;
    int lines = 50000, runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--dir"))
            dir = argv[i + 1];
        else if (!std::strcmp(argv[i], "--lines"))
            lines = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::max(1, std::atoi(argv[i + 1]));
    }

    QuietPrompter prompter;
    std::unique_ptr<Workstation> ws;
    db::Result result;
    std::vector<double> fetch, sums, show, sortMd, filter;
    WorkingSums totals;
    if (!dir.empty()) {
        ws = std::make_unique<Workstation>(prompter, dir);
        ws->start();
        if (!ws->connection().isOpen()) {
            std::cerr << ws->connectionProblem() << '\n';
            return 3;
        }
    } else {
        result = generatedLines(lines);
    }

    QWidget page;
    page.resize(1366, 600);
    auto* grid = new kex::ui::TabGrid(&page);
    auto* footer = new kex::ui::TotalsBar(kex::ui::TotalsBar::Kind::Lines, &page);
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(grid, 1);
    layout->addWidget(footer);
    page.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        grid->showResult({});
        QApplication::processEvents();
        if (ws) {
            clock.start();
            result = ws->posting().workingLines();
            fetch.push_back(clock.nsecsElapsed() / 1e6);
            clock.start();
            totals = ws->posting().workingSums();
            sums.push_back(clock.nsecsElapsed() / 1e6);
        }
        // What the window does with the rows of "Účto": show them, fit the columns to the first
        // rows, the totals, and the first screen painted.
        clock.start();
        grid->forgetWidths();
        grid->showResult(result);
        grid->fitColumns();
        footer->showSums(totals);
        grid->viewport()->repaint();
        QApplication::processEvents();
        show.push_back(clock.nsecsElapsed() / 1e6);

        clock.start();
        grid->sortByField(QStringLiteral("md"), Qt::DescendingOrder);
        grid->viewport()->repaint();
        sortMd.push_back(clock.nsecsElapsed() / 1e6);
        clock.start();
        grid->setQuickFilter(QStringLiteral("100123"));
        grid->viewport()->repaint();
        filter.push_back(clock.nsecsElapsed() / 1e6);
        grid->setQuickFilter({});
        grid->sortByField(QString(), Qt::AscendingOrder);
    }
    std::printf("bench-grid: %zu lines, %zu columns, median of %d runs\n", result.size(), result.columns().size(),
                runs);
    if (ws) std::printf("bench-grid:   fetch from the server %.0f ms, totals %.0f ms\n", median(fetch), median(sums));
    std::printf("bench-grid:   grid shown %.0f ms (rows given, columns fitted, first screen painted)\n", median(show));
    std::printf("bench-grid:   sort by MD %.0f ms, quick filter %.0f ms\n", median(sortMd), median(filter));
    return 0;
}
