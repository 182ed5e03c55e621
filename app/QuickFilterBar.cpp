/*
 * A bar with a caption and a line edit that reports the filter text through filterChanged. Typing
 * restarts a 250 ms single-shot timer whose timeout emits the text, Enter emits at once, and Esc
 * or the close button clears and hides the bar, emitting an empty text if the edit held any. open
 * fills the edit with its signals blocked, so showing the bar never filters by itself.
 */
#include "app/QuickFilterBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace kex::ui {

QuickFilterBar::QuickFilterBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("quickFilter"));
    m_what = new QLabel(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("quickFilterText"));
    m_edit->setPlaceholderText(QStringLiteral("text v kterémkoli sloupci"));
    m_edit->setClearButtonEnabled(true);
    // The bar watches the edit's own key presses, so Esc and Enter reach eventFilter before the
    // line edit handles them.
    m_edit->installEventFilter(this);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("Zrušit filtr (Esc)"));
    connect(close, &QToolButton::clicked, this, &QuickFilterBar::closeBar);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_what);
    layout->addWidget(m_edit, 1);
    layout->addWidget(close);

    // A large grid is filtered once the typing pauses, not at every letter.
    m_delay.setSingleShot(true);
    m_delay.setInterval(250);
    // Each change restarts the timer, so only a pause of 250 ms after the last keystroke emits;
    // typing "abc" quickly gives one emission of "abc".
    connect(m_edit, &QLineEdit::textChanged, this, [this] { m_delay.start(); });
    connect(&m_delay, &QTimer::timeout, this, [this] { emit filterChanged(m_edit->text()); });
    hide();
}

void QuickFilterBar::open(const QString& what, const QString& text)
{
    m_what->setText(QStringLiteral("Filtr (") + what + QStringLiteral("):"));
    // With signals blocked the pre-filled text does not start the delay, so opening emits nothing.
    m_edit->blockSignals(true);
    m_edit->setText(text);
    m_edit->blockSignals(false);
    show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void QuickFilterBar::closeBar()
{
    m_delay.stop();
    // Read before the clear: the empty filterChanged goes out only when the edit held text.
    const bool filtered = !m_edit->text().isEmpty();
    m_edit->blockSignals(true);
    m_edit->clear();
    m_edit->blockSignals(false);
    hide();
    if (filtered) emit filterChanged(QString());
}

bool QuickFilterBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            closeBar();
            // Returning true keeps the key from reaching the line edit.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_delay.stop();
            emit filterChanged(m_edit->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kex::ui
