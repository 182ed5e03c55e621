/*
 * Builds a dialog with month, year and centre fields, a heading, a grid of per-tab counts and a
 * grid of open documents. The constructor then loads the given period. read stores the state from
 * ReadMonthState together with its period and redraws through show, so m_state and m_period change
 * together. Načíst and Prověřit validate the fields and read again, the latter with the rule check
 * on. Tisk prints the stored state. A double click on an open document records it in m_chosen and
 * accepts the dialog.
 */
#include "app/MonthStateDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ResultModel.h"
#include "app/TabGrid.h"
#include "dialogs/QtText.h"
#include "engine/Workstation.h"

namespace kex::ui {

MonthStateDialog::MonthStateDialog(QWidget* parent, Workstation& workstation, const Period& period)
    : EngineDialog(parent), m_ws(workstation), m_period(period)
{
    setObjectName(QStringLiteral("MonthState"));
    setWindowTitle(QStringLiteral("Stav měsíce"));
    setModal(true);

    // The fields start from the period passed in; the length limits are 2, 4 and 3 characters.
    m_month = new QLineEdit(qs(period.month), this);
    m_month->setObjectName(QStringLiteral("stavMesic"));
    m_month->setMaxLength(2);
    m_month->setFixedWidth(40);
    m_year = new QLineEdit(qs(period.year), this);
    m_year->setObjectName(QStringLiteral("stavRok"));
    m_year->setMaxLength(4);
    m_year->setFixedWidth(60);
    m_centre = new QLineEdit(qs(period.centre), this);
    m_centre->setObjectName(QStringLiteral("stavStredisko"));
    m_centre->setMaxLength(3);
    m_centre->setFixedWidth(50);
    auto* reload = new QPushButton(QStringLiteral("&Načíst"), this);
    reload->setObjectName(QStringLiteral("stavNacist"));
    // With auto-default off, Enter in a line edit only fires returnPressed, which is connected to
    // Nacist, and does not click a button; the loop at 667 does the same for the other buttons.
    reload->setAutoDefault(false);
    connect(reload, &QPushButton::clicked, this, &MonthStateDialog::Nacist);
    connect(m_month, &QLineEdit::returnPressed, this, &MonthStateDialog::Nacist);
    connect(m_year, &QLineEdit::returnPressed, this, &MonthStateDialog::Nacist);
    connect(m_centre, &QLineEdit::returnPressed, this, &MonthStateDialog::Nacist);

    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(QStringLiteral("účetní období"), this));
    fields->addWidget(m_month);
    fields->addWidget(new QLabel(QStringLiteral("/"), this));
    fields->addWidget(m_year);
    fields->addSpacing(12);
    fields->addWidget(new QLabel(QStringLiteral("Středisko"), this));
    fields->addWidget(m_centre);
    fields->addWidget(reload);
    fields->addStretch();

    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("stavNadpis"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    m_tabs = new TabGrid(this);
    m_tabs->setObjectName(QStringLiteral("stavZalozky"));
    m_tabs->setSelectionMode(QAbstractItemView::SingleSelection);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("stavOtevrene"));
    m_open = new TabGrid(this);
    m_open->setObjectName(QStringLiteral("stavDoklady"));
    m_open->setSelectionMode(QAbstractItemView::SingleSelection);
    m_open->setToolTip(QStringLiteral("Dvojklik otevře zaúčtování období na záložce dokladu s vybraným dokladem."));
    connect(m_open, &QAbstractItemView::doubleClicked, this, &MonthStateDialog::openDocumentChosen);

    auto* check = new QPushButton(QStringLiteral("&Prověřit"), this);
    check->setObjectName(QStringLiteral("stavProverit"));
    check->setToolTip(QStringLiteral("Projde otevřené doklady pravidly zaúčtování a vše vrátí zpět: "
                                     "nic se nezapíše ani neoznačí."));
    connect(check, &QPushButton::clicked, this, &MonthStateDialog::Proverit);
    auto* print = new QPushButton(QStringLiteral("&Tisk"), this);
    print->setObjectName(QStringLiteral("stavTisk"));
    connect(print, &QPushButton::clicked, this, &MonthStateDialog::Tisk);
    auto* back = new QPushButton(QStringLiteral("Zpět"), this);
    back->setObjectName(QStringLiteral("stavZpet"));
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {check, print, back}) b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(check);
    buttons->addWidget(print);
    buttons->addStretch();
    buttons->addWidget(back);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_heading);
    layout->addWidget(m_tabs, 2);
    layout->addWidget(m_summary);
    layout->addWidget(m_open, 3);
    layout->addLayout(buttons);
    resize(820, 640);

    // Called directly rather than through attempt, so a failure to read the first state leaves the
    // constructor, as the header states.
    read(period, false);
}

void MonthStateDialog::read(const Period& period, bool check)
{
    // The state is read first, so when ReadMonthState throws, neither m_state nor m_period changes
    // and the grids keep showing the previous period.
    m_state = ReadMonthState(m_ws, period, check);
    m_period = period;
    show();
}

void MonthStateDialog::show()
{
    const MonthState& s = m_state;
    QString heading =
        QStringLiteral("Období ") + qs(s.label())
        + (s.centre.empty() ? QStringLiteral(", všechna střediska") : QStringLiteral(", středisko ") + qs(s.centre));
    if (s.closed) heading += QStringLiteral(" (uzavřené)");
    // The heading's ending depends only on complete(); the closed flag only adds the note in
    // parentheses.
    heading += s.complete() ? QStringLiteral(": vše zaúčtováno") : QStringLiteral(": zbývají nezaúčtované doklady");
    m_heading->setText(heading);
    m_tabs->showResult(MonthStateTabRows(s));
    m_tabs->fitColumns();
    // The open rows are taken once and used for both the count in the summary and the grid, so the
    // two agree.
    const db::Result open = MonthStateOpenRows(s);
    m_summary->setText(QStringLiteral("Otevřené doklady: %1").arg(open.size())
                       + (s.checked ? QStringLiteral(" (prověřeno pravidly)") : QString()));
    m_open->showResult(open);
    m_open->fitColumns();
    // Stretched after fitColumns, so the last column fills whatever width the fitted columns
    // leave.
    m_open->horizontalHeader()->setStretchLastSection(true);
}

Period MonthStateDialog::fieldsPeriod() const
{
    // Only the centre is trimmed before ValidatePeriod; month and year are passed exactly as
    // typed.
    return ValidatePeriod(us(m_month->text()), us(m_year->text()), us(m_centre->text().trimmed()), false);
}

void MonthStateDialog::Nacist()
{
    attempt([&] { read(fieldsPeriod(), false); });
}

void MonthStateDialog::Proverit()
{
    attempt([&] { read(fieldsPeriod(), true); });
}

void MonthStateDialog::Tisk()
{
    attempt([&] {
        const reports::Report report = MonthStateReport(m_ws, m_state);
        // Without a preview callback the report is still built but not shown.
        if (preview) preview(report);
    });
}

void MonthStateDialog::openDocumentChosen(const QModelIndex& index)
{
    if (!index.isValid()) return;
    // The grid row is translated through listRow before indexing the result, so the row read is
    // the one clicked even if the grid's rows do not follow the result's order.
    const db::Row row = m_open->resultModel()->result()[static_cast<std::size_t>(m_open->listRow(index.row()))];
    const std::optional<Tab> tab = TabByCode(row.text("zalozka"));
    // A row whose tab code TabByCode does not recognize does nothing on double click.
    if (!tab) return;
    // The list does not offer a transfer without its prices: a session would not show it.
    if (row.text("duvod") == ReasonCaption(OpenReason::Unpriced)) {
        m_ws.prompter().message("Převod " + row.text("doklad") + " má řádek bez ceny (nc = 0); seznam záložky jej "
                           "nabídne, až bude oceněn.", Icon::Information);
        return;
    }
    // m_chosen is set before accept so that chosen() holds the document once the dialog has
    // closed.
    m_chosen = ChosenDocument{m_period, *tab, row.text("doklad")};
    accept();
}

} // namespace kex::ui
