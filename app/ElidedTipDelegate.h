#pragma once
// The grids' cells as usual, with one help: a cell whose text does not fit its column (narrowed
// by hand) shows the whole text as its tool tip. Otherwise the model's own tool tip shows.
#include <QStyledItemDelegate>

namespace kex::ui {

class ElidedTipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

} // namespace kex::ui
