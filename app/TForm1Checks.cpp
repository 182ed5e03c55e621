// The commands that read committed data and the program's own: find a document, the price and
// credit checks, the record of actions, the update check and the about box.
#include <QApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <atomic>
#include <memory>
#include <thread>

#include "app/ActionHistoryDialog.h"
#include "app/DesktopPrompter.h"
#include "app/TForm1.h"
#include "dialogs/QtText.h"
#include "dialogs/TFnajdid.h"
#include "engine/Checks.h"
#include "engine/VersionCheck.h"
#include "engine/Workstation.h"
#include "platform/Process.h"

namespace kex::ui {

namespace {

// Runs the update check off the window's thread while a progress box with "Zrušit" shows, so a
// silent server never freezes the window; "Zrušit" gives the check up within a moment.
UpdateResult checkWithProgress(QWidget* window, UpdateRequest request)
{
    std::atomic<bool> cancel{false};
    request.cancelled = [&cancel] { return cancel.load(); };
    UpdateResult result;
    QProgressDialog box(QStringLiteral("Tervan05 - kontrola nové verze"), QStringLiteral("Zrušit"), 0, 0, window);
    box.setObjectName(QStringLiteral("updateProgress"));
    box.setWindowTitle(QStringLiteral("Tervan05"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    // The box stays until the check has really ended, so nothing else starts meanwhile.
    QObject::disconnect(&box, &QProgressDialog::canceled, &box, &QProgressDialog::cancel);
    std::atomic<bool> running{true};
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] {
        cancel = true;
        box.setLabelText(QStringLiteral("Kontrola nové verze se ukončuje…"));
        QTimer::singleShot(0, &box, [&] {
            if (running) box.show();
        });
    });
    QEventLoop loop;
    std::thread worker([&] {
        result = CheckNewVersion(request);
        running = false;
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    box.show();
    loop.exec();
    worker.join();
    return result;
}

} // namespace

void TForm1::Najtdoklad1Click()
{
    if (posting().areaState() != AreaState::Idle) return;
    TFnajdid dialog(this);
    if (auto request = dialog.ask()) showFoundDocument(request->kind, request->number);
}

void TForm1::Kontrola1Click()
{
    std::size_t differences = 0;
    if (!run([&] { differences = CheckPrices(m_ws).size(); })) return;
    // "chyba NC" is the engine's; silence after a check would leave the accountant unsure it ran.
    if (differences == 0) m_prompter.message("Bez chyb.", Icon::Information);
}

void TForm1::Kontrolakreditu1Click()
{
    std::optional<long long> over;
    if (!run([&] { over = CheckCredit(m_ws); })) return;
    if (!over)
        m_prompter.message("Kontrola kreditu proběhla.", Icon::Information);
    else if (*over == 0)
        m_prompter.message("Bez chyb.", Icon::Information);
    else
        m_prompter.message("Kredit překročilo odběratelů: " + std::to_string(*over)
                               + " (seznam v tabulce kredit_prekroceni).",
                           Icon::Warning);
}

void TForm1::Historieakci1Click()
{
    if (m_offline) return;
    std::unique_ptr<ActionHistoryDialog> dialog;
    if (!run([&] {
            dialog = std::make_unique<ActionHistoryDialog>(this, m_ws, [this](const reports::Report& report) {
                m_pdfName =
                    QString::fromStdString((m_ws.programDir() / "historie-akci.pdf").lexically_normal().string());
                showPreview(report);
            });
        }))
        return;
    dialog->exec();
    run([&] { dialog->rethrowFailure(); });
}

void TForm1::Aktualizaceprogramu1Click()
{
    const UpdateResult result = checkWithProgress(this, UpdateRequestFor(m_ws));
    if (result.cancelled) {
        statusBar()->showMessage(QStringLiteral("Kontrola nové verze zrušena."));
        return;
    }
    if (result.result == 'E') {
        m_prompter.message(std::string(UpdateMessage('E')) + "\n" + result.error, Icon::Stop);
        return;
    }
    if (result.result != 'A') {
        m_prompter.message(UpdateMessage(result.result), Icon::Information);
        return;
    }
    const std::string versions = "\n\nVerze programu: " + (result.localStamp.empty() ? "?" : result.localStamp)
                                 + "\nVerze na serveru: " + result.remoteStamp;
    if (!m_prompter.ask(UpdateMessage('A') + versions, Icon::Information, "OK", "Zpět")) {
        statusBar()->showMessage(QStringLiteral("Instalační program nové verze čeká v ") + qs(result.installer.string())
                                 + QStringLiteral("."));
        return;
    }
    QCoreApplication::processEvents();
    // The installer replaces this program, so it is started without waiting and we end the normal
    // way (clean-up of markers, layouts saved). An installer that cannot start keeps us running.
    ProcessOptions options;
    options.workingDir = m_ws.programDir();
    const ProcessResult started = StartProcess(result.installer.string(), {}, options);
    if (!started.started) {
        m_prompter.message("Instalační program " + result.installer.string() + " nelze spustit: " + started.error,
                           Icon::Stop);
        return;
    }
    QCoreApplication::processEvents();
    close();
    QCoreApplication::quit();
}

void TForm1::Oprogramu1Click() { m_prompter.message(AboutText(), Icon::Information); }

} // namespace kex::ui
