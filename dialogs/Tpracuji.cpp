/*
 * Builds a small non-modal window holding one bold label and brings it to the front at once.
 * text() returns the label's current text.
 */
#include "dialogs/Tpracuji.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace kex::ui {

Tpracuji::Tpracuji(QWidget* parent, const QString& text) : QDialog(parent)
{
    setObjectName(QStringLiteral("Tpracuji"));
    setWindowTitle(QStringLiteral("Tervan05"));
    setModal(false);
    m_label = new QLabel(text, this);
    m_label->setObjectName(QStringLiteral("pracujiText"));
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_label);
    // The window takes exactly the size of the label plus its margins and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void Tpracuji::showNow()
{
    show();
    raise();
    activateWindow();
    QCoreApplication::processEvents();
}

QString Tpracuji::text() const { return m_label->text(); }

} // namespace kex::ui
