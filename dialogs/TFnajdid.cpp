/*
 * Builds a modal find dialog with a number field and a kind combo box, and ask() runs it and turns
 * the typed text and the chosen combo index into a FindRequest. The combo items are added from
 * kItems in table order, so a combo index is also an index into kItems, which KindOfItem uses to
 * return the kind code.
 */
#include "dialogs/TFnajdid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/QtText.h"

namespace kex::ui {

namespace {

struct KindItem {
    const char* text;
    const char* kind;
};

// The order here is the combo's order: item i of "Typ dokladu" maps to kItems[i].kind, so adding
// or reordering entries changes both together.
const KindItem kItems[] = {
    {"faktura", "FA"},
    {"účtenka", "VC"},
    {"příjemka", "PV"},
    {"vnitropodnik-příjem", "VP"},
    {"vnitropodnik-výdej", "VV"},
    {"kalkulace", "KA"},
    {"pokladna", "PO"},
};

} // namespace

TFnajdid::TFnajdid(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFnajdid"));
    setWindowTitle(QStringLiteral("Tervan05 - najdi doklad"));
    setModal(true);

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("cislo"));
    m_number->setMinimumWidth(160);
    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("typDokladu"));
    for (const KindItem& item : kItems) m_kind->addItem(QString::fromUtf8(item.text));
    // Starts with no item chosen (-1) so the placeholder shows; an untouched combo then maps to
    // "PV" through KindOfItem, matching the placeholder text.
    m_kind->setCurrentIndex(-1);
    m_kind->setPlaceholderText(QStringLiteral("příjemka"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Číslo"), m_number);
    form->addRow(QStringLiteral("Typ dokladu"), m_kind);

    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("najdiZpet"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("najdiOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

const char* TFnajdid::KindOfItem(int index)
{
    // Any index outside the table gives "PV": -1 from no choice, and also 7, since the table has
    // seven items (0 to 6).
    if (index < 0 || index >= static_cast<int>(std::size(kItems))) return "PV";
    return kItems[index].kind;
}

std::optional<FindRequest> TFnajdid::ask()
{
    if (exec() != QDialog::Accepted) return std::nullopt;
    // The number is passed on as typed, neither trimmed nor checked; the kind comes from the
    // combo's current index.
    return FindRequest{KindOfItem(m_kind->currentIndex()), us(m_number->text())};
}

} // namespace kex::ui
