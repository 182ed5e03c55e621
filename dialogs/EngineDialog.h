#pragma once
// A settings dialog over engine methods. A refusal (bad input) is told in the dialog, which stays
// open for a correction; any other failure (a database error, a failed script that ends the
// program) closes the dialog and is handed on to the command that opened it, which reports it
// as every command does (Qt's event loop must not be left by an exception).
#include <QDialog>
#include <exception>
#include <functional>

namespace kex::ui {

class EngineDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Runs one engine call; true when it went through.
    bool attempt(const std::function<void()>& work);
    // Called by the opener after exec(): throws the failure that closed the dialog, if any.
    void rethrowFailure();
    bool failed() const { return static_cast<bool>(m_failure); }

    // Tells the accountant in the question dialog with the one button "OK".
    void tell(const QString& text);

private:
    std::exception_ptr m_failure;
};

} // namespace kex::ui
