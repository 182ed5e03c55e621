/*
 * Drives the main window through a list of named steps, each showing a screen or dialog and saving
 * a picture of it as <step>.png in the directory. run parses the period, shows the window, then
 * handles the steps in list order, so a step works on the state that earlier ones left: "session"
 * opens what "posted" posts and "review" shows. The prompter answers unattended throughout, except
 * while "posted" runs with "warning" requested, when a WarningShooter accepts each Dotaz and grabs
 * the screen under the first warning. Step failures accumulate in ok, while a few missing
 * preconditions return false at once.
 */
#include "app/ScreenshotDriver.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QTimer>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>
#include <iostream>

#include "app/ActionHistoryDialog.h"
#include "app/MonthStateDialog.h"
#include "app/DesktopPrompter.h"
#include "app/PostingListModel.h"
#include "dialogs/QtText.h"
#include "app/TForm1.h"
#include "app/TStartDialogQor.h"
#include "app/TabGrid.h"
#include "core/Errors.h"
#include "core/Period.h"
#include "engine/Workstation.h"
#include "dialogs/TFdtervan.h"
#include "dialogs/TFimplic.h"
#include "dialogs/TFmozno.h"
#include "dialogs/TFobdobi.h"
#include "dialogs/TFstrnapc.h"
#include "dialogs/TFuo.h"
#include "dialogs/TFvykony.h"
#include "engine/OutputsTable.h"
#include "engine/PeriodClosing.h"
#include "engine/SettingsEditor.h"
#include "engine/SuiteDefinitions.h"
#include "platform/DbfTable.h"
#include "dialogs/Dotaz.h"
#include "dialogs/TFnajdid.h"
#include "engine/VersionCheck.h"

namespace kex::ui {

namespace {

// Five rounds of posted events and event processing, so that layouts and repaints queued by
// showing a widget, and events those post in turn, are done before the grab.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Answers the questions of a post with their first button, as the accountant would, and takes a
// picture of the screen while the warning of the post is up: the warning over the window, and no
// progress box over the warning.
class WarningShooter : public QObject {
public:
    WarningShooter(QWidget& window, QString file) : m_window(window), m_file(std::move(file))
    {
        // An application-wide filter, so it sees the Show events of dialogs that the post creates
        // and this object does not own.
        qApp->installEventFilter(this);
    }
    ~WarningShooter() override { qApp->removeEventFilter(this); }
    bool saved = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* dotaz = qobject_cast<Dotaz*>(watched);
        if (dotaz && event->type() == QEvent::Show) {
            // The dialog may be closed and deleted within the 300 ms; the guarded pointer then
            // turns null and the callback does nothing.
            QPointer<Dotaz> shown(dotaz);
            // The delay lets the dialog paint before the grab, and the callback accepts every
            // Dotaz, warning or not, so the post never waits for input.
            QTimer::singleShot(300, this, [this, shown] {
                if (!shown) return;
                // Only the first warning is saved; later ones are still accepted.
                if (shown->icon() == Icon::Warning && !saved) {
                    settle();
                    QScreen* screen = m_window.screen();
                    const QRect area = m_window.frameGeometry();
                    // Grabbing the screen area under the window's frame takes in the dialog lying
                    // over it, which a widget grab of the window would leave out.
                    saved = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(m_file);
                    if (saved) std::cout << us(m_file) << '\n';
                }
                shown->accept();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    QString m_file;
};

} // namespace

ScreenshotDriver::ScreenshotDriver(TForm1& window, DesktopPrompter& prompter, QString directory, QStringList steps,
                                   QString period)
    : m_window(window), m_prompter(prompter), m_directory(std::move(directory)), m_steps(std::move(steps)),
      m_period(std::move(period))
{
}

bool ScreenshotDriver::save(QWidget& widget, const QString& name)
{
    settle();
    const QString file = QDir(m_directory).filePath(name + QStringLiteral(".png"));
    // grab renders only this widget and its children, not other windows over it.
    if (!widget.grab().save(file)) {
        std::cerr << "kex: cannot write " << us(file) << '\n';
        return false;
    }
    std::cout << us(file) << '\n';
    return true;
}

bool ScreenshotDriver::run()
{
    QDir().mkpath(m_directory);
    // Unattended with the posting's cancel password, so prompts during the steps need no answer.
    m_prompter.setUnattended(true, m_window.posting().cancelPassword());
    bool ok = true;
    // The period text is split at '/'; a missing part comes back from value() as an empty string,
    // and ValidatePeriod rejects bad input with a UsageError.
    const QStringList parts = m_period.split(QLatin1Char('/'));
    Period period;
    try {
        period = ValidatePeriod(us(parts.value(0)), us(parts.value(1)), "", false);
    } catch (const UsageError& e) {
        std::cerr << "kex: " << e.what() << '\n';
        return false;
    }
    m_window.FormShow();
    settle();

    for (const QString& step : m_steps) {
        if (step == QLatin1String("start")) {
            TStartDialogQor picture;
            picture.Text1 = QStringLiteral("Zaúčtování");
            picture.Text2 = QStringLiteral("zaúčtování dokladů Tervan05");
            picture.Vypisverze = true;
            picture.Version = QString::fromLatin1(ProgramVersionText());
            picture.Show();
            // The save is written first so that it still runs after an earlier failure, since &&
            // would skip it once ok is false.
            ok = save(picture, step) && ok;
            picture.close();
        } else if (step == QLatin1String("period")) {
            TFobdobi* dialog = m_window.periodDialog();
            dialog->show();
            ok = save(*dialog, step) && ok;
            dialog->hide();
        } else if (step == QLatin1String("idle")) {
            ok = save(m_window, step) && ok;
        } else if (step == QLatin1String("session")) {
            m_window.openSession(period);
            // Every later step depends on an open session, so a failure to open one stops the
            // whole run.
            if (m_window.posting().areaState() != AreaState::SessionOpen) return false;
            m_window.selectAllTab(Tab::PV);
            m_window.tabs()->setCurrentIndex(m_window.tabIndex(Tab::PV));
            ok = save(m_window, step) && ok;
        } else if (step == QLatin1String("posted")) {
            // With "warning" the post runs as for the accountant: its questions and the warning
            // in dialogs, its progress box at once.
            std::unique_ptr<WarningShooter> shooter;
            // The warning is taken only when both "posted" and "warning" are in the list;
            // "warning" alone does nothing.
            if (m_steps.contains(QLatin1String("warning"))) {
                m_prompter.setUnattended(false);
                // A delay of 0 shows the progress box at once; unattended mode and the 400 ms
                // delay come back after the post.
                m_prompter.setProgressDelay(0);
                shooter = std::make_unique<WarningShooter>(m_window, QDir(m_directory).filePath(QStringLiteral("warning.png")));
            }
            m_window.postTab(Tab::PV);
            if (shooter) {
                if (!shooter->saved) std::cerr << "kex: the post of PV showed no warning to take a picture of\n";
                ok = shooter->saved && ok;
                // Destroying the shooter removes its application filter before later steps show
                // their own dialogs.
                shooter.reset();
                m_prompter.setUnattended(true, m_window.posting().cancelPassword());
                m_prompter.setProgressDelay(400);
            }
            m_window.tabs()->setCurrentWidget(m_window.linesGrid()->parentWidget());
            ok = save(m_window, step) && ok;
        } else if (step == QLatin1String("warning")) {
            // Taken during "posted".
        } else if (step == QLatin1String("preview")) {
            // The print preview of the posting reviewed ("Opis"), as it opens: maximised, page width.
            if (m_window.posting().areaState() != AreaState::Review) m_window.reviewPosting(0);
            bool shot = false;
            // The hook captures locals by reference, so it is set only around printOut and cleared
            // right after; its local event loop waits 500 ms for the preview to render before the
            // grab.
            m_window.openPreview = [&](QPrintPreviewDialog& dialog) {
                dialog.show();
                QEventLoop wait;
                QTimer::singleShot(500, &wait, &QEventLoop::quit);
                wait.exec();
                shot = save(dialog, QStringLiteral("preview"));
                dialog.close();
            };
            m_window.printOut(reports::Printout::Opis);
            m_window.openPreview = nullptr;
            ok = shot && ok;
        } else if (step == QLatin1String("review")) {
            // Reviewing needs a committed posting, so a session still open is first posted through
            // ZauctovatClick.
            if (m_window.posting().areaState() == AreaState::SessionOpen) m_window.ZauctovatClick();
            if (m_window.postingListModel()->rowCount() == 0) {
                std::cerr << "kex: no posting to review\n";
                return false;
            }
            m_window.reviewPosting(0);
            ok = save(m_window, step) && ok;
        } else if (step.startsWith(QLatin1String("settings-"))) {
            ok = saveSettingsDialog(step) && ok;
        } else if (step == QLatin1String("find")) {
            TFnajdid dialog(&m_window);
            dialog.show();
            ok = save(dialog, step) && ok;
        } else if (step == QLatin1String("found")) {
            // A receipt of the newest posting, found again across every posting.
            if (m_window.posting().areaState() != AreaState::Review) m_window.reviewPosting(0);
            // The lines are taken before ZpetClick leaves the review, and the first line's doklad
            // is then searched for.
            db::Result lines = m_window.posting().workingLines();
            m_window.ZpetClick();
            if (lines.empty()) {
                std::cerr << "kex: no posted lines to find\n";
                return false;
            }
            m_window.showFoundDocument("PV", lines[0].text("doklad"));
            ok = save(m_window, step) && ok;
            m_window.ZpetClick();
        } else if (step == QLatin1String("history")) {
            // "Historie akcí": the demo data and whatever the steps before committed.
            ActionHistoryDialog dialog(&m_window, m_window.workstation(), [](const reports::Report&) {});
            dialog.show();
            ok = save(dialog, step) && ok;
        } else if (step == QLatin1String("month")) {
            // "Stav měsíce" of the period dialog's month after "Prověřit": what the steps before left open,
            // each with what the rules say of it.
            if (m_window.posting().areaState() != AreaState::Idle) m_window.ZpetClick();
            MonthStateDialog dialog(&m_window, m_window.workstation(), m_window.periodDialog()->shownPeriod());
            // Runs Proverit before showing, so the picture holds its results.
            dialog.Proverit();
            dialog.QDialog::show();
            ok = save(dialog, step) && ok;
        } else if (step == QLatin1String("about")) {
            Dotaz about(&m_window, qs(AboutText()), Icon::Information, QStringLiteral("OK"), QString());
            about.show();
            ok = save(about, step) && ok;
        } else {
            std::cerr << "kex: unknown screenshot step " << us(step) << '\n';
            ok = false;
        }
    }
    m_window.close();
    return ok;
}

bool ScreenshotDriver::saveSettingsDialog(const QString& step)
{
    Workstation& ws = m_window.workstation();
    // Shows the dialog, saves it under the step's name and hides it, giving the save's result.
    auto shoot = [&](QDialog& dialog) {
        dialog.show();
        const bool saved = save(dialog, step);
        dialog.hide();
        return saved;
    };
    try {
        if (step.startsWith(QLatin1String("settings-implic"))) {
            SettingsEditor editor(ws);
            TFimplic dialog(&m_window, editor);
            dialog.FormShow();
            // The step's last character picks the tab: "settings-implic2" gives index 1.
            dialog.tabs()->setCurrentIndex(step.right(1).toInt() - 1);
            return shoot(dialog);
        }
        if (step == QLatin1String("settings-uo")) {
            PeriodClosing closing(ws);
            TFuo dialog(&m_window, closing);
            return shoot(dialog);
        }
        if (step == QLatin1String("settings-strnapc")) {
            SuiteDefinitions definitions(ws);
            TFstrnapc dialog(&m_window, definitions);
            return shoot(dialog);
        }
        if (step == QLatin1String("settings-dtervan")) {
            SuiteDefinitions definitions(ws);
            TFdtervan dialog(&m_window, definitions);
            return shoot(dialog);
        }
        if (step == QLatin1String("settings-vykony")) {
            // A small table of outputs when the program directory has none yet.
            if (!std::filesystem::exists(ws.file("vykony.dbf")))
                WriteDbf(ws.file("vykony.dbf").string(),
                         {{"DRUH", DbfType::Integer, 3}, {"NAZEV", DbfType::Text, 40}, {"VYKON", DbfType::Text, 3}},
                         {{"1", "Čištění osiva", "ČIŠ"}, {"2", "Sušení zrnin", "SUŠ"}, {"3", "Moření osiva", "MOŘ"},
                          {"4", "Doprava vlastní", "DOP"}});
            OutputsTable table(ws);
            TFvykony dialog(&m_window, table);
            return shoot(dialog);
        }
        if (step.startsWith(QLatin1String("settings-mozno"))) {
            TFmozno dialog(&m_window, nullptr, qs(ws.logon().cisloPC));
            // A name ending in '2' clicks panel button 1 before the picture.
            if (step.endsWith(QLatin1Char('2'))) dialog.panelButton(1)->click();
            return shoot(dialog);
        }
    } catch (const std::exception& e) {
        std::cerr << "kex: " << us(step) << ": " << e.what() << '\n';
        return false;
    }
    // A name starting with "settings-" that matches no dialog above.
    std::cerr << "kex: unknown screenshot step " << us(step) << '\n';
    return false;
}

} // namespace kex::ui
