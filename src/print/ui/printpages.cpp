/*
 * Turns the body lines into rows and pages for one paint device, then paints single pages on
 * request. layout() measures the text and stores each row as a character range of a content line,
 * along with the index of the first row of each page. drawPage() looks up its rows there, has
 * drawBands() paint the header or footer and drawRow() paint the rows. Resolution, page size, row
 * height and prefix widths are also kept from layout(), so it has to run before drawing and again
 * when the device or paper changes.
 */
#include "printpages.h"

#include "app/core/workcontrol.h"
#include "print/core/printplan.h"
#include "textmeasure.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <array>
#include <cmath>

namespace {

// The space between a header or footer line and its rule, in inches.
constexpr double RuleGap = 0.04;
// In inches too, scaled by the vertical resolution when drawn: 6 pixels at 600 dpi.
constexpr double RuleWidth = 0.01;

int variant(bool bold, bool italic)
{
    // Bold is bit 0 and italic bit 1, so the result runs from 0 to 3 and can index the four width
    // tables in layout(). Colour and underline are left out because they don't change a
    // character's width.
    return (bold ? 1 : 0) | (italic ? 2 : 0);
}

} // namespace

PrintPages::PrintPages(const PrintJobSpec &request, const QFont &bodyFont, const QColor &bodyColor,
                       PrintContent content)
    : m_request(request), m_body(bodyFont), m_bold(bodyFont), m_color(bodyColor),
      m_content(std::move(content))
{
    // The header, footer and page number print in the body font made bold.
    m_bold.setBold(true);
}

qsizetype PrintPages::totalCharacters() const
{
    qsizetype n = 0;
    for (const PrintLine &l : m_content.lines)
        n += l.text.size() + l.prefix.size();
    return n;
}

QFont PrintPages::fontFor(int style) const
{
    QFont f = m_body;
    // A number without an entry, such as the -1 used for unstyled text, yields a default
    // PrintStyle and so the plain body font. The flags only add: a body font that is already bold
    // stays bold.
    const PrintStyle s = m_content.styles.value(style);
    if (s.bold)
        f.setBold(true);
    if (s.italic)
        f.setItalic(true);
    if (s.underline)
        f.setUnderline(true);
    return f;
}

bool PrintPages::layout(const QPaintDevice *device, const QSizeF &pagePixels, WorkControl *control)
{
    m_device = device;
    m_page = pagePixels;
    m_dpiX = device->logicalDpiX();
    m_dpiY = device->logicalDpiY();
    // A repeated layout starts from nothing. After a stop, rows and page starts cover only the
    // lines reached so far.
    m_rows.clear();
    m_pageStarts.clear();
    m_prefixWidth.clear();
    const QFontMetricsF fm(m_body, device);
    std::array<std::optional<CharAdvances>, 4> styled;
    auto advancesOf = [&](int style) -> CharAdvances & {
        const PrintStyle s = m_content.styles.value(style);
        // The body font's own weight and slant are merged in, so with a bold body a plain and a
        // bold style share one table.
        auto &slot = styled[size_t(variant(m_body.bold() || s.bold, m_body.italic() || s.italic))];
        if (!slot)
            slot.emplace(fontFor(style), device);
        return *slot;
    };
    m_rowHeight = fm.lineSpacing();
    m_ascent = fm.ascent();
    const double left = m_request.left * m_dpiX;
    // Margins wider than the paper would give a negative width; the wrapping then still gets one
    // pixel.
    const double bodyWidth = qMax(1.0, pagePixels.width() - left - m_request.right * m_dpiX);
    const double top = m_request.top * m_dpiY;
    const double bottom = pagePixels.height() - m_request.bottom * m_dpiY;
    // The small addition keeps rounding from costing a row: 900 pixels at 18 per row is 50 rows
    // even if the division gives 49.99999999.
    const int rowsPerPage = qMax(1, int(std::floor((bottom - top) / m_rowHeight + 1e-6)));

    m_prefixWidth.reserve(size_t(m_content.lines.size()));
    std::vector<double> sums;
    int rowOnPage = 0;
    // A page start is recorded only when a row arrives for it, so a last page that is exactly full
    // is not followed by a blank one: 100 rows at 50 per page give starts 0 and 50.
    auto addRow = [&](int line, int from, int to) {
        if (rowOnPage == 0)
            m_pageStarts.push_back(int(m_rows.size()));
        m_rows.push_back({line, from, to});
        if (++rowOnPage == rowsPerPage)
            rowOnPage = 0;
    };
    for (int i = 0; i < m_content.lines.size(); ++i) {
        if (control && (i & 1023) == 0) {
            if (control->stopped())
                return false;
            control->setDone(qint64(i));
            control->setProgress(i, m_content.lines.size());
        }
        const PrintLine &line = m_content.lines[i];
        const double prefix = line.prefix.isEmpty() ? 0 : fm.horizontalAdvance(line.prefix);
        // Stored for lines without a prefix as well, since drawRow() indexes this by line number.
        m_prefixWidth.push_back(prefix);
        // Continuation rows start under the text, not under the number.
        const double room = qMax(bodyWidth / 4, bodyWidth - prefix);
        const int n = int(line.text.size());
        QList<int> breaks;
        // Simple text: sums of character widths, so a row costs no text layout.
        bool summed = CharAdvances::simple(line.text);
        if (summed) {
            // sums[k] is the width of the first k characters, so a range costs one subtraction:
            // widths 5, 7, 5 give 0, 5, 12, 17, and characters 1 to 3 measure 17 - 5 = 12.
            sums.resize(size_t(n) + 1);
            sums[0] = 0;
            for (int k = 0; k < n; ++k)
                sums[size_t(k) + 1] =
                    sums[size_t(k)] + advancesOf(line.styles.isEmpty()
                                                     ? -1
                                                     : static_cast<unsigned char>(line.styles[k]))
                                          .advance(line.text[k]);
        }
        auto measure = [&](int from, int to) -> double {
            if (summed)
                return sums[size_t(to)] - sums[size_t(from)];
            if (line.styles.isEmpty())
                return fm.horizontalAdvance(QStringView(line.text).mid(from, to - from).toString());
            double w = 0;
            int runStart = from;
            // k runs up to and including to, which closes the last run. Styles 1, 1, 2 are
            // measured as 0 to 2 when k is 2, and as 2 to 3 when k is 3.
            for (int k = from + 1; k <= to; ++k) {
                if (k < to && line.styles[k] == line.styles[runStart])
                    continue;
                w += advancesOf(static_cast<unsigned char>(line.styles[runStart]))
                         .metrics()
                         .horizontalAdvance(line.text.mid(runStart, k - runStart));
                runStart = k;
            }
            return w;
        };
        // Text that fits keeps breaks empty and becomes one row. room is never less than a quarter
        // of the body width, however wide the prefix is.
        if (n > 0 && measure(0, n) > room)
            breaks = PrintPlan::wrapPoints(line.text, room, measure);
        int from = 0;
        for (int b : breaks) {
            addRow(i, from, b);
            from = b;
        }
        // The rest after the last break: breaks 40 and 80 in 100 characters give rows 0-40, 40-80
        // and 80-100. An empty line gets the row 0-0 and so still takes up its height.
        addRow(i, from, n);
    }
    if (m_pageStarts.empty())
        m_pageStarts.push_back(0); // an empty document still prints its header
    if (control)
        control->setDone(qint64(m_content.lines.size()));
    return true;
}

void PrintPages::drawRow(QPainter &p, const Row &row, double x, double baseline) const
{
    const PrintLine &line = m_content.lines[row.line];
    if (row.from == 0 && !line.prefix.isEmpty()) {
        p.setFont(m_body);
        p.setPen(m_color);
        p.drawText(QPointF(x, baseline), line.prefix);
    }
    // Done for continuation rows too, which draw no prefix but line up under the text.
    x += m_prefixWidth[size_t(row.line)];
    if (line.styles.isEmpty()) {
        p.setFont(m_body);
        p.setPen(m_color);
        p.drawText(QPointF(x, baseline), line.text.mid(row.from, row.to - row.from));
        return;
    }
    // Splits the row into runs of one style as measure() in layout() does; both must cut alike for
    // the drawn width to agree with the wrapping.
    int runStart = row.from;
    for (int k = row.from + 1; k <= row.to; ++k) {
        if (k < row.to && line.styles[k] == line.styles[runStart])
            continue;
        const int style = static_cast<unsigned char>(line.styles[runStart]);
        const QFont f = fontFor(style);
        const QColor c = m_content.styles.value(style).color;
        const QString piece = line.text.mid(runStart, k - runStart);
        p.setFont(f);
        p.setPen(c.isValid() ? c : m_color);
        p.drawText(QPointF(x, baseline), piece);
        // Measured on the painter's device, so the next piece starts where this one ends.
        x += QFontMetricsF(f, p.device()).horizontalAdvance(piece);
        runStart = k;
    }
}

void PrintPages::drawBands(QPainter &p, int index) const
{
    if (!m_request.header && !m_request.footer)
        return;
    const QFontMetricsF hm(m_bold, p.device());
    const double left = m_request.left * m_dpiX;
    const double right = m_page.width() - m_request.right * m_dpiX;
    const QString number = PageRules::pageNumberLabel(m_request.pageNumText, index + 1);
    // The number shows only if the band on its side is switched on.
    const bool numberHere =
        (m_request.header && m_request.numberAt == PrintJobSpec::NumberAt::Top) ||
        (m_request.footer && m_request.numberAt == PrintJobSpec::NumberAt::Bottom);
    const double numberWidth = numberHere ? hm.horizontalAdvance(number) : 0;
    // The line's top: the header margin from the top edge, or its bottom the footer margin
    // from the bottom edge.
    const double lineTop = m_request.header
                               ? m_request.headerMargin * m_dpiY
                               : m_page.height() - m_request.footerMargin * m_dpiY - hm.height();
    const double baseline = lineTop + hm.ascent();
    const QString text = m_request.header ? m_request.headerText : m_request.footerText;
    p.setFont(m_bold);
    p.setPen(m_color);
    if (!text.isEmpty()) {
        // Keeps two average characters clear before the number: with 600 pixels between the
        // margins, a 30 pixel number and an average of 6, the text gets 558.
        const double room =
            right - left - numberWidth - (numberHere ? hm.averageCharWidth() * 2 : 0);
        p.drawText(QPointF(left, baseline), hm.elidedText(text, Qt::ElideMiddle, qMax(0.0, room)));
    }
    if (numberHere)
        p.drawText(QPointF(right - numberWidth, baseline), number);
    // The rule lies on the body's side of the line: below a header, above a footer.
    const double ruleY =
        m_request.header ? lineTop + hm.height() + RuleGap * m_dpiY : lineTop - RuleGap * m_dpiY;
    QPen pen(m_color);
    pen.setWidthF(RuleWidth * m_dpiY);
    p.setPen(pen);
    p.drawLine(QPointF(left, ruleY), QPointF(right, ruleY));
}

void PrintPages::drawPage(QPainter &p, int index) const
{
    if (index < 0 || index >= pageCount())
        return;
    drawBands(p, index);
    const size_t first = size_t(m_pageStarts[size_t(index)]);
    // The last page has no following start and ends with the rows. For an empty document both ends
    // are 0 and only the bands are drawn.
    const size_t last = size_t(index) + 1 < m_pageStarts.size()
                            ? size_t(m_pageStarts[size_t(index) + 1])
                            : m_rows.size();
    const double left = m_request.left * m_dpiX;
    double y = m_request.top * m_dpiY;
    for (size_t r = first; r < last; ++r) {
        // drawText() places text by its baseline, while y is the row's top.
        drawRow(p, m_rows[r], left, y + m_ascent);
        y += m_rowHeight;
    }
}
