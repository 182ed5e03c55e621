/*
 * Paints a report's print lines onto a paged device with Qt. PaintReport first makes sure a Qt GUI
 * application exists, builds the lines with ReportLines and hands them to Pages. The Pages
 * constructor derives from the device the units per millimetre, the fonts, each column's x
 * position and width, and how many lines fit under the header; paint then draws the header on
 * every page and that page's slice of lines. The column positions and widths computed once in the
 * constructor are shared by header, cell and line drawing.
 */
#include "reports/ReportPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kex::reports {

namespace {

// Used on all four sides by PageLayoutOf.
constexpr double kMarginMm = 12;

// DejaVu Sans has every Czech letter; it is loaded from its file when fontconfig does not know it.
QString reportFamily()
{
    // The static initializer runs once, so the font files are added at most once per process. The
    // family name is returned even if neither file loads, and Qt then substitutes a font of its
    // own.
    static const QString family = [] {
        const QString wanted = QStringLiteral("DejaVu Sans");
        if (!QFontDatabase::families().contains(wanted)) {
            for (const char* file : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        }
        return wanted;
    }();
    return family;
}

QFont reportFont(double points, bool bold)
{
    QFont f(reportFamily());
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The size is passed explicitly, so the text is not scanned for a terminating zero and any
// embedded zero bytes stay in the string.
QString qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class Pages {
public:
    Pages(const Report& report, QPagedPaintDevice& device) : m_report(report), m_device(device)
    {
        // Device units per millimetre; at a logical 1200 dpi this is 1200 / 25.4 ≈ 47.24.
        m_mm = device.logicalDpiX() / 25.4;
        m_width = device.width();
        m_height = device.height();
        m_title = reportFont(12, true);
        m_text = reportFont(7.5, false);
        m_bold = reportFont(7.5, true);
        m_small = reportFont(8, false);
        m_textMetrics = QFontMetricsF(m_text, &device);
        m_boldMetrics = QFontMetricsF(m_bold, &device);
        const QFontMetricsF& text = m_textMetrics;
        // Each printed line takes 1.25 text heights, and cells keep 0.8 mm clear on each side.
        m_row = text.height() * 1.25;
        m_pad = 0.8 * m_mm;

        // Columns wider together than the page are narrowed in proportion.
        const auto& cols = report.layout.columns;
        double total = 0;
        for (const auto& c : cols) total += c.widthMm;
        // Example: columns of 100 and 120 mm on a page 186 mm wide give a scale of 186 / 220 ≈
        // 0.845, applied to every column. A table narrower than the page keeps its widths because
        // of the min with 1.
        const double scale = std::min(1.0, m_width / (total * m_mm));
        double x = 0;
        for (const auto& c : cols) {
            m_x.push_back(x);
            m_w.push_back(c.widthMm * m_mm * scale);
            x += m_w.back();
        }
        m_tableWidth = x;

        const QFontMetricsF title(m_title, &device), small(m_small, &device);
        // This must equal the y that header() returns (title line, heading line at 1.4 spacing,
        // column-title row, then 0.3 row of gap), or rows would overrun the page bottom or leave a
        // gap.
        m_headerHeight = title.height() + small.height() * 1.4 + m_row * 1.3;
        // At least one line per page, even when the header leaves no room, so paint always moves
        // through the lines.
        m_perPage = std::max(1, static_cast<int>(std::floor((m_height - m_headerHeight) / m_row)));
    }

    int paint(const std::vector<PrintLine>& lines)
    {
        // Ceiling division: 101 lines at 50 per page give 3 pages. No lines still give one page,
        // which then carries only the header.
        const int pages = std::max<int>(1, static_cast<int>((lines.size() + m_perPage - 1) / m_perPage));
        QPainter p;
        // When begin fails nothing has been drawn and the painter is not active, so throwing here
        // needs no end().
        if (!p.begin(&m_device)) throw std::runtime_error("The printout cannot be drawn: the output refused it.");
        for (int page = 0; page < pages; ++page) {
            // The device already stands on its first page, so a new page is requested only before
            // the second and later ones.
            if (page > 0 && !m_device.newPage()) throw std::runtime_error("The printout cannot start a new page.");
            double y = header(p, page + 1, pages);
            const std::size_t first = static_cast<std::size_t>(page) * m_perPage;
            const std::size_t last = std::min(lines.size(), first + m_perPage);
            for (std::size_t i = first; i < last; ++i, y += m_row) line(p, lines[i], y);
        }
        p.end();
        return pages;
    }

private:
    // Draws the title, page counter, heading and column titles, then a rule under them. It returns
    // the y where the first line of the page goes.
    double header(QPainter& p, int page, int pages)
    {
        const QFontMetricsF title(m_title, &m_device), small(m_small, &m_device);
        p.setPen(Qt::black);
        p.setFont(m_title);
        // The title gets only the left three quarters of the width, so it does not run into
        // "Strana N/M", which is right-aligned on the same band.
        p.drawText(QRectF(0, 0, m_width * 0.75, title.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   qs(m_report.layout.title));
        p.setFont(m_small);
        p.drawText(QRectF(0, 0, m_width, title.height()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Strana %1/%2").arg(page).arg(pages));
        double y = title.height();
        p.drawText(QRectF(0, y, m_width, small.height()), Qt::AlignLeft | Qt::AlignVCenter, qs(m_report.heading));
        y += small.height() * 1.4;
        p.setFont(m_bold);
        // Column titles use the same alignment as the values beneath them.
        for (std::size_t c = 0; c < m_x.size(); ++c) cell(p, m_boldMetrics, c, y, qs(m_report.layout.columns[c].caption), isRight(c));
        y += m_row;
        p.drawLine(QPointF(0, y), QPointF(m_tableWidth, y));
        return y + m_row * 0.3;
    }

    // Amount and RightText columns are right-aligned; Text and Date are left-aligned.
    bool isRight(std::size_t c) const
    {
        const ColumnFormat f = m_report.layout.columns[c].format;
        return f == ColumnFormat::Amount || f == ColumnFormat::RightText;
    }

    // Text placed at its baseline: the fast way to draw, as rows are drawn by the ten thousand.
    // A text wider than its column is cut with an ellipsis.
    void cell(QPainter& p, const QFontMetricsF& fm, std::size_t c, double y, const QString& text, bool right)
    {
        // The room inside the padding, clamped to zero for a column narrower than twice the
        // padding.
        const double width = std::max(0.0, m_w[c] - 2 * m_pad);
        QString shown = text;
        double advance = fm.horizontalAdvance(text);
        if (advance > width) {
            shown = fm.elidedText(text, Qt::ElideRight, width);
            advance = fm.horizontalAdvance(shown);
        }
        // Right-aligned text starts where its advance ends at the column's right padding.
        const double x = m_x[c] + m_pad + (right ? width - advance : 0);
        // The baseline is chosen so the glyph box from ascent to descent sits centred in the row
        // height.
        p.drawText(QPointF(x, y + (m_row + fm.ascent() - fm.descent()) / 2), shown);
    }

    void line(QPainter& p, const PrintLine& l, double y)
    {
        // Empty cells are skipped, so nothing is drawn for them.
        if (l.kind == LineKind::Row) {
            p.setFont(m_text);
            for (std::size_t c = 0; c < l.cells.size(); ++c)
                if (!l.cells[c].empty()) cell(p, m_textMetrics, c, y, qs(l.cells[c]), isRight(c));
            return;
        }
        // A subtotal or total: its caption over the columns before its first amount, a rule above.
        p.setFont(m_bold);
        // The index of the first non-empty cell. When every cell is empty it equals the cell
        // count, and the label then spans the whole table width.
        std::size_t first = 0;
        while (first < l.cells.size() && l.cells[first].empty()) ++first;
        const double labelWidth = first < m_x.size() ? m_x[first] : m_tableWidth;
        p.drawLine(QPointF(0, y), QPointF(m_tableWidth, y));
        const QRectF box(m_pad, y, std::max(0.0, labelWidth - 2 * m_pad), m_row);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(qs(l.label), Qt::ElideRight, static_cast<int>(box.width())));
        for (std::size_t c = first; c < l.cells.size(); ++c)
            if (!l.cells[c].empty()) cell(p, m_boldMetrics, c, y, qs(l.cells[c]), true);
    }

    const Report& m_report;
    QPagedPaintDevice& m_device;
    double m_mm = 1, m_width = 0, m_height = 0, m_row = 0, m_pad = 0, m_headerHeight = 0, m_tableWidth = 0;
    int m_perPage = 1;
    QFont m_title, m_text, m_bold, m_small;
    // QFontMetricsF needs a font to be constructed; these placeholders are replaced in the
    // constructor once the device is known.
    QFontMetricsF m_textMetrics{QFont()}, m_boldMetrics{QFont()};
    std::vector<double> m_x, m_w;
};

} // namespace

QPageLayout PageLayoutOf(const ReportTemplate& layout)
{
    // A4 in the template's orientation, with margins given in millimetres.
    return QPageLayout(QPageSize(QPageSize::A4), layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

int PaintReport(const Report& report, QPagedPaintDevice& device)
{
    // Pages uses the font database and a QPainter, which need a QGuiApplication instance, so its
    // absence is reported before any drawing.
    if (!QGuiApplication::instance()) throw std::logic_error("PaintReport needs a Qt GUI application");
    // The temporary Pages lives until paint returns, and the Report it references must outlive
    // that call.
    return Pages(report, device).paint(ReportLines(report));
}

} // namespace kex::reports
