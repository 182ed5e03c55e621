// The commands of the menus, of the posting list and of the control panel.
#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include "app/ColumnLayout.h"
#include "app/DesktopPrompter.h"
#include "app/PostingListModel.h"
#include "dialogs/QtText.h"
#include "app/QuickFilterBar.h"
#include "app/ResultModel.h"
#include "app/TForm1.h"
#include "app/TabGrid.h"
#include "engine/PostingListOrder.h"
#include "values/StateDates.h"
#include "values/Values.h"
#include "dialogs/TFobdobi.h"
#include "platform/Process.h"

namespace kex::ui {

void TForm1::Hlavnnabdka1Click()
{
    // Only a posting that is not cancelled can be exported.
    const PostingRow* row = m_listModel->rowAt(m_list->currentIndex().row());
    m_exportAction->setEnabled(row && !row->cancelled());
}

void TForm1::Sestavy1Click()
{
    const PostingRow* row = m_listModel->rowAt(m_list->currentIndex().row());
    if (!row) return;
    const PostingRow selected = *row;
    // The list comes back on the same posting, now showing its export stamp.
    if (run([&] { posting().exportPosting(selected); })) UdelejSQL();
}

void TForm1::Novdoklad1Click()
{
    if (auto period = m_periodDialog->ask()) openSession(*period);
}

void TForm1::Prohlizeni1Click()
{
    if (m_list->currentIndex().isValid()) reviewPosting(m_list->currentIndex().row());
}

void TForm1::DBGrid1DblClick(const QModelIndex& index)
{
    if (index.isValid()) reviewPosting(index.row());
}


void TForm1::Cisti1Click()
{
    run([this] { posting().cleanUpMarkers(); });
}

void TForm1::Konec1Click() { close(); }
void TForm1::Opravdu1Click() { close(); }
void TForm1::KonecClick() { close(); }

void TForm1::Smazatnastaveni1Click()
{
    // The files go when the window is destroyed, after the way out has saved them once more.
    ForgetLayouts = true;
    close();
}

void TForm1::UdelejSQL()
{
    if (m_offline) return;
    if (m_programEnded || m_busy > 0) {
        m_refreshPending = true;
        return;
    }
    // The list keeps its place: the row of the same posting stays current when it is still there.
    const PostingRow* current = m_listModel->rowAt(m_list->currentIndex().row());
    const int keep = current ? current->cislo : 0;
    const int column = std::max(0, m_list->currentIndex().column());
    run([this] { m_listModel->setRows(posting().postings(ListOrder)); });
    const int row = keep ? m_listModel->rowOfNumber(keep) : -1;
    if (m_listModel->rowCount() > 0) m_list->setCurrentIndex(m_listModel->index(std::max(row, 0), column));
}

void TForm1::Setridit1Click()
{
    const int column = std::max(0, m_list->currentIndex().column());
    const QString field = m_listModel->headerData(column, Qt::Horizontal, FieldRole).toString();
    run([&] { ListOrder = PostingListOrder(us(field)); });
    listSortedBy(column, field, false);
}

void TForm1::sortPostingList(int column)
{
    // As "Setřídit podle sloupce", by the clicked column; a second click turns the order round.
    const QString field = m_listModel->headerData(column, Qt::Horizontal, FieldRole).toString();
    const bool descending = field == m_listSortField && !m_listSortDescending;
    if (!run([&] { ListOrder = PostingListOrder(us(field), descending); })) return;
    listSortedBy(column, field, descending);
}

void TForm1::listSortedBy(int column, const QString& field, bool descending)
{
    m_listSortField = field;
    m_listSortDescending = descending;
    m_list->horizontalHeader()->setSortIndicatorShown(true);
    m_list->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    UdelejSQL();
}

void TForm1::QuickFilterClick()
{
    // The grid the accountant works in: the one with the focus, else the tab shown, else the list.
    QTableView* target = nullptr;
    for (QWidget* w = QApplication::focusWidget(); w && !target; w = w->parentWidget())
        if (w == m_list || qobject_cast<TabGrid*>(w)) target = static_cast<QTableView*>(w);
    if (!target && m_area->isVisible() && m_tabs->currentWidget())
        target = m_tabs->currentWidget()->findChild<TabGrid*>();
    if (!target || !target->isVisible()) target = m_list;
    if (target != m_filterTarget) closeQuickFilter();
    m_filterTarget = target;
    const QString what = target == m_list ? QStringLiteral("Seznam zaúčtování") : m_tabs->tabText(m_tabs->currentIndex()).trimmed();
    const QString text = target == m_list ? m_listModel->quickFilter() : static_cast<TabGrid*>(target)->resultModel()->quickFilter();
    m_filterBar->open(what, text);
}

void TForm1::applyQuickFilter(const QString& text)
{
    if (m_filterTarget == m_list)
        m_listModel->setQuickFilter(text);
    else if (auto* grid = qobject_cast<TabGrid*>(m_filterTarget))
        grid->setQuickFilter(text);
}

void TForm1::closeQuickFilter()
{
    m_filterBar->closeBar();
    applyQuickFilter({});
    m_filterTarget = nullptr;
}

void TForm1::AktualizovatClick()
{
    // The suite's refresh program, found by its bare name on the search path. The window waits for
    // it and does not respond meanwhile; a program that cannot be started is passed over silently.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RunProcess("dbfrefresh.exe", {});
    QApplication::restoreOverrideCursor();
}

} // namespace kex::ui
