#pragma once
// Report templates: plain-text files that say what a printout shows. Every template the program
// uses is built in; a file of the same name in the program directory's "reports" folder replaces
// the built-in one, so a workstation can adjust titles, columns and widths without a new program.
//
// The format, one setting per line, "#" starting a comment line:
//
//   title: Opis zaúčtování                  the report's title, printed at the top of every page
//   page: portrait | landscape              A4 either way (default portrait)
//   column: FIELD | CAPTION | WIDTH [| FORMAT]
//                                           a printed column: the data field, its title, its width
//                                           in millimetres and optionally its format: amount
//                                           (### ### ##0,00, right-aligned), date (d.M.yyyy),
//                                           right (right-aligned text)
//   subtotal: FIELD | CAPTION               a subtotal of the amount columns whenever FIELD changes
//                                           from one row to the next; CAPTION and the value head it
//   total: FIELD FIELD ...                  amount columns summed at the end ("Celkem")
//
// Columns wider together than the page are narrowed in proportion. No Qt in this file.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kex::reports {

enum class ColumnFormat { Text, RightText, Amount, Date };

struct TemplateColumn {
    std::string field;
    std::string caption;
    double widthMm = 0;
    ColumnFormat format = ColumnFormat::Text;
};

struct ReportTemplate {
    std::string name; // the file name: "d2s.pts"
    std::string title;
    bool landscape = false;
    std::vector<TemplateColumn> columns;
    std::string subtotalField; // empty: no subtotals
    std::string subtotalCaption;
    std::vector<std::string> totals;

    // Every data field the template reads (columns, subtotal).
    std::vector<std::string> fields() const;
};

// A template that cannot be used. The message names the template and says what is wrong, in the
// words the accountant is shown.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a template's text; `name` is used in the messages. Throws TemplateError naming the line
// when the text is malformed.
ReportTemplate ParseTemplate(std::string_view name, std::string_view text);

// The built-in text of a template, nullopt for a name the program does not know.
std::optional<std::string_view> BuiltinTemplate(std::string_view name);

// The template `name`: the file overrideDir/name when there is one, the built-in text otherwise.
// Throws TemplateError when the file cannot be read, when there is neither, or when the text is
// malformed.
ReportTemplate LoadTemplate(std::string_view name, const std::filesystem::path& overrideDir);

} // namespace kex::reports
