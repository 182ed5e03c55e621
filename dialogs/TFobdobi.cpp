/*
 * Modal period dialog with month, year and centre line edits and a check box, where an event
 * filter on each field handles Enter and the month's focus loss. ask() clears the check box, runs
 * the dialog and returns m_period, which only accept() sets once ValidatePeriod takes the fields.
 * done() saves the three texts under the "TFobdobi/" prefix on every close, and the next
 * construction reads them back as the fields' starting values.
 */
#include "dialogs/TFobdobi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "dialogs/QtText.h"
#include "core/Errors.h"
#include "dialogs/Dotaz.h"

namespace kex::ui {

namespace {
const QString kSection = QStringLiteral("TFobdobi/");
}

TFobdobi::TFobdobi(QWidget* parent, QSettings* store) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("TFobdobi"));
    setWindowTitle(QStringLiteral("Zúčtování Tervan05"));
    setModal(true);

    // Reads a kept text under the section prefix; the built-in default is used both when the store
    // has no such key and when there is no store.
    auto value = [&](const char* key, const char* design) {
        return m_store ? m_store->value(kSection + QLatin1String(key), QLatin1String(design)).toString()
                       : QString::fromLatin1(design);
    };
    m_month = new QLineEdit(value("mesic", "04"), this);
    m_month->setObjectName(QStringLiteral("mesic"));
    m_month->setMaxLength(2);
    m_month->setFixedWidth(40);
    m_year = new QLineEdit(value("rok", "2006"), this);
    m_year->setObjectName(QStringLiteral("rok"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(60);
    m_centre = new QLineEdit(value("stredisko", ""), this);
    m_centre->setObjectName(QStringLiteral("stredisko"));
    m_centre->setMaxLength(3);
    m_centre->setFixedWidth(50);
    m_onlyMonth = new QCheckBox(QStringLiteral("doklady jen z ÚO"), this);
    m_onlyMonth->setObjectName(QStringLiteral("jenUO"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("účetní období"), this), 0, 0);
    auto* period = new QHBoxLayout;
    period->addWidget(m_month);
    period->addWidget(new QLabel(QStringLiteral("/"), this));
    period->addWidget(m_year);
    period->addStretch();
    grid->addLayout(period, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Středisko"), this), 1, 0);
    grid->addWidget(m_centre, 1, 1, Qt::AlignLeft);
    grid->addWidget(m_onlyMonth, 2, 1);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("obdobiOk"));
    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("obdobiZpet"));
    // Enter moves between the fields as Tab does; on the last one, and anywhere with Ctrl, it
    // accepts, as the default button "OK" shows. Esc is "Zpět".
    ok->setDefault(true);
    back->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFobdobi::accept);
    connect(back, &QPushButton::clicked, this, &TFobdobi::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The dialog filters each field's events so eventFilter sees their Enter presses and the
    // month's focus loss.
    for (QWidget* w : {static_cast<QWidget*>(m_month), static_cast<QWidget*>(m_year),
                       static_cast<QWidget*>(m_centre), static_cast<QWidget*>(m_onlyMonth)})
        w->installEventFilter(this);
}

TFobdobi::~TFobdobi() = default;

bool TFobdobi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // On the check box, which is the last field, or with Ctrl on any field, Enter goes to
            // accept(), which still validates before closing.
            if (watched == m_onlyMonth || key->modifiers() & Qt::ControlModifier) accept();
            else if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) focusNextChild();
            else return QDialog::eventFilter(watched, event);
            // A handled Enter is consumed so it goes no further than this filter.
            return true;
        }
    }
    // The month is normalised each time it loses focus, so the field already shows the normalised
    // text before accept or shownPeriod reads it; the focus event itself still passes on.
    if (watched == m_month && event->type() == QEvent::FocusOut) m_month->setText(qs(NormaliseMonth(us(m_month->text()))));
    return QDialog::eventFilter(watched, event);
}

std::optional<Period> TFobdobi::ask()
{
    // The check box is cleared on every ask, so its state never carries from one run to the next,
    // unlike the three texts.
    m_onlyMonth->setChecked(false);
    m_month->setFocus();
    m_month->selectAll();
    if (exec() != QDialog::Accepted) return std::nullopt;
    return m_period;
}

void TFobdobi::accept()
{
    // Normalised again here because Ctrl+Enter or Enter on the check box can accept without the
    // month ever losing focus.
    m_month->setText(qs(NormaliseMonth(us(m_month->text()))));
    try {
        // Only the centre is trimmed; month and year go in as the fields show them, together with
        // the check box state.
        m_period = ValidatePeriod(us(m_month->text()), us(m_year->text()), us(m_centre->text().trimmed()),
                                  m_onlyMonth->isChecked());
    } catch (const UsageError& e) {
        // On a refused period the dialog stays open with the error text shown and focus back on
        // the month, and m_period keeps its previous value.
        Dotaz::ask(this, QStringLiteral("Neplatné období.\n") + qs(e.what()), Icon::Stop, QStringLiteral("OK"), {});
        m_month->setFocus();
        return;
    }
    QDialog::accept();
}

Period TFobdobi::shownPeriod() const
{
    // Always passes false for the only-month flag, whatever the check box shows, and lets
    // UsageError reach the caller.
    return ValidatePeriod(us(m_month->text()), us(m_year->text()), us(m_centre->text().trimmed()), false);
}

void TFobdobi::done(int result)
{
    // Saved before QDialog::done, so the texts are kept whether the dialog was accepted, rejected
    // or closed.
    saveTexts();
    QDialog::done(result);
}

void TFobdobi::saveTexts()
{
    if (!m_store) return;
    m_store->setValue(kSection + QStringLiteral("mesic"), m_month->text());
    m_store->setValue(kSection + QStringLiteral("rok"), m_year->text());
    m_store->setValue(kSection + QStringLiteral("stredisko"), m_centre->text());
    // sync writes the values out at once instead of leaving them pending in the store.
    m_store->sync();
}

} // namespace kex::ui
