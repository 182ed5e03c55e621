/*
 * Table model over a vector of PostingRow. m_rows keeps every row, and m_shown keeps the indexes
 * of the rows that pass the quick filter; every view row is reached through m_shown via rowAt.
 * setRows and setQuickFilter both rebuild m_shown inside a model reset. data colours and explains
 * cancelled and not-exported rows. Headers take their titles from kColumns unless setHeaderData
 * replaced them, and give the field name under FieldRole and as the tool tip.
 */
#include "app/PostingListModel.h"

#include <QColor>
#include <QLocale>

#include "app/ColumnLayout.h"
#include "dialogs/QtText.h"
#include "engine/PostingListOrder.h"

namespace kex::ui {

namespace {

// The order here indexes kColumns, PostingListFields in headerData, and the alignment range
// Cislo..Fa in data, so reordering it changes all three.
enum Column { Datum, Obdobi, Stredisko, Cislo, Md, Dal, Vl, Fa, Doucta, Zruseno, ColumnCount };

struct ColumnInfo {
    const char* title;
    int width;
};

const ColumnInfo kColumns[ColumnCount] = {
    {"Datum", 0}, {"Období", 55}, {"Středisko", 0}, {"Číslo souboru", 0}, {"MD", 90},
    {"DAL", 90},  {"VL", 90},     {"FA", 90},       {"Do účetnictví", 0}, {"Zrušeno", 0},
};

// The Czech locale gives a decimal comma and always two decimals.
QString amount(double value) { return QLocale(QLocale::Czech).toString(value, 'f', 2); }

} // namespace

PostingListModel::PostingListModel(QObject* parent) : QAbstractTableModel(parent) {}

void PostingListModel::setRows(std::vector<PostingRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    arrange();
    endResetModel();
}

void PostingListModel::setQuickFilter(const QString& text)
{
    // An unchanged text returns early, so no needless model reset happens.
    if (text == m_filter) return;
    beginResetModel();
    m_filter = text;
    arrange();
    endResetModel();
}

void PostingListModel::arrange()
{
    m_shown.clear();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        bool shown = m_filter.isEmpty();
        // A row is kept if any column's displayed text contains the filter, ignoring case; an
        // empty filter keeps every row, and the filter "12" keeps a row numbered 312.
        for (int c = 0; !shown && c < ColumnCount; ++c) shown = cellText(m_rows[i], c).contains(m_filter, Qt::CaseInsensitive);
        if (shown) m_shown.push_back(static_cast<int>(i));
    }
}

QString PostingListModel::cancelledMeaning() { return QStringLiteral("světle červená: zaúčtování je zrušené"); }

QString PostingListModel::notExportedMeaning()
{
    return QStringLiteral("červená: zaúčtování dosud nebylo exportováno do účetnictví");
}

const PostingRow* PostingListModel::rowAt(int row) const
{
    // A row outside the shown range gives nullptr, which makes data return an empty value.
    if (row < 0 || row >= static_cast<int>(m_shown.size())) return nullptr;
    return &m_rows[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(row)])];
}

// Returns the view row, not the index in m_rows; -1 when the number is absent or filtered out.
int PostingListModel::rowOfNumber(int cislo) const
{
    for (std::size_t i = 0; i < m_shown.size(); ++i)
        if (m_rows[static_cast<std::size_t>(m_shown[i])].cislo == cislo) return static_cast<int>(i);
    return -1;
}

int PostingListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int PostingListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

int PostingListModel::designWidth(int column) { return column >= 0 && column < ColumnCount ? kColumns[column].width : 0; }

QVariant PostingListModel::data(const QModelIndex& index, int role) const
{
    const PostingRow* r = rowAt(index.row());
    if (!r) return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (c == Cislo) return r->cislo;
        return cellText(*r, c);
    case Qt::ToolTipRole:
        if (r->cancelled()) return cancelledMeaning();
        if (r->notExported()) return notExportedMeaning();
        return {};
    case Qt::TextAlignmentRole:
        if (c == Doucta || c == Zruseno) return int(Qt::AlignCenter);
        // Relies on the enum order: Cislo, Md, Dal, Vl and Fa form a contiguous range, so all five
        // are right-aligned.
        if (c >= Cislo && c <= Fa) return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Cancellation wins over the not-exported red: an exported posting can still be cancelled.
        if (r->cancelled()) return QColor(243, 156, 156);
        if (r->notExported()) return QColor(255, 0, 0);
        return {};
    default: return {};
    }
}

QString PostingListModel::cellText(const PostingRow& r, int column) const
{
    switch (column) {
    case Datum: return QString::fromStdString(DisplayDateTime(r.datum));
    case Obdobi: return qs(r.obdobi);
    case Stredisko: return qs(r.stredisko);
    case Cislo: return QString::number(r.cislo);
    case Md: return amount(r.md);
    case Dal: return amount(r.dal);
    case Vl: return amount(r.vl);
    case Fa: return amount(r.fa);
    // The flag texts are trimmed so that padded values still centre and match the filter.
    case Doucta: return qs(r.douctaX).trimmed();
    case Zruseno: return qs(r.zrusenoX).trimmed();
    }
    return {};
}

QVariant PostingListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    // A title set through setHeaderData wins; otherwise the title comes from kColumns.
    if (role == Qt::DisplayRole) return m_titles.value(section, QString::fromUtf8(kColumns[section].title));
    if (role == FieldRole || role == Qt::ToolTipRole) return qs(PostingListFields()[static_cast<std::size_t>(section)]);
    return {};
}

bool PostingListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount) return false;
    m_titles[section] = value.toString();
    // The signal lets views repaint the one changed section.
    emit headerDataChanged(orientation, section, section);
    return true;
}

} // namespace kex::ui
