/*
 * Builds a modal message dialog with three parts: an icon from the current style, a selectable
 * plain-text label beside it, and a centred row holding the confirm button and, when a caption is
 * given, a cancel button. The constructor does all the layout work. ask creates a dialog on the
 * stack, runs it with exec and reports whether it was accepted. The label shows a copy of the text
 * in which non-breaking spaces join a date to its time, while text() returns the text as it was
 * passed in.
 */
#include "dialogs/Dotaz.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <algorithm>
#include <QStyle>
#include <QVBoxLayout>

namespace kex::ui {

namespace {

// Maps the Icon enum to a standard style pixmap. The return after the switch covers a value
// outside the four enumerators and shows the information icon.
QStyle::StandardPixmap pixmapOf(Icon icon)
{
    switch (icon) {
    case Icon::Help: return QStyle::SP_MessageBoxQuestion;
    case Icon::Warning: return QStyle::SP_MessageBoxWarning;
    case Icon::Stop: return QStyle::SP_MessageBoxCritical;
    case Icon::Information: return QStyle::SP_MessageBoxInformation;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

Dotaz::Dotaz(QWidget* parent, const QString& text, Icon icon, const QString& okCaption, const QString& cancelCaption)
    : QDialog(parent), m_icon(icon), m_plain(text)
{
    setObjectName(QStringLiteral("dotaz"));
    setWindowTitle(QStringLiteral("Tervan05"));
    setModal(true);

    auto* iconLabel = new QLabel(this);
    iconLabel->setObjectName(QStringLiteral("dotazIcon"));
    // The size comes from the style, so the icon matches the platform's message boxes; the same
    // value is used for width and height.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(style()->standardIcon(pixmapOf(icon), nullptr, this).pixmap(size, size));
    iconLabel->setAlignment(Qt::AlignTop);

    // A date and its time stay on one line, and a line that fits a reasonable width is not broken.
    QString shown = text;
    // Static, so the pattern is compiled once for all dialogs. It matches one or two digits, a
    // dot, one or two digits, a dot, four digits, one space, then hours:minutes, and the
    // replacement swaps that space for U+00A0 so word wrap cannot split the two.
    static const QRegularExpression stamp(QStringLiteral("(\\d{1,2}\\.\\d{1,2}\\.\\d{4}) (\\d{1,2}:\\d{2})"));
    shown.replace(stamp, QStringLiteral("\\1\u00A0\\2"));
    m_text = new QLabel(shown, this);
    m_text->setObjectName(QStringLiteral("dotazText"));
    // PlainText shows characters that look like markup literally instead of as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    // The minimum width follows the widest newline-separated line of the text, measured in pixels.
    // For example, a widest line of 300 px gives 316, one of 100 px is raised to 260, and one of
    // 900 px is cut to 640, with word wrap breaking the longer lines.
    int longest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        longest = std::max(longest, m_text->fontMetrics().horizontalAdvance(line));
    m_text->setMinimumWidth(std::clamp(longest + 16, 260, 640));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* ok = new QPushButton(okCaption, this);
    ok->setObjectName(QStringLiteral("dotazOk"));
    // Default, so Enter presses the confirm button.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    if (!cancelCaption.isEmpty()) {
        auto* cancel = new QPushButton(cancelCaption, this);
        cancel->setObjectName(QStringLiteral("dotazCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel);
    }
    buttons->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(iconLabel);
    top->addSpacing(12);
    // Stretch factor 1 gives any extra width to the text rather than to the icon.
    top->addWidget(m_text, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // SetFixedSize sizes the dialog to its layout's size hint and stops resizing, so the width
    // computed above decides the dialog's width.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Returns m_plain rather than the label's text, so callers get the text without the inserted
// non-breaking spaces.
QString Dotaz::text() const { return m_plain; }

bool Dotaz::ask(QWidget* parent, const QString& text, Icon icon, const QString& okCaption, const QString& cancelCaption)
{
    Dotaz dialog(parent, text, icon, okCaption, cancelCaption);
    // exec blocks in a local event loop until accept or reject; the dialog is destroyed when ask
    // returns.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace kex::ui
