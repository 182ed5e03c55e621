/*
 * Builds a script's text line by line, cuts it into statements at semicolons outside quotes, and
 * runs them in order on a connection. The optional hook runs just before a closing commit, and
 * every failure is rethrown as a ScriptError carrying the statement's index and the whole script
 * text.
 */
#include "db/Script.h"

#include <cctype>

#include "db/Connection.h"

namespace kex::db {

Script& Script::add(std::string_view line)
{
    // Lines are joined with a newline so a statement spanning lines keeps its line breaks, and the
    // first line gets no separator before it.
    if (!m_text.empty()) m_text += '\n';
    m_text += line;
    return *this;
}

std::vector<std::string> Script::split(std::string_view text)
{
    std::vector<std::string> out;
    std::string current;
    char quote = 0;
    auto flush = [&] {
        std::size_t b = 0, e = current.size();
        while (b < e && std::isspace(static_cast<unsigned char>(current[b]))) ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(current[e - 1]))) --e;
        if (e > b) out.push_back(current.substr(b, e - b));
        current.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quote) {
            current += c;
            // Inside single or double quotes a backslash carries the next character along, so
            // 'it\'s' does not end early; backticks have no escapes.
            if (c == '\\' && quote != '`' && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == quote) {
                quote = 0;
            }
            continue;
        }
        if (c == '\'' || c == '"' || c == '`') {
            quote = c;
            current += c;
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    // Text after the last semicolon forms a final statement; blank leftovers are dropped by flush.
    flush();
    return out;
}

std::vector<std::string> Script::statements() const { return split(m_text); }

void Script::run(Connection& connection) const { run(connection, {}); }

void Script::run(Connection& connection, const std::function<void()>& beforeCommit) const
{
    auto list = statements();
    auto isCommit = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s == "commit";
    };
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The hook fires only when the last statement, lower-cased, is exactly commit, so "COMMIT"
        // matches but a commit elsewhere never triggers it.
        if (beforeCommit && i + 1 == list.size() && isCommit(list[i])) beforeCommit();
        try {
            connection.execute(list[i]);
        } catch (const DbError& e) {
            throw ScriptError(e, static_cast<int>(i), m_text);
        } catch (const std::exception& e) {
            // A statement that never reached the server (a text cp1250 cannot hold) fails the
            // script like one the server refused, so the caller rolls back what ran before it.
            throw ScriptError(DbError(e.what(), 0, list[i]), static_cast<int>(i), m_text);
        }
    }
}

} // namespace kex::db
