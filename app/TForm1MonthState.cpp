// "Stav měsíce" of the menu "Uživatel", and the posting session it opens on an open document.
#include <QTabWidget>
#include <memory>

#include "app/DesktopPrompter.h"
#include "app/MonthStateDialog.h"
#include "app/ResultModel.h"
#include "app/TForm1.h"
#include "app/TabGrid.h"
#include "dialogs/QtText.h"
#include "dialogs/TFobdobi.h"
#include "engine/Workstation.h"

namespace kex::ui {

void TForm1::Stavmesice1Click()
{
    std::unique_ptr<MonthStateDialog> dialog;
    // The dialog is built inside run, so a failure while building it is reported there and the
    // command ends before anything shows.
    if (!run([&] { dialog = std::make_unique<MonthStateDialog>(this, m_ws, m_periodDialog->shownPeriod()); })) return;
    MonthStateDialog* shown = dialog.get();
    // The callback keeps a plain pointer to the dialog, which lives until this method returns; the
    // PDF name follows the state the dialog shows when the preview is asked for.
    dialog->preview = [this, shown](const reports::Report& report) {
        m_pdfName = suggestedPdf("stav.pts", shown->state().label());
        showPreview(report);
    };
    dialog->exec();
    // A failure the dialog kept during exec is raised again here for run to report, and then no
    // session opens.
    if (!run([&] { dialog->rethrowFailure(); })) return;
    if (const auto& chosen = dialog->chosen()) openSessionOnDocument(chosen->period, chosen->tab, chosen->number);
}

void TForm1::openSessionOnDocument(const Period& period, Tab tab, const std::string& document)
{
    openSession(period);
    // openSession returns early when the area is not idle, and run catches a failed open; either
    // way there is no session and no tab to go to.
    if (posting().areaState() != AreaState::SessionOpen) return;
    m_tabs->setCurrentIndex(tabIndex(tab));
    TabGrid* g = grid(tab);
    const std::optional<std::size_t> row = posting().selectDocument(tab, document);
    g->selectionFromList();
    if (!row) {
        m_prompter.message("Doklad " + std::string(InfoOf(tab).code) + " " + document
                               + " seznam záložky již nenabízí; mezitím byl zaúčtován nebo změněn.",
                           Icon::Information);
        return;
    }
    // The list row is mapped to the grid's view row; a negative result means the row is not in
    // view, and the grid is then not scrolled.
    const int shown = g->resultModel()->viewRow(static_cast<int>(*row));
    if (shown >= 0) g->scrollTo(g->model()->index(shown, 0), QAbstractItemView::PositionAtCenter);
}

} // namespace kex::ui
