/*
 * Parses report template text into a ReportTemplate and decides whether a file in an override
 * directory or the built-in text is used. Parser reads the text line by line, skips blank and "#"
 * lines, and splits every other line at its first colon into a key and a value for setting().
 * Column and subtotal values are split at "|" and total values at whitespace. Once the last line
 * is read, the parser requires a title and at least one column, and checks that every total names
 * an amount column. Every failure goes through fail(), which throws TemplateError naming the
 * template and, while lines are still being read, the line number.
 */
#include "reports/ReportTemplate.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/AtomicFile.h"

namespace kex::reports {

namespace {

std::string trimmed(std::string_view s)
{
    // Strips spaces, tabs and carriage returns at both ends, so text with CRLF line ends parses
    // like text with LF; an all-blank string gives an empty one.
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

// Every separator starts a new part: "a||b" gives three parts with an empty middle one, "a|" gives
// "a" and "", and an empty input gives a single empty part. Each part is trimmed.
std::vector<std::string> split(std::string_view s, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = s.find(separator, start);
        parts.push_back(trimmed(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start)));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::vector<std::string> words(std::string_view s)
{
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Wraps the text in the Czech quotation marks „ and “ used in the messages.
std::string inQuotes(std::string_view s) { return "„" + std::string(s) + "“"; }

// A template is a page of settings; anything far larger is no template.
constexpr std::size_t kMostTemplateBytes = 1 << 20;

class Parser {
public:
    // The name is set first so that fail() can name the template even on the first line.
    explicit Parser(std::string_view name) { m_t.name = name; }

    ReportTemplate parse(std::string_view text)
    {
        std::istringstream in{std::string(text)};
        std::string line;
        while (std::getline(in, line)) {
            // Comment and blank lines are counted too, so the line number in a message matches the
            // line in the file.
            ++m_line;
            const std::string content = trimmed(line);
            if (content.empty() || content.front() == '#') continue;
            // Only the first colon splits, so "title: Sestava: leden" sets the title "Sestava:
            // leden".
            const auto colon = content.find(':');
            if (colon == std::string::npos) fail("řádek nemá tvar „nastavení: hodnota“");
            setting(trimmed(std::string_view(content).substr(0, colon)),
                    trimmed(std::string_view(content).substr(colon + 1)));
        }
        // Reset so that the whole-template checks below report no line number.
        m_line = 0;
        if (m_t.title.empty()) fail("chybí nadpis (title)");
        if (m_t.columns.empty()) fail("nemá žádný sloupec (column)");
        // These checks run after all lines, so a total line may come before the column lines it
        // names.
        for (const std::string& field : m_t.totals) {
            auto c = std::find_if(m_t.columns.begin(), m_t.columns.end(),
                                  [&](const TemplateColumn& col) { return col.field == field; });
            if (c == m_t.columns.end() || c->format != ColumnFormat::Amount)
                fail("součet " + inQuotes(field) + " není sloupec s formátem amount");
        }
        return std::move(m_t);
    }

private:
    [[noreturn]] void fail(const std::string& what) const
    {
        std::string where = m_line > 0 ? "řádek " + std::to_string(m_line) + ": " : "";
        throw TemplateError("Šablona sestavy " + inQuotes(m_t.name) + " je chybná (" + where + what + ").");
    }

    void setting(const std::string& key, const std::string& value)
    {
        // A repeated title, page, subtotal or total line replaces the earlier value; each column
        // line adds a column.
        if (key == "title") {
            m_t.title = value;
        } else if (key == "page") {
            if (value != "portrait" && value != "landscape")
                fail("stránka je portrait nebo landscape, ne " + inQuotes(value));
            m_t.landscape = value == "landscape";
        } else if (key == "column") {
            column(split(value, '|'));
        } else if (key == "subtotal") {
            const auto parts = split(value, '|');
            // Exactly two parts are required; the caption may be empty but the field may not.
            if (parts.size() != 2 || parts[0].empty()) fail("mezisoučet se zapisuje „pole | nadpis“");
            m_t.subtotalField = parts[0];
            m_t.subtotalCaption = parts[1];
        } else if (key == "total") {
            m_t.totals = words(value);
            if (m_t.totals.empty()) fail("součet nejmenuje žádné pole");
        } else {
            fail("neznámé nastavení " + inQuotes(key));
        }
    }

    void column(const std::vector<std::string>& parts)
    {
        // Three or four parts: field, caption, width and an optional format.
        if (parts.size() < 3 || parts.size() > 4 || parts[0].empty())
            fail("sloupec se zapisuje „pole | nadpis | šířka [| formát]“");
        TemplateColumn c;
        c.field = parts[0];
        c.caption = parts[1];
        const std::string& width = parts[2];
        // from_chars reads a dot decimal in every locale: "25.5" is accepted, while "12,5" stops
        // at the comma and fails the end check. The !(x > 0) test also rejects NaN, and the 1000
        // mm cap rejects infinity.
        auto [end, ec] = std::from_chars(width.data(), width.data() + width.size(), c.widthMm);
        if (ec != std::errc() || end != width.data() + width.size() || !(c.widthMm > 0) || c.widthMm > 1000)
            fail("šířka " + inQuotes(width) + " není kladný počet milimetrů");
        // Without a fourth part the column keeps the default Text format; "text" is accepted
        // explicitly as the same.
        if (parts.size() == 4) {
            const std::string& f = parts[3];
            if (f == "amount")
                c.format = ColumnFormat::Amount;
            else if (f == "date")
                c.format = ColumnFormat::Date;
            else if (f == "right")
                c.format = ColumnFormat::RightText;
            else if (f != "text")
                fail("neznámý formát " + inQuotes(f));
        }
        m_t.columns.push_back(std::move(c));
    }

    ReportTemplate m_t;
    int m_line = 0;
};

} // namespace

// Column fields in column order, then the subtotal field; duplicates are kept. Total fields are
// not added because parsing has already required them to be column fields.
std::vector<std::string> ReportTemplate::fields() const
{
    std::vector<std::string> out;
    for (const auto& c : columns) out.push_back(c.field);
    if (!subtotalField.empty()) out.push_back(subtotalField);
    return out;
}

ReportTemplate ParseTemplate(std::string_view name, std::string_view text) { return Parser(name).parse(text); }

ReportTemplate LoadTemplate(std::string_view name, const std::filesystem::path& overrideDir)
{
    const std::filesystem::path file = overrideDir / std::string(name);
    std::error_code ec;
    // A name that is there in any form counts (a broken link too): what stands there replaces the
    // built-in template, or is refused; it is never silently passed over. Only a regular file is
    // read, so a FIFO or a device there cannot hold the printout up.
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) {
        std::string text;
        try {
            // The file is read only up to kMostTemplateBytes (1 MiB), and a read failure becomes a
            // TemplateError naming the path and the reason.
            text = ReadRegularFile(file, kMostTemplateBytes);
        } catch (const FileError& e) {
            throw TemplateError("Šablonu sestavy " + inQuotes(name) + " nelze přečíst ze souboru " + file.string()
                                + " (" + e.reason() + ").");
        }
        // An override file is parsed under the template's name, so its messages read like those
        // for the built-in text.
        return ParseTemplate(name, text);
    }
    auto builtin = BuiltinTemplate(name);
    if (!builtin) throw TemplateError("Šablona sestavy " + inQuotes(name) + " neexistuje.");
    return ParseTemplate(name, *builtin);
}

} // namespace kex::reports
