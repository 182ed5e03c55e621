/*
 * Loads a printout's template and then its rows, and checks that they fit. Any template error
 * becomes one stop message and a Refused that is already shown.
 */
#include "engine/PreparedReport.h"

#include <string>

#include "core/Errors.h"
#include "engine/Workstation.h"

namespace kex {

reports::Report PreparedReport(Workstation& ws, std::string_view templateName, const std::function<db::Result()>& rows)
{
    reports::Report report;
    try {
        report.layout = reports::LoadTemplate(templateName, ws.file("reports"));
        // The rows are fetched only after the template has loaded, so a missing template runs no
        // query; a database error from rows() passes through uncaught.
        report.rows = rows();
        reports::CheckFields(report.layout, report.rows);
    } catch (const reports::TemplateError& e) {
        const std::string text = std::string(e.what()) + " Sestava se netiskne.";
        ws.prompter().message(text, Icon::Stop);
        throw Refused(text, true);
    }
    return report;
}

} // namespace kex
