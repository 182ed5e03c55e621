// The printouts: the buttons of "Účto" and "Saldo", the period summaries of the posting list's
// context menu, and the print preview they open (print, or save as PDF from there).
#include <QApplication>
#include <QHBoxLayout>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/PostingListModel.h"
#include "app/TForm1.h"
#include "dialogs/QtText.h"
#include "reports/ReportPainter.h"

namespace kex::ui {

QWidget* TForm1::buildPrintPage(QWidget* grid, std::initializer_list<reports::Printout> printouts)
{
    auto* page = new QWidget;
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 0);
    for (reports::Printout printout : printouts) {
        const reports::PrintoutInfo& info = reports::PrintoutInfoOf(printout);
        auto* b = new QPushButton(QString::fromUtf8(info.caption), page);
        b->setObjectName(QStringLiteral("print") + QLatin1String(info.key));
        b->setMinimumWidth(90);
        connect(b, &QPushButton::clicked, this, [this, printout] { printOut(printout); });
        buttons->addWidget(b);
        m_printButtons.emplace_back(printout, b);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(grid, 1);
    return page;
}

void TForm1::applyPrintState()
{
    for (auto& [printout, b] : m_printButtons) b->setEnabled(posting().printable(printout));
}

void TForm1::printOut(reports::Printout printout)
{
    run([&] { posting().print(printout, [this](const reports::Report& r) { showPreview(r); }); });
}

void TForm1::printPeriod(reports::Printout printout)
{
    const PostingRow* row = m_listModel->rowAt(m_list->currentIndex().row());
    if (!row) return;
    const std::string obdobi = row->obdobi;
    run([&] { posting().printPeriod(printout, obdobi, [this](const reports::Report& r) { showPreview(r); }); });
}

void TForm1::showPreview(const reports::Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reports::PageLayoutOf(report.layout));
    printer.setDocName(qs(report.layout.title));
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(QStringLiteral("Tervan05 - ") + qs(report.layout.title));
    std::string failure;
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [&](QPrinter* target) {
        target->setPageLayout(reports::PageLayoutOf(report.layout));
        try {
            reports::PaintReport(report, *target);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    });
    // The command's wait cursor is not for the accountant reading the preview.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    if (openPreview)
        openPreview(dialog);
    else
        dialog.exec();
    QApplication::restoreOverrideCursor();
    if (!failure.empty()) throw std::runtime_error(failure);
}

} // namespace kex::ui
