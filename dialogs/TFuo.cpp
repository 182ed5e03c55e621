/*
 * Modal dialog with month and year spin boxes that opens on the stored closed period, or on
 * today's month and year when the stored value is not valid. "OK" hands both values to
 * PeriodClosing::close through attempt(), and the dialog closes only when the call succeeds and
 * close reports that it stored the period.
 */
#include "dialogs/TFuo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/PeriodClosing.h"
#include "values/DateTime.h"

namespace kex::ui {

TFuo::TFuo(QWidget* parent, PeriodClosing& closing) : EngineDialog(parent), m_closing(closing)
{
    setObjectName(QStringLiteral("TFuo"));
    setWindowTitle(QStringLiteral(" Uzavřené  Účetní období"));
    setModal(true);

    const ClosedPeriod stored = m_closing.current();
    // The year spin box's range comes from ClosingYears for the stored period; setValue clamps a
    // year outside that range to its nearest end.
    const YearRange years = ClosingYears(stored);
    const DateTime today = Now();

    m_month = new QSpinBox(this);
    m_month->setObjectName(QStringLiteral("mesic"));
    m_month->setRange(1, 12);
    // Limits typing in each spin box's line edit to two and four characters.
    m_month->findChild<QLineEdit*>()->setMaxLength(2);
    m_month->setValue(stored.valid ? stored.month : today.month);
    m_year = new QSpinBox(this);
    m_year->setObjectName(QStringLiteral("rok"));
    m_year->setRange(years.lowest, years.highest);
    m_year->findChild<QLineEdit*>()->setMaxLength(4);
    m_year->setValue(stored.valid ? stored.year : today.year);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("uoOk"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TFuo::suiButton1Click);

    auto* fields = new QHBoxLayout;
    fields->addStretch();
    fields->addWidget(m_month);
    fields->addWidget(new QLabel(QStringLiteral("/"), this));
    fields->addWidget(m_year);
    fields->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // Wide enough for the caption in the window's title bar.
    m_month->setMinimumWidth(56);
    m_year->setMinimumWidth(80);
    // At least 280 px wide and as tall as the layout asks; the fixed size keeps the dialog from
    // being resized.
    setFixedSize(std::max(280, sizeHint().width()), sizeHint().height());
}

void TFuo::suiButton1Click()
{
    bool stored = false;
    // The dialog stays open when close throws (attempt returns false) or when close returns false.
    if (attempt([&] { stored = m_closing.close(m_month->value(), m_year->value()); }) && stored) accept();
}

} // namespace kex::ui
