/*
 * Lets the user pick which invoice-header fields may be corrected. Each entry of
 * InvoiceHeaderFields gets one check box, ticked from the stored corrections value. The save
 * button turns the ticks back into a value and stores it through attempt. Boxes are kept in
 * m_boxes in field order, so tick i always belongs to field i in both directions.
 */
#include "dialogs/TFdtervan.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/QtText.h"
#include "engine/SuiteDefinitions.h"

namespace kex::ui {

TFdtervan::TFdtervan(QWidget* parent, SuiteDefinitions& definitions) : EngineDialog(parent), m_definitions(definitions)
{
    setObjectName(QStringLiteral("TFdtervan"));
    setWindowTitle(QStringLiteral("Tervan - definice"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral(" Oprava hlavičky faktury  - lze měnit "), this);
    auto* boxes = new QVBoxLayout(group);
    // checked is indexed in step with fields, so it must have at least as many entries as there
    // are fields.
    const std::vector<bool> checked = InvoiceHeaderChecked(m_definitions.invoiceHeaderCorrections());
    const auto& fields = InvoiceHeaderFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        auto* box = new QCheckBox(qs(fields[i].caption), group);
        // The field code becomes the object name, so a box can be found by its code.
        box->setObjectName(QLatin1String(fields[i].code));
        box->setChecked(checked[i]);
        boxes->addWidget(box);
        m_boxes << box;
    }

    auto* save = new QPushButton(QStringLiteral("Uložit"), this);
    save->setObjectName(QStringLiteral("dtervanUlozit"));
    connect(save, &QPushButton::clicked, this, &TFdtervan::UlozitClick);
    auto* close = new QPushButton(QStringLiteral("Zpět"), this);
    close->setObjectName(QStringLiteral("dtervanZpet"));
    connect(close, &QPushButton::clicked, this, &TFdtervan::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFdtervan::UlozitClick()
{
    std::vector<bool> checked;
    for (QCheckBox* box : m_boxes) checked.push_back(box->isChecked());
    // The order of checked follows m_boxes, which follows InvoiceHeaderFields. The result of
    // attempt is ignored: after a success or a told refusal the dialog stays open, and only other
    // failures close it, inside attempt.
    attempt([&] { m_definitions.setInvoiceHeaderCorrections(InvoiceHeaderValue(checked)); });
}

} // namespace kex::ui
