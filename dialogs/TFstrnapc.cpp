/*
 * Shows the centres in a four-column table whose model copies definitions.centres() once, at
 * construction. Only the STRUCTO column accepts edits: setData sends a changed code through the
 * dialog's attempt() to SuiteDefinitions::setStructure and updates the copied row only when that
 * call succeeds. The dialog parents the model, and the grid parents the delegate that limits the
 * editor's length.
 */
#include "dialogs/TFstrnapc.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "dialogs/QtText.h"

namespace kex::ui {

namespace {

// Index of STRUCTO in the column order stred, pc, structo, nazevstr that data and headerData both
// use.
constexpr int kStructo = 2;

// The structure code's editor takes at most the column's 10 characters.
class StructureDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only a QLineEdit editor is limited; an editor of any other type is returned unchanged.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setMaxLength(10);
        return editor;
    }
};

} // namespace

CentreStructureModel::CentreStructureModel(TFstrnapc& dialog, SuiteDefinitions& definitions)
    : QAbstractTableModel(&dialog), m_dialog(dialog), m_definitions(definitions), m_rows(definitions.centres())
{
}

int CentreStructureModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CentreStructureModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant CentreStructureModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    const CentreStructure& r = m_rows[static_cast<std::size_t>(index.row())];
    // Cell pointers in column order, so index.column() 0 to 3 picks the field directly; every role
    // other than display and edit was already answered empty above.
    const std::string* cells[] = {&r.stred, &r.pc, &r.structo, &r.nazevstr};
    return qs(*cells[index.column()]);
}

QVariant CentreStructureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const titles[] = {"STRED", "PC", "STRUCTO", "NAZEVSTR"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
        return QString::fromLatin1(titles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags CentreStructureModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Every other column keeps the base flags and so stays read-only.
    if (index.column() == kStructo) f |= Qt::ItemIsEditable;
    return f;
}

bool CentreStructureModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != kStructo) return false;
    CentreStructure& r = m_rows[static_cast<std::size_t>(index.row())];
    const std::string structo = us(value.toString());
    // An unchanged code counts as success without calling the engine.
    if (structo == r.structo) return true;
    // When attempt reports failure, the row keeps its old code and false tells the view the edit
    // was refused.
    if (!m_dialog.attempt([&] { m_definitions.setStructure(r.stred, structo); })) return false;
    r.structo = structo;
    emit dataChanged(index, index);
    return true;
}

TFstrnapc::TFstrnapc(QWidget* parent, SuiteDefinitions& definitions) : EngineDialog(parent)
{
    setObjectName(QStringLiteral("TFstrnapc"));
    setWindowTitle(QStringLiteral("Definice středisek"));
    setModal(true);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("strtopcGrid"));
    // The model is parented to the dialog, so it lives exactly as long as the dialog.
    m_grid->setModel(new CentreStructureModel(*this, definitions));
    m_grid->setItemDelegateForColumn(kStructo, new StructureDelegate(m_grid));
    m_grid->verticalHeader()->setVisible(false);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Any trigger opens an editor, but flags() still limits editing to the STRUCTO column.
    m_grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_grid->horizontalHeader()->resizeSection(0, 60);
    m_grid->horizontalHeader()->resizeSection(1, 50);
    m_grid->horizontalHeader()->resizeSection(2, 100);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumSize(480, 300);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("strnapcOk"));
    // Not an auto-default button, so it does not become the default button when it has focus.
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFstrnapc::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
}

} // namespace kex::ui
