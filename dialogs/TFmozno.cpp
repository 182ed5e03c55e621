/*
 * A service dialog with two collapsible panels: one for the workstation and who issues documents,
 * one for the filing company. Their fields are read from and written to the QSettings group
 * "TFmozno/". Each panel is a checkable tool-button header above a body that starts hidden.
 * togglePanel keeps at most one panel open and resizes the fixed-size dialog to fit. Values are
 * loaded in the constructor and saved in done, so they are stored however the dialog ends; with a
 * null store nothing is loaded or saved.
 */
#include "dialogs/TFmozno.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>

namespace kex::ui {

namespace {

const QString kSection = QStringLiteral("TFmozno/");
// Heights in pixels. With both panels shut the dialog is 185 high; opening panel 0 gives 105 + 125
// = 230, and opening panel 1 gives 255 + 125 = 380.
constexpr int kCollapsedHeight = 185;
constexpr int kChrome = 125;                 // everything but the open panel's body
constexpr int kPanelHeights[2] = {105, 255}; // an open panel, its caption included

struct Field {
    const char* label; // empty: second field of the row above
    const char* key;
    // A positive limit also sets the field's minimum width; see the edit lambda.
    int maxLength; // 0: no limit
};

const Field kIdentification[] = {
    {"Číslo žadatele", "cisloZadatele", 4},
    {"IČO, DIČ", "ico", 10},
    {"", "dic", 10},
    {"Název podniku", "nazevPodniku", 30},
    {"Sídlo", "sidlo", 30},
    {"Ulice a číslo", "ulice", 30},
    {"PSČ, pošta", "psc", 6},
    {"", "posta", 24},
    {"Telefon, fax", "telefon", 24},
    {"", "fax", 24},
    {"Email", "email", 30},
    {"Místo vystavení", "mistoVystaveni", 25},
};

} // namespace

TFmozno::TFmozno(QWidget* parent, QSettings* store, const QString& workstationNumber) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("TFmozno"));
    setWindowTitle(QStringLiteral("Tervan05 - servis"));
    setModal(true);
    if (parent) setFont(parent->font()); // the main window's look

    // Values are looked up under "TFmozno/" plus the key; a missing key or a null store gives an
    // empty string.
    auto stored = [&](const QString& key) { return m_store ? m_store->value(kSection + key).toString() : QString(); };
    auto edit = [&](const char* key, int maxLength) {
        auto* e = new QLineEdit(stored(QLatin1String(key)), this);
        e->setObjectName(QLatin1String(key));
        if (maxLength > 0) {
            e->setMaxLength(maxLength);
            // The minimum width is half the width of maxLength 'M' characters plus 24, capped at
            // 260. With a 10-pixel M, a 30-character field gets min(260, 174) = 174 and a
            // 4-character field gets 44.
            e->setMinimumWidth(
                std::min(260, e->fontMetrics().horizontalAdvance(QLatin1Char('M')) * maxLength / 2 + 24));
        }
        m_fields << e;
        return e;
    };
    auto header = [&](int panel, const QString& caption) {
        auto* h = new QToolButton(this);
        h->setObjectName(QStringLiteral("panel%1").arg(panel + 1));
        h->setText(caption);
        h->setCheckable(true);
        h->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        h->setArrowType(Qt::RightArrow);
        h->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The panel index is captured by value, so each header toggles its own panel.
        connect(h, &QToolButton::toggled, this, [this, panel](bool open) { togglePanel(panel, open); });
        m_headers[panel] = h;
    };

    // Panel 1: who issues the documents on this workstation.
    header(0, QStringLiteral("Číslo PC, vystavuje"));
    m_bodies[0] = new QWidget(this);
    auto* first = new QFormLayout(m_bodies[0]);
    first->setContentsMargins(12, 2, 8, 2);
    first->setVerticalSpacing(3);
    first->addRow(QStringLiteral("vystavuje"), edit("vystavuje", 0));
    m_centrum = new QCheckBox(QStringLiteral("režim CENTRUM"), m_bodies[0]);
    m_centrum->setObjectName(QStringLiteral("rezimCentrum"));
    // Centre mode is stored as 1 or 0 (see save), and only the text "1" ticks the box.
    m_centrum->setChecked(stored(QStringLiteral("rezimCentrum")) == QLatin1String("1"));
    first->addRow(QString(), m_centrum);
    auto* number = new QLabel(workstationNumber, m_bodies[0]);
    number->setObjectName(QStringLiteral("cisloPC"));
    first->addRow(QStringLiteral("číslo počítače"), number);

    // Panel 2: the company that files.
    header(1, QStringLiteral("Identifikace přihlašovatele"));
    m_bodies[1] = new QWidget(this);
    auto* second = new QFormLayout(m_bodies[1]);
    second->setContentsMargins(12, 2, 8, 2);
    second->setVerticalSpacing(3);
    for (std::size_t i = 0; i < std::size(kIdentification); ++i) {
        const Field& f = kIdentification[i];
        // pair is true when the next entry has an empty label. The current label then heads a row
        // holding both fields, with the second taking the spare width, and the labelless entry is
        // skipped on its own turn.
        const bool pair = i + 1 < std::size(kIdentification) && !*kIdentification[i + 1].label;
        if (!*f.label) continue;
        if (!pair) {
            second->addRow(QString::fromUtf8(f.label), edit(f.key, f.maxLength));
            continue;
        }
        auto* row = new QHBoxLayout;
        row->addWidget(edit(f.key, f.maxLength));
        row->addWidget(edit(kIdentification[i + 1].key, kIdentification[i + 1].maxLength), 1);
        second->addRow(QString::fromUtf8(f.label), row);
    }

    auto* storno = new QPushButton(QStringLiteral("storno"), this);
    storno->setObjectName(QStringLiteral("storno"));
    connect(storno, &QPushButton::clicked, this, &TFmozno::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    for (int p = 0; p < 2; ++p) {
        layout->addWidget(m_headers[p]);
        layout->addWidget(m_bodies[p]);
        // Both bodies start hidden, so the dialog opens with both panels shut at the collapsed
        // size.
        m_bodies[p]->setVisible(false);
    }
    layout->addStretch(1);
    layout->addWidget(storno, 0, Qt::AlignRight);
    // A fixed size stops the user from resizing; togglePanel later changes only the height.
    setFixedSize(420, kCollapsedHeight);
}

void TFmozno::togglePanel(int panel, bool open)
{
    const int other = 1 - panel;
    // Opening one panel shuts the other. The blocker keeps that setChecked from calling
    // togglePanel again, so the size is set once, below, for the panel being opened.
    if (open && m_headers[other]->isChecked()) {
        const QSignalBlocker block(m_headers[other]);
        m_headers[other]->setChecked(false);
        m_headers[other]->setArrowType(Qt::RightArrow);
        m_bodies[other]->setVisible(false);
    }
    m_headers[panel]->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    m_bodies[panel]->setVisible(open);
    // Shutting the only open panel returns the dialog to the collapsed height.
    setFixedSize(width(), open ? kPanelHeights[panel] + kChrome : kCollapsedHeight);
}

// Accept, reject and closing the window all end here, so the fields are saved whichever way the
// dialog is left.
void TFmozno::done(int result)
{
    save();
    QDialog::done(result);
}

void TFmozno::save()
{
    if (!m_store) return;
    // Each field is stored under its object name, the same key it was loaded from.
    for (QLineEdit* e : m_fields) m_store->setValue(kSection + e->objectName(), e->text());
    m_store->setValue(kSection + QStringLiteral("rezimCentrum"), m_centrum->isChecked() ? 1 : 0);
    // sync writes the values to permanent storage at once instead of leaving that to QSettings
    // later.
    m_store->sync();
}

} // namespace kex::ui
