/*
 * Runs engine calls from dialog slots so that no exception leaves the event loop. Usage, encoding
 * and not-yet-shown refusal errors are told in a stop dialog and the dialog stays open. Any other
 * exception is stored, the dialog is rejected, and rethrowFailure raises it later.
 */
#include "dialogs/EngineDialog.h"

#include "core/Errors.h"
#include "dialogs/Dotaz.h"
#include "dialogs/QtText.h"
#include "platform/Cp1250.h"

namespace kex::ui {

bool EngineDialog::attempt(const std::function<void()>& work)
{
    try {
        work();
        return true;
    } catch (const UsageError& e) {
        tell(qs(e.what()));
    } catch (const Refused& e) {
        if (!e.shown()) tell(qs(e.what()));
    } catch (const EncodingError& e) {
        tell(qs(e.what()));
    } catch (...) {
        m_failure = std::current_exception();
        reject();
    }
    return false;
}

void EngineDialog::rethrowFailure()
{
    // exchange clears the stored failure before rethrowing, so a second call does nothing.
    if (m_failure) std::rethrow_exception(std::exchange(m_failure, nullptr));
}

void EngineDialog::tell(const QString& text) { Dotaz::ask(this, text, Icon::Stop, QStringLiteral("OK"), {}); }

} // namespace kex::ui
