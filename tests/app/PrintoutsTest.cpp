// The printouts from the window: the buttons of "Účto" and "Saldo", the period summaries of the
// posting list's context menu, the print preview they open, and a template that cannot be used.
#include <QAction>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "app/PostingListModel.h"
#include "app/ResultModel.h"
#include "app/TabGrid.h"
#include "app/UiTestSupport.h"
#include "support/PdfText.h"
#include "support/PostingFixtures.h"

using namespace kex;
using namespace kex::ui;
using kex::test::DialogAnswerer;
using kex::test::WindowFixture;

namespace {

QPushButton* button(const TForm1& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }

// Unlike the single-level search elsewhere, this one goes depth-first into submenus. The first
// match at any depth wins, and nullptr is returned when none matches.
QAction* menuItem(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions()) {
        if (a->text().remove(QLatin1Char('&')) == text) return a;
        if (a->menu())
            if (QAction* inner = menuItem(a->menu(), text)) return inner;
    }
    return nullptr;
}

// Stands in for the accountant at the preview: notes its title and the view's order while it is
// open, and has it paint its pages into a PDF file, as "save as PDF" would.
struct PreviewWatcher {
    // The PDF lives in this temporary directory and goes away with the watcher.
    QTemporaryDir dir;
    // One entry per preview opened while attached.
    QStringList titles;
    // The lines order read while the preview is still open, so it can be compared with the order
    // afterwards.
    std::string orderWhileOpen;

    // Replaces w.openPreview with a lambda that captures this and w by reference, so the watcher
    // must outlive every preview opened through w. Emitting paintRequested makes the dialog's
    // connected painting fill the printer, so the PDF is complete before the lambda returns. Each
    // preview overwrites the same file.
    void attach(TForm1& w)
    {
        w.openPreview = [this, &w](QPrintPreviewDialog& d) {
            titles << d.windowTitle();
            orderWhileOpen = w.posting().linesOrder();
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf());
            emit d.paintRequested(&printer);
        };
    }
    QString pdf() const { return dir.filePath(QStringLiteral("preview.pdf")); }
    // The text lines of the last PDF written, as test::PdfLines reads them.
    std::vector<std::string> lines() const { return test::PdfLines(pdf().toStdString()); }
};

} // namespace

class PrintoutsTest : public QObject {
    Q_OBJECT

private slots:
    // Reviews posting 1, then previews it by centre. During the preview the lines are expected
    // sorted by "stredisko,id2", and afterwards back to "id2" alone. The totals check the
    // grouping: 2 920,25 for centre 10 plus 1 000,50 for centre 20 makes the overall 3 920,75.
    void byCentrePreviewsGroupedAndLeavesTheViewInWritingOrder()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddCommittedPostings(fx.db.sql());
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        w.reviewPosting(w.postingListModel()->rowOfNumber(1));
        QCOMPARE(w.posting().areaState(), AreaState::Review);
        PreviewWatcher preview;
        preview.attach(w);

        button(w, "printO2StrDenik")->click();
        QCOMPARE(preview.titles, QStringList{QStringLiteral("Tervan05 - Opis zaúčtování podle středisek")});
        QCOMPARE(preview.orderWhileOpen, std::string("stredisko,id2"));
        QCOMPARE(w.posting().linesOrder(), std::string("id2"));
        const auto lines = preview.lines();
        // FindLine searches from the given index for a line holding all the fragments and returns
        // its index, or a negative number. Passing centre10 as the start forces centre 20 to come
        // later.
        const int centre10 = test::FindLine(lines, 0, {"Celkem středisko 10", "2 920,25"});
        QVERIFY(centre10 >= 0);
        QVERIFY(test::FindLine(lines, centre10, {"Celkem středisko 20", "1 000,50"}) > centre10);
        QVERIFY(test::FindLine(lines, 0, {"Celkem", "3 920,75", "3 920,75"}) > centre10);
        // The grid's first row carrying id2 "1" shows that the view really is back in writing
        // order after the preview.
        QCOMPARE(w.linesGrid()->resultModel()->result()[0].text("id2"), std::string("1"));

        // Without a stand-in the preview opens as a modal dialog of its own.
        w.openPreview = nullptr;
        button(w, "printSaldoOpis")->click();
        // With no openPreview, the dialog appears as a real modal, and the answerer records it as
        // "printPreview: title".
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("printPreview: Tervan05 - Opis saldokonta")});
    }

    void periodSummaryFromTheContextMenuTakesTheSelectedRowsPeriod()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddCommittedPostings(fx.db.sql());
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        PreviewWatcher preview;
        preview.attach(w);
        // Posting 3 keeps its period as 4/2006; posting 1 of the same month counts too.
        w.postingList()->setCurrentIndex(w.postingListModel()->index(w.postingListModel()->rowOfNumber(3), 0));
        // The context-menu item sits in a submenu, which is why the recursive search is used.
        menuItem(w.listMenu(), QStringLiteral("Účet, středisko"))->trigger();
        QCOMPARE(preview.titles, QStringList{QStringLiteral("Tervan05 - Obraty MD a DAL za období: účet, středisko")});
        const auto lines = preview.lines();
        QVERIFY(test::FindLine(lines, 0, {"Období 4/2006"}) >= 0);
        QVERIFY(test::FindLine(lines, 0, {"131100", "20", "1 010,50"}) >= 0);
        QVERIFY(test::FindLine(lines, 0, {"Celkem", "3 930,75", "3 930,75"}) >= 0);
        // A period summary opens no review and leaves the area Idle.
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        QVERIFY(answerer.seen.isEmpty());
    }

    void aBrokenTemplateIsToldOnceAndTheFoundDocumentsRecordsDoNotPrint()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddCommittedPostings(fx.db.sql());
        std::filesystem::create_directories(fx.dir.program() / "reports");
        // A template of only these two lines is placed where the centre printout looks for
        // d2s.pts.
        std::ofstream(fx.dir.program() / "reports" / "d2s.pts") << "title: Opis\ncolumn: stredisko\n";
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        w.reviewPosting(w.postingListModel()->rowOfNumber(1));
        PreviewWatcher preview;
        preview.attach(w);
        button(w, "printO2StrDenik")->click();
        // No preview opens, exactly one message names the template, and the lines order is still
        // restored to "id2".
        QVERIFY(preview.titles.isEmpty());
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(answerer.seen[0].contains(QStringLiteral("„d2s.pts“ je chybná")));
        QCOMPARE(w.posting().linesOrder(), std::string("id2"));

        QVERIFY(button(w, "printSaldoOpis")->isEnabled());
        // Showing a found document is expected to keep "printOpis" on but switch both saldo
        // printouts off.
        w.showFoundDocument("FA", "201");
        QVERIFY(button(w, "printOpis")->isEnabled());
        QVERIFY(!button(w, "printSaldoOpis")->isEnabled());
        QVERIFY(!button(w, "printSaldoOpis2")->isEnabled());
    }
};

std::unique_ptr<QObject> MakePrintoutsTest() { return std::make_unique<PrintoutsTest>(); }

#include "PrintoutsTest.moc"
