/*
 * Replaces the tool tip of a cell whose display text is wider than the cell minus an 8-pixel
 * margin with the full text. The model's own tool tip, if any, follows on a new line. Every other
 * help event goes to QStyledItemDelegate.
 */
#include "app/ElidedTipDelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace kex::ui {

bool ElidedTipDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                  const QModelIndex& index)
{
    if (event && view && index.isValid() && event->type() == QEvent::ToolTip) {
        const QString text = index.data(Qt::DisplayRole).toString();
        // The margins the style leaves around a cell's text.
        const int room = option.rect.width() - 8;
        if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) > room) {
            QString tip = text;
            const QString own = index.data(Qt::ToolTipRole).toString();
            if (!own.isEmpty()) tip += QLatin1Char('\n') + own;
            QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
            // Returning true marks the event handled, so the base class does not show its own tip
            // over this one.
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace kex::ui
