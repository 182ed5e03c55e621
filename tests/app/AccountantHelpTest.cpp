// What the window adds for the accountant around the designed layout: no lock-up when a question
// comes while a progress box is up, figures formatted as an accountant reads them, totals that
// agree with the server, sorting by a header click, the quick filter, and messages that say what
// happened (the server unreachable at start, a find that finds nothing).
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "app/ColumnLayout.h"
#include "app/GridFormat.h"
#include "app/PostingListModel.h"
#include "app/QuickFilterBar.h"
#include "app/ResultModel.h"
#include "app/TabGrid.h"
#include "app/TotalsBar.h"
#include "app/UiTestSupport.h"
#include "values/Values.h"

using namespace kex;
using namespace kex::ui;
using kex::test::DialogAnswerer;
using kex::test::WindowFixture;

namespace {

QPushButton* button(const QWidget& w, const char* name) { return w.findChild<QPushButton*>(QLatin1String(name)); }

QString label(const QWidget& w, const char* name) { return w.findChild<QLabel*>(QLatin1String(name))->text(); }

bool progressVisible()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(top) && top->isVisible()) return true;
    return false;
}

// Answers a question or message with its first button after letting the dialog's own event loop
// run a while (long enough for a progress box's timer to fire), noting whether the dialog was
// the one the accountant could answer and whether a progress box showed over it.
struct OnTopCheck {
    int dialogs = 0;
    int notOnTop = 0;
    int progressOver = 0;
    DialogAnswerer::Action action()
    {
        return [this](QDialog* d) {
            QTest::qWait(150);
            ++dialogs;
            if (QApplication::activeModalWidget() != d) ++notOnTop;
            if (progressVisible()) ++progressOver;
            button(*d, "dotazOk")->click();
        };
    }
};

int column(const QAbstractItemModel* m, const QString& field)
{
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal, FieldRole).toString() == field) return c;
    return -1;
}

QStringList columnTexts(const QAbstractItemModel* m, const QString& field)
{
    QStringList texts;
    const int c = column(m, field);
    for (int r = 0; r < m->rowCount(); ++r) texts << m->index(r, c).data().toString();
    return texts;
}

} // namespace

class AccountantHelpTest : public QObject {
    Q_OBJECT

private slots:
    void aWarningDuringAPostIsAnsweredAndThePostFinishes()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddReceipts(fx.db.sql());
        // Centre 10 missing from strtopc: the post of PV warns about it at its end.
        fx.db.sql().execute("delete from strtopc where stred = '10'");
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        fx.prompter.setProgressDelay(20); // the box comes up at once, as on a large month
        w.openSession(ValidatePeriod("04", "2006", "", false));
        QCOMPARE(w.posting().areaState(), AreaState::SessionOpen);

        OnTopCheck check;
        answerer.script.push_back(check.action()); // "Zaúčtovat PV ?"
        answerer.script.push_back(check.action()); // the warning about centre 10
        w.selectAllTab(Tab::PV);
        button(w, "postPV")->click();
        QCOMPARE(check.dialogs, 2);
        QVERIFY2(answerer.seen.last().contains(QStringLiteral("nejsou v tabulce strtopc")),
                 qPrintable(answerer.seen.last()));
        QCOMPARE(check.notOnTop, 0);
        QCOMPARE(check.progressOver, 0);
        // The post ended: its lines are shown and the tab is posted.
        QVERIFY(w.posting().tabPosted(Tab::PV));
        QVERIFY(!button(w, "postPV")->isEnabled());
        QVERIFY(w.linesGrid()->model()->rowCount() > 0);
        QVERIFY(!progressVisible());
        QVERIFY(w.statusBar()->currentMessage().startsWith(QStringLiteral("PV: 4 doklady, ")));

        // The commit asks with its progress box up; the question is answerable, the commit ends.
        OnTopCheck commit;
        answerer.script.push_back(commit.action()); // "Zapsat zaúčtování dokladů … ?" with the sums
        answerer.script.push_back(commit.action()); // "Zaúčtování hotovo."
        button(w, "Zauctovat")->click();
        QCOMPARE(commit.dialogs, 2);
        QCOMPARE(commit.notOnTop, 0);
        QCOMPARE(commit.progressOver, 0);
        QVERIFY(answerer.seen[answerer.seen.size() - 2].contains(QStringLiteral("\nMD ")));
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
        QCOMPARE(w.postingListModel()->rowCount(), 1);
        QVERIFY(!progressVisible());
    }

    void totalsAndCountsAgreeWithTheServer()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddReceipts(fx.db.sql());
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        QVERIFY(w.statusFacts().endsWith(QStringLiteral("bez zaúčtování")));
        w.openSession(ValidatePeriod("04", "2006", "", false));
        QCOMPARE(w.tabs()->tabText(w.tabIndex(Tab::PV)), QStringLiteral("   PV (4)   "));
        QVERIFY(w.statusFacts().contains(QStringLiteral("zaúčtování období 04/2006")));
        QVERIFY(w.statusFacts().contains(QString::fromStdString(" · databáze " + fx.db.name())));
        QCOMPARE(label(*w.linesTotals(), "totalCount"), QStringLiteral("0"));
        // The lines' posting date is empty until the commit, yet its column is as wide as the date
        // it will hold: the layout saved from this session must not cut it in a later review.
        const int datum = column(w.linesGrid()->model(), QStringLiteral("datum"));
        QVERIFY(datum >= 0);
        QVERIFY(w.linesGrid()->columnWidth(datum)
                > w.linesGrid()->fontMetrics().horizontalAdvance(QStringLiteral("31.12.2000 23:59:59")));

        answerer.script.push_back(DialogAnswerer::choose(true));
        w.selectAllTab(Tab::PV);
        w.postTab(Tab::PV);
        db::Row lines = fx.db.sql().query("select count(*) n, sum(md) md, sum(dal) dal from kexcdotmp")[0];
        db::Row records = fx.db.sql().query("select count(*) n, sum(castka) s from kexcfatmp")[0];
        QVERIFY(lines.asInt("n") > 0);
        QCOMPARE(label(*w.linesTotals(), "totalCount"), QString::number(lines.asInt("n")));
        QCOMPARE(label(*w.linesTotals(), "totalMd"), GridNumber(lines.asFloat("md")));
        QCOMPARE(label(*w.linesTotals(), "totalDal"), GridNumber(lines.asFloat("dal")));
        QCOMPARE(label(*w.linesTotals(), "totalDifference"), QStringLiteral("0,00"));
        QVERIFY(!w.linesTotals()->differs());
        QCOMPARE(label(*w.recordsTotals(), "totalCount"), QString::number(records.asInt("n")));
        QCOMPARE(label(*w.recordsTotals(), "totalCastka"), GridNumber(records.asFloat("s")));
        QVERIFY(records.asInt("n") > 0);

        // Sides that differ show their difference in red.
        fx.db.sql().execute("update kexcdotmp set md = md + 12.5 where md > 0 limit 1");
        w.backTab(Tab::KA); // any command that shows the working tables again
        QCOMPARE(label(*w.linesTotals(), "totalDifference"), QStringLiteral("12,50"));
        QVERIFY(w.linesTotals()->differs());
        QCOMPARE(w.linesTotals()
                     ->findChild<QLabel*>(QStringLiteral("totalDifference"))
                     ->palette()
                     .color(QPalette::WindowText),
                 QColor(Qt::red));
        button(w, "Zpet")->click();
        QCOMPARE(w.tabs()->tabText(w.tabIndex(Tab::PV)), QStringLiteral("   PV   "));
    }

    void gridsShowFiguresAsAnAccountantReadsThem()
    {
        using K = db::ColumnKind;
        db::Result result(
            {{"md", K::Float}, {"datzdp", K::Date}, {"datum", K::DateTime}, {"ucet", K::Text}, {"cislo", K::Integer}},
            {{"1434732390.12", "2006-04-03", "2006-04-30 09:05:03", "132100", "7"},
             {"-0.5", "1900-01-01", "1999-09-09 00:00:00", "311", "12"},
             {"12.3456", "0000-00-00", "2002-12-12 00:00:00", "", "1234"},
             {"0", "2002-02-02", "1899-12-30 00:00:00", std::nullopt, std::nullopt}});
        ResultModel m;
        m.setResult(result);
        struct Cell {
            int row, column;
            QString shown;
        } cells[] = {
            {0, 0, QStringLiteral("1 434 732 390,12")},
            {1, 0, QStringLiteral("-0,50")},
            {2, 0, QStringLiteral("12,3456")},
            {3, 0, QStringLiteral("0,00")},
            {0, 1, QStringLiteral("03.04.2006")},
            {0, 2, QStringLiteral("30.04.2006 09:05:03")},
            // The suite's marker dates say nothing to an accountant: they show empty.
            {1, 1, QString()},
            {1, 2, QString()},
            {2, 1, QString()},
            {2, 2, QString()},
            {3, 1, QString()},
            {3, 2, QString()},
            {3, 3, QString()},
            {2, 4, QStringLiteral("1234")},
        };
        for (const Cell& c : cells) QCOMPARE(m.index(c.row, c.column).data().toString(), c.shown);
        QCOMPARE(m.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("MD"));
        QCOMPARE(m.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Účet"));
        QCOMPARE(m.headerData(3, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("ucet"));
        // A layout saved before the captions (title = field name) keeps the caption.
        m.setHeaderData(3, Qt::Horizontal, QStringLiteral("ucet"), Qt::DisplayRole);
        QCOMPARE(m.headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Účet"));
    }

    void aHeaderClickSortsAndTheSelectionStaysWithItsDocuments()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        test::AddReceipts(fx.db.sql());
        fx.db.sql().execute("insert into kexinfo (datum, obdobi, soubor, cislo, md, dal) values "
                            "('2006-05-01 10:00:00','04/2006','D00001',1,500,500),"
                            "('2006-05-02 10:00:00','03/2006','D00002',2,90,90),"
                            "('2006-05-03 10:00:00','05/2006','D00003',3,7000,7000)");
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        // The posting list: by MD, then the other way round.
        QHeaderView* listHeader = w.postingList()->horizontalHeader();
        const auto numbers = [&] {
            QList<int> n;
            for (int r = 0; r < w.postingListModel()->rowCount(); ++r) n << w.postingListModel()->rowAt(r)->cislo;
            return n;
        };
        QCOMPARE(numbers(), (QList<int>{3, 2, 1}));
        QTest::mouseClick(listHeader->viewport(), Qt::LeftButton, {},
                          QPoint(listHeader->sectionViewportPosition(4) + 5, 5));
        QCOMPARE(numbers(), (QList<int>{2, 1, 3}));
        QTest::mouseClick(listHeader->viewport(), Qt::LeftButton, {},
                          QPoint(listHeader->sectionViewportPosition(4) + 5, 5));
        QCOMPARE(numbers(), (QList<int>{3, 1, 2}));

        // A tab grid: sorting changes what shows where, not which documents are chosen.
        w.openSession(ValidatePeriod("04", "2006", "", false));
        TabGrid* pv = w.grid(Tab::PV);
        QCOMPARE(
            columnTexts(pv->model(), QStringLiteral("cislodokla")),
            (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("104")}));
        pv->selectRow(0); // 101
        QHeaderView* header = pv->horizontalHeader();
        const int datum = column(pv->model(), QStringLiteral("datum"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(datum) + 5, 5));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(datum) + 5, 5));
        QCOMPARE(
            columnTexts(pv->model(), QStringLiteral("cislodokla")),
            (QStringList{QStringLiteral("103"), QStringLiteral("102"), QStringLiteral("101"), QStringLiteral("104")}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(pv->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(pv->selectionModel()->selectedRows()[0].row(), 2);
        QCOMPARE(w.posting().list(Tab::PV).selected, (std::vector<char>{1, 0, 0, 0}));
        // A click in the sorted grid chooses the document shown there.
        pv->selectRow(0);
        QCOMPARE(w.posting().list(Tab::PV).selected, (std::vector<char>{0, 0, 1, 0}));

        // The quick filter narrows what shows; documents hidden by it keep their choice.
        w.tabs()->setCurrentIndex(w.tabIndex(Tab::PV));
        pv->setFocus();
        w.QuickFilterClick();
        QVERIFY(w.quickFilterBar()->isVisible());
        QTest::keyClicks(w.quickFilterBar()->findChild<QLineEdit*>(QStringLiteral("quickFilterText")),
                         QStringLiteral("K2"));
        QTest::keyClick(w.quickFilterBar()->findChild<QLineEdit*>(QStringLiteral("quickFilterText")), Qt::Key_Return);
        QCOMPARE(columnTexts(pv->model(), QStringLiteral("cislodokla")), QStringList{QStringLiteral("102")});
        pv->selectRow(0);
        QCOMPARE(w.posting().list(Tab::PV).selected, (std::vector<char>{0, 1, 1, 0}));
        QCOMPARE(label(w, "chosenPV"), QStringLiteral("vybráno 2 z 4"));
        QTest::keyClick(w.quickFilterBar()->findChild<QLineEdit*>(QStringLiteral("quickFilterText")), Qt::Key_Escape);
        QCOMPARE(pv->model()->rowCount(), 4);
        QCOMPARE(pv->selectionModel()->selectedRows().size(), 2);
        button(w, "Zpet")->click();
    }

    void anUnreachableServerIsToldOnceAndTheWindowStaysUsable_data()
    {
        QTest::addColumn<bool>("serverAnswers");
        QTest::addColumn<QString>("said");
        QTest::newRow("nothing listens") << false << QStringLiteral("není dostupný");
        QTest::newRow("wrong password") << true << QStringLiteral("odmítl připojení");
    }

    void anUnreachableServerIsToldOnceAndTheWindowStaysUsable()
    {
        QFETCH(bool, serverAnswers);
        QFETCH(QString, said);
        test::TestDatabase db;
        if (serverAnswers && !db.available()) {
            test::MarkSkipped();
            QSKIP(db.reason().c_str());
        }
        test::ProgramDir dir;
        std::vector<std::string> ini = {"IP=127.0.0.1", "SQLport=1", "Database=tervan", "CisloPC=05"};
        if (serverAnswers) {
            // The server answers, but refuses a user it does not know.
            ini.clear();
            for (const auto& line : test::ProgramDir::iniFor(db, "05"))
                if (!line.starts_with("User=") && !line.starts_with("Password=")) ini.push_back(line);
            ini.push_back("User=kex_nobody");
            ini.push_back("Password=wrong-password");
        }
        dir.writeIni(ini);
        DialogAnswerer answerer;
        ui::DesktopPrompter prompter;
        Workstation ws(prompter, dir.program());
        auto w = std::make_unique<TForm1>(ws, prompter, 0);
        w->show();
        w->FormShow();
        QCOMPARE(answerer.seen.size(), 1);
        const QString& message = answerer.seen[0];
        QVERIFY2(message.contains(said), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("Tervan05.ini")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("127.0.0.1")), qPrintable(message));
        if (!serverAnswers) {
            QVERIFY(message.contains(QStringLiteral("port 1,")));
            QVERIFY(!message.contains(QStringLiteral("odmítl")));
        }
        QVERIFY(w->offline());
        QVERIFY(!w->mainMenu()->menuAction()->isEnabled());
        QVERIFY(!w->userMenu()->menuAction()->isEnabled());
        QVERIFY(w->statusFacts().startsWith(QStringLiteral("bez spojení s databází")));

        // Nothing asks the server again: not an activation, a refresh, nor the way out.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &activate);
        w->UdelejSQL();
        QTest::qWait(20);
        w->Oprogramu1Click(); // the about box needs no database
        QCOMPARE(answerer.seen.size(), 2);
        QCOMPARE(answerer.seen[1], QStringLiteral("dotaz: Verze 2.14.1.1445"));
        w->close();
        QCOMPARE(answerer.seen.size(), 2);
    }

    void aFindThatFindsNothingSaysSo()
    {
        WindowFixture fx;
        KEX_REQUIRE_DB(fx);
        DialogAnswerer answerer;
        TForm1& w = fx.start();
        w.showFoundDocument("PV", "999");
        QCOMPARE(w.posting().areaState(), AreaState::FoundDocument);
        QCOMPARE(answerer.seen, QStringList{QStringLiteral("dotaz: Doklad PV 999 nenalezen.")});
        QCOMPARE(label(w, "heading"), QStringLiteral("Doklad PV 999: řádky v nezrušených zaúčtováních"));
        button(w, "Zpet")->click();
        QCOMPARE(w.posting().areaState(), AreaState::Idle);
    }
};

std::unique_ptr<QObject> MakeAccountantHelpTest() { return std::make_unique<AccountantHelpTest>(); }

#include "AccountantHelpTest.moc"
