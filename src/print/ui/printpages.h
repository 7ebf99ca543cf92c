#pragma once

#include "print/core/pagesetup.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

class QPaintDevice;
class QPainter;
class WorkControl;

// The look of one syntax style on paper.
struct PrintStyle
{
    QColor color;
    bool bold = false, italic = false, underline = false;
};

// One line as it prints: an optional prefix (its line number) and its text with tabs
// expanded; styles holds one style number per character when printing in colour.
struct PrintLine
{
    QString prefix;
    QString text;
    QByteArray styles;
};

struct PrintContent
{
    QList<PrintLine> lines;
    bool colored = false;
    QHash<int, PrintStyle> styles; // by style number, for coloured lines
};

// The page layout of a print: the header or footer line with the file name and the page
// number and its rule, the body lines wrapped at word boundaries within the margins, a page
// ending where the next row would cross the bottom margin. Laid out for one paint device at
// a time, since text is measured in that device's resolution.
class PrintPages
{
public:
    PrintPages(const PrintJobSpec &request, const QFont &bodyFont, const QColor &bodyColor,
               PrintContent content);

    // Lays the body out for a page of pagePixels device pixels of device; false when control
    // asked to stop first.
    bool layout(const QPaintDevice *device, const QSizeF &pagePixels,
                WorkControl *control = nullptr);
    int pageCount() const { return int(m_pageStarts.size()); }
    int lineCount() const { return int(m_content.lines.size()); }
    // Draws page index (0-based) with the painter's origin at the paper's top left corner.
    void drawPage(QPainter &p, int index) const;

    const PrintJobSpec &request() const { return m_request; }
    qsizetype totalCharacters() const;

private:
    struct Row
    {
        int line;
        int from, to;
    };
    QFont fontFor(int style) const;
    double width(const PrintLine &line, int from, int to) const;
    void drawRow(QPainter &p, const Row &row, double x, double baseline) const;
    void drawBands(QPainter &p, int index) const;

    PrintJobSpec m_request;
    QFont m_body;
    QFont m_bold;
    QColor m_color;
    PrintContent m_content;
    // Layout results for the device last laid out for.
    const QPaintDevice *m_device = nullptr;
    QSizeF m_page;
    double m_dpiX = 72, m_dpiY = 72;
    double m_rowHeight = 0, m_ascent = 0;
    std::vector<Row> m_rows;
    std::vector<int> m_pageStarts; // index of each page's first row
    std::vector<double> m_prefixWidth;
};
