// The view's styling as data: what Convert To HTML and other exporters read.
#include "editorview.h"

#include <Qsci/qscilexer.h>

#include <QSet>

#include <cstdlib>

using SB = QsciScintillaBase;

static QColor fromBgr(long bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

EditorView::StyledRange EditorView::styledRange(qint64 start, qint64 end) const
{
    const long length = send(SB::SCI_GETLENGTH);
    const long to = end < 0 || end > length ? length : long(end);
    const long from = long(qBound(qint64(0), start, qint64(to)));
    StyledRange r;
    if (to <= from)
        return r;
    if (send(SB::SCI_GETENDSTYLED) < to)
        send(SB::SCI_COLOURISE, send(SB::SCI_GETENDSTYLED), to);
    // The control's text range: two positions and the buffer that receives a character and
    // its style byte for each position, and two zero bytes.
    struct TextRange
    {
        long cpMin, cpMax;
        char *text;
    };
    const qsizetype n = to - from;
    QByteArray cells(2 * n + 2, '\0');
    TextRange range{from, to, cells.data()};
    SendScintilla(SB::SCI_GETSTYLEDTEXT, 0UL, &range);
    r.text.resize(n);
    r.styles.resize(n);
    QSet<int> used;
    for (qsizetype i = 0; i < n; ++i) {
        r.text[i] = cells[2 * i];
        r.styles[i] = cells[2 * i + 1];
        used.insert(static_cast<unsigned char>(cells[2 * i + 1]));
    }
    // Dark colours are for the screen: paper and exported pages take the light scheme's.
    if (const QsciLexer *paper = m_paperLexer.data()) {
        for (int style : used) {
            StyleLook &look = r.looks[style];
            const QFont f = paper->font(style);
            look.fore = paper->color(style);
            look.back = paper->paper(style);
            look.bold = f.bold();
            look.italic = f.italic();
            look.underline = f.underline();
        }
        return r;
    }
    for (int style : used) {
        StyleLook &look = r.looks[style];
        look.fore = fromBgr(send(SB::SCI_STYLEGETFORE, style));
        look.back = fromBgr(send(SB::SCI_STYLEGETBACK, style));
        // QScintilla stores Qt's font weights negated, which SCI_STYLEGETBOLD reads as normal.
        look.bold = std::abs(send(SB::SCI_STYLEGETWEIGHT, style)) > SB::SC_WEIGHT_NORMAL;
        look.italic = send(SB::SCI_STYLEGETITALIC, style) != 0;
        look.underline = send(SB::SCI_STYLEGETUNDERLINE, style) != 0;
    }
    return r;
}
