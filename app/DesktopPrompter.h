#pragma once
// The engine's questions, messages and password input as dialogs of the window, and its progress
// reports as a progress dialog that appears only when the work takes longer than a moment.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "core/Prompter.h"

class QProgressDialog;

namespace kex::ui {

class DesktopPrompter : public Prompter {
public:
    DesktopPrompter();
    ~DesktopPrompter() override;

    // The window the dialogs belong to (centred on it, modal to it).
    void setWindow(QWidget* window) { m_window = window; }
    // Where the notices go (the window's status bar); without it, standard error.
    void setNoticeSink(std::function<void(const QString&)> sink) { m_noticeSink = std::move(sink); }

    bool ask(std::string_view text, Icon icon, std::string_view okCaption, std::string_view cancelCaption) override;
    void message(std::string_view text, Icon icon) override;
    // In the window's status bar, so the work goes on undisturbed.
    void notice(std::string_view text) override;
    std::optional<std::string> password(std::string_view caption, std::string_view prompt) override;
    void progress(std::string_view what, long done, long total) override;

    // For the unattended screenshot run only: every question is answered with its first button,
    // messages go to standard error, the password asked for is `password`.
    void setUnattended(bool on, std::string password = {});

    // Closes a progress dialog that work ending early (an error, a refusal) left open.
    void finishProgress();
    // How long work runs before its progress box shows (400 ms; the tests shorten it).
    void setProgressDelay(int ms) { m_progressDelay = ms; }
    // The progress box of the work running now, or nullptr.
    QProgressDialog* progressDialog() const { return m_progress.get(); }

private:
    QPointer<QWidget> m_window;
    std::unique_ptr<QProgressDialog> m_progress;
    std::function<void(const QString&)> m_noticeSink;
    int m_progressDelay = 400;
    bool m_unattended = false;
    std::string m_password;
};

} // namespace kex::ui
