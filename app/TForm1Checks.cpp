// The commands that read committed data and the program's own: find a document, the price and
// credit checks, the update check and the about box.
#include <QApplication>

#include "app/DesktopPrompter.h"
#include "app/TForm1.h"
#include "dialogs/QtText.h"
#include "dialogs/TFnajdid.h"
#include "dialogs/Tpracuji.h"
#include "engine/Checks.h"
#include "engine/VersionCheck.h"
#include "engine/Workstation.h"
#include "platform/Process.h"

namespace kex::ui {

void TForm1::Najtdoklad1Click()
{
    if (posting().areaState() != AreaState::Idle) return;
    TFnajdid dialog(this);
    if (auto request = dialog.ask()) showFoundDocument(request->kind, request->number);
}

void TForm1::Kontrola1Click()
{
    run([this] { CheckPrices(m_ws); });
}

void TForm1::Kontrolakreditu1Click()
{
    run([this] { CheckCredit(m_ws); });
}

void TForm1::Aktualizaceprogramu1Click()
{
    UpdateResult result;
    {
        Tpracuji working(this, QStringLiteral("Tervan05 - kontrola nové verze"));
        working.showNow();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        result = CheckForNewVersion(m_ws);
        QApplication::restoreOverrideCursor();
    }
    if (!result.error.empty()) qWarning("kex: update check: %s", result.error.c_str());
    const Icon icon = result.result == 'E' ? Icon::Stop : Icon::Information;
    m_prompter.message(UpdateMessage(result.result), icon);
    if (result.result != 'A') return;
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
