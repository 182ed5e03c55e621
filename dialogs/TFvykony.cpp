/*
 * Grid editor over OutputsTable: OutputsModel works on a copy of table.rows() and has at most one
 * pending row, remembering it as stored in m_before (none for an inserted row). post() writes the
 * pending row through the dialog's attempt() and takes the table's returned row, and cancel()
 * restores m_before or removes the new row. The navigator buttons, a change of current row, "OK"
 * and closing the window all drive the model through these calls.
 */
#include "dialogs/TFvykony.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/Dotaz.h"
#include "dialogs/QtText.h"

namespace kex::ui {

namespace {

// Maps columns 0, 1 and 2 to druh, nazev and vykon; any other column also gives vykon.
std::string& cell(OutputsTable::Row& r, int column) { return column == 0 ? r.druh : column == 1 ? r.nazev : r.vykon; }

} // namespace

OutputsModel::OutputsModel(TFvykony& dialog, OutputsTable& table)
    : QAbstractTableModel(&dialog), m_dialog(dialog), m_table(table), m_rows(table.rows())
{
}

int OutputsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}
int OutputsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 3; }

QVariant OutputsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole && index.column() == 0) return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // Takes a copy of the row because cell needs a non-const row while data is const.
    auto row = m_rows[static_cast<std::size_t>(index.row())];
    return qs(cell(row, index.column()));
}

QVariant OutputsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const titles[] = {"DRUH", "NAZEV", "VYKON"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return QString::fromLatin1(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags OutputsModel::flags(const QModelIndex& index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool OutputsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid()) return false;
    // Editing another row first posts the pending one; if that post is refused, this edit is
    // refused too and the pending row stays.
    if (m_pending >= 0 && m_pending != index.row() && !post()) return false;
    auto& row = m_rows[static_cast<std::size_t>(index.row())];
    const std::string text = us(value.toString().trimmed());
    // The text is trimmed first; an unchanged cell succeeds without starting a pending edit.
    if (cell(row, index.column()) == text) return true;
    // The first change to a row takes the snapshot for cancel; later changes to the same row keep
    // that first snapshot.
    if (m_pending < 0) {
        m_pending = index.row();
        m_before = row;
    }
    cell(row, index.column()) = text;
    emit dataChanged(index, index);
    return true;
}

bool OutputsModel::insertRow()
{
    // As in setData, a pending row that cannot be posted blocks the insert.
    if (m_pending >= 0 && !post()) return false;
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.push_back({});
    endInsertRows();
    // The new empty row at the end becomes pending with no snapshot, which cancel reads as a row
    // to remove; e.g. inserting then cancelling leaves the rows as before.
    m_pending = at;
    m_before.reset();
    return true;
}

bool OutputsModel::post()
{
    if (m_pending < 0) return true;
    auto& row = m_rows[static_cast<std::size_t>(m_pending)];
    // The table's returned row replaces the local one so the grid shows what was stored; on
    // failure the row stays pending for another try or a cancel.
    if (!m_dialog.attempt([&] { row = m_table.post(row); })) return false;
    const int done = m_pending;
    m_pending = -1;
    m_before.reset();
    // The whole row is repainted because the stored row may differ in any column.
    emit dataChanged(index(done, 0), index(done, 2));
    return true;
}

void OutputsModel::cancel()
{
    if (m_pending < 0) return;
    const int row = m_pending;
    m_pending = -1;
    if (m_before) {
        m_rows[static_cast<std::size_t>(row)] = *m_before;
        m_before.reset();
        emit dataChanged(index(row, 0), index(row, 2));
    } else {
        beginRemoveRows({}, row, row);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
}

bool OutputsModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount()) return false;
    // A pending row that was never stored is removed without asking and without touching the
    // table.
    if (m_pending == row && !m_before) {
        cancel(); // a row not yet stored just goes
        return true;
    }
    if (!Dotaz::ask(&m_dialog, QStringLiteral("Smazat záznam?"), Icon::Help)) return false;
    // Any pending edit, on this row or another, is dropped before the delete, so nothing is
    // pending once the row goes.
    cancel();
    // The local row is erased only after the table's remove succeeds; a failure leaves the grid
    // unchanged.
    if (!m_dialog.attempt([&] { m_table.remove(m_rows[static_cast<std::size_t>(row)]); })) return false;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
    return true;
}

void OutputsModel::refresh()
{
    // Drops a pending edit, then replaces every row with a fresh read of the table.
    cancel();
    beginResetModel();
    m_rows = m_table.rows();
    endResetModel();
}

TFvykony::TFvykony(QWidget* parent, OutputsTable& table) : EngineDialog(parent)
{
    setObjectName(QStringLiteral("TFvykony"));
    setWindowTitle(QStringLiteral("Definice výkonů"));
    setModal(true);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("vykonyGrid"));
    m_model = new OutputsModel(*this, table);
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->horizontalHeader()->resizeSection(0, 60);
    m_grid->horizontalHeader()->resizeSection(
        1, m_grid->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('n'))) / 2 + 40);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(460, 280);
    // Moving to another row writes the row being edited, as a database grid does.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Nothing to do when no edit is pending or when the new current row is the pending
                // one.
                if (!m_model->editing() || now.row() == m_model->pendingRow()) return;
                // A refused post puts the current cell back on the edited row; the zero-delay
                // timer defers this until the selection model has finished the current change.
                if (!m_model->post() && before.isValid())
                    QTimer::singleShot(0, this, [this, before] { m_grid->setCurrentIndex(before); });
            });

    auto* navigator = new QHBoxLayout;
    navigator->setSpacing(2);
    struct Button {
        const char* name;
        const char* text;
        const char* tip;
        void (TFvykony::*slot)();
    };
    const Button buttons[] = {
        {"vlozit", "+", "Vložit záznam", &TFvykony::InsertClick},
        {"smazat", "−", "Smazat záznam", &TFvykony::DeleteClick},
        {"upravit", "▲", "Upravit záznam", &TFvykony::EditClick},
        {"ulozit", "✓", "Uložit změny", &TFvykony::PostClick},
        {"zrusit", "✗", "Zrušit změny", &TFvykony::CancelClick},
        {"obnovit", "↻", "Obnovit", &TFvykony::RefreshClick},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(QLatin1String(b.name));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setFixedWidth(32);
        button->setAutoDefault(false);
        // Each button is wired to its slot through the member-function pointer in the table above.
        connect(button, &QPushButton::clicked, this, b.slot);
        navigator->addWidget(button);
    }
    navigator->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("vykonyOk"));
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFvykony::accept);
    navigator->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(navigator);
    layout->addWidget(m_grid, 1);
}

void TFvykony::InsertClick()
{
    if (!m_model->insertRow()) return;
    const QModelIndex first = m_model->index(m_model->pendingRow(), 0);
    // The new row's first cell becomes current and opens for editing at once.
    m_grid->setCurrentIndex(first);
    m_grid->edit(first);
}

// With no current cell the row is -1, which removeRow refuses.
void TFvykony::DeleteClick() { m_model->removeRow(m_grid->currentIndex().row()); }

void TFvykony::EditClick()
{
    if (m_grid->currentIndex().isValid()) m_grid->edit(m_grid->currentIndex());
}

void TFvykony::PostClick()
{
    m_grid->setFocus(); // an open cell editor hands its text over first
    m_model->post();
}

void TFvykony::CancelClick() { m_model->cancel(); }
void TFvykony::RefreshClick() { m_model->refresh(); }

void TFvykony::accept()
{
    // Focus moves to the grid first so an open editor commits its text, as in PostClick; a refused
    // post keeps the dialog open.
    m_grid->setFocus();
    if (m_model->post()) EngineDialog::accept();
}

void TFvykony::reject()
{
    // A pending edit is dropped, never posted, before the window closes.
    m_model->cancel();
    EngineDialog::reject();
}

} // namespace kex::ui
