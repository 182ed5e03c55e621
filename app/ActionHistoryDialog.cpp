/*
 * Shows the action record in a read-only grid, narrowed by two combo boxes: one for the action and
 * one for the workstation. Each combo starts with a "všechny" entry whose data is empty. The
 * constructor builds the widgets, fills both combos once and calls reload. reload asks ReadAudit
 * for the rows that match chosenFilter, hides every result column not named in kShown, and writes
 * the row count and the last row's hash into the summary label. Changing either combo reloads the
 * grid. The print button passes the same filter to ActionHistoryReport and hands the report to the
 * callback given at construction.
 */
#include "app/ActionHistoryDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "app/ElidedTipDelegate.h"
#include "app/ResultModel.h"
#include "core/AuditRecord.h"
#include "dialogs/QtText.h"
#include "engine/AuditTrail.h"
#include "engine/Workstation.h"

namespace kex::ui {

namespace {

// The columns shown (under the grids' Czech captions); the others of the result stay hidden.
const char* const kShown[] = {"poradi",     "cas",     "cislopc", "uzivatel", "pocitac", "nazevakce",
                              "zauctovani", "predmet", "pred",    "po",       "hash"};

} // namespace

ActionHistoryDialog::ActionHistoryDialog(QWidget* parent, Workstation& workstation,
                                         std::function<void(const reports::Report&)> print)
    : EngineDialog(parent), m_ws(workstation), m_print(std::move(print))
{
    setObjectName(QStringLiteral("historieAkci"));
    setWindowTitle(QStringLiteral("Tervan05 - Historie akcí"));
    setModal(true);
    resize(1100, 520);

    m_action = new QComboBox(this);
    m_action->setObjectName(QStringLiteral("akce"));
    // The empty data of this first entry is what chosenFilter passes on when "všechny" is chosen;
    // index 0 is the current one when the dialog opens.
    m_action->addItem(QStringLiteral("všechny"), QString());
    for (const AuditAction& a : AuditActions())
        m_action->addItem(QString::fromUtf8(a.label), QString::fromUtf8(a.code));
    m_workstation = new QComboBox(this);
    m_workstation->setObjectName(QStringLiteral("stanice"));
    m_workstation->addItem(QStringLiteral("všechny"), QString());
    // The workstations the record names; the list is read once, as the dialog opens.
    for (const std::string& pc : AuditWorkstations(m_ws.connection())) m_workstation->addItem(qs(pc), qs(pc));

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("historie"));
    // The model is parented to the grid, so it is destroyed with the grid.
    m_model = new ResultModel(m_grid);
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->setVisible(false);
    // Columns are capped at 260 pixels below, so cut-off text can still be read from this
    // delegate's tool tip.
    m_grid->setItemDelegate(new ElidedTipDelegate(m_grid));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("souhrn"));
    // The text is selectable so the hash can be copied out of the dialog, as the tool tip asks.
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summary->setToolTip(QStringLiteral("Hash posledního řádku si poznamenejte mimo databázi: pozdější přepsání "
                                         "historie až po tento řádek se podle něj pozná."));

    auto* printButton = new QPushButton(QStringLiteral("Tisk"), this);
    printButton->setObjectName(QStringLiteral("tisk"));
    auto* close = new QPushButton(QStringLiteral("Zavřít"), this);
    close->setObjectName(QStringLiteral("zavrit"));
    close->setDefault(true);
    // Printing and reloading from the combos run through EngineDialog's attempt, unlike the first
    // reload in the constructor.
    connect(printButton, &QPushButton::clicked, this, [this] { attempt([this] { printRows(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // These connections are made only after both combos are filled, so adding the items above
    // triggers no reload; the constructor's own call below loads the grid once.
    connect(m_action, &QComboBox::currentIndexChanged, this, [this] { attempt([this] { reload(); }); });
    connect(m_workstation, &QComboBox::currentIndexChanged, this, [this] { attempt([this] { reload(); }); });

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Akce"), this));
    filters->addWidget(m_action);
    filters->addSpacing(16);
    filters->addWidget(new QLabel(QStringLiteral("Stanice"), this));
    filters->addWidget(m_workstation);
    filters->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(printButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // Called directly rather than through attempt, so a failure to read the record leaves the
    // constructor.
    reload();
    m_grid->resizeColumnsToContents();
    // Each column first fits its contents and is then capped: a column that needs 400 pixels gets
    // 260, and one that needs 90 keeps 90.
    for (int c = 0; c < m_model->columnCount(); ++c) m_grid->setColumnWidth(c, std::min(m_grid->columnWidth(c), 260));
}

// Only action and cisloPC are set from the combos; every other field of AuditFilter keeps its
// default.
AuditFilter ActionHistoryDialog::chosenFilter() const
{
    AuditFilter filter;
    filter.action = us(m_action->currentData().toString());
    filter.cisloPC = us(m_workstation->currentData().toString());
    return filter;
}

void ActionHistoryDialog::reload()
{
    // Column hiding is redone after every load because it is keyed on the names of the columns in
    // the new result.
    m_model->setResult(ReadAudit(m_ws.connection(), chosenFilter()));
    const db::Result& rows = m_model->result();
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const std::string& field = rows.columns()[static_cast<std::size_t>(c)].name;
        bool shown = false;
        // Once a match sets shown, the or-assignment keeps it true through the remaining names of
        // kShown.
        for (const char* name : kShown) shown |= field == name;
        m_grid->setColumnHidden(c, !shown);
    }
    // rows.size() - 1 is reached only for a non-empty result; with 3 rows the summary shows the
    // hash of rows[2].
    if (rows.empty())
        m_summary->setText(QStringLiteral("Žádná akce."));
    else
        m_summary->setText(QStringLiteral("Řádků: %1; hash posledního řádku: %2")
                               .arg(rows.size())
                               .arg(qs(rows[rows.size() - 1].text("hash"))));
}

// The report reads the filter at the moment of printing and is built by ActionHistoryReport, not
// from the rows the grid holds.
void ActionHistoryDialog::printRows() { m_print(ActionHistoryReport(m_ws, chosenFilter())); }

} // namespace kex::ui
