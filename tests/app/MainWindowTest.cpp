// The main window against a real database: the road of one posting from the period dialog to its
// cancel, the posting list's colours and order, the tab lists' selection, and what the window does
// when something fails.
#include <QAction>
#include <QColor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <set>

#include "app/ColumnLayout.h"
#include "app/PostingListModel.h"
#include "app/TabGrid.h"
#include "app/UiTestSupport.h"

using namespace kex;
using namespace kex::ui;
using kex::test::DialogAnswerer;
using kex::test::WindowFixture;

namespace {

// Searches only the menu's own actions, not submenus, comparing each text with every '&' removed.
// The first match is returned, and nullptr when none matches.
QAction* action(QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text().remove(QLatin1Char('&')) == text) return a;
    return nullptr;
}

// Clicks the centre of column 1 of the row, in viewport coordinates as visualRect gives them.
// Passing Qt::ControlModifier adds the row to the selection instead of replacing it.
void clickRow(QTableView* grid, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
}

// Finds columns by their FieldRole header data rather than by position, so it still works when
// columns are moved. It collects every row's display text into a set, so duplicates collapse. For
// example, lines of documents 101, 101 and 103 give {"101", "103"}.
std::set<QString> columnValues(const QTableView* grid, const QString& field)
{
    std::set<QString> values;
    const QAbstractItemModel* m = grid->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal, FieldRole).toString() != field) continue;
        for (int r = 0; r < m->rowCount(); ++r) values.insert(m->index(r, c).data().toString());
    }
    return values;
}

// QItemSelectionModel::selectedRows lists rows whose every column is selected. The list is sorted
// because the selection keeps rows in the order they were picked.
QList<int> selectedRows(const QTableView* grid)
{
    QList<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Reads only column 0's BackgroundRole. A row with no background gives an invalid QColor, which
// compares unequal to any colour the tests expect.
QColor background(const TForm1& w, int row)
{
    return w.postingListModel()->index(row, 0).data(Qt::BackgroundRole).value<QColor>();
}

// findChild searches the whole child tree by objectName and returns nullptr when no button has
// that name.
QPushButton* button(const TForm1& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Takes one posting through every area state: Idle, then SessionOpen through the period
    // dialog, Idle after the commit, Review on a double click, a refused and an accepted cancel,
    // and a review of the cancelled posting. Each scripted answer is pushed before the action
    // whose dialog it answers, in the order those dialogs open.
    void aPostingGoesFromThePeriodDialogToItsCancel()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddReceipts(fx.db.sql());
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        QVERIFY(w.mainMenu()->menuAction()->isEnabled());
        QVERIFY(w.postingArea()->isHidden());

        // Pushed before the trigger because the period dialog is modal and is answered by the
        // script as it appears.
        answerer.script.push_back(DialogAnswerer::fillPeriod(QStringLiteral("4"), QStringLiteral("2006")));
        action(w.mainMenu(), QStringLiteral("Zaúčtování dokladů"))->trigger();
        QCOMPARE(w.posting().areaState(), AreaState::SessionOpen);
        QVERIFY(!w.mainMenu()->menuAction()->isEnabled());
        QVERIFY(!w.userMenu()->menuAction()->isEnabled());
        QVERIFY(w.postingArea()->isVisible());
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("periodLabel"))->text(), QStringLiteral("04/2006"));
        QVERIFY(button(w, "Zauctovat")->isEnabled());
        QVERIFY(!button(w, "Zrusit")->isEnabled());
        QVERIFY(button(w, "Odznacit")->isHidden());
        QCOMPARE(w.tabs()->currentIndex(), w.tabIndex(Tab::PV));
        TabGrid* pv = w.grid(Tab::PV);
        QCOMPARE(pv->model()->rowCount(), 4);

        // Receipts 101 and 103 chosen with the mouse, 102 and 104 left out.
        clickRow(pv, 0);
        // With Ctrl held, row 0 stays selected, so rows 0 and 2 (receipts 101 and 103) make up the
        // selection.
        clickRow(pv, 2, Qt::ControlModifier);
        answerer.script.push_back(DialogAnswerer::choose(true));
        button(w, "postPV")->click();
        // seen records each dialog as "kind: text", so its last entry is the question just
        // answered.
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Zaúčtovat PV ?"));
        // Once PV is posted, both of its buttons are expected to be off, so the same receipts
        // cannot be added twice.
        QVERIFY(!button(w, "postPV")->isEnabled());
        QVERIFY(!button(w, "allPV")->isEnabled());
        QCOMPARE(columnValues(w.linesGrid(), QStringLiteral("doklad")),
                 (std::set<QString>{QStringLiteral("101"), QStringLiteral("103")}));

        answerer.script.push_back(DialogAnswerer::choose(true)); // "Zapsat zaúčtování dokladů … ?"
        button(w, "Zauctovat")->click();
        // The commit itself is expected to end the session: state Idle, area hidden, menus on
        // again.
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Zaúčtování hotovo.\nZaúčtování číslo 1, soubor D00001."));
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        QVERIFY(w.postingArea()->isHidden());
        QVERIFY(w.mainMenu()->menuAction()->isEnabled());
        QCOMPARE(w.postingListModel()->rowCount(), 1);
        QCOMPARE(background(w, 0), QColor(255, 0, 0)); // committed, not yet exported
        // Reads datumkexct of the pv row for a document as text. Text comparison orders yyyy-mm-dd
        // values as dates. The document is pasted into the SQL, so only fixed literals are passed.
        const auto stamp = [&](const char* doc) {
            return QString::fromStdString(fx.db.sql()
                                              .query(std::string("select datumkexct from pv where cislodokla='") + doc + "'")[0]
                                              .text("datumkexct"));
        };
        QVERIFY(stamp("101") > QStringLiteral("2002-12-12"));
        // 102 was left out of the posting, so its stamp is expected to stay on the earlier side of
        // the boundary.
        QVERIFY(stamp("102") < QStringLiteral("2002-12-12"));

        // Review by a double click: the committed lines in "Účto", cancel possible, menus off.
        const QRect cell = w.postingList()->visualRect(w.postingListModel()->index(0, 1));
        // A double click as the platform delivers it: a press and release, then the second press.
        QTest::mouseClick(w.postingList()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // mouseDClick sends only the second press. The mouseClick before it gives the first press
        // and release, as a real double click has.
        QTest::mouseDClick(w.postingList()->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QCOMPARE(w.posting().areaState(), AreaState::Review);
        QCOMPARE(w.tabs()->currentWidget(), w.linesGrid()->parentWidget()); // "Účto"
        // The expected count is the whole of kexcto, which holds this posting's lines alone at
        // this point.
        QCOMPARE(w.linesGrid()->model()->rowCount(),
                 static_cast<int>(fx.db.sql().query("select count(*) as n from kexcto")[0].asInt("n")));
        QVERIFY(button(w, "Zrusit")->isEnabled());
        QVERIFY(!button(w, "Zauctovat")->isEnabled());
        QVERIFY(!w.mainMenu()->menuAction()->isEnabled());

        // A password typed in the wrong letter case is refused, and the accountant is told so.
        const auto before = answerer.seen.size();
        // Two answers are queued for the one click: yes to the question, then the password. The
        // refusal message afterwards makes a third new entry in seen.
        answerer.script.push_back(DialogAnswerer::choose(true));
        answerer.script.push_back(DialogAnswerer::typePassword(QStringLiteral("klidnesmazeme")));
        button(w, "Zrusit")->click();
        QCOMPARE(answerer.seen.size(), before + 3);
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Chybné heslo. Zaúčtování nebylo zrušeno."));
        QCOMPARE(w.posting().areaState(), AreaState::Review);
        QVERIFY(stamp("101") > QStringLiteral("2002-12-12")); // still posted

        answerer.script.push_back(DialogAnswerer::choose(true));
        // The same word with the expected capitals goes through.
        answerer.script.push_back(DialogAnswerer::typePassword(QStringLiteral("KlidneSmazeme")));
        button(w, "Zrusit")->click();
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Zaúčtování odznačeno."));
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        // The lighter colour marks a cancelled posting, in contrast to the pure red of a committed
        // one.
        QCOMPARE(background(w, 0), QColor(243, 156, 156));
        QVERIFY(!w.postingListModel()->index(0, 9).data().toString().isEmpty()); // "Zrušeno"
        // The cancel takes receipt 101's stamp back below the boundary, so it can be posted again.
        QVERIFY(stamp("101") < QStringLiteral("2002-12-12"));

        // A cancelled posting reviewed again cannot be cancelled twice; "Zpět" ends the review.
        w.postingList()->setCurrentIndex(w.postingListModel()->index(0, 0));
        // The menu item reviews the current row, which is why the current index is set just before
        // it.
        action(w.mainMenu(), QStringLiteral("Prohlížení zaúčtování"))->trigger();
        QCOMPARE(w.posting().areaState(), AreaState::Review);
        // Cancel is expected to be off because this posting's "Zrušeno" date is already set.
        QVERIFY(!button(w, "Zrusit")->isEnabled());
        button(w, "Zpet")->click();
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        QVERIFY(w.mainMenu()->menuAction()->isEnabled());
        QVERIFY(w.userMenu()->menuAction()->isEnabled());
    }

    // Four postings are inserted directly with every mix of cancel date (zruseno) and export date
    // (doucta). Posting 1 was exported, then cancelled. Posting 2 was cancelled and never
    // exported. Posting 3 was cancelled on 2002-02-02. Posting 4 was neither.
    void postingListShowsCancellationOverExportAndSortsByTheShownText()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        fx.db.sql().execute(
            "insert into kexinfo (datum, obdobi, stredisko, soubor, cislo, md, dal, vl, fa, zruseno, doucta) values "
            "('2006-05-01 10:00:00','04/2006','','D00001',1,1,1,0,0,'2006-01-09 08:00:00','2006-01-05 08:00:00'),"
            "('2006-05-02 10:00:00','04/2006','','D00002',2,1,1,0,0,'2006-01-10 08:00:00','0000-00-00 00:00:00'),"
            "('2006-05-03 10:00:00','04/2006','','D00003',3,1,1,0,0,'2002-02-02 00:00:00','2006-05-04 08:00:00'),"
            "('2006-05-04 10:00:00','04/2006','','D00004',4,1,1,0,0,'0000-00-00 00:00:00','0000-00-00 00:00:00')");
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        PostingListModel* m = w.postingListModel();
        const auto numbers = [&] {
            QList<int> n;
            for (int r = 0; r < m->rowCount(); ++r) n << m->rowAt(r)->cislo;
            return n;
        };
        // Rows go by datum, newest first, so row r holds posting 4 − r.
        QCOMPARE(numbers(), (QList<int>{4, 3, 2, 1})); // newest first
        QCOMPARE(background(w, 3), QColor(243, 156, 156)); // exported, then cancelled
        QCOMPARE(background(w, 2), QColor(243, 156, 156)); // cancelled before export
        // A cancellation on 2002-02-02 itself is one, for the colour as for the export and kexc.
        QCOMPARE(background(w, 1), QColor(243, 156, 156));
        // Row 0 is posting 4, with both dates zero: committed, not exported, not cancelled.
        QCOMPARE(background(w, 0), QColor(255, 0, 0));

        // Export only for a posting whose cancellation date is before 2002-02-02.
        QAction* exportItem = action(w.mainMenu(), QStringLiteral("Export do účetnictví"));
        // Row 1 is posting 3, whose cancel date is exactly 2002-02-02, so the export item is
        // expected to be off. Hlavnnabdka1Click is called after each change of the current row,
        // before the item's state is read.
        w.postingList()->setCurrentIndex(m->index(1, 0));
        w.Hlavnnabdka1Click();
        QVERIFY(!exportItem->isEnabled());
        w.postingList()->setCurrentIndex(m->index(0, 0));
        w.Hlavnnabdka1Click();
        QVERIFY(exportItem->isEnabled());

        // "Zrušeno" sorts by its text: 10.1.2006 comes before 2.2.2002 and 9.1.2006.
        w.postingList()->setCurrentIndex(m->index(0, 9));
        // Comparing texts character by character puts "10.1.2006" (posting 2) before "2.2.2002"
        // (posting 3) before "9.1.2006" (posting 1). Posting 4, never cancelled, is expected
        // first.
        w.Setridit1Click();
        QCOMPARE(numbers(), (QList<int>{4, 2, 3, 1}));
        QVERIFY(answerer.seen.isEmpty());
    }

    void tabListsFollowInvoicesAndSwitches()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        auto& c = fx.db.sql();
        // With this setting off, the PO tab is expected to be hidden, while DP stays visible.
        c.execute("update keximpl set ucet = 'N' where popis = 'UctovatPokladnu'");
        // Three April deliveries, two of them on invoice F1, to test that deliveries are selected
        // together by invoice.
        c.execute("insert into vn (cislodokla, cislofakt, datumvn1, stredisko, datumkexct, datumkexcf) values "
                  "('201','F1','2006-04-05','10','1900-01-01','1900-01-01'),"
                  "('202','F1','2006-04-06','10','1900-01-01','1900-01-01'),"
                  "('203','F2','2006-04-07','10','1900-01-01','1900-01-01')");
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        w.openSession(ValidatePeriod("04", "2006", "", false));
        QCOMPARE(w.posting().areaState(), AreaState::SessionOpen);
        QVERIFY(!w.tabs()->isTabVisible(w.tabIndex(Tab::PO)));
        QVERIFY(w.tabs()->isTabVisible(w.tabIndex(Tab::DP)));
        // Tab titles carry the row count between three spaces on each side.
        QCOMPARE(w.tabs()->tabText(w.tabIndex(Tab::VNnc)), QStringLiteral("   VN nc (0)   "));
        QCOMPARE(w.tabs()->tabText(w.tabIndex(Tab::VN)), QStringLiteral("   VN (3)   "));

        w.tabs()->setCurrentIndex(w.tabIndex(Tab::VN));
        TabGrid* vn = w.grid(Tab::VN);
        QCOMPARE(vn->model()->rowCount(), 3);
        // The view's selection and the engine's selectedCount are both checked, because each must
        // follow the invoice rule on its own.
        clickRow(vn, 0); // one delivery of invoice F1 takes the other along
        QCOMPARE(selectedRows(vn), (QList<int>{0, 1}));
        QCOMPARE(w.posting().list(Tab::VN).selectedCount(), 2u);
        // Ctrl-clicking one F1 delivery while both are selected is expected to clear both, leaving
        // nothing selected.
        clickRow(vn, 1, Qt::ControlModifier); // and leaves it along
        QCOMPARE(selectedRows(vn), QList<int>{});
        // A plain click replaces the selection, so only F1-free row 2 is left.
        clickRow(vn, 2);
        QCOMPARE(selectedRows(vn), QList<int>{2});
        button(w, "allVN")->click();
        QCOMPARE(selectedRows(vn), (QList<int>{0, 1, 2}));
        QCOMPARE(w.posting().list(Tab::VN).selectedCount(), 3u);
        button(w, "Zpet")->click();
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        QVERIFY(answerer.seen.isEmpty());
    }

    void failuresAreToldAndTheWindowCarriesOn()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        DialogAnswerer answerer;
        TForm1& w = fx.start();

        // A refusal the engine did not show itself is shown by the window: a tab switched off.
        fx.db.sql().execute("update keximpl set ucet = 'N' where popis = 'UctovatDopravu'");
        // postTab is called directly on DP, even though its setting was just switched off, so the
        // refusal comes from the posting step itself.
        w.openSession(ValidatePeriod("04", "2006", "", false));
        w.postTab(Tab::DP);
        QVERIFY(answerer.seen.last().contains(QStringLiteral("není zapnuta v nastavení")));
        // A refused tab is expected to leave the other tabs' posting buttons enabled.
        QVERIFY(button(w, "postKA")->isEnabled());
        button(w, "Zpet")->click();

        // A database error is shown in its own dialog; the window stays and works on.
        fx.db.sql().execute("rename table kexinfo to kexinfo_away");
        // With kexinfo renamed away, UdelejSQL is expected to fail and the window to show the
        // error as a dbError dialog.
        w.UdelejSQL();
        QVERIFY(answerer.seen.last().startsWith(QStringLiteral("dbError: ")));
        QVERIFY(w.isVisible());
        fx.db.sql().execute("rename table kexinfo_away to kexinfo");
        const auto shown = answerer.seen.size();
        w.UdelejSQL();
        // After the table is renamed back, the same call adds no new dialog, showing that the
        // window goes on working.
        QCOMPARE(answerer.seen.size(), shown);
    }

    void exportFromTheMainMenuAsksAndStampsThePosting()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        // One committed posting, number 3, with a single journal line. The kex.ini written next
        // points cestaUCTO at the fixture root, with a trailing slash, as the place the export
        // file goes.
        fx.db.sql().execute("insert into kexinfo (datum, obdobi, soubor, cislo, md, dal) values "
                            "('2006-04-30 09:05:03','04/2006','D00003',3,100,100)");
        fx.db.sql().execute("insert into kexcto (doklad, ucet, md, datum, cislo) values ('P1','131',100,'2006-04-30 09:05:03',3)");
        fx.db.sql().execute("update keximpl set ucet = 'K2' where popis = 'TypUcto'");
        QFile ini(QString::fromStdString((fx.dir.program() / "kex.ini").string()));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[cestyKEXC]\ncestaUCTO=%1/\n").arg(QString::fromStdString(fx.dir.root().string())).toUtf8());
        ini.close();
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        w.postingList()->setCurrentIndex(w.postingListModel()->index(0, 0));
        w.Hlavnnabdka1Click();
        QAction* exportItem = action(w.mainMenu(), QStringLiteral("Export do účetnictví"));
        QVERIFY(exportItem->isEnabled());

        // Answering no still leaves D00003.txt written, but the posting is expected to stay
        // unstamped: douctaX empty or only spaces.
        answerer.script.push_back(DialogAnswerer::choose(false));
        exportItem->trigger();
        // The question is expected to show the posting's datum in d.M.yyyy H:mm:ss form and to be
        // the only dialog.
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("dotaz: Exportovat soubory číslo 3 ze 30.4.2006 9:05:03 ?")});
        QVERIFY(QFile::exists(QString::fromStdString((fx.dir.root() / "D00003.txt").string())));
        QVERIFY(w.postingListModel()->rowAt(0)->douctaX.find_first_not_of(' ') == std::string::npos);

        answerer.script.push_back(DialogAnswerer::choose(true));
        exportItem->trigger();
        // The second export asks once more, and no other dialog appears.
        QCOMPARE(answerer.seen.size(), 2);
        // The list shows the stamp on the same posting, which stays current.
        QCOMPARE(w.postingList()->currentIndex().row(), 0);
        QVERIFY(!w.postingListModel()->rowAt(0)->notExported());
    }

    void refreshProgramIsAwaitedAndItsAbsenceIgnored()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        // The braces close the QFile, so the script is written out and closed before it runs. The
        // script sleeps 0.3 s and then writes the marker.
        QTemporaryDir bin;
        const QString marker = bin.filePath(QStringLiteral("refreshed"));
        {
            QFile script(bin.filePath(QStringLiteral("dbfrefresh.exe")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nsleep 0.3\necho done > '%1'\n").arg(marker).toUtf8());
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QByteArray path = qgetenv("PATH");
        // The temporary directory is put first in PATH, with ':' as the separator, so this script
        // is found ahead of any other program of that name.
        qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
        button(w, "aktualizovat")->click();
        // The marker exists straight after the click only if the click waited for the script to
        // finish.
        QVERIFY(QFile::exists(marker)); // the window waited for it to end

        // With no program to be found, the click is expected to do nothing visible. PATH is
        // restored before the check.
        qputenv("PATH", "/nonexistent");
        button(w, "aktualizovat")->click();
        qputenv("PATH", path);
        QVERIFY(answerer.seen.isEmpty());
    }
};

std::unique_ptr<QObject> MakeMainWindowTest() { return std::make_unique<MainWindowTest>(); }

#include "MainWindowTest.moc"
