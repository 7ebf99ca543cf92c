// The editor view's drawing and behaviour options: margins, wrapping at a column, word
// delimiters, column blocks, link highlighting, colours and the syntax lexer.
#include "editorview.h"

#include <Qsci/qscilexer.h>

#include <QRegularExpression>
#include <QResizeEvent>

using SB = QsciScintillaBase;

void EditorView::setLineNumbersShown(bool on)
{
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, on);
    setMarginWidth(0, on ? QStringLiteral("00000") : QString());
    setMarginsBackgroundColor(QColor(0xc0, 0xc0, 0xc0));
    setMarginsForegroundColor(Qt::black);
    emit columnsMoved();
}

void EditorView::setGutterShown(bool on)
{
    setMarginType(1, QsciScintilla::SymbolMarginColor);
    setMarginBackgroundColor(1, QColor(0xc0, 0xc0, 0xc0));
    setMarginWidth(1, on ? 16 : 0);
    setMarginMarkerMask(1, 0x3FE);
    emit columnsMoved();
}

void EditorView::setSpecialSymbolsShown(bool on)
{
    send(SB::SCI_SETVIEWWS, on ? SB::SCWS_VISIBLEALWAYS : SB::SCWS_INVISIBLE);
    send(SB::SCI_SETVIEWEOL, on);
}

void EditorView::setRightMargin(int column, bool shown)
{
    send(SB::SCI_SETEDGECOLUMN, column);
    send(SB::SCI_SETEDGEMODE, shown ? SB::EDGE_LINE : SB::EDGE_NONE);
}

void EditorView::showRightMarginLine(bool shown)
{
    send(SB::SCI_SETEDGEMODE, shown ? SB::EDGE_LINE : SB::EDGE_NONE);
}

void EditorView::setWrapColumn(int column)
{
    m_wrapColumn = column;
    applyWrapColumn();
}

// The control wraps at its window's edge only; a right margin that leaves exactly the
// wanted number of columns makes it wrap at the column, recomputed on every resize.
void EditorView::applyWrapColumn()
{
    if (m_wrapColumn <= 0 || !wordWrap()) {
        send(SB::SCI_SETMARGINRIGHT, 0, 1);
        return;
    }
    const int text = viewport()->width() - textAreaLeft();
    const int right = qMax(1, int(text - columnWidth() * m_wrapColumn));
    send(SB::SCI_SETMARGINRIGHT, 0, right);
}

void EditorView::keyPressEvent(QKeyEvent *e)
{
    const QString text = e->text();
    const bool typing = !text.isEmpty() && text[0].isPrint() &&
                        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (typing && !m_overwriteBlocks && hasSelection() && !isBlockSelection())
        send(SB::SCI_SETEMPTYSELECTION, send(SB::SCI_GETCURRENTPOS));
    QsciScintilla::keyPressEvent(e);
}

void EditorView::resizeEvent(QResizeEvent *e)
{
    QsciScintilla::resizeEvent(e);
    applyWrapColumn();
}

void EditorView::setWordDelimiters(const QByteArray &delimiters)
{
    QByteArray chars;
    for (int c = 33; c < 256; ++c)
        if (!delimiters.contains(char(c)))
            chars.append(char(c));
    SendScintilla(SB::SCI_SETWORDCHARS, 0UL, chars.constData());
}

void EditorView::setIndentWidth(int width)
{
    send(SB::SCI_SETINDENT, qMax(1, width));
}
void EditorView::setTabStopWidth(int width)
{
    send(SB::SCI_SETTABWIDTH, qMax(1, width));
}

void EditorView::setColumnBlockMode(bool on)
{
    m_columnBlock = on;
    // In column mode the caret may go past the end of a line, so blocks can be square.
    send(SB::SCI_SETVIRTUALSPACEOPTIONS,
         on ? SB::SCVS_RECTANGULARSELECTION | SB::SCVS_USERACCESSIBLE : SB::SCVS_NONE);
    send(SB::SCI_SETSELECTIONMODE, on ? SB::SC_SEL_RECTANGLE : SB::SC_SEL_STREAM);
    send(SB::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1);
}

static constexpr int UrlIndicator = 8;

void EditorView::setUrlHighlight(bool on)
{
    m_urls = on;
    send(SB::SCI_INDICSETSTYLE, UrlIndicator, SB::INDIC_PLAIN);
    send(SB::SCI_INDICSETFORE, UrlIndicator, 0xcc0000); // blue (the control takes BGR)
    send(SB::SCI_INDICSETUNDER, UrlIndicator, 1);
    if (on) {
        connect(this, &QsciScintilla::textChanged, this, &EditorView::markUrls,
                Qt::UniqueConnection);
        markUrls();
    } else {
        disconnect(this, &QsciScintilla::textChanged, this, &EditorView::markUrls);
        send(SB::SCI_SETINDICATORCURRENT, UrlIndicator);
        send(SB::SCI_INDICATORCLEARRANGE, 0, send(SB::SCI_GETLENGTH));
    }
}

// Links and e-mail addresses get the link indicator; only the lines around the visible
// ones are scanned, so large documents cost nothing.
void EditorView::markUrls()
{
    if (!m_urls)
        return;
    static const QRegularExpression link(QStringLiteral(
        R"((?:https?|ftp)://[^\s<>"']+|www\.[^\s<>"']+|[\w.+-]+@[\w-]+(?:\.[\w-]+)+)"));
    const int first = qMax(0, int(send(SB::SCI_GETFIRSTVISIBLELINE)) - 50);
    const int last = qMin(lineCount() - 1, first + int(send(SB::SCI_LINESONSCREEN)) + 100);
    send(SB::SCI_SETINDICATORCURRENT, UrlIndicator);
    const long from = lineStart(first), to = lineEndPos(last);
    send(SB::SCI_INDICATORCLEARRANGE, from, to - from);
    for (int l = first; l <= last; ++l) {
        const QString text = line(l);
        for (auto it = link.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            const long a = positionOf(l, int(m.capturedStart()));
            const long b = positionOf(l, int(m.capturedEnd()));
            send(SB::SCI_INDICATORFILLRANGE, a, b - a);
        }
    }
}

static long bgr(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// The control's own styles (line numbers, braces, control characters, ...) keep their colours.
static bool isPredefinedStyle(int style)
{
    return style >= 32 && style <= 39;
}

void EditorView::setBackground(const QColor &color)
{
    m_background = color;
    applyBackground();
}

void EditorView::applyBackground()
{
    const QColor paper = m_background.isValid() ? m_background : QColor(Qt::white);
    if (QsciLexer *lx = lexer()) {
        // Styles with a background of their own (a scheme's unclosed strings, diff headers)
        // keep it; the others take the view's.
        const QColor old = lx->defaultPaper();
        for (int style = 0; style < 128; ++style)
            if (!isPredefinedStyle(style) && lx->paper(style) == old)
                lx->setPaper(paper, style);
        lx->setDefaultPaper(paper);
        return;
    }
    for (int style = 0; style < 128; ++style)
        if (!isPredefinedStyle(style))
            send(SB::SCI_STYLESETBACK, style, bgr(paper));
    send(SB::SCI_STYLESETBACK, SB::STYLE_DEFAULT, bgr(paper));
}

void EditorView::setCurrentLineHighlight(int type, const QColor &color)
{
    send(SB::SCI_SETCARETLINEVISIBLE, type == 1 || type == 2);
    send(SB::SCI_SETCARETLINEFRAME, type == 2 ? 1 : 0);
    if (type == 1)
        send(SB::SCI_SETCARETLINEBACK, bgr(color));
    if (type == 2)
        send(SB::SCI_SETCARETLINEBACK, bgr(QColor(0x80, 0x80, 0x80)));
}

void EditorView::setSelectionColors(const QColor &back, const QColor &fore)
{
    send(SB::SCI_SETSELBACK, 1, bgr(back));
    send(SB::SCI_SETSELFORE, 1, bgr(fore));
}

void EditorView::setSyntaxLexer(QsciLexer *lx, const QMap<int, QString> &keywords)
{
    QsciLexer *old = lexer();
    if (lx)
        lx->setParent(this);
    setLexer(lx);
    if (old && old != lx)
        old->deleteLater();
    m_keywords = keywords;
    for (auto it = keywords.cbegin(); it != keywords.cend(); ++it)
        SendScintilla(SB::SCI_SETKEYWORDS, it.key() - 1, it.value().toUtf8().constData());
    if (lx)
        send(SB::SCI_COLOURISE, 0, -1);
    // A new lexer brings its own margin colours: line numbers stay black on silver.
    setMarginsBackgroundColor(QColor(0xc0, 0xc0, 0xc0));
    setMarginsForegroundColor(Qt::black);
    applyBackground();
    applyLineAscent();
    emit columnsMoved();
}
