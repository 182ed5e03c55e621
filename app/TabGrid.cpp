/*
 * Shows a ResultModel in a table and keeps a TabList's per-row `selected` flags and the view's row
 * selection in step. The selectionChanged handler copies the accountant's selection into the
 * flags. Code that resets, sorts or filters the model first sets `m_syncing`, so the selection Qt
 * clears meanwhile is not written back, and then rebuilds the selection from the flags. setResult
 * swaps in a new result while keeping each column's width, place and visibility by field name, and
 * then applies the remembered quick filter and sort again. Every path ends in countSelection,
 * which emits the count.
 */
#include "app/TabGrid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelection>

#include "app/ColumnLayout.h"
#include "app/ElidedTipDelegate.h"
#include "app/GridFormat.h"
#include "app/ResultModel.h"

namespace kex::ui {

// The model is parented to the grid, so the grid's lifetime ends it.
TabGrid::TabGrid(QWidget* parent) : QTableView(parent), m_model(new ResultModel(this))
{
    setModel(m_model);
    setItemDelegate(new ElidedTipDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    // Each row is as tall as one line of the grid's font plus 6 px.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Sorting goes through headerClicked, so the sort is kept by field name and can be found again
    // in a later result.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TabGrid::headerClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selection changes made by the grid's own code leave the flags alone, but the count is
        // emitted for every change.
        if (!m_syncing) listFromSelection();
        countSelection();
    });
}

// The model maps through the current sort and quick filter.
int TabGrid::listRow(int row) const { return m_model->sourceRow(row); }

void TabGrid::showList(TabList* list)
{
    m_list = list;
    // With nullptr the grid shows an empty result.
    setResult(list ? list->rows : db::Result());
    selectionFromList();
}

void TabGrid::showResult(db::Result result)
{
    // Clearing the list first makes the selection and count handlers ignore this result.
    m_list = nullptr;
    setResult(std::move(result));
}

void TabGrid::setResult(db::Result result)
{
    // Columns are kept by field name: a new result has its own columns, and a reset of the model
    // would otherwise put every one back to its default width and place.
    QHeaderView* header = horizontalHeader();
    QHash<QString, int> widths;
    QHash<QString, bool> hidden;
    QStringList order;
    // Walking visual positions records `order` from left to right as the accountant has arranged
    // it.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const QString field = m_model->headerData(logical, Qt::Horizontal, FieldRole).toString();
        widths[field] = header->sectionSize(logical);
        hidden[field] = header->isSectionHidden(logical);
        order << field;
    }
    // The filter is saved before the model takes the new result and is set on it again further
    // down.
    const QString filter = m_model->quickFilter();
    m_syncing = true;
    m_model->setResult(std::move(result));
    m_syncing = false;
    int position = 0;
    // Fields are placed in their old order from position 0, and columns new to this result end up
    // after them. For example, an old order B,A with a new result of A,B,C moves B to 0 and leaves
    // A at 1 and C at 2. Fields the new result lacks are skipped, and their saved widths are lost.
    for (const QString& field : order) {
        for (int logical = 0; logical < m_model->columnCount(); ++logical) {
            if (m_model->headerData(logical, Qt::Horizontal, FieldRole).toString() != field) continue;
            header->moveSection(header->visualIndex(logical), position++);
            header->resizeSection(logical, widths[field]);
            header->setSectionHidden(logical, hidden[field]);
        }
    }
    // Only the first result with rows is fitted; keepWidths marks the widths as already set, for
    // example after a saved layout.
    if (!m_widthsSet && m_model->rowCount() > 0) {
        fitColumns();
        m_widthsSet = true;
    }
    m_syncing = true;
    if (!filter.isEmpty()) m_model->setQuickFilter(filter);
    // If the new result lacks the sort field, sortByField unsorts and forgets the field.
    if (!m_sortField.isEmpty())
        sortByField(m_sortField, m_sortOrder);
    else
        header->setSortIndicatorShown(false);
    m_syncing = false;
    countSelection();
}

void TabGrid::fitColumns()
{
    // Qt measures only this many rows per column when fitting, which keeps the cost bounded for
    // large results.
    horizontalHeader()->setResizeContentsPrecision(200);
    resizeColumnsToContents();
    // A date column is as wide as its dates even while it is empty ("Datum" of "Účto" is filled
    // only by the commit), so that the layout saved from a session shows them whole later.
    const QFontMetrics metrics(font());
    // The width comes from a sample date as GridDate formats it, plus 12 px of cell margin.
    const int dateWidth = metrics.horizontalAdvance(GridDate("2000-12-31", false)) + 12;
    const int dateTimeWidth = metrics.horizontalAdvance(GridDate("2000-12-31 23:59:59", true)) + 12;
    const auto& columns = m_model->result().columns();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const db::ColumnKind kind = columns[static_cast<std::size_t>(c)].kind;
        // Columns that are not dates get no minimum, so only the cap below applies to them.
        const int least = kind == db::ColumnKind::DateTime ? dateTimeWidth : kind == db::ColumnKind::Date ? dateWidth : 0;
        if (horizontalHeader()->sectionSize(c) < least) horizontalHeader()->resizeSection(c, least);
        // The cap comes after the minimum, so 260 px wins even over a date width.
        if (horizontalHeader()->sectionSize(c) > 260) horizontalHeader()->resizeSection(c, 260);
    }
}

void TabGrid::headerClicked(int section)
{
    const QString field = m_model->headerData(section, Qt::Horizontal, FieldRole).toString();
    // A second click on the ascending sort field turns it descending; any other click sorts
    // ascending. Ascending, descending and ascending again follow in turn.
    const Qt::SortOrder order =
        field == m_sortField && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortByField(field, order);
}

void TabGrid::sortByField(const QString& field, Qt::SortOrder order)
{
    for (int logical = 0; logical < m_model->columnCount(); ++logical) {
        if (m_model->headerData(logical, Qt::Horizontal, FieldRole).toString() != field) continue;
        m_sortField = field;
        m_sortOrder = order;
        // The previous value is restored rather than set to false, because setResult calls this
        // with `m_syncing` already set.
        const bool syncing = m_syncing;
        m_syncing = true;
        m_model->sort(logical, order);
        m_syncing = syncing;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(logical, order);
        // The view's selection was cleared by the sort while `m_syncing` was set, so the selection
        // is rebuilt from the unchanged flags.
        selectionFromList();
        return;
    }
    // No such column (or none asked for): the result's own order.
    m_sortField.clear();
    m_syncing = true;
    m_model->unsort();
    m_syncing = false;
    horizontalHeader()->setSortIndicatorShown(false);
    selectionFromList();
}

void TabGrid::setQuickFilter(const QString& text)
{
    m_syncing = true;
    m_model->setQuickFilter(text);
    m_syncing = false;
    selectionFromList();
}

void TabGrid::listFromSelection()
{
    // A result shown by showResult has no flags to write.
    if (!m_list) return;
    // Rows the filter hides keep their flags: only what the accountant sees is changed.
    const int rows = m_model->rowCount();
    const auto size = static_cast<int>(m_list->selected.size());
    // Every shown row's flag is cleared first, so shown rows left unselected end as 0 and rows
    // hidden by the filter keep their flags. A source row outside the flag vector is skipped.
    for (int row = 0; row < rows; ++row) {
        const int source = m_model->sourceRow(row);
        if (source < size) m_list->selected[static_cast<std::size_t>(source)] = 0;
    }
    for (const QItemSelectionRange& range : selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom() && row < rows; ++row) {
            const int source = m_model->sourceRow(row);
            if (source < size) m_list->selected[static_cast<std::size_t>(source)] = 1;
        }
}

void TabGrid::selectionFromList()
{
    if (!m_list) return;
    QItemSelection selection;
    const int rows = m_model->rowCount();
    const auto size = static_cast<int>(m_list->selected.size());
    const int lastColumn = m_model->columnCount() - 1;
    auto flagged = [&](int row) {
        const int source = m_model->sourceRow(row);
        return source < size && m_list->selected[static_cast<std::size_t>(source)];
    };
    // Consecutive flagged rows become one selection range. Flags on grid rows 2, 3, 4 and 7 give
    // the ranges 2–4 and 7–7 across all columns.
    for (int row = 0; row < rows;) {
        if (!flagged(row)) {
            ++row;
            continue;
        }
        int end = row;
        while (end + 1 < rows && flagged(end + 1)) ++end;
        selection.select(m_model->index(row, 0), m_model->index(end, lastColumn));
        row = end + 1;
    }
    m_syncing = true;
    // ClearAndSelect replaces the whole selection. `m_syncing` keeps the handler from writing back
    // into the flags that are being read.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
    countSelection();
}

void TabGrid::countSelection()
{
    if (!m_list) return;
    int selected = 0;
    // Every flag is counted, including flags of rows the filter hides, against the full result
    // size rather than the shown rows.
    for (char flag : m_list->selected) selected += flag ? 1 : 0;
    emit selectionCounted(selected, static_cast<int>(m_model->result().size()));
}

} // namespace kex::ui
