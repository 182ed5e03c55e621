// Column layouts of the grids: kept in the *.slo files between runs and sessions, a damaged file
// passed over, and all of them forgotten on request.
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <fstream>

#include "app/TabGrid.h"
#include "app/UiTestSupport.h"

using namespace kex;
using namespace kex::ui;
using kex::test::DialogAnswerer;
using kex::test::WindowFixture;

// Each slot builds its own WindowFixture and DialogAnswerer, so the .slo files it looks for come
// from the starts and stops of that slot alone, within fx.dir.program().
class LayoutsTest : public QObject {
    Q_OBJECT

private slots:
    // Uses three starts on one fixture. The first changes the posting list's header and stops. The
    // second is expected to bring back width 140 and logical column 9 at the front. The third
    // reads a damaged file and is expected to give the designed layout with no dialog.
    void postingListLayoutIsKeptAndADamagedOnePassedOver()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        QHeaderView* header = w.postingList()->horizontalHeader();
        QCOMPARE(header->sectionSize(1), 55); // "Období" as designed
        header->resizeSection(1, 140);
        // visualIndex(9) finds where logical column 9 sits at the moment, so moveSection brings it
        // to the front wherever it was.
        header->moveSection(header->visualIndex(9), 0); // "Zrušeno" first
        // The file is checked only after the stop, because the stop is when the layout has to be
        // written.
        fx.stop();
        const auto file = fx.dir.program() / "kexhla.slo";
        QVERIFY(std::filesystem::exists(file));

        TForm1& again = fx.start();
        header = again.postingList()->horizontalHeader();
        QCOMPARE(header->sectionSize(1), 140);
        QCOMPARE(header->logicalIndex(0), 9);
        fx.stop();

        // std::ios::trunc replaces the whole saved layout, so the third start reads nothing but
        // these bytes.
        std::ofstream(file, std::ios::trunc) << "\x01\x02 not a layout";
        TForm1& third = fx.start();
        QCOMPARE(third.postingList()->horizontalHeader()->sectionSize(1), 55);
        QCOMPARE(third.postingList()->horizontalHeader()->logicalIndex(0), 0);
        // An empty seen list shows the damaged file was passed over silently rather than reported.
        QVERIFY(answerer.seen.isEmpty());
    }

    void tabLayoutsLastFromSessionToSessionUntilForgotten()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddReceipts(fx.db.sql());
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        const Period april = ValidatePeriod("04", "2006", "", false);
        w.openSession(april);
        QHeaderView* pv = w.grid(Tab::PV)->horizontalHeader();
        const int column = 1;
        pv->resizeSection(column, 177);
        // Only the PV grid was resized, yet four files are expected after this one return to idle.
        w.ZpetClick(); // the return to idle saves the layouts of the open lists
        for (const char* f : {"kexpv.slo", "kexvn.slo", "kex1.slo", "kex2.slo"})
            QVERIFY2(std::filesystem::exists(fx.dir.program() / f), f);

        w.openSession(april);
        QCOMPARE(w.grid(Tab::PV)->horizontalHeader()->sectionSize(column), 177);
        w.ZpetClick();

        // The Doprava list's file is forgotten with the others.
        std::ofstream(fx.dir.program() / "kexdp.slo") << "{}";
        // The item is matched on its text with every '&' removed. If nothing matches, nothing is
        // triggered and the checks below fail.
        QMenu* service = w.menuBar()->findChild<QMenu*>(QStringLiteral("Servis"));
        for (QAction* a : service->actions())
            if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Smazat nastavení seznamů")) a->trigger();
        QVERIFY(!w.isVisible());
        fx.stop();
        // Every entry left in the program directory after the stop is checked, and any .slo file,
        // kexdp.slo included, fails under its own name.
        for (const auto& entry : std::filesystem::directory_iterator(fx.dir.program()))
            QVERIFY2(entry.path().extension() != ".slo", entry.path().filename().c_str());
        QVERIFY(answerer.seen.isEmpty());
    }
};

std::unique_ptr<QObject> MakeLayoutsTest() { return std::make_unique<LayoutsTest>(); }

#include "LayoutsTest.moc"
