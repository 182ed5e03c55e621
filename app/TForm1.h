#pragma once
// The main window: the list of committed postings above, the posting area with one tab per
// document type below it (hidden while idle), the partner side panel, the control panel, the menus.
// Every handler only gathers what the accountant chose and calls the engine; the engine asks its
// questions through the DesktopPrompter.
#include <QElapsedTimer>
#include <QMainWindow>
#include <array>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/PostingSession.h"
#include "engine/Tabs.h"
#include "reports/Printouts.h"

class QAction;
class QLabel;
class QMenu;
class QPrintPreviewDialog;
class QPushButton;
class QSettings;
class QSplitter;
class QTabWidget;
class QTableView;

namespace kex {
class Workstation;
}

namespace kex::ui {

class DesktopPrompter;
class PartnerPanel;
class PostingListModel;
class QuickFilterBar;
class TabGrid;
class TotalsBar;
class TFobdobi;
class TStartDialogQor;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Creating the window starts the workstation (connection, session, history row) while the
    // start picture shows; `startPictureMs` is how long the picture stays at least.
    TForm1(Workstation& workstation, DesktopPrompter& prompter, int startPictureMs = 4000);
    ~TForm1() override;

    // Window state the commands share.
    std::string ListOrder;        // order of the posting list
    int ReviewedPostingNo = 0;    // the posting the list returns to after a review
    bool ForgetLayouts = false;   // "Smazat nastavení seznamů": delete the layout files at the end
    std::string PeriodLabelText;  // the control panel's stored label, copied at every activation

    // The first showing: the closed period, the list, the start picture closed after its time.
    // Runs once; the window schedules it itself when first shown.
    void FormShow();
    // A script failed and the program must end: true from then on.
    bool programEnded() const { return m_programEnded; }
    // The server could not be reached at start: the window serves only what needs no database.
    bool offline() const { return m_offline; }

    // What the handlers do once their input is gathered; also used by the screenshot run.
    void openSession(const Period& period);
    void reviewPosting(int row);
    void postTab(Tab tab);
    void backTab(Tab tab);
    void selectAllTab(Tab tab);
    void showFoundDocument(const std::string& kind, const std::string& number);
    // Opens the session of `period` on `tab` with `document` (as the month state names it) selected
    // and in view.
    void openSessionOnDocument(const Period& period, Tab tab, const std::string& document);
    // A printout of "Účto" or "Saldo", or a period summary for the posting list's current row,
    // shown in the print preview.
    void printOut(reports::Printout printout);
    void printPeriod(reports::Printout printout);
    // How the print preview is opened: modally by default; a test puts its own here.
    std::function<void(QPrintPreviewDialog&)> openPreview;

    TFobdobi* periodDialog() const { return m_periodDialog; }
    QTableView* postingList() const;
    PostingListModel* postingListModel() const { return m_listModel; }
    TabGrid* grid(Tab tab) const;
    TabGrid* linesGrid() const { return m_linesGrid; }
    TabGrid* recordsGrid() const { return m_recordsGrid; }
    QTabWidget* tabs() const { return m_tabs; }
    int tabIndex(Tab tab) const;
    QWidget* postingArea() const { return m_area; }
    TotalsBar* linesTotals() const { return m_linesTotals; }
    TotalsBar* recordsTotals() const { return m_recordsTotals; }
    QuickFilterBar* quickFilterBar() const { return m_filterBar; }
    // The status bar's fixed part: server, database, workstation, what the posting area shows.
    QString statusFacts() const;
    QSplitter* splitter() const { return m_splitter; }
    QMenu* mainMenu() const { return m_mainMenu; }
    QMenu* userMenu() const { return m_userMenu; }
    QMenu* listMenu() const { return m_listMenu; }
    PostingSession& posting();
    Workstation& workstation() { return m_ws; }
    QSettings* formState() const { return m_formState.get(); }

public slots:
    // "Hlavní nabídka"
    void Hlavnnabdka1Click();
    void Novdoklad1Click();
    void Prohlizeni1Click();
    void Najtdoklad1Click();
    void Sestavy1Click();
    void Cisti1Click();
    void Kontrola1Click();
    void Konec1Click();
    // "Uživatel"
    void Stedisko1Click();
    void Implicitnty1Click();
    void Vykony1Click();
    void Kontrolakreditu1Click();
    void Tervandefinice1Click();
    void Uzavenmsce1Click();
    // "Stav měsíce": the month of the period dialog, per tab and document; a double click on an
    // open document opens the session on it.
    void Stavmesice1Click();
    // "Servis", "Pomoc", "Konec"
    void Nastavenprogramu1Click();
    void Smazatnastaveni1Click();
    void Aktualizaceprogramu1Click();
    // "Historie akcí": the record of who did what.
    void Historieakci1Click();
    void Oprogramu1Click();
    void Opravdu1Click();
    // The posting list and its context menu.
    void UdelejSQL();
    void Setridit1Click();
    // A click on a column header of the posting list (again: the other way round).
    void sortPostingList(int column);
    // Ctrl+F: the quick filter over the grid in view.
    void QuickFilterClick();
    void DBGrid1DblClick(const QModelIndex& index);
    // The control panel.
    void AktualizovatClick();
    void KonecClick();
    // The posting area.
    void ZauctovatClick();
    void ZrusitClick();
    void ZpetClick();
    void OdznacitClick();
    // A second copy of the program asked for this window.
    void bringToFront();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct TabPage {
        QWidget* page = nullptr;
        TabGrid* grid = nullptr;
        QPushButton* post = nullptr;
        QPushButton* back = nullptr;
        QPushButton* all = nullptr;
        bool open = false; // its list was filled in this session (its layout is saved at the end)
    };

    void buildWindow();
    void buildMenus();
    QWidget* buildControlPanel();
    QWidget* buildPostingArea();
    QWidget* buildTabPage(Tab tab);
    QWidget* buildPrintPage(QWidget* grid, std::initializer_list<reports::Printout> printouts, QWidget* footer);
    void showPreview(const reports::Report& report);
    // "Uložit jako PDF" of the preview: the suggested file in the program directory.
    QString suggestedPdf(const char* templateName, const std::string& obdobi) const;
    QString m_pdfName; // the suggestion for the preview open now
    void applyPrintState();
    // Runs one command: wait cursor, and the engine's failures shown as the window shows them.
    bool run(const std::function<void()>& work);
    void endProgram();
    void applyState();
    void refreshWorkingTables();
    void openWorkingGrids();
    void showCommittedLines(const QString& period, const QString& centre);
    void loadLayout(QTableView* grid, const char* file);
    void saveLayout(const QTableView* grid, const char* file);
    void saveOpenLayouts();
    void afterReturnToIdle();
    void updateStatus();
    void showTabCounts(bool counts);
    // After ListOrder took the order: the field and direction kept for the next header click, the
    // header's arrow, and the list read again.
    void listSortedBy(int column, const QString& field, bool descending);
    // The quick filter's text to the grid it was opened for.
    void applyQuickFilter(const QString& text);
    void closeQuickFilter();
    std::filesystem::path programFile(const char* name) const;

    Workstation& m_ws;
    DesktopPrompter& m_prompter;
    std::unique_ptr<QSettings> m_formState;
    std::unique_ptr<TStartDialogQor> m_startDialog;
    int m_startPictureMs;
    QElapsedTimer m_startElapsed;
    bool m_shown = false;
    bool m_programEnded = false;
    int m_busy = 0;
    bool m_refreshPending = false;
    bool m_skipActivation = false;
    bool m_offline = false;
    bool m_tellConnection = false; // the start met no server and has not said so yet
    QString m_listSortField;
    bool m_listSortDescending = false;

    QMenu* m_mainMenu = nullptr;
    QMenu* m_userMenu = nullptr;
    QMenu* m_listMenu = nullptr;
    std::vector<std::pair<reports::Printout, QPushButton*>> m_printButtons;
    QAction* m_exportAction = nullptr;
    QLabel* m_storedLabel = nullptr;
    QLabel* m_labelBezStr = nullptr;
    QLabel* m_closedPeriod = nullptr;
    PartnerPanel* m_partners = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_list = nullptr;
    PostingListModel* m_listModel = nullptr;
    QWidget* m_area = nullptr;
    QLabel* m_periodLabel = nullptr;
    QLabel* m_centreLabel = nullptr;
    QLabel* m_jenLabel = nullptr;
    QLabel* m_heading = nullptr; // what a review or a found document shows
    QLabel* m_statusFacts = nullptr;
    QLabel* m_statusWarning = nullptr;
    TotalsBar* m_linesTotals = nullptr;
    TotalsBar* m_recordsTotals = nullptr;
    QuickFilterBar* m_filterBar = nullptr;
    QTableView* m_filterTarget = nullptr;
    QPushButton* m_zauctovat = nullptr;
    QPushButton* m_zrusit = nullptr;
    QPushButton* m_zpet = nullptr;
    QPushButton* m_odznacit = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::array<TabPage, 11> m_pages;
    TabGrid* m_linesGrid = nullptr;
    TabGrid* m_recordsGrid = nullptr;
    bool m_workingGridsOpen = false;
    TFobdobi* m_periodDialog = nullptr;
};

} // namespace kex::ui
