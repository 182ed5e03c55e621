#pragma once
// A grid's view of a fetched result: the tab lists and the working lines and records. The model
// keeps its own copy of the result (a shared, read-only handle), so the engine may clear or
// refill its lists while the grid still shows the old rows.
//
// Cells are formatted when the grid paints them, never all up front, so a month of 50,000 lines
// shows at once. The grid may sort the rows by a column and narrow them by a quick filter: both
// only change the order in which the grid shows the result's rows (sourceRow), never the result,
// whose order is the one the posting rules walk.
#include <QAbstractTableModel>
#include <QHash>
#include <vector>

#include "db/Result.h"

namespace kex::ui {

class ResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultModel(QObject* parent = nullptr);

    // A new result shows in its own order, unsorted and unfiltered.
    void setResult(db::Result result);
    const db::Result& result() const { return m_result; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    // Sorts the shown rows by the column's values (amounts as numbers, dates as dates, texts in
    // Czech order); equal values keep the result's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Back to the result's own order.
    void unsort();
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // Shows only the rows with a cell whose shown text contains `text` (any letter case); an
    // empty text shows every row.
    void setQuickFilter(const QString& text);
    const QString& quickFilter() const { return m_filter; }

    // The result's row shown in grid row `row`, and the grid row of result row `source` (-1 when
    // the filter hides it).
    int sourceRow(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    int viewRow(int source) const;

    // The text a cell shows.
    QString displayText(int source, int column) const;

private:
    void arrange();

    db::Result m_result;
    QHash<QString, QString> m_titles; // field → title restored from a layout file
    std::vector<int> m_rows;          // shown row → result row
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_filter;
};

} // namespace kex::ui
