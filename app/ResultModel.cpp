/*
 * A table model over a db::Result that never reorders the result itself. m_rows maps each grid row
 * to a result row and is rebuilt by arrange, inside a model reset, whenever the sort or the quick
 * filter changes. Cell text comes from displayText, which formats floats and dates only when
 * asked, and that same text is what the filter matches and what texts sort by. Header titles
 * default to ColumnCaption of the field and may be replaced per field name from a layout file.
 * setResult drops sort and filter and shows rows in the result's own order.
 */
#include "app/ResultModel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <numeric>

#include "app/ColumnLayout.h"
#include "app/GridFormat.h"
#include "dialogs/QtText.h"

namespace kex::ui {

namespace {

// A missing or empty value counts as 0. from_chars leaves value at 0 when no number starts the
// text and stops at the first character it cannot use, so "abc" gives 0 and "12.5x" gives 12.5.
double numberOf(std::optional<std::string_view> raw)
{
    if (!raw || raw->empty()) return 0;
    double value = 0;
    std::from_chars(raw->data(), raw->data() + raw->size(), value);
    return value;
}

bool isNumber(db::ColumnKind kind) { return kind == db::ColumnKind::Integer || kind == db::ColumnKind::Float; }

} // namespace

ResultModel::ResultModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultModel::setResult(db::Result result)
{
    beginResetModel();
    m_result = std::move(result);
    m_sortColumn = -1;
    m_filter.clear();
    m_rows.resize(m_result.size());
    // Starts as the identity mapping: a result of 3 rows shows as {0, 1, 2}.
    std::iota(m_rows.begin(), m_rows.end(), 0);
    endResetModel();
}

int ResultModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int ResultModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_result.columns().size());
}

QString ResultModel::displayText(int source, int column) const
{
    const auto c = static_cast<std::size_t>(column);
    const std::optional<std::string_view> raw = m_result[static_cast<std::size_t>(source)].raw(c);
    // A NULL shows empty; integers, times and other kinds show their raw text decoded as UTF-8.
    if (!raw) return {};
    switch (m_result.columns()[c].kind) {
    case db::ColumnKind::Float: return GridNumber(numberOf(raw));
    case db::ColumnKind::Date: return GridDate(*raw, false);
    case db::ColumnKind::DateTime: return GridDate(*raw, true);
    default: return QString::fromUtf8(raw->data(), static_cast<qsizetype>(raw->size()));
    }
}

QVariant ResultModel::data(const QModelIndex& index, int role) const
{
    // After filtering, rowCount can be less than the result's size, so rows past it yield nothing.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    if (role == Qt::DisplayRole) return displayText(sourceRow(index.row()), index.column());
    if (role == Qt::TextAlignmentRole) {
        if (isNumber(m_result.columns()[static_cast<std::size_t>(index.column())].kind))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
    const QString field = qs(m_result.columns()[static_cast<std::size_t>(section)].name);
    // Titles are keyed by field name, so a restored title follows its field wherever the column
    // sits in a new result.
    if (role == Qt::DisplayRole) return m_titles.value(field, ColumnCaption(field));
    if (role == Qt::ToolTipRole || role == FieldRole) return field;
    return {};
}

bool ResultModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return false;
    const QString field = qs(m_result.columns()[static_cast<std::size_t>(section)].name);
    // A layout saved before the columns had captions holds the bare field name: the caption stays.
    if (value.toString().compare(field, Qt::CaseInsensitive) == 0)
        m_titles.remove(field);
    else
        m_titles[field] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void ResultModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columnCount()) return;
    beginResetModel();
    m_sortColumn = column;
    m_sortOrder = order;
    arrange();
    endResetModel();
}

void ResultModel::unsort()
{
    // Already in the result's order: no reset is needed.
    if (m_sortColumn < 0) return;
    beginResetModel();
    m_sortColumn = -1;
    arrange();
    endResetModel();
}

void ResultModel::setQuickFilter(const QString& text)
{
    // The same text skips a reset and a rescan of every cell.
    if (text == m_filter) return;
    beginResetModel();
    m_filter = text;
    arrange();
    endResetModel();
}

int ResultModel::viewRow(int source) const
{
    // A linear search over the shown rows; a row hidden by the filter gives -1.
    const auto shown = std::find(m_rows.begin(), m_rows.end(), source);
    return shown == m_rows.end() ? -1 : static_cast<int>(shown - m_rows.begin());
}

void ResultModel::arrange()
{
    // Filters first, then sorts only the rows that passed, so sorting never brings back a hidden
    // row.
    const int total = static_cast<int>(m_result.size());
    m_rows.clear();
    m_rows.reserve(static_cast<std::size_t>(total));
    const int columns = columnCount();
    for (int source = 0; source < total; ++source) {
        // An empty filter shows every row without formatting a cell; otherwise the scan stops at
        // the first column whose text matches.
        bool shown = m_filter.isEmpty();
        for (int c = 0; !shown && c < columns; ++c)
            shown = displayText(source, c).contains(m_filter, Qt::CaseInsensitive);
        if (shown) m_rows.push_back(source);
    }
    // Without a sort column the survivors keep the result's order.
    if (m_sortColumn < 0) return;

    const auto column = static_cast<std::size_t>(m_sortColumn);
    const db::ColumnKind kind = m_result.columns()[column].kind;
    const bool descending = m_sortOrder == Qt::DescendingOrder;
    // Descending swaps the comparator's arguments rather than reversing the result, so with
    // stable_sort equal values keep the result's order in both directions.
    auto ordered = [&](auto&& less) {
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [&](int a, int b) { return descending ? less(b, a) : less(a, b); });
    };
    if (isNumber(kind)) {
        // Keys are indexed by result row and sized to the whole result, so the comparator looks
        // them up by row number; only shown rows are filled.
        std::vector<double> keys(static_cast<std::size_t>(total));
        for (int row : m_rows)
            keys[static_cast<std::size_t>(row)] = numberOf(m_result[static_cast<std::size_t>(row)].raw(column));
        ordered([&](int a, int b) { return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)]; });
    } else if (kind == db::ColumnKind::Date || kind == db::ColumnKind::DateTime || kind == db::ColumnKind::Time) {
        // The server's own form (yyyy-mm-dd hh:mm:ss) orders as the dates do.
        ordered([&](int a, int b) {
            // A NULL compares as an empty string, so it sorts before every date when ascending.
            return m_result[static_cast<std::size_t>(a)].raw(column).value_or(std::string_view())
                   < m_result[static_cast<std::size_t>(b)].raw(column).value_or(std::string_view());
        });
    } else {
        // Collation keys are built once per row, so the comparator neither formats cells nor runs
        // the collator again; the vector index is the result row.
        QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true); // document 9 before document 10
        std::vector<QCollatorSortKey> keys;
        keys.reserve(static_cast<std::size_t>(total));
        for (int row = 0; row < total; ++row) keys.push_back(collator.sortKey(displayText(row, m_sortColumn)));
        ordered([&](int a, int b) {
            return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
        });
    }
}

} // namespace kex::ui
