// The main window: its creation, layout, menus, control panel, the way commands run, and the
// window's own moments (first showing, activation, closing, destruction).
#include "app/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ColumnLayout.h"
#include "app/DesktopPrompter.h"
#include "app/ElidedTipDelegate.h"
#include "app/FormState.h"
#include "app/QuickFilterBar.h"
#include "app/TotalsBar.h"
#include "app/PartnerPanel.h"
#include "app/PostingListModel.h"
#include "dialogs/QtText.h"
#include "app/TStartDialogQor.h"
#include "app/TabGrid.h"
#include "core/Errors.h"
#include "engine/Workstation.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "dialogs/TFobdobi.h"
#include "platform/Cp1250.h"

namespace kex::ui {

namespace {

// The layout files of the grids, deleted by "Smazat nastavení seznamů".
const char* const kLayoutFiles[] = {"kexhla.slo", "kexpv.slo", "kexvn.slo", "kexvnnc.slo", "kexvp.slo",
                                    "kexvu.slo",  "kexvunc.slo", "kexka.slo", "kexsm.slo", "kexpo.slo",
                                    "kexdp.slo",  "kex1.slo",  "kex2.slo"};

// Prefix of every key this window keeps in the form-state store, so that "Label" is stored as
// "TForm1/Label".
const QString kFormSection = QStringLiteral("TForm1/");

// Bold 8-point font for the whole window; Qt takes the first family of the list that is installed.
QFont windowFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    f.setPointSize(8);
    f.setBold(true);
    return f;
}

// The database-wait cursor for as long as a command works.
class WaitCursor {
public:
    // Pushes the wait cursor when constructed and pops it when destroyed, also when an exception
    // leaves run; copying is deleted so that one push is never popped twice.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

// The order matters: the start picture is shown before the blocking start, the widgets are built
// before anything writes into them, and the form-state store is opened in the initialiser list
// because the control panel's texts are read from it.
TForm1::TForm1(Workstation& workstation, DesktopPrompter& prompter, int startPictureMs)
    : m_ws(workstation), m_prompter(prompter), m_formState(OpenFormState(workstation.programDir())),
      m_startPictureMs(startPictureMs)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Tervan05 - Zaúčtování dokladů"));
    setMinimumSize(200, 50);
    setFont(windowFont());
    m_prompter.setWindow(this);

    // The start picture shows while the workstation connects.
    m_startDialog = std::make_unique<TStartDialogQor>();
    m_startDialog->Text1 = QStringLiteral("Zaúčtování");
    m_startDialog->Text2 = QStringLiteral("zaúčtování dokladů Tervan05");
    m_startDialog->Vypisverze = true;
    m_startDialog->Version = QString::fromLatin1(ProgramVersionText());
    m_startDialog->Show();
    m_startElapsed.start();
    // Lets the start picture paint before m_ws.start() blocks the thread.
    QApplication::processEvents();

    buildWindow();
    // A server that cannot be reached is told once, when the window shows (FormShow); the window
    // then serves what needs no database, and nothing tries the server again.
    const bool started = run([this] { m_ws.start(); });
    // Offline follows the connection's state, not start's success: a start that failed after the
    // connection opened still counts as online.
    m_offline = !m_ws.connection().isOpen();
    m_tellConnection = started && m_offline;
    // Loaded after buildWindow has set the design widths, so a saved layout file overrides them.
    loadLayout(m_list, "kexhla.slo");
    m_partners->setOpenWidth(320);
    m_storedLabel->setText(m_formState->value(kFormSection + QStringLiteral("Label")).toString());
    m_labelBezStr->setText(m_formState->value(kFormSection + QStringLiteral("LabelBezStr")).toString());

    // The period dialog is a child of the window and reads and writes the same form-state store.
    m_periodDialog = new TFobdobi(this, m_formState.get());
    applyState();
}

// The destructor runs after closeEvent has saved kexhla.slo, so with ForgetLayouts set that fresh
// file is deleted along with the others.
TForm1::~TForm1()
{
    // The stored texts of the control panel, as the form-state store keeps them.
    m_formState->setValue(kFormSection + QStringLiteral("Label"), m_storedLabel->text());
    m_formState->setValue(kFormSection + QStringLiteral("LabelBezStr"), m_labelBezStr->text());
    m_formState->sync();
    if (ForgetLayouts) {
        // The error_code overload keeps a missing or locked file from throwing out of the
        // destructor; the error is discarded.
        std::error_code ignored;
        for (const char* name : kLayoutFiles) std::filesystem::remove(programFile(name), ignored);
    }
}

PostingSession& TForm1::posting() { return m_ws.posting(); }

QTableView* TForm1::postingList() const { return m_list; }

std::filesystem::path TForm1::programFile(const char* name) const { return m_ws.file(name); }

// Builds the menus first, then the posting list with its context menu, the splitter with the
// posting area, the partner panel, the quick filter bar, the control panel and the status bar.
void TForm1::buildWindow()
{
    buildMenus();

    m_list = new QTableView;
    m_list->setObjectName(QStringLiteral("postingList"));
    m_listModel = new PostingListModel(m_list);
    m_list->setModel(m_listModel);
    m_list->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->setVisible(false);
    // Row height is the font's line height plus 6 pixels of padding.
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setSectionsMovable(true);
    m_list->horizontalHeader()->setSectionsClickable(true);
    m_list->horizontalHeader()->setHighlightSections(false);
    m_list->setItemDelegate(new ElidedTipDelegate(m_list));
    // The header must be clickable for this signal to fire; each click goes to sortPostingList
    // with the column index.
    connect(m_list->horizontalHeader(), &QHeaderView::sectionClicked, this, &TForm1::sortPostingList);
    const QFontMetrics metrics(font());
    // Width of a sample date and time in the window font plus 16 pixels of padding.
    const int stampWidth = metrics.horizontalAdvance(QStringLiteral("28.12.2006 23:59:59")) + 16;
    // The amount columns keep their design width where it holds a realistic amount; with a wider
    // font they widen, so that a billion with its cents is not cut.
    const int amountWidth = metrics.horizontalAdvance(QStringLiteral("-1 434 732 390,12")) + 12;
    for (int c = 0; c < m_listModel->columnCount(); ++c) {
        int width = PostingListModel::designWidth(c);
        // Columns 4 to 7 hold amounts; a design width of 90 with an amountWidth of 110 becomes
        // 110, and a wider design width is kept.
        if (c >= 4 && c <= 7) width = std::max(width, amountWidth);
        // A design width of 0 means the width is derived from the title. Column 0 and columns 8
        // onwards get at least stampWidth; the others get at least 70, so a title 40 pixels wide
        // gives max(70, 60) = 70.
        if (width == 0) {
            const int title = metrics.horizontalAdvance(m_listModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 20;
            width = c == 0 || c >= 8 ? std::max(stampWidth, title) : std::max(70, title);
        }
        m_list->horizontalHeader()->resizeSection(c, width);
    }
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QTableView::doubleClicked, this, &TForm1::DBGrid1DblClick);
    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    m_listMenu->addAction(QStringLiteral("Setřídit podle sloupce"), this, &TForm1::Setridit1Click);
    QMenu* opis = m_listMenu->addMenu(QStringLiteral("Opis MD, Dal za ÚO"));
    // Each of the three period printouts gets its own action; the lambda captures the printout by
    // value.
    for (auto printout : {reports::Printout::PeriodUcet, reports::Printout::PeriodUcetStred,
                          reports::Printout::PeriodStredUcet})
        opis->addAction(QString::fromUtf8(reports::PrintoutInfoOf(printout).caption), this,
                        [this, printout] { printPeriod(printout); });
    // Items without an action show greyed, so that nothing looks broken; the quick filter is Ctrl+F.
    for (const char* item : {"FILTR - vybrat podle filtru", "FILTR - přidat =", "FILTR - zobrazit filtr",
                             "FILTR - smazat celý filtr", "FILTR - smazat poslední"})
        m_listMenu->addAction(QString::fromUtf8(item))->setEnabled(false);
    // The requested point is relative to the viewport, and exec needs global coordinates.
    connect(m_list, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& at) { m_listMenu->exec(m_list->viewport()->mapToGlobal(at)); });

    auto* upper = new QWidget;
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(2);
    auto* caption = new QLabel(QStringLiteral("Seznam zaúčtování"));
    caption->setObjectName(QStringLiteral("listCaption"));
    caption->setContentsMargins(4, 2, 4, 0);
    // The caption's tooltip explains the list's two markings, one per line.
    caption->setToolTip(PostingListModel::notExportedMeaning() + QLatin1Char('\n') + PostingListModel::cancelledMeaning());
    upperLayout->addWidget(caption);
    upperLayout->addWidget(m_list, 1);

    m_splitter = new QSplitter(Qt::Vertical);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(true);
    m_splitter->addWidget(upper);
    m_splitter->addWidget(buildPostingArea());
    // Stretch 0 for the list and 1 for the posting area, so extra height goes to the posting area;
    // both parts can be collapsed by dragging.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setHandleWidth(6);

    // Placed to the right of the splitter; its open width is set in the constructor.
    m_partners = new PartnerPanel;

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(m_splitter, 1);
    middle->addWidget(m_partners);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(middle, 1);
    m_filterBar = new QuickFilterBar;
    // Each change of the filter text reaches applyQuickFilter, which applies it to the grid the
    // bar was opened for.
    connect(m_filterBar, &QuickFilterBar::filterChanged, this, &TForm1::applyQuickFilter);
    layout->addWidget(m_filterBar);
    layout->addWidget(buildControlPanel());
    setCentralWidget(central);

    // The status bar: what the window is connected to and works on, the result of the last
    // command, and the warnings of logs that cannot be written.
    m_statusWarning = new QLabel;
    m_statusWarning->setObjectName(QStringLiteral("statusWarning"));
    QPalette warning = m_statusWarning->palette();
    warning.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_statusWarning->setPalette(warning);
    m_statusWarning->hide();
    m_statusFacts = new QLabel;
    m_statusFacts->setObjectName(QStringLiteral("statusFacts"));
    statusBar()->addPermanentWidget(m_statusWarning);
    statusBar()->addPermanentWidget(m_statusFacts);
    // Every notice the prompter sends replaces the warning text and reveals the label; nothing
    // here hides it again.
    m_prompter.setNoticeSink([this](const QString& text) {
        m_statusWarning->setText(text);
        m_statusWarning->setToolTip(text);
        m_statusWarning->show();
    });

    // F5 and the platform's Find key (Ctrl+F) are window-wide shortcuts, so they work whichever
    // child has focus.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(refresh, &QShortcut::activated, this, &TForm1::UdelejSQL);
    auto* filter = new QShortcut(QKeySequence::Find, this);
    connect(filter, &QShortcut::activated, this, &TForm1::QuickFilterClick);
}

void TForm1::buildMenus()
{
    // Captions with their Alt letters ("&"); an item without an action shows greyed.
    QMenuBar* bar = menuBar();
    // Adds a caption to a menu and connects it to the slot, or disables it when the slot is null.
    // The action is returned so that callers such as the export item can keep it.
    auto item = [this](QMenu* menu, const char* caption, void (TForm1::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        if (slot) connect(a, &QAction::triggered, this, slot);
        else a->setEnabled(false);
        return a;
    };

    m_mainMenu = bar->addMenu(QStringLiteral("&Hlavní nabídka"));
    m_mainMenu->setObjectName(QStringLiteral("HlavniNabidka"));
    // Hlavnnabdka1Click runs each time the main menu is about to open, before its items show.
    connect(m_mainMenu, &QMenu::aboutToShow, this, &TForm1::Hlavnnabdka1Click);
    item(m_mainMenu, "&Zaúčtování dokladů", &TForm1::Novdoklad1Click);
    item(m_mainMenu, "&Prohlížení zaúčtování", &TForm1::Prohlizeni1Click);
    item(m_mainMenu, "&Najít doklad", &TForm1::Najtdoklad1Click);
    m_exportAction = item(m_mainMenu, "&Export do účetnictví", &TForm1::Sestavy1Click);
    item(m_mainMenu, "či&stí VU, PV, VN, KA, VP, PO, DP", &TForm1::Cisti1Click);
    item(m_mainMenu, "&Kontrola", &TForm1::Kontrola1Click);
    m_mainMenu->addSeparator();
    item(m_mainMenu, "Kone&c", &TForm1::Konec1Click);

    m_userMenu = bar->addMenu(QStringLiteral("&Uživatel"));
    m_userMenu->setObjectName(QStringLiteral("Uzivatel"));
    item(m_userMenu, "&Střediska", &TForm1::Stedisko1Click);
    item(m_userMenu, "&Implicitní účty", &TForm1::Implicitnty1Click);
    item(m_userMenu, "&Výkony", &TForm1::Vykony1Click);
    item(m_userMenu, "Kontrola &kreditu", &TForm1::Kontrolakreditu1Click);
    item(m_userMenu, "&Tervan - definice", &TForm1::Tervandefinice1Click);
    item(m_userMenu, "&Uzavření ÚO (měsíce)", &TForm1::Uzavenmsce1Click);
    item(m_userMenu, "Stav &měsíce", &TForm1::Stavmesice1Click);

    QMenu* service = bar->addMenu(QStringLiteral("&Servis"));
    service->setObjectName(QStringLiteral("Servis"));
    item(service, "Střediska", nullptr); // no action
    item(service, "&Nastavení programu", &TForm1::Nastavenprogramu1Click);
    item(service, "&Smazat nastavení seznamů", &TForm1::Smazatnastaveni1Click);
    item(service, "&Kontrola nové verze", &TForm1::Aktualizaceprogramu1Click);
    item(service, "&Historie akcí", &TForm1::Historieakci1Click);

    QMenu* help = bar->addMenu(QStringLiteral("&Pomoc"));
    help->setObjectName(QStringLiteral("Pomoc"));
    item(help, "Místní nápověda", nullptr); // no action
    item(help, "Popis programu", nullptr);  // no action
    item(help, "&O programu", &TForm1::Oprogramu1Click);

    QMenu* end = bar->addMenu(QStringLiteral("&Konec"));
    end->setObjectName(QStringLiteral("KonecMenu"));
    item(end, "&Opravdu", &TForm1::Opravdu1Click);
}

QWidget* TForm1::buildControlPanel()
{
    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("controlPanel"));
    // The panel's height stays fixed at 59 pixels whatever the window size.
    panel->setFixedHeight(59);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    // darker(108) makes the panel's background 8 percent darker than the window's.
    pal.setColor(QPalette::Window, pal.color(QPalette::Window).darker(108));
    panel->setPalette(pal);
    panel->setToolTip(QStringLiteral("Ovládání programu"));

    m_storedLabel = new QLabel;
    m_storedLabel->setObjectName(QStringLiteral("storedLabel"));
    m_labelBezStr = new QLabel;
    m_labelBezStr->setObjectName(QStringLiteral("LabelBezStr"));
    m_labelBezStr->setToolTip(QStringLiteral("Vyloučená střediska (BezStredisko)"));
    auto* closedCaption = new QLabel(QStringLiteral("uzavřené ÚO"));
    m_closedPeriod = new QLabel;
    m_closedPeriod->setObjectName(QStringLiteral("closedPeriod"));
    QPalette red = m_closedPeriod->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_closedPeriod->setPalette(red);
    closedCaption->setPalette(red);

    auto* refresh = new QPushButton(QStringLiteral("aktualizovat"));
    refresh->setObjectName(QStringLiteral("aktualizovat"));
    connect(refresh, &QPushButton::clicked, this, &TForm1::AktualizovatClick);
    auto* quit = new QPushButton(QStringLiteral("konec"));
    quit->setObjectName(QStringLiteral("konec"));
    connect(quit, &QPushButton::clicked, this, &TForm1::KonecClick);

    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(8);
    layout->addWidget(m_storedLabel);
    layout->addWidget(m_labelBezStr);
    layout->addSpacing(12);
    layout->addWidget(closedCaption);
    layout->addWidget(m_closedPeriod);
    layout->addStretch(1);
    layout->addWidget(refresh);
    layout->addWidget(quit);
    layout->addSpacing(12);
    // Eight disabled placeholder buttons fill the right end of the panel.
    for (int i = 0; i < 8; ++i) {
        auto* spare = new QPushButton(QStringLiteral("není def."));
        spare->setEnabled(false);
        layout->addWidget(spare);
    }
    return panel;
}

// Returns true only if work finished without throwing. m_busy counts nested runs, and every path
// lowers it and finishes the progress exactly once; the last run to finish while busy carries out
// a refresh that was held back.
bool TForm1::run(const std::function<void()>& work)
{
    // Once the program has ended, no command runs.
    if (m_programEnded) return false;
    ++m_busy;
    bool done = false;
    std::string error;
    QString details;
    try {
        // Because the cursor lives inside the try, it is restored while the stack unwinds, before
        // any message box is shown.
        WaitCursor cursor;
        work();
        done = true;
    } catch (const Refused& e) {
        // The engine has shown its own check messages; only the other refusals are told here.
        if (!e.shown()) error = e.what();
    } catch (const UsageError& e) {
        error = e.what();
    } catch (const ProgramEnd&) {
        // The engine rolled the script back, logged it and told the accountant.
        --m_busy;
        m_prompter.finishProgress();
        endProgram();
        return false;
    } catch (const db::DbError& e) {
        // A rejected transaction is reported with Conflict's text as an ordinary refusal; any
        // other database error gets its own critical box.
        if (db::RejectedTransaction(e.code())) {
            // Rejected with its whole transaction: nothing of it was committed, the command may
            // simply be given again.
            error = Conflict().what();
        } else {
            m_prompter.finishProgress();
            --m_busy;
            // Closing the box reactivates the window; the flag stops that activation from
            // refreshing the list, which could hit the same error again.
            m_skipActivation = true;
            QMessageBox box(QMessageBox::Critical, QStringLiteral("Tervan05 - chyba databáze"),
                            QStringLiteral("Databáze odmítla příkaz:\n") + qs(e.what()), QMessageBox::Ok, this);
            box.setObjectName(QStringLiteral("dbError"));
            // The failing SQL statement goes in the box's details, only when the error carries
            // one.
            if (!e.statement().empty()) box.setDetailedText(qs(e.statement()));
            box.exec();
            return false;
        }
    } catch (const EncodingError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        error = e.what();
    }
    m_prompter.finishProgress();
    --m_busy;
    // An empty error means either success or a refusal the engine has already shown.
    if (!error.empty()) {
        m_skipActivation = true;
        m_prompter.message(error, Icon::Stop);
    }
    // The database-error and ProgramEnd paths return before this point, so only this path carries
    // out a held-back refresh. It is queued through a zero timer so that it runs after the current
    // handler returns.
    if (m_busy == 0 && m_refreshPending) {
        m_refreshPending = false;
        QTimer::singleShot(0, this, &TForm1::UdelejSQL);
    }
    return done;
}

void TForm1::endProgram()
{
    // Set before close(), so that closeEvent skips the markers' clean-up and activations are
    // ignored from then on.
    m_programEnded = true;
    close();
    // The event loop ends with exit code 3.
    QCoreApplication::exit(3);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Queued through a zero timer so that FormShow runs after the window has actually been shown;
    // later show events are ignored.
    if (!m_shown) QTimer::singleShot(0, this, &TForm1::FormShow);
}

void TForm1::FormShow()
{
    // Guards against a second call, since the method is public and also queued from showEvent.
    if (m_shown) return;
    m_shown = true;
    // The list starts with the newest postings first.
    ListOrder = "order by datum DESC";
    if (!m_offline) {
        run([this] { m_closedPeriod->setText(qs(m_ws.closedPeriod())); });
        UdelejSQL();
    }
    // The start picture stays its time, counted from the window's creation; the window goes on
    // handling its events meanwhile.
    while (m_startElapsed.elapsed() < m_startPictureMs) {
        QEventLoop wait;
        QTimer::singleShot(std::min<qint64>(500, m_startPictureMs - m_startElapsed.elapsed()), &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (m_startDialog) m_startDialog->Close();
    applyState();
    // Shown only now; while the start picture was still on screen it would have stayed behind it.
    if (m_tellConnection) {
        // Once, after the start picture (which stays on top) has gone.
        m_tellConnection = false;
        m_skipActivation = true;
        m_prompter.message(m_ws.connectionProblem(), Icon::Stop);
    }
}

bool TForm1::event(QEvent* e)
{
    // Every activation after the first showing reads the list again, but only while the program
    // runs and is connected.
    if (e->type() == QEvent::WindowActivate && m_shown && !m_programEnded && !m_offline) {
        // Stores the control panel label's text in UTF-8.
        PeriodLabelText = us(m_storedLabel->text());
        if (m_skipActivation) {
            // Coming back from the dialog of a failure: asking again would show it again.
            m_skipActivation = false;
        } else if (m_busy > 0) {
            // A command is still running, so the refresh is held back and run starts it when
            // m_busy drops to 0.
            m_refreshPending = true;
        } else {
            QTimer::singleShot(0, this, &TForm1::UdelejSQL);
        }
    }
    return QMainWindow::event(e);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Markers are cleaned only when the database is reachable and no script ended the program.
    if (!m_programEnded && !m_offline) run([this] { posting().cleanUpMarkers(); });
    // The posting list's layout is kept on every way out.
    saveLayout(m_list, "kexhla.slo");
    event->accept();
}

void TForm1::bringToFront()
{
    // A minimized window comes back maximized; raise and activateWindow then bring it forward.
    if (isMinimized()) showMaximized();
    raise();
    activateWindow();
}

void TForm1::loadLayout(QTableView* grid, const char* file)
{
    // A null or empty file name means the grid has no layout file.
    if (!file || !*file) return;
    switch (LoadColumnLayout(*grid, programFile(file))) {
    case LayoutLoad::Applied:
        // After a layout was applied, a TabGrid is told to keep those widths.
        if (auto* tabGrid = qobject_cast<TabGrid*>(grid)) tabGrid->keepWidths();
        break;
    // A damaged layout file is only logged; the grid keeps its design widths.
    case LayoutLoad::Damaged: qWarning("kex: the column layout %s is damaged and was left out", file); break;
    case LayoutLoad::Missing: break;
    }
}

void TForm1::saveLayout(const QTableView* grid, const char* file)
{
    // Grids without a model or without columns are not saved, so their empty state never
    // overwrites a good layout file.
    if (!file || !*file || !grid->model() || grid->model()->columnCount() == 0) return;
    // A failed write is only logged; closing goes on.
    if (!SaveColumnLayout(*grid, programFile(file))) qWarning("kex: the column layout %s could not be written", file);
}

} // namespace kex::ui
