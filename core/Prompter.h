#pragma once
// The one way the engine talks to the accountant: questions, messages and password input.
// The desktop program answers with dialogs, the command line with flags and the terminal,
// tests with a scripted fake that records every message. Texts are passed exactly as shown.
#include <optional>
#include <string>
#include <string_view>

namespace kex {

enum class Icon { Help, Warning, Stop, Information };

class Prompter {
public:
    virtual ~Prompter() = default;

    // The question dialog: the text, a first button (`okCaption`) and, unless `cancelCaption` is
    // empty, a second one that cancels. True when the accountant chose the first button.
    virtual bool ask(std::string_view text, Icon icon, std::string_view okCaption = "OK",
                     std::string_view cancelCaption = "Zpět") = 0;

    // The warning before something is done again that was done before (a posting handed over a
    // second time). Its own kind of question, so that a blanket "yes" never answers it; the
    // dialog is the same as ask's.
    virtual bool askRepeat(std::string_view text, Icon icon, std::string_view okCaption, std::string_view cancelCaption)
    {
        return ask(text, icon, okCaption, cancelCaption);
    }

    // A message with the one button "OK".
    virtual void message(std::string_view text, Icon icon) = 0;

    // Input with hidden characters; nullopt when the accountant cancels.
    virtual std::optional<std::string> password(std::string_view caption, std::string_view prompt) = 0;

    // A warning that needs no answer and must not stop the work (a log that cannot be written):
    // the desktop program shows it in its status area, others as a warning message.
    virtual void notice(std::string_view text) { message(text, Icon::Warning); }

    // Progress of long work (opening a period, posting a tab); `total` 0 means unknown.
    virtual void progress(std::string_view /*what*/, long /*done*/, long /*total*/) {}
};

} // namespace kex
