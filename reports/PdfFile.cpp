#include "reports/PdfFile.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QPdfWriter>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/AtomicFile.h"
#include "reports/ReportPainter.h"

namespace kex::reports {

namespace {

// Without a window Qt's own notes ("QStandardPaths: XDG_RUNTIME_DIR not set", "QPainter::begin():
// …") would land on standard error beside the program's one-sentence message; whatever they
// report comes back to us as a failure we state in our own words.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        abort();
    }
}

// Rendering needs a Qt GUI application for its fonts. A program without one (the command line,
// the tests) gets one on the offscreen platform, so no display is needed; it lives as long as
// the program.
void ensureGuiApplication()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (QCoreApplication::instance()) throw std::logic_error("a printout needs a Qt GUI application");
    qInstallMessageHandler(quietQt);
    static int argc = 3;
    static char name[] = "kex", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    new QGuiApplication(argc, argv); // kept to the end of the program
}

// The PDF writer's output: every byte goes to the temporary file at once, and the first failure
// is kept with the system's reason (Qt's own file would only say "Unknown error").
class AtomicDevice : public QIODevice {
public:
    explicit AtomicDevice(AtomicFile& file) : m_file(file) { open(QIODevice::WriteOnly); }
    const std::string& failure() const { return m_failure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_failure.empty()) return -1;
        try {
            m_file.write(std::string_view(data, static_cast<std::size_t>(size)));
        } catch (const FileError& e) {
            m_failure = e.reason();
            return -1;
        }
        m_written += size;
        return size;
    }

public:
    qint64 written() const { return m_written; }

private:
    AtomicFile& m_file;
    std::string m_failure;
    qint64 m_written = 0;
};

[[noreturn]] void cannotWrite(const std::filesystem::path& file, const std::string& reason)
{
    throw std::runtime_error("The PDF file " + file.string() + " cannot be written: " + reason + ".");
}

} // namespace

int WritePdf(const Report& report, const std::filesystem::path& file)
{
    ensureGuiApplication();
    // A template that does not suit the rows is told as such before any file is touched.
    CheckFields(report.layout, report.rows);
    std::optional<AtomicFile> out;
    try {
        out.emplace(file);
    } catch (const FileError& e) {
        cannotWrite(file, e.reason());
    }
    int pages = 0;
    {
        AtomicDevice device(*out);
        {
            QPdfWriter writer(&device);
            writer.setPageLayout(PageLayoutOf(report.layout));
            writer.setResolution(300);
            writer.setCreator(QStringLiteral("kex"));
            writer.setTitle(QString::fromStdString(report.layout.title));
            try {
                pages = PaintReport(report, writer);
            } catch (const std::runtime_error& e) {
                cannotWrite(file, device.failure().empty() ? e.what() : device.failure());
            }
        }
        // The writer hands its last bytes over when it goes; a full disk shows here.
        if (!device.failure().empty()) cannotWrite(file, device.failure());
        if (device.written() == 0) cannotWrite(file, "nothing was written");
    }
    try {
        out->commit();
    } catch (const FileError& e) {
        cannotWrite(file, e.reason());
    }
    return pages;
}

} // namespace kex::reports
