#pragma once
// The grid of one document tab: the tab's list with multiple row selection. The accountant's
// selection is the only input a posting rule takes, so the grid keeps the list's selection flags
// and its own selected rows the same both ways. Also the grid of "Účto" and "Saldo".
//
// A click on a column header sorts the grid by that column (again: the other way round); a quick
// filter narrows the rows shown. Both change only what the grid shows: the list keeps its order
// and every row its selection flag, shown or not.
#include <QTableView>

#include "core/RuleContext.h"

namespace kex::ui {

class ResultModel;

class TabGrid : public QTableView {
    Q_OBJECT
public:
    explicit TabGrid(QWidget* parent = nullptr);

    // Shows `list` (or nothing with nullptr); the grid then follows its flags. The list must stay
    // in place while shown (the engine keeps its lists for the program's life).
    void showList(TabList* list);
    // Shows a result without selection (the working lines and records). A sort by a column the
    // new result also has, and the quick filter, stay.
    void showResult(db::Result result);
    // After the engine changed the flags (select all, a click on an invoice of several rows).
    void selectionFromList();

    ResultModel* resultModel() const { return m_model; }
    // The list's row (the result's row) shown in grid row `row`.
    int listRow(int row) const;
    // The widths a grid starts with: the first rows it shows widen its columns to their contents
    // (within reason); after that, and after a saved layout, the widths stay as they are set.
    void fitColumns();
    void keepWidths() { m_widthsSet = true; }
    void forgetWidths() { m_widthsSet = false; }

    // Sorts by the column of this field, as a header click does.
    void sortByField(const QString& field, Qt::SortOrder order);
    void setQuickFilter(const QString& text);

signals:
    // The selection of a list changed (by the accountant or by the engine's flags): how many of
    // its rows are selected, shown or not.
    void selectionCounted(int selected, int rows);

private:
    void listFromSelection();
    void setResult(db::Result result);
    void headerClicked(int section);
    void countSelection();

    ResultModel* m_model;
    TabList* m_list = nullptr;
    bool m_syncing = false;
    bool m_widthsSet = false;
    QString m_sortField; // the field sorted by, kept over a new result
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace kex::ui
