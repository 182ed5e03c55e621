/*
 * Answers the engine's questions on the command line. Both kinds of question go through one answer
 * routine that differs only in which flag assumes the first button. A password comes from the
 * value given up front or is read from the terminal with echo off. Messages, questions and
 * progress all go to standard error, leaving standard output to the command's result. Without a
 * terminal on standard input, a question not assumed by a flag is refused and no password is read.
 */
#include "cli/CliPrompter.h"

#include "cli/Language.h"

#include <iostream>
#include <termios.h>
#include <unistd.h>

namespace kex::cli {

bool CliPrompter::ask(std::string_view text, Icon, std::string_view okCaption, std::string_view cancelCaption)
{
    return answer(text, okCaption, cancelCaption, m_assumeYes, "--yes");
}

bool CliPrompter::askRepeat(std::string_view text, Icon, std::string_view okCaption, std::string_view cancelCaption)
{
    return answer(text, okCaption, cancelCaption, m_assumeAgain, "--again");
}

bool CliPrompter::answer(std::string_view text, std::string_view okCaption, std::string_view cancelCaption,
                         bool assumed, const char* flag)
{
    // A question with no cancel caption is only a notice and is accepted at once. An assumed
    // answer still prints the question with the chosen caption in brackets.
    if (assumed || cancelCaption.empty()) {
        if (!cancelCaption.empty()) std::cerr << text << " [" << okCaption << "]\n";
        else std::cerr << text << '\n';
        return true;
    }
    if (!isatty(STDIN_FILENO)) {
        std::cerr << text << '\n'
                  << Fill(_("(no terminal to answer on: give {1} to answer \"{2}\")"), {flag, okCaption}) << '\n';
        return false;
    }
    std::cerr << text << "\n  [1] " << okCaption << "  [2] " << cancelCaption << " ? " << std::flush;
    std::string answer;
    if (!std::getline(std::cin, answer)) return false;
    // "1", y, Y, a, A or the OK caption typed in full count as yes. Anything else, or end of
    // input, counts as no.
    return answer == "1" || answer == "y" || answer == "Y" || answer == "a" || answer == "A" || answer == okCaption;
}

void CliPrompter::message(std::string_view text, Icon) { std::cerr << text << '\n'; }

std::optional<std::string> CliPrompter::password(std::string_view caption, std::string_view prompt)
{
    // A password given at construction wins even when a terminal is present.
    if (m_password) return m_password;
    if (!isatty(STDIN_FILENO)) return std::nullopt;
    std::cerr << caption << ": " << prompt << ' ' << std::flush;
    termios old{};
    tcgetattr(STDIN_FILENO, &old);
    termios hidden = old;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &hidden);
    std::string value;
    bool ok = static_cast<bool>(std::getline(std::cin, value));
    // Echo is restored before the read's result is checked, so a failed read still leaves the
    // terminal as it was found.
    tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << '\n';
    if (!ok) return std::nullopt;
    return value;
}

void CliPrompter::progress(std::string_view what, long done, long total)
{
    if (!m_showProgress) return;
    // The carriage return rewrites one line in place, and a newline ends it only when done reaches
    // total, e.g. at 40/40. A total of zero or less prints nothing.
    if (total > 0) std::cerr << '\r' << what << ' ' << done << '/' << total << (done >= total ? "\n" : "") << std::flush;
}

} // namespace kex::cli
