// The window's commands that read committed data and the program's own: a find to "Odznačit" and
// back, the price check with and without "chyba NC", the three answers of the update check and
// the about box.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QMenuBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <fstream>

#include <QComboBox>
#include <QPrinter>
#include <QTableView>
#include <QTemporaryDir>

#include "app/ActionHistoryDialog.h"
#include "app/MonthStateDialog.h"
#include "app/ResultModel.h"
#include "app/TabGrid.h"
#include "app/UiTestSupport.h"
#include "support/FtpServer.h"
#include "support/PdfText.h"

using namespace kex;
using namespace kex::ui;
using kex::test::DialogAnswerer;
using kex::test::WindowFixture;

namespace {

// Finds a menu item by menu title and item text, comparing both with the '&' mnemonic markers
// removed. It returns nullptr when nothing matches, and callers dereference the result without
// checking.
QAction* action(const TForm1& w, const QString& menu, const QString& text)
{
    for (QMenu* m : w.menuBar()->findChildren<QMenu*>())
        if (m->title().remove(QLatin1Char('&')) == menu)
            for (QAction* a : m->actions())
                if (a->text().remove(QLatin1Char('&')) == text) return a;
    return nullptr;
}

// Looks up a button by object name anywhere under the window, or returns null if there is none.
QPushButton* button(const TForm1& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }

// Builds an answer for the find dialog that sets the number, picks the document kind by combo
// index and clicks OK. An index of -1 leaves no kind selected.
DialogAnswerer::Action findDialog(const QString& number, int item)
{
    return [=](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("cislo"))->setText(number);
        d->findChild<QComboBox*>(QStringLiteral("typDokladu"))->setCurrentIndex(item);
        d->findChild<QPushButton*>(QStringLiteral("najdiOk"))->click();
    };
}

// Receipt 101 posted in posting 1 (two lines) and once more in posting 2, which was cancelled.
void addPostedReceipt(db::Connection& c)
{
    // Receipt 101 gets a posting stamp, so it counts as posted. "Odznačit" later resets this
    // stamp.
    test::AddReceipts(c);
    c.execute("update pv set datumkexct = '2006-04-30 10:00:00' where cislodokla = '101'");
    // Posting 2 has a non-zero zruseno date, so it is the cancelled one. Its single line (7 on
    // account 132100) must not appear among the found lines.
    c.execute("insert into kexinfo (datum, obdobi, soubor, cislo, zruseno) values "
              "('2006-04-30 10:00:00','04/2006','D00001',1,'0000-00-00'), ('2006-04-30 11:00:00','04/2006','D00002',2,"
              "'2006-05-02 09:00:00')");
    c.execute("insert into kexcto (cislo, id2, denik, doklad, stredisko, ucet, md, dal) values "
              "(1,1,'PV','101','S10','132100',1000,0), (1,2,'PV','101','S10','395000',0,1000),"
              "(2,1,'PV','101','S10','132100',7,0)");
    // A copy of kexctof's structure is created with one row, symbol F7.
    c.execute("create table kexcfatmp like kexctof");
    c.execute("insert into kexcfatmp (symbol) values ('F7')");
}

} // namespace

// Each slot starts its own window through WindowFixture. Data is inserted before start() so the
// window reads it as it opens.
class FindAndChecksTest : public QObject {
    Q_OBJECT

private slots:
    void aFindShowsTheLinesAndUnmarksTheDocument()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        addPostedReceipt(fx.db.sql());
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        QAction* find = action(w, QStringLiteral("Hlavní nabídka"), QStringLiteral("Najít doklad"));

        // Combo index 2 picks the receipt kind. The seen lines have the form "dialog name: title
        // or text".
        answerer.script.push_back(findDialog(QStringLiteral("101"), 2)); // "příjemka"
        find->trigger();
        QCOMPARE(answerer.seen.first(), QStringLiteral("TFnajdid: Tervan05 - najdi doklad"));
        // A found document locks the window: posting and cancelling are disabled, and both menus
        // are greyed out. Only its lines show, on the lines tab: two rows from posting 1.
        QCOMPARE(w.posting().areaState(), AreaState::FoundDocument);
        QVERIFY(button(w, "Odznacit")->isVisible());
        QVERIFY(!button(w, "Zauctovat")->isEnabled());
        QVERIFY(!button(w, "Zrusit")->isEnabled());
        QVERIFY(!w.mainMenu()->menuAction()->isEnabled());
        QVERIFY(!w.userMenu()->menuAction()->isEnabled());
        QCOMPARE(w.tabs()->currentWidget(), w.linesGrid()->parentWidget());
        QCOMPARE(w.linesGrid()->model()->rowCount(), 2); // the cancelled posting's line is left out
        QCOMPARE(w.recordsGrid()->model() ? w.recordsGrid()->model()->rowCount() : 0, 0);
        QVERIFY(w.findChild<QLabel*>(QStringLiteral("periodLabel"))->text().isEmpty());

        // "Zpět" returns the area to Idle, re-enables the menus and hides the posting area.
        button(w, "Zpet")->click();
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        QVERIFY(w.mainMenu()->menuAction()->isEnabled());
        QVERIFY(w.postingArea()->isHidden());

        // No number: refused, nothing shown.
        answerer.script.push_back(findDialog(QString(), 0));
        find->trigger();
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        QVERIFY(answerer.seen.last().startsWith(QStringLiteral("dotaz: Zadejte číslo dokladu")));

        // No kind chosen finds a receipt; "Odznačit" releases it.
        answerer.script.push_back(findDialog(QStringLiteral("101"), -1));
        find->trigger();
        QCOMPARE(w.linesGrid()->model()->rowCount(), 2);
        // "Odznačit" asks for a yes/no confirmation and then a password, queued in that order. The
        // final message needs no script entry but is still recorded in seen.
        answerer.script.push_back(DialogAnswerer::choose(true));
        answerer.script.push_back(DialogAnswerer::typePassword(QStringLiteral("KlidnePotvrdime")));
        button(w, "Odznacit")->click();
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Zaúčtování dokladu odznačeno."));
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        // Unmarking resets datumkexct of receipt 101 to 1900-01-01 00:00:00.
        QCOMPARE(QString::fromStdString(
                     fx.db.sql().query("select datumkexct from pv where cislodokla='101'")[0].text("datumkexct")),
                 QStringLiteral("1900-01-01 00:00:00"));
    }

    void priceCheckWarnsOnlyWhenAPriceDiffers()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        auto& c = fx.db.sql();
        // The card price for L1 at centre 10 is 10 while the receipt line says 12. This differs,
        // so the check reports "chyba NC". Once the line is updated to 10 it reports "Bez chyb."
        // and leaves kexctmpnc empty.
        c.execute("insert into skarta (partiecela, lomeni, stredisko, nc) values ('L1',1,'10',10)");
        c.execute("insert into pv (cislodokla, stredisko) values ('101','10')");
        c.execute("insert into pvrad (cislodokla, stredisko, partiecela, lomeni, nc) values ('101','10','L1',1,12)");
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        QAction* check = action(w, QStringLiteral("Hlavní nabídka"), QStringLiteral("Kontrola"));
        check->trigger();
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("dotaz: chyba NC")});
        c.execute("update pvrad set nc = 10");
        check->trigger();
        QCOMPARE(answerer.seen.size(), 2);
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Bez chyb."));
        QCOMPARE(c.query("select count(*) n from kexctmpnc")[0].asInt("n"), 0);

        // The credit check tells what the suite's procedure left in its table.
        QAction* credit = action(w, QStringLiteral("Uživatel"), QStringLiteral("Kontrola kreditu"));
        // With no customers the credit check finds nothing. Then customer 111 with a credit of 100
        // gets invoice F1 for 500 with nothing paid, tied to a delivery note. Since 500 is over
        // 100, exactly one customer is reported.
        credit->trigger();
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Bez chyb."));
        c.execute("insert into adresar (ico, nazevpodni, kredit) values ('111','Agro',100)");
        c.execute("insert into fakt (cfakt, ico, zaok, uhrazeno) values ('F1','111',500,0)");
        c.execute("insert into vn (cislodokla, cislofakt) values ('1','F1')");
        credit->trigger();
        QCOMPARE(answerer.seen.last(),
                 QStringLiteral("dotaz: Kredit překročilo odběratelů: 1 (seznam v tabulce kredit_prekroceni)."));
    }

    void updateCheckTellsItsAnswer()
    {
        // Local FTP server with the login the update check uses. If it cannot run, the test is
        // recorded as skipped rather than failed.
        test::FtpServer server("rowlex", "123456abc");
        if (!server.available()) {
            test::MarkSkipped();
            QSKIP(server.reason().c_str());
        }
        // stamp is the version time put on the server. portOpen decides whether the ini points at
        // the server's port or at port 1, where the connection fails.
        struct Case {
            const char* stamp;
            bool portOpen;
            QString message;
        } cases[] = {
            {"2000-01-01 00:00:00", true, QStringLiteral("dotaz: Není nová verze.")},
            // The failure says why, not only that it failed.
            {"2000-01-01 00:00:00", false, QStringLiteral("dotaz: Chyba připojení.\nsetupkex.ver: ")},
            // The question before the installer names both versions.
            {"2099-12-31 23:59:59", true,
             QStringLiteral("dotaz: Nyní bude aktualizován program Zaúčtování.\nNutný restart programu!\n\n"
                            "Verze programu: ")},
        };
        // The installer is a shell script that creates installer-ran in its working directory.
        // Finding that file in the program directory proves it was started.
        server.put("rowlex/tervan05/setupkex.exe", "#!/bin/sh\ntouch installer-ran\n");
        for (const Case& k : cases) {
            // Each case gets a fresh fixture and window, so each reads its own ini and the seen
            // list starts empty.
            WindowFixture fx;
            KEX_REQUIRE_DB(fx);
            std::vector<std::string> ini = test::ProgramDir::iniFor(fx.db);
            ini.push_back("FTP=127.0.0.1");
            ini.push_back("FTPport=" + std::to_string(k.portOpen ? server.port() : 1));
            ini.push_back("FTPpassword=123456abc");
            fx.dir.writeIni(ini);
            // The version file ends its second line with the stamp. Here 2000 is older than the
            // program and 2099 newer.
            server.put("rowlex/tervan05/setupkex.ver", std::string("x\n1\tk\t") + k.stamp + "\n");
            DialogAnswerer answerer;
            // Every case shows exactly one dialog, and this single "yes" answers it, including the
            // question before the installer.
            answerer.script.push_back(DialogAnswerer::choose(true));
            TForm1& w = fx.start();
            action(w, QStringLiteral("Servis"), QStringLiteral("Kontrola nové verze"))->trigger();
            QCOMPARE(answerer.seen.size(), 1);
            // Only the prefix is compared because the tail carries the error text or the program's
            // version. The full line is printed when this fails.
            QVERIFY2(answerer.seen[0].startsWith(k.message), qPrintable(answerer.seen[0]));
            if (k.message.contains(QStringLiteral("restart")))
                QVERIFY(answerer.seen[0].endsWith(QStringLiteral("Verze na serveru: 2099-12-31 23:59:59")));
            // The busy dialog Tpracuji must be gone or hidden once the check has answered.
            QVERIFY(!w.findChild<QDialog*>(QStringLiteral("Tpracuji"))
                    || !w.findChild<QDialog*>(QStringLiteral("Tpracuji"))->isVisible());
            const bool newer = k.message.contains(QStringLiteral("restart"));
            // After "OK" the installer runs beside the program and the window closes.
            QCOMPARE(w.isVisible(), !newer);
            // The installer runs beside the program, so its marker file is polled for rather than
            // checked once.
            if (newer) QTRY_VERIFY(std::filesystem::exists(fx.dir.program() / "installer-ran"));
        }
    }

    void aSilentUpdateServerCanBeGivenUp()
    {
        // A server that accepts the connection and never says a word.
        QTcpServer silent;
        // The OS completes connections to a listening socket even though nothing is ever read or
        // written here, so the client connects and then waits forever for a greeting.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        std::vector<std::string> ini = test::ProgramDir::iniFor(fx.db);
        ini.push_back("FTP=127.0.0.1");
        ini.push_back("FTPport=" + std::to_string(silent.serverPort()));
        fx.dir.writeIni(ini);
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        bool boxShown = false;
        // trigger() blocks inside the update check's own event loop, so this timer fires while the
        // check is waiting. It records whether the progress box is visible with a label, then
        // clicks every button on it.
        QTimer::singleShot(300, &w, [&] {
            auto* box = w.findChild<QProgressDialog*>(QStringLiteral("updateProgress"));
            boxShown = box && box->isVisible() && !box->labelText().isEmpty();
            if (box)
                for (QPushButton* b : box->findChildren<QPushButton*>()) b->click(); // "Zrušit"
        });
        action(w, QStringLiteral("Servis"), QStringLiteral("Kontrola nové verze"))->trigger();
        QVERIFY(boxShown);
        // Given up, not timed out: nothing to confirm, a line in the status bar.
        QVERIFY(answerer.seen.isEmpty());
        QCOMPARE(w.statusBar()->currentMessage(), QStringLiteral("Kontrola nové verze zrušena."));
        // The progress box is deleted after the cancel, not only hidden.
        QVERIFY(!w.findChild<QProgressDialog*>(QStringLiteral("updateProgress")));
    }

    void actionHistoryListsFiltersAndPrintsTheRecord()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        // There are three audit rows: two from workstation 03 and one from 05. The hashes chain a1
        // to b2 to c3, each predhash being the previous row's hash.
        fx.db.sql().execute(
            "insert into kexaudit (poradi, cas, cislopc, uzivatel, pocitac, akce, cislo, predmet, pred, po, predhash, "
            "hash)"
            " values (1, '2024-02-28 16:00:00', '03', 'jana', 'ucetni-1', 'settings', 0, 'A311', '311.100', '311.200',"
            " '', 'a1'), (2, '2024-03-01 08:15:00', '03', 'jana', 'ucetni-1', 'commit', 12, 'D00012', '', '03/2024',"
            " 'a1', 'b2'), (3, '2024-03-31 23:59:59', '05', 'petr', 'sklad', 'cancel', 12, 'D00012', '', 'zrušeno',"
            " 'b2', 'c3')");
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("historie.pdf"));
        QStringList previews;
        // Instead of showing a preview, the print path is rendered into a PDF by emitting
        // paintRequested with a PDF printer, so the printed text can be read back.
        w.openPreview = [&](QPrintPreviewDialog& d) {
            previews << d.windowTitle();
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            emit d.paintRequested(&printer);
        };
        // What the dialog showed: rows and the summary with all, one action, one workstation.
        std::vector<int> rows;
        QStringList summaries, workstations, firstCells;
        answerer.script.push_back([&](QDialog* d) {
            auto* h = qobject_cast<ActionHistoryDialog*>(d);
            // Any dialog that is not the history dialog is rejected, and the checks below then
            // fail on empty lists.
            if (!h) return d->reject();
            for (int i = 0; i < h->workstationChoice()->count(); ++i)
                workstations << h->workstationChoice()->itemText(i);
            // note records the visible row count and the summary line. It also records the action
            // name of the first visible row, mapped through sourceRow from the filtered view to
            // the result row. If the column is missing it falls back to column 0.
            auto note = [&] {
                rows.push_back(h->grid()->model()->rowCount());
                summaries << h->summary()->text();
                const int action = static_cast<int>(h->model()->result().findColumn("nazevakce").value_or(0));
                firstCells << (rows.back() ? h->model()->displayText(h->model()->sourceRow(0), action) : QString());
            };
            note();
            // Filtering by the cancel action leaves 1 row. Resetting the action to "všechny" and
            // choosing workstation 03 leaves 2 rows, whose last hash is b2.
            h->actionChoice()->setCurrentIndex(h->actionChoice()->findText(QStringLiteral("zrušení zaúčtování")));
            note();
            h->actionChoice()->setCurrentIndex(0);
            h->workstationChoice()->setCurrentIndex(h->workstationChoice()->findText(QStringLiteral("03")));
            note();
            // Printing happens while the 03 filter is active, and "zavřít" then ends the dialog
            // and trigger().
            h->findChild<QPushButton*>(QStringLiteral("tisk"))->click();
            h->findChild<QPushButton*>(QStringLiteral("zavrit"))->click();
        });
        action(w, QStringLiteral("Servis"), QStringLiteral("Historie akcí"))->trigger();

        QCOMPARE(answerer.seen.first(), QStringLiteral("historieAkci: Tervan05 - Historie akcí"));
        QCOMPARE(workstations, (QStringList{QStringLiteral("všechny"), QStringLiteral("03"), QStringLiteral("05")}));
        // The row counts traced above are 3 for all rows, 1 for the cancel action and 2 for
        // workstation 03.
        QCOMPARE(rows, (std::vector<int>{3, 1, 2}));
        QCOMPARE(summaries[0], QStringLiteral("Řádků: 3; hash posledního řádku: c3"));
        QCOMPARE(firstCells[1], QStringLiteral("zrušení zaúčtování"));
        QCOMPARE(summaries[2], QStringLiteral("Řádků: 2; hash posledního řádku: b2"));
        // The printout of what the filter shows: stanice 03, both of its rows, and the last hash.
        QCOMPARE(previews, QStringList{QStringLiteral("Tervan05 - Historie akcí")});
        std::string text;
        for (const auto& line : test::PdfLines(pdf.toStdString())) text += line + "\n";
        for (const char* part :
             {"Historie akcí", "Všechny akce, stanice 03; hash posledního řádku b2", "A311", "D00012", "zaúčtování"})
            QVERIFY2(text.find(part) != std::string::npos, (std::string(part) + " in:\n" + text).c_str());
        // "zrušeno" occurs only in row 3, which is from workstation 05. Its absence shows the
        // printout follows the filter.
        QVERIFY(text.find("zrušeno") == std::string::npos);
    }

    // "Stav měsíce" of the period dialog's month: the tab's counts, the open documents, "Prověřit",
    // "Tisk", and a double click that opens the session on the document's tab with it selected.
    void monthStateChecksTheMonthAndOpensTheSessionOnADocument()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        addPostedReceipt(fx.db.sql());
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        QStringList previews;
        w.openPreview = [&previews](QPrintPreviewDialog& d) { previews << d.windowTitle(); };
        QAction* state = action(w, QStringLiteral("Uživatel"), QStringLiteral("Stav měsíce"));
        QVERIFY(state);

        // cell maps a view row to its result row through listRow and returns that field as text.
        // rowOf scans the visible rows and returns -1 when the value is not found.
        auto cell = [](TabGrid* g, int row, const char* field) {
            const db::Result& r = g->resultModel()->result();
            return QString::fromStdString(r[static_cast<std::size_t>(g->listRow(row))].text(field));
        };
        auto rowOf = [&](TabGrid* g, const char* field, const QString& value) {
            for (int i = 0; i < g->model()->rowCount(); ++i)
                if (cell(g, i, field) == value) return i;
            return -1;
        };
        answerer.script.push_back([&](QDialog* d) {
            auto* dialog = static_cast<MonthStateDialog*>(d);
            QVERIFY(dialog->findChild<QLabel*>(QStringLiteral("stavNadpis"))->text().startsWith(QStringLiteral("Období 04/2006")));
            TabGrid* tabs = dialog->tabsGrid();
            const int pv = rowOf(tabs, "zalozka", QStringLiteral("PV"));
            QVERIFY(pv >= 0);
            // 101 to 103 of April, 101 posted; open: 102, 103 and 104 of March.
            QCOMPARE(cell(tabs, pv, "dokladu"), QStringLiteral("3"));
            QCOMPARE(cell(tabs, pv, "zauctovano"), QStringLiteral("1"));
            QCOMPARE(cell(tabs, pv, "otevreno"), QStringLiteral("3"));
            QCOMPARE(cell(tabs, pv, "zauctovani"), QStringLiteral("1"));
            TabGrid* open = dialog->openGrid();
            QCOMPARE(open->model()->rowCount(), 3);
            QCOMPARE(cell(open, rowOf(open, "doklad", QStringLiteral("104")), "mesic"), QStringLiteral("03/2006"));
            // The check column stays empty until "Prověřit" is pressed.
            QCOMPARE(cell(open, 0, "kontrola"), QString());

            dialog->findChild<QPushButton*>(QStringLiteral("stavProverit"))->click();
            for (int i = 0; i < 3; ++i) QCOMPARE(cell(open, i, "kontrola"), QStringLiteral("v pořádku"));
            // Checking marks all three open documents "v pořádku" and stamps no pv row with that
            // date.
            QCOMPARE(fx.db.sql().query("select count(*) as n from pv where datumkexct = '1999-09-09'")[0].asInt("n"), 0);

            dialog->findChild<QPushButton*>(QStringLiteral("stavTisk"))->click();
            QCOMPARE(previews, QStringList{QStringLiteral("Tervan05 - Stav měsíce")});

            // Column 1 of document 102's row is scrolled into view first so its visual rectangle
            // is valid. A click then selects it and the double click opens the session.
            const QModelIndex doc = open->model()->index(rowOf(open, "doklad", QStringLiteral("102")), 1);
            open->scrollTo(doc);
            const QPoint at = open->visualRect(doc).center();
            QTest::mouseClick(open->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(open->viewport(), Qt::LeftButton, {}, at);
        });
        state->trigger();
        // The double click closes the dialog, so trigger() returns. An empty script shows the
        // answer really ran.
        QVERIFY(answerer.script.empty());

        // The session opens on the PV tab with only 102 selected, both in the posting's list and
        // in the grid's selection.
        QCOMPARE(w.posting().areaState(), AreaState::SessionOpen);
        QCOMPARE(w.tabs()->currentIndex(), w.tabIndex(Tab::PV));
        const TabList& list = w.posting().list(Tab::PV);
        std::vector<std::string> selected;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list.selected[i]) selected.push_back(list.rows[i].text("cislodokla"));
        QCOMPARE(selected, std::vector<std::string>{"102"});
        QCOMPARE(w.grid(Tab::PV)->selectionModel()->selectedRows().size(), 1);
    }

    void aboutBoxShowsTheVersion()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        action(w, QStringLiteral("Pomoc"), QStringLiteral("O programu"))->trigger();
        // The version text is compared exactly, so this line must change with the program's
        // version.
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("dotaz: Verze 2.14.1.1445")});
    }
};

// Creates a new test object and hands its ownership to the caller.
std::unique_ptr<QObject> MakeFindAndChecksTest() { return std::make_unique<FindAndChecksTest>(); }

#include "FindAndChecksTest.moc"
