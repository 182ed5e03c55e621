// The posting area: a session's tabs with their lists and buttons, the working lines and records,
// the review of a committed posting, and the states that decide what can be pressed.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "app/DesktopPrompter.h"
#include "app/PostingListModel.h"
#include "dialogs/QtText.h"
#include "app/GridFormat.h"
#include "app/ResultModel.h"
#include "app/TForm1.h"
#include "app/TabGrid.h"
#include "app/TotalsBar.h"
#include "engine/Workstation.h"
#include "values/Values.h"

namespace kex::ui {

namespace {

// applyState gives the area at least 100 pixels below this: a splitter 600 high gets sizes 127 and
// 473, one only 150 high is treated as 227 and gets 127 and 100.
constexpr int kSessionSplitter = 127; // height of the posting list while the posting area shows

// Turns a Tab into its slot in m_pages by the enum's underlying value.
std::size_t at(Tab tab) { return static_cast<std::size_t>(tab); }

// Joins the prefix and the tab's code, so each tab's page, grid and buttons get names of their
// own, such as "grid" followed by the code.
QString objectNameOf(const char* prefix, Tab tab) { return QLatin1String(prefix) + QLatin1String(InfoOf(tab).code); }

} // namespace

// Creates every widget of the area once and keeps it in a member; applyState, openSession and the
// click handlers use those members, so this must run before any of them.
QWidget* TForm1::buildPostingArea()
{
    m_area = new QWidget;
    m_area->setObjectName(QStringLiteral("postingArea"));

    m_periodLabel = new QLabel;
    m_periodLabel->setObjectName(QStringLiteral("periodLabel"));
    // One font, three points larger, is shared by the period, centre and JEN labels.
    QFont big = m_periodLabel->font();
    big.setPointSize(big.pointSize() + 3);
    m_periodLabel->setFont(big);
    m_heading = new QLabel;
    m_heading->setObjectName(QStringLiteral("heading"));
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_centreLabel = new QLabel;
    m_centreLabel->setObjectName(QStringLiteral("centreLabel"));
    m_centreLabel->setFont(big);
    // openSession shows this label only for a period marked onlyMonth; showCommittedLines hides
    // it.
    m_jenLabel = new QLabel(QStringLiteral("JEN"));
    m_jenLabel->setObjectName(QStringLiteral("jenLabel"));
    m_jenLabel->setFont(big);
    QPalette red = m_jenLabel->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_jenLabel->setPalette(red);

    m_zauctovat = new QPushButton(QStringLiteral("Zaúčtovat"));
    m_zauctovat->setObjectName(QStringLiteral("Zauctovat"));
    m_zrusit = new QPushButton(QStringLiteral("Zrušit"));
    m_zrusit->setObjectName(QStringLiteral("Zrusit"));
    m_zpet = new QPushButton(QStringLiteral("Zpět"));
    m_zpet->setObjectName(QStringLiteral("Zpet"));
    m_odznacit = new QPushButton(QStringLiteral("Odznačit"));
    m_odznacit->setObjectName(QStringLiteral("Odznacit"));
    connect(m_zauctovat, &QPushButton::clicked, this, &TForm1::ZauctovatClick);
    connect(m_zrusit, &QPushButton::clicked, this, &TForm1::ZrusitClick);
    connect(m_zpet, &QPushButton::clicked, this, &TForm1::ZpetClick);
    connect(m_odznacit, &QPushButton::clicked, this, &TForm1::OdznacitClick);

    auto* head = new QHBoxLayout;
    head->setContentsMargins(6, 4, 6, 0);
    head->setSpacing(12);
    head->addWidget(m_periodLabel);
    head->addWidget(m_centreLabel);
    head->addWidget(m_jenLabel);
    head->addWidget(m_heading);
    // The stretch pushes the four buttons to the right edge of the heading row.
    head->addStretch(1);
    for (QPushButton* b : {m_zauctovat, m_zrusit, m_zpet, m_odznacit}) {
        b->setMinimumWidth(90);
        head->addWidget(b);
    }

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setDocumentMode(false);
    // The tab pages come first, in AllTabs order, with Účto and Saldo after them; tabIndex finds a
    // page by its widget, so no fixed index is assumed.
    for (const TabInfo& info : AllTabs()) m_tabs->addTab(buildTabPage(info.tab), QString::fromUtf8(info.caption));
    m_linesGrid = new TabGrid;
    m_linesGrid->setObjectName(QStringLiteral("gridUcto"));
    m_recordsGrid = new TabGrid;
    m_recordsGrid->setObjectName(QStringLiteral("gridSaldo"));
    using reports::Printout;
    m_linesTotals = new TotalsBar(TotalsBar::Kind::Lines);
    m_recordsTotals = new TotalsBar(TotalsBar::Kind::Records);
    m_tabs->addTab(buildPrintPage(m_linesGrid,
                                  {Printout::Opis, Printout::Opis2, Printout::O2DenikStr, Printout::O2StrDenik,
                                   Printout::StredUcet, Printout::UcetStred, Printout::Ucet},
                                  m_linesTotals),
                   QStringLiteral("  Účto  "));
    m_tabs->addTab(buildPrintPage(m_recordsGrid, {Printout::SaldoOpis, Printout::SaldoOpis2}, m_recordsTotals),
                   QStringLiteral("  Saldo  "));

    auto* layout = new QVBoxLayout(m_area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(head);
    layout->addWidget(m_tabs, 1);
    return m_area;
}

// Fills the tab's slot in m_pages; the grid and buttons are children of the page, and the label
// counts the grid's selection, for example "vybráno 3 z 10".
QWidget* TForm1::buildTabPage(Tab tab)
{
    const TabInfo& info = InfoOf(tab);
    TabPage& p = m_pages[at(tab)];
    p.page = new QWidget;
    p.page->setObjectName(objectNameOf("page", tab));
    p.grid = new TabGrid(p.page);
    p.grid->setObjectName(objectNameOf("grid", tab));
    p.post = new QPushButton(QString::fromUtf8(info.postCaption), p.page);
    p.post->setObjectName(objectNameOf("post", tab));
    p.back = new QPushButton(QString::fromUtf8(info.backCaption), p.page);
    p.back->setObjectName(objectNameOf("back", tab));
    p.all = new QPushButton(QStringLiteral("Vybrat vše"), p.page);
    p.all->setObjectName(objectNameOf("all", tab));
    auto* chosen = new QLabel(p.page);
    chosen->setObjectName(objectNameOf("chosen", tab));
    connect(p.grid, &TabGrid::selectionCounted, chosen, [chosen](int selected, int rows) {
        chosen->setText(QStringLiteral("vybráno %1 z %2").arg(selected).arg(rows));
    });
    connect(p.post, &QPushButton::clicked, this, [this, tab] { postTab(tab); });
    connect(p.back, &QPushButton::clicked, this, [this, tab] { backTab(tab); });
    connect(p.all, &QPushButton::clicked, this, [this, tab] { selectAllTab(tab); });
    // A click on these tabs goes to the engine by list row, not view row, and the grid then reads
    // the selection back, so the engine's choice over related rows replaces what the click alone
    // selected.
    if (tab == Tab::VN || tab == Tab::VU) {
        // An invoice over several deliveries (services) is selected or left as a whole.
        connect(p.grid, &QTableView::clicked, this, [this, tab](const QModelIndex& index) {
            // Clicks outside an open session change nothing.
            if (!index.isValid() || posting().areaState() != AreaState::SessionOpen) return;
            posting().rowClicked(tab, static_cast<std::size_t>(m_pages[at(tab)].grid->listRow(index.row())));
            m_pages[at(tab)].grid->selectionFromList();
        });
    }

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 0);
    for (QPushButton* b : {p.post, p.back, p.all}) {
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addSpacing(12);
    buttons->addWidget(chosen);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(p.page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(p.grid, 1);
    return p.page;
}

TabGrid* TForm1::grid(Tab tab) const { return m_pages[at(tab)].grid; }

int TForm1::tabIndex(Tab tab) const { return m_tabs->indexOf(m_pages[at(tab)].page); }

// Derives every enabled and visible state from the engine's area state, so it is called after each
// command that may change that state, even one that failed.
void TForm1::applyState()
{
    const AreaState state = posting().areaState();
    const bool idle = state == AreaState::Idle;
    const bool session = state == AreaState::SessionOpen;
    // Without a database only what needs none stays: "Servis", "Pomoc", "Konec".
    m_mainMenu->menuAction()->setEnabled(idle && !m_offline);
    m_userMenu->menuAction()->setEnabled(idle && !m_offline);

    m_zauctovat->setEnabled(session);
    const auto& reviewed = posting().reviewed();
    // A posting cancelled already cannot be cancelled again.
    m_zrusit->setEnabled(state == AreaState::Review && reviewed && reviewed->cancellable());
    m_odznacit->setVisible(state == AreaState::FoundDocument);
    for (const TabInfo& info : AllTabs()) {
        TabPage& p = m_pages[at(info.tab)];
        // Outside a session the lists are closed: nothing to post, nothing to take back.
        const bool postable = session && !posting().tabPosted(info.tab);
        p.post->setEnabled(postable);
        p.all->setEnabled(postable);
        p.back->setEnabled(session);
        // Only these three tabs are hidden or shown by the engine; the others always stay visible.
        if (info.tab == Tab::PO || info.tab == Tab::DP || info.tab == Tab::KS)
            m_tabs->setTabVisible(tabIndex(info.tab), posting().tabVisible(info.tab));
    }

    applyPrintState();

    // In the idle state the whole height goes to the posting list and the area is hidden.
    const int total = std::max(m_splitter->height(), kSessionSplitter + 100);
    if (idle) {
        m_area->hide();
        m_splitter->setSizes({total, 0});
    } else {
        m_area->show();
        m_splitter->setSizes({kSessionSplitter, total - kSessionSplitter});
    }
    updateStatus();
}

// Offline, the text names only server and port; online, also the database; then the PC number and
// what the area is doing, such as "prohlížení zaúčtování 42".
QString TForm1::statusFacts() const
{
    const LogonSettings& logon = m_ws.logon();
    QString facts = m_offline ? QStringLiteral("bez spojení s databází (server %1, port %2)").arg(qs(logon.ip), qs(logon.sqlPort))
                              : QStringLiteral("server %1:%2 · databáze %3").arg(qs(logon.ip), qs(logon.sqlPort), qs(logon.database));
    facts += QStringLiteral(" · PC ") + qs(logon.cisloPC) + QStringLiteral(" · ");
    switch (m_ws.posting().areaState()) {
    case AreaState::Idle: facts += QStringLiteral("bez zaúčtování"); break;
    case AreaState::SessionOpen: {
        const Period& p = m_ws.posting().period();
        facts += QStringLiteral("zaúčtování období ") + qs(p.month + "/" + p.year);
        // The centre is added only when the period has one.
        if (!p.centre.empty()) facts += QStringLiteral(" středisko ") + qs(p.centre);
        break;
    }
    // Without a reviewed posting the number is left empty.
    case AreaState::Review:
        facts += QStringLiteral("prohlížení zaúčtování ")
                 + (m_ws.posting().reviewed() ? QString::number(m_ws.posting().reviewed()->cislo) : QString());
        break;
    case AreaState::FoundDocument:
        facts += QStringLiteral("nalezený doklad ") + qs(m_ws.posting().foundKind() + " " + m_ws.posting().foundNumber());
        break;
    }
    return facts;
}

void TForm1::updateStatus() { m_statusFacts->setText(statusFacts()); }

// The tab captions as designed, or with the number of rows each list holds ("   PV (117)   ").
void TForm1::showTabCounts(bool counts)
{
    for (const TabInfo& info : AllTabs()) {
        const QString caption = QString::fromUtf8(info.caption);
        const int index = tabIndex(info.tab);
        // Closed tabs keep their designed caption even when counts are asked for.
        if (!counts || !m_pages[at(info.tab)].open) {
            m_tabs->setTabText(index, caption);
            continue;
        }
        // Half the padding goes on each side: "   PV   " has 8 characters, 2 after trimming, so 3
        // blanks each side; an odd difference loses one blank.
        const int blanks = static_cast<int>(caption.size() - caption.trimmed().size()) / 2;
        const QString pad(blanks, QLatin1Char(' '));
        m_tabs->setTabText(index, pad + caption.trimmed()
                                      + QStringLiteral(" (%1)").arg(posting().list(info.tab).rows.size()) + pad);
    }
}

// Both totals bars receive the same sums; the records grid gets an empty result while the engine
// does not show records.
void TForm1::refreshWorkingTables()
{
    m_linesGrid->showResult(posting().workingLines());
    m_recordsGrid->showResult(posting().recordsShown() ? posting().workingRecords() : db::Result());
    const WorkingSums sums = posting().workingSums();
    m_linesTotals->showSums(sums);
    m_recordsTotals->showSums(sums);
}

// Opens only from the idle state; everything after posting().open sits in the same run, so a
// failed open leaves labels and grids untouched, while applyState runs either way.
void TForm1::openSession(const Period& period)
{
    if (posting().areaState() != AreaState::Idle) return;
    // Zeroed so a later return to idle leaves the posting list where it was.
    ReviewedPostingNo = 0;
    closeQuickFilter();
    run([&] {
        posting().open(period);
        m_periodLabel->setText(qs(period.month + "/" + period.year));
        m_centreLabel->setText(period.centre.empty() ? QString() : QStringLiteral("středisko ") + qs(period.centre));
        m_jenLabel->setVisible(period.onlyMonth);
        m_labelBezStr->setText(qs(posting().state().settings.BezStredisko));
        for (const TabInfo& info : AllTabs()) {
            TabPage& p = m_pages[at(info.tab)];
            // A tab the engine hides gets no list and stays not open, so its layout is neither
            // loaded here nor saved later.
            p.open = posting().tabVisible(info.tab);
            p.grid->forgetWidths();
            p.grid->showList(p.open ? &posting().list(info.tab) : nullptr);
            // Columns are fitted to the fresh rows first, then a saved layout file replaces the
            // fitted widths.
            p.grid->fitColumns();
            if (p.open) loadLayout(p.grid, info.layoutFile);
        }
        openWorkingGrids();
        m_heading->clear();
        showTabCounts(true);
        m_tabs->setCurrentIndex(tabIndex(Tab::PV));
    });
    applyState();
}

// "Účto" and "Saldo" on the freshly made working tables: columns fitted to the first rows, then a
// saved layout wins.
void TForm1::openWorkingGrids()
{
    m_linesGrid->forgetWidths();
    m_recordsGrid->forgetWidths();
    refreshWorkingTables();
    m_linesGrid->fitColumns();
    m_recordsGrid->fitColumns();
    // Set before loading, so saveOpenLayouts writes these two layouts back later;
    // afterReturnToIdle clears it.
    m_workingGridsOpen = true;
    loadLayout(m_linesGrid, "kex1.slo");
    loadLayout(m_recordsGrid, "kex2.slo");
}

// Works only from the idle state; the row is copied so the review uses its own values rather than
// a pointer into the list model.
void TForm1::reviewPosting(int row)
{
    const PostingRow* chosen = m_listModel->rowAt(row);
    if (!chosen || posting().areaState() != AreaState::Idle) return;
    const PostingRow reviewed = *chosen;
    // The reviewed row becomes the list's current row, in the column already current.
    m_list->setCurrentIndex(m_listModel->index(row, std::max(0, m_list->currentIndex().column())));
    run([&] {
        posting().review(reviewed);
        showCommittedLines(qs(reviewed.obdobi),
                           reviewed.stredisko.empty() ? QString() : QStringLiteral("středisko ") + qs(reviewed.stredisko));
        m_heading->setText(QStringLiteral("Zaúčtování %1 · soubor %2 · období %3%4")
                               .arg(reviewed.cislo)
                               .arg(qs(reviewed.soubor), qs(reviewed.obdobi),
                                    reviewed.stredisko.empty() ? QString()
                                                               : QStringLiteral(" · středisko ") + qs(reviewed.stredisko))
                           + (reviewed.cancelled() ? QStringLiteral(" · zrušeno ") + qs(reviewed.zrusenoX).trimmed()
                                                   : QString()));
        // Set last, only when the review succeeded; afterReturnToIdle uses it to put the list back
        // on this posting.
        ReviewedPostingNo = reviewed.cislo;
    });
    applyState();
}

void TForm1::showFoundDocument(const std::string& kind, const std::string& number)
{
    // From a session or a review the engine goes back to idle first; their layouts are kept.
    if (posting().areaState() != AreaState::Idle) saveOpenLayouts();
    // found is run's result, so the empty-result message below appears only when the search itself
    // did not fail.
    const bool found = run([&] {
        posting().findDocument(kind, number);
        showCommittedLines(QString(), QString());
        m_heading->setText(QStringLiteral("Doklad %1 %2: řádky v nezrušených zaúčtováních").arg(qs(kind), qs(number)));
    });
    applyState();
    // An empty view alone would leave the accountant wondering whether the search ran.
    if (found && m_linesGrid->model()->rowCount() == 0)
        m_prompter.message("Doklad " + kind + " " + number + " nenalezen.", Icon::Information);
}

// A review or a found document: committed lines in "Účto", the tab lists closed.
void TForm1::showCommittedLines(const QString& period, const QString& centre)
{
    m_periodLabel->setText(period);
    m_centreLabel->setText(centre);
    m_jenLabel->hide();
    closeQuickFilter();
    // Every tab list is closed, so saveOpenLayouts skips their grids until a session opens them
    // again.
    for (TabPage& p : m_pages) {
        p.open = false;
        p.grid->showList(nullptr);
    }
    showTabCounts(false);
    openWorkingGrids();
    // The lines grid's parent is the Účto page built by buildPrintPage, so this shows that tab.
    m_tabs->setCurrentWidget(m_linesGrid->parentWidget());
}

// "12 řádků, 3 záznamy salda, MD 1 234,00, DAL 1 234,00": what a post wrote or a back removed.
static QString linesAndSums(long long lines, long long records, double md, double dal)
{
    return QStringLiteral("%1, %2, MD %3, DAL %4")
        .arg(qs(CzechCount(lines, "řádek", "řádky", "řádků")),
             qs(CzechCount(records, "záznam salda", "záznamy salda", "záznamů salda")), GridNumber(md),
             GridNumber(dal));
}

// What the command line says of a tab's post, in the window's words.
static QString postedText(const TabPostResult& r)
{
    return QLatin1String(InfoOf(r.tab).code) + QStringLiteral(": ")
           + qs(CzechCount(r.documents, "doklad", "doklady", "dokladů")) + QStringLiteral(", ")
           + linesAndSums(r.lines, r.records, r.md, r.dal);
}

// The status bar message appears only when the post succeeds; applyState runs in any case, which
// disables the post button of a tab now posted.
void TForm1::postTab(Tab tab)
{
    // The grid's selection is already the list's; the engine asks and refuses as needed.
    run([&] {
        const TabPostResult r = posting().post(tab);
        refreshWorkingTables();
        statusBar()->showMessage(postedText(r));
    });
    applyState();
}

void TForm1::backTab(Tab tab)
{
    run([&] {
        const TabBackResult r = posting().back(tab);
        refreshWorkingTables();
        // A back also posts the tabs posted after it again; the accountant sees that it did.
        QString text = QLatin1String(InfoOf(tab).code) + QStringLiteral(" zpět: ");
        // A tab that was never posted reports that nothing was removed instead of zero sums.
        if (!r.wasPosted)
            text += QStringLiteral("nebyl zaúčtován, nic neodebráno");
        else
            text += QStringLiteral("odebráno ") + linesAndSums(r.lines, r.records, r.md, r.dal);
        // Each tab posted again is appended, for example "; znovu" followed by its code,
        // documents, lines and sums.
        for (const TabPostResult& again : r.postedAgain) text += QStringLiteral("; znovu ") + postedText(again);
        statusBar()->showMessage(text);
    });
    applyState();
}

// The engine marks every row; the grid then reads the selection back from the list.
void TForm1::selectAllTab(Tab tab)
{
    posting().selectAll(tab);
    grid(tab)->selectionFromList();
}

// Only grids showing data have their layouts written: open tab grids and, once opened, the two
// working grids.
void TForm1::saveOpenLayouts()
{
    for (const TabInfo& info : AllTabs())
        if (m_pages[at(info.tab)].open) saveLayout(m_pages[at(info.tab)].grid, info.layoutFile);
    if (m_workingGridsOpen) {
        saveLayout(m_linesGrid, "kex1.slo");
        saveLayout(m_recordsGrid, "kex2.slo");
    }
}

// Undoes what openSession and showCommittedLines set up, then reloads the posting list.
void TForm1::afterReturnToIdle()
{
    closeQuickFilter();
    for (TabPage& p : m_pages) {
        p.open = false;
        p.grid->showList(nullptr);
    }
    showTabCounts(false);
    m_heading->clear();
    m_linesGrid->showResult({});
    m_recordsGrid->showResult({});
    m_linesTotals->clear();
    m_recordsTotals->clear();
    m_workingGridsOpen = false;
    applyState();
    UdelejSQL();
    // UdelejSQL keeps the previously current row; a posting just reviewed takes its place when it
    // is still listed.
    if (ReviewedPostingNo > 0) {
        const int row = m_listModel->rowOfNumber(ReviewedPostingNo);
        if (row >= 0) m_list->setCurrentIndex(m_listModel->index(row, std::max(0, m_list->currentIndex().column())));
    }
}

void TForm1::ZauctovatClick()
{
    if (posting().areaState() != AreaState::SessionOpen) return;
    // Layouts are saved before the commit, since afterReturnToIdle closes the grids once the
    // engine is idle.
    saveOpenLayouts();
    run([this] {
        const CommitResult c = posting().commit();
        // Zeroed so the list is not moved to an earlier reviewed posting after the commit.
        ReviewedPostingNo = 0;
        statusBar()->showMessage(QStringLiteral("Zaúčtování %1 (%2) zapsáno: MD %3, DAL %4")
                                     .arg(c.number)
                                     .arg(qs(c.file), GridNumber(c.md), GridNumber(c.dal)));
    });
    // A failed commit leaves the session open and the area unchanged.
    if (posting().areaState() == AreaState::Idle) afterReturnToIdle();
}

void TForm1::ZrusitClick()
{
    if (posting().areaState() != AreaState::Review) return;
    saveOpenLayouts();
    run([this] { posting().cancelReviewed(); });
    // Only when the cancel took the engine to idle is the area cleared; otherwise the review
    // stays.
    if (posting().areaState() == AreaState::Idle) afterReturnToIdle();
}

void TForm1::ZpetClick()
{
    if (posting().areaState() == AreaState::Idle) return;
    saveOpenLayouts();
    run([this] { posting().returnToIdle(); });
    // When the engine stays out of idle, for example after a failure, only the button states are
    // refreshed.
    if (posting().areaState() == AreaState::Idle) afterReturnToIdle();
    else applyState();
}

void TForm1::OdznacitClick()
{
    if (posting().areaState() != AreaState::FoundDocument) return;
    bool unmarked = false;
    // unmarked stays false when run reports a failure, so ReviewedPostingNo then keeps its value.
    run([&] { unmarked = posting().unmarkFound(); });
    if (unmarked) ReviewedPostingNo = 0;
    if (posting().areaState() == AreaState::Idle) afterReturnToIdle();
}

} // namespace kex::ui
