#pragma once
// Renders a printout onto pages: a PDF file, or the printer of the desktop program's print
// preview. Qt GUI only; the engine reaches it through PdfFile.h, which holds no Qt.
#include <QPageLayout>

#include "reports/Report.h"

class QPagedPaintDevice;

namespace kex::reports {

// A4 in the template's orientation, 12 mm margins.
QPageLayout PageLayoutOf(const ReportTemplate& layout);

// Paints every page of the report onto `device`, whose page layout should be PageLayoutOf().
// Every page carries the title, the heading, "Strana N/M" and the column titles; the rows follow,
// then subtotals and totals in bold. Returns the number of pages (at least one: a report without
// rows is a page with its zero totals). Throws std::runtime_error when the device cannot be
// painted on.
int PaintReport(const Report& report, QPagedPaintDevice& device);

} // namespace kex::reports
