#pragma once
// The posting list: one row per committed posting, the columns of the list with their titles, and
// the row colours that tell cancelled postings (light red) and postings not yet exported (red).
#include <QAbstractTableModel>
#include <QHash>
#include <vector>

#include "engine/PostingSession.h"

namespace kex::ui {

class PostingListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PostingListModel(QObject* parent = nullptr);

    void setRows(std::vector<PostingRow> rows);
    // The posting shown in grid row `row` (the quick filter may hide some).
    const PostingRow* rowAt(int row) const;
    // The grid row of the posting with this number, or -1.
    int rowOfNumber(int cislo) const;
    // Shows only the postings with a cell whose text contains `text` (any letter case).
    void setQuickFilter(const QString& text);
    const QString& quickFilter() const { return m_filter; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;

    // The width of a column in the design layout; 0 means the grid's default.
    static int designWidth(int column);

    // What each colour of a row means, for the tool tips and the legend.
    static QString cancelledMeaning();
    static QString notExportedMeaning();

private:
    QString cellText(const PostingRow& r, int column) const;
    void arrange();

    std::vector<PostingRow> m_rows;
    std::vector<int> m_shown; // grid row → m_rows
    QString m_filter;
    QHash<int, QString> m_titles; // titles restored from a layout file
};

} // namespace kex::ui
