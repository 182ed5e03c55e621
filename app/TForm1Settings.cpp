// The settings commands of the menus "Uživatel" and "Servis": each opens its dialog over the
// engine, and a failure that closed a dialog is reported as every command reports it.
#include <QLabel>
#include <memory>

#include "app/TForm1.h"
#include "dialogs/QtText.h"
#include "dialogs/TFdtervan.h"
#include "dialogs/TFimplic.h"
#include "dialogs/TFmozno.h"
#include "dialogs/TFstrnapc.h"
#include "dialogs/TFuo.h"
#include "dialogs/TFvykony.h"
#include "engine/OutputsTable.h"
#include "engine/PeriodClosing.h"
#include "engine/SettingsEditor.h"
#include "engine/SuiteDefinitions.h"
#include "engine/Workstation.h"

namespace kex::ui {

namespace {

// Creates the dialog inside the command's error handling (its reading can fail as any command
// can), shows it, then hands on a failure that closed it. False when it did not open.
template <typename Dialog, typename Run, typename... Args> bool showDialog(Run run, QWidget* parent, Args&... args)
{
    std::unique_ptr<Dialog> dialog;
    if (!run([&] { dialog = std::make_unique<Dialog>(parent, args...); })) return false;
    dialog->exec();
    return run([&] { dialog->rethrowFailure(); });
}

} // namespace

void TForm1::Implicitnty1Click()
{
    SettingsEditor editor(m_ws);
    std::unique_ptr<TFimplic> dialog;
    if (!run([&] {
            dialog = std::make_unique<TFimplic>(this, editor);
            dialog->FormShow();
        }))
        return;
    const bool saved = dialog->exec() == QDialog::Accepted;
    run([&] { dialog->rethrowFailure(); });
    if (saved) m_labelBezStr->setText(qs(dialog->savedBezStredisko()));
}

void TForm1::Uzavenmsce1Click()
{
    PeriodClosing closing(m_ws);
    showDialog<TFuo>([this](const auto& work) { return run(work); }, this, closing);
    // However the dialog closed, the label shows what is stored now.
    run([this] { m_closedPeriod->setText(qs(m_ws.closedPeriod())); });
}

void TForm1::Stedisko1Click()
{
    SuiteDefinitions definitions(m_ws);
    showDialog<TFstrnapc>([this](const auto& work) { return run(work); }, this, definitions);
}

void TForm1::Tervandefinice1Click()
{
    SuiteDefinitions definitions(m_ws);
    showDialog<TFdtervan>([this](const auto& work) { return run(work); }, this, definitions);
}

void TForm1::Vykony1Click()
{
    // A table that cannot be opened is told in one sentence, and no dialog opens.
    std::unique_ptr<OutputsTable> table;
    std::unique_ptr<TFvykony> dialog;
    if (!run([&] {
            table = std::make_unique<OutputsTable>(m_ws);
            dialog = std::make_unique<TFvykony>(this, *table);
        }))
        return;
    dialog->exec();
    run([&] { dialog->rethrowFailure(); });
}

void TForm1::Nastavenprogramu1Click()
{
    TFmozno dialog(this, m_formState.get(), qs(m_ws.logon().cisloPC));
    dialog.exec();
}

} // namespace kex::ui
