// The printouts: the buttons of "Účto" and "Saldo", the period summaries of the posting list's
// context menu, and the print preview they open (print, or save as PDF from there).
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/DesktopPrompter.h"
#include "app/PostingListModel.h"
#include "app/TForm1.h"
#include "dialogs/QtText.h"
#include "engine/Workstation.h"
#include "reports/PdfFile.h"
#include "reports/ReportPainter.h"

namespace kex::ui {

QWidget* TForm1::buildPrintPage(QWidget* grid, std::initializer_list<reports::Printout> printouts, QWidget* footer)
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
    layout->addWidget(footer);
    return page;
}

void TForm1::applyPrintState()
{
    for (auto& [printout, b] : m_printButtons) b->setEnabled(posting().printable(printout));
}

void TForm1::printOut(reports::Printout printout)
{
    m_pdfName = suggestedPdf(reports::PrintoutInfoOf(printout).templateName, {});
    run([&] { posting().print(printout, [this](const reports::Report& r) { showPreview(r); }); });
}

void TForm1::printPeriod(reports::Printout printout)
{
    const PostingRow* row = m_listModel->rowAt(m_list->currentIndex().row());
    if (!row) return;
    const std::string obdobi = row->obdobi;
    m_pdfName = suggestedPdf(reports::PrintoutInfoOf(printout).templateName, obdobi);
    run([&] { posting().printPeriod(printout, obdobi, [this](const reports::Report& r) { showPreview(r); }); });
}

// "D00005-d.pdf" for a posting reviewed, "obdobi-04-2006-du1.pdf" for a period or an open
// session, "doklad-PV-101-d.pdf" for a found document: in the program directory, where the
// accountant finds the program's other files.
QString TForm1::suggestedPdf(const char* templateName, const std::string& obdobi) const
{
    QString what;
    const PostingSession& s = m_ws.posting();
    if (!obdobi.empty()) what = QStringLiteral("obdobi-") + qs(obdobi);
    else if (s.areaState() == AreaState::Review && s.reviewed()) what = qs(s.reviewed()->soubor);
    else if (s.areaState() == AreaState::FoundDocument)
        what = QStringLiteral("doklad-") + qs(s.foundKind()) + QLatin1Char('-') + qs(s.foundNumber());
    else what = QStringLiteral("obdobi-") + qs(s.period().month + "/" + s.period().year);
    QString name = what + QLatin1Char('-') + QString::fromLatin1(templateName).section(QLatin1Char('.'), 0, 0);
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) c = QLatin1Char('-');
    return QString::fromStdString((m_ws.programDir() / (name.toStdString() + ".pdf")).lexically_normal().string());
}

void TForm1::showPreview(const reports::Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(reports::PageLayoutOf(report.layout));
    // The print dialog's "print to file" offers this name too.
    printer.setDocName(QFileInfo(m_pdfName).completeBaseName());
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("printPreview"));
    dialog.setWindowTitle(QStringLiteral("Tervan05 - ") + qs(report.layout.title));
    // Maximised at page width: a journal page is read across, not as a stamp in the middle. The
    // dialog fits the whole page when it first shows, so the width is chosen once it is up (as
    // its own "fit width" button does); the geometry serves where no window manager maximises.
    if (QScreen* screen = this->screen()) dialog.setGeometry(screen->availableGeometry());
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto* fitWidth = dialog.findChild<QAction*>(QStringLiteral("fitWidthAction"))) fitWidth->trigger();
        else if (auto* view = dialog.findChild<QPrintPreviewWidget*>()) view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    });
    if (auto* tools = dialog.findChild<QToolBar*>()) {
        tools->addSeparator();
        QAction* save = tools->addAction(QStringLiteral("Uložit jako PDF"));
        save->setObjectName(QStringLiteral("savePdf"));
        save->setToolTip(QStringLiteral("Uložit sestavu jako soubor PDF"));
        connect(save, &QAction::triggered, &dialog, [this, &dialog, &report] {
            const QString file = QFileDialog::getSaveFileName(&dialog, QStringLiteral("Uložit sestavu jako PDF"),
                                                              m_pdfName, QStringLiteral("PDF (*.pdf)"));
            if (file.isEmpty()) return;
            try {
                reports::WritePdf(report, file.toStdString());
                statusBar()->showMessage(QStringLiteral("Sestava uložena do ") + file);
            } catch (const std::exception& e) {
                m_prompter.message(std::string("Sestavu nelze uložit: ") + e.what(), Icon::Stop);
            }
        });
    }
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
