#include "reports/PdfFile.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <stdexcept>

#include "reports/ReportPainter.h"

namespace kex::reports {

namespace {

// Rendering needs a Qt GUI application for its fonts. A program without one (the command line,
// the tests) gets one on the offscreen platform, so no display is needed; it lives as long as
// the program.
void ensureGuiApplication()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (QCoreApplication::instance()) throw std::logic_error("a printout needs a Qt GUI application");
    static int argc = 3;
    static char name[] = "kex", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    new QGuiApplication(argc, argv); // kept to the end of the program
}

} // namespace

int WritePdf(const Report& report, const std::filesystem::path& file)
{
    ensureGuiApplication();
    int pages = 0;
    {
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setPageLayout(PageLayoutOf(report.layout));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("kex"));
        writer.setTitle(QString::fromStdString(report.layout.title));
        try {
            pages = PaintReport(report, writer);
        } catch (const std::runtime_error&) {
            throw std::runtime_error("The file " + file.string() + " cannot be written.");
        }
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0)
        throw std::runtime_error("The file " + file.string() + " cannot be written.");
    return pages;
}

} // namespace kex::reports
