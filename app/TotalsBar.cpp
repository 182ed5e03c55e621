/*
 * Builds a row of caption and value labels whose set depends on the kind: the lines bar shows
 * count, MD, DAL and difference, the records bar shows count and Částka. showSums fills the
 * labels, clear empties them, and `m_differs` records whether the last difference was shown in
 * red.
 */
#include "app/TotalsBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

#include "app/GridFormat.h"

namespace kex::ui {

TotalsBar::TotalsBar(Kind kind, QWidget* parent) : QFrame(parent), m_kind(kind)
{
    setObjectName(kind == Kind::Lines ? QStringLiteral("totalsUcto") : QStringLiteral("totalsSaldo"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 8, 2);
    layout->setSpacing(6);
    if (kind == Kind::Lines) {
        m_count = value("Řádků:", "totalCount");
        m_md = value("MD:", "totalMd");
        m_dal = value("DAL:", "totalDal");
        m_difference = value("Rozdíl:", "totalDifference");
    } else {
        m_count = value("Záznamů:", "totalCount");
        m_castka = value("Částka:", "totalCastka");
    }
    // The stretch is added after all value pairs, so the pairs stay packed at the left.
    layout->addStretch(1);
    clear();
}

// Each pair after the first is preceded by 14 px of spacing. The value label is returned so that
// showSums can fill it.
QLabel* TotalsBar::value(const char* caption, const char* name)
{
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    if (layout->count() > 0) layout->addSpacing(14);
    layout->addWidget(new QLabel(QString::fromUtf8(caption), this));
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
    return label;
}

void TotalsBar::showSums(const WorkingSums& sums)
{
    if (m_kind == Kind::Lines) {
        m_count->setText(QString::number(sums.lines));
        m_md->setText(GridNumber(sums.md));
        m_dal->setText(GridNumber(sums.dal));
        const double difference = sums.md - sums.dal;
        // The commit refuses sides that differ by this much; smaller noise of the binary sums is no difference.
        m_differs = std::fabs(difference) >= 0.0005;
        m_difference->setText(GridNumber(m_differs ? difference : 0.0));
        QPalette palette = m_difference->palette();
        palette.setColor(QPalette::WindowText,
                         m_differs ? QColor(Qt::red) : this->palette().color(QPalette::WindowText));
        m_difference->setPalette(palette);
    } else {
        m_count->setText(QString::number(sums.records));
        m_castka->setText(GridNumber(sums.castka));
    }
}

void TotalsBar::clear()
{
    // Labels of the other kind stay null, hence the check.
    for (QLabel* label : {m_count, m_md, m_dal, m_difference, m_castka})
        if (label) label->clear();
    m_differs = false;
}

} // namespace kex::ui
