// The editor view's drawing and behaviour options: margins, wrapping at a column, word
// delimiters, column blocks, link highlighting, colours and the syntax lexer.
#include "editorview.h"

#include "app/core/schemecolours.h"

#include <Qsci/qscilexer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QResizeEvent>

using SB = QsciScintillaBase;

static QColor qcolor(Rgb rgb)
{
    return QColor::fromRgb(QRgb(rgb));
}

static long bgr(const QColor &c) // the control takes its colours as BGR
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void EditorView::setLineNumbersShown(bool on)
{
    const ViewColours &c = viewColours(m_dark);
    setMarginType(0, QsciScintilla::NumberMargin);
    setMarginLineNumbers(0, on);
    setMarginWidth(0, on ? QStringLiteral("00000") : QString());
    setMarginsBackgroundColor(qcolor(c.margin));
    setMarginsForegroundColor(qcolor(c.marginText));
    emit columnsMoved();
}

void EditorView::setGutterShown(bool on)
{
    setMarginType(1, QsciScintilla::SymbolMarginColor);
    setMarginBackgroundColor(1, qcolor(viewColours(m_dark).margin));
    setMarginWidth(1, on ? 16 : 0);
    setMarginMarkerMask(1, 0x3FE);
    emit columnsMoved();
}

void EditorView::setFoldingShown(bool on)
{
    if (on == foldingShown())
        return;
    if (!on)
        unfoldAllBlocks();
    setFolding(on ? BoxedTreeFoldStyle : NoFoldStyle, 2);
    // Defining the fold markers gives them the control's own colours.
    applyViewColours();
    emit columnsMoved();
}

void EditorView::foldAllBlocks()
{
    send(SB::SCI_FOLDALL, SB::SC_FOLDACTION_CONTRACT);
}

void EditorView::unfoldAllBlocks()
{
    send(SB::SCI_FOLDALL, SB::SC_FOLDACTION_EXPAND);
}

bool EditorView::toggleFoldAtCaret()
{
    const int line = caretLine();
    // Fold levels come from styling, which the control does lazily up to what it shows.
    send(SB::SCI_COLOURISE, 0, send(SB::SCI_POSITIONFROMLINE, line + 1));
    int header = line;
    if (!(send(SB::SCI_GETFOLDLEVEL, line) & SB::SC_FOLDLEVELHEADERFLAG))
        header = int(send(SB::SCI_GETFOLDPARENT, line));
    if (header < 0)
        return false;
    send(SB::SCI_TOGGLEFOLD, header);
    // Folding the block the caret is in would leave the caret on a hidden line.
    if (!isLineShown(line))
        setCaret(header, 0);
    return true;
}

bool EditorView::isLineShown(int line) const
{
    return send(SB::SCI_GETLINEVISIBLE, line) != 0;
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

// In column block mode Shift with a movement key extends a rectangle. The control has its
// own commands for the plain moves; word and document moves keep the rectangle's anchor.
static int blockExtendCommand(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return SB::SCI_CHARLEFTRECTEXTEND;
    case Qt::Key_Right:
        return SB::SCI_CHARRIGHTRECTEXTEND;
    case Qt::Key_Up:
        return SB::SCI_LINEUPRECTEXTEND;
    case Qt::Key_Down:
        return SB::SCI_LINEDOWNRECTEXTEND;
    case Qt::Key_Home:
        return SB::SCI_VCHOMERECTEXTEND;
    case Qt::Key_End:
        return SB::SCI_LINEENDRECTEXTEND;
    case Qt::Key_PageUp:
        return SB::SCI_PAGEUPRECTEXTEND;
    case Qt::Key_PageDown:
        return SB::SCI_PAGEDOWNRECTEXTEND;
    default:
        return 0;
    }
}

static int wordOrDocumentMove(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return SB::SCI_WORDLEFT;
    case Qt::Key_Right:
        return SB::SCI_WORDRIGHT;
    case Qt::Key_Home:
        return SB::SCI_DOCUMENTSTART;
    case Qt::Key_End:
        return SB::SCI_DOCUMENTEND;
    default:
        return 0;
    }
}

bool EditorView::extendBlock(const QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                                         Qt::AltModifier | Qt::MetaModifier);
    if (!m_columnBlock || !(mods & Qt::ShiftModifier) ||
        (mods & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (!(mods & Qt::ControlModifier)) {
        const int command = blockExtendCommand(e->key());
        if (command)
            send(command);
        return command != 0;
    }
    const int move = wordOrDocumentMove(e->key());
    if (!move)
        return false;
    const bool block = isBlockSelection();
    const long anchor =
        block ? send(SB::SCI_GETRECTANGULARSELECTIONANCHOR) : send(SB::SCI_GETANCHOR);
    const long space = block ? send(SB::SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE) : 0;
    // From a block the control's moves only collapse it; from the caret alone they move.
    send(SB::SCI_SETEMPTYSELECTION, send(SB::SCI_GETCURRENTPOS));
    send(move);
    setBlock(anchor, space, send(SB::SCI_GETCURRENTPOS), 0);
    send(SB::SCI_SCROLLCARET);
    return true;
}

void EditorView::keyPressEvent(QKeyEvent *e)
{
    if (extendBlock(e)) {
        e->accept();
        return;
    }
    const Qt::KeyboardModifiers chord =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // An open completion list takes Esc first and closes.
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & chord) && completionsShown()) {
        closeCompletions();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && !(e->modifiers() & chord) && dropExtraCarets()) {
        e->accept();
        return;
    }
    matchCaretModes();
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text[0].isPrint();
    // An Alt chord is a command or a menu's mnemonic, never text: the control still gets the
    // key for its own Alt bindings, without the letter. AltGr arrives without Alt and types.
    if (printable && (e->modifiers() & Qt::AltModifier)) {
        QKeyEvent command(e->type(), e->key(), e->modifiers(), e->nativeScanCode(),
                          e->nativeVirtualKey(), e->nativeModifiers(), QString(), e->isAutoRepeat(),
                          ushort(e->count()));
        QsciScintilla::keyPressEvent(&command);
        e->setAccepted(command.isAccepted());
        return;
    }
    const bool typing = printable && !(e->modifiers() & Qt::ControlModifier);
    if (typing && !m_overwriteBlocks && !send(SB::SCI_GETSELECTIONEMPTY) && !isBlockSelection())
        collapseSelections();
    // The control's accessibility layer counts the characters from the start of the document
    // at every insertion and deletion, whether or not anything listens: typing near the end of
    // a 100,000-line file cost 70 ms a key, and it grows with the file. Unless an assistive
    // technology is listening, a key's edit goes the way an edit at every caret does, which
    // tells the views once that the text changed.
    if (hasExtraCarets() || !QAccessible::isActive()) {
        editAtEveryCaret([this, e] { QsciScintilla::keyPressEvent(e); });
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

// In column block mode a click in the text starts a rectangle (Shift extends the one there
// is), so that dragging selects a block; a click into a selection still drags it away.
void EditorView::mousePressEvent(QMouseEvent *e)
{
    if (addCaretByMouse(e))
        return;
    const bool block = m_columnBlock && e->button() == Qt::LeftButton &&
                       !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                       e->position().x() >= textAreaLeft();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool wasBlock = isBlockSelection();
    const long anchor =
        wasBlock ? send(SB::SCI_GETRECTANGULARSELECTIONANCHOR) : send(SB::SCI_GETANCHOR);
    const long anchorSpace =
        wasBlock ? send(SB::SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE)
                 : send(SB::SCI_GETSELECTIONNANCHORVIRTUALSPACE, send(SB::SCI_GETMAINSELECTION));
    QsciScintilla::mousePressEvent(e);
    if (!block || (!shift && hasSelection()))
        return;
    const long main = send(SB::SCI_GETMAINSELECTION);
    const long caret = send(SB::SCI_GETCURRENTPOS);
    const long caretSpace = send(SB::SCI_GETSELECTIONNCARETVIRTUALSPACE, main);
    if (shift)
        setBlock(anchor, anchorSpace, caret, caretSpace);
    else
        setBlock(caret, caretSpace, caret, caretSpace);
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
    // In column mode the caret may go past the end of a line, so blocks can be square. The
    // selection keys and the mouse make the blocks (keyPressEvent, mousePressEvent):
    // SCI_SETSELECTIONMODE would make every plain caret move extend the selection instead.
    send(SB::SCI_SETVIRTUALSPACEOPTIONS,
         on ? SB::SCVS_RECTANGULARSELECTION | SB::SCVS_USERACCESSIBLE : SB::SCVS_NONE);
}

static constexpr int UrlIndicator = 8;

void EditorView::setUrlHighlight(bool on)
{
    m_urls = on;
    send(SB::SCI_INDICSETSTYLE, UrlIndicator, SB::INDIC_PLAIN);
    send(SB::SCI_INDICSETFORE, UrlIndicator, bgr(qcolor(viewColours(m_dark).link)));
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

// Without a lexer the control asks the view to style the text. A line longer than this is
// given in runs of spaces (style 1) and runs of other characters (style 0), which look the
// same: the control measures text run by run and keeps the widths of short runs it has seen,
// so the words of a line of many megabytes are measured once each instead of the whole line
// character by character. Shorter lines stay one run of style 0, as before.
//
// Each byte's style follows from the text around it, not from the runs before it: a character
// typed keeps the style it is inserted with (0) unless it is a space, and the line the control
// lays out at once for the caret is not laid out a second time when the styling comes.
static constexpr long LongLineBytes = 4096;

// The control keeps the x of each character in single precision, so the start of a run is
// rounded to 2, 4, 8, ... pixels past 2^24, 2^25, 2^26 pixels, and from about 2^26 on runs of
// words drew over one another. The word runs stop at 8 MB into a line (some 2^26 pixels in a
// font 8 pixels wide); past that, the control measures the text the slow way, in its own
// pieces of about a hundred characters, whatever the styles.
static constexpr long RunStylesBytes = 8 << 20;

// To draw any part of a line the control goes back from it to the start of its style run, and
// on from there piece by piece: at the end of one run of 40 MB each repaint (each caret blink)
// walked the 40 MB. Past the word runs a space is given style 1 about once in 512, chosen by
// the eight bytes after it, at least 1 KB apart; with no such space for 16 KB, a character
// is. Those are places where the control starts one of its pieces anyway.
static constexpr long BlockMinBytes = 1024, BlockMaxBytes = 16384;

static bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

static bool marksBlock(const char *next, long n)
{
    uint32_t h = 2166136261u;
    for (long k = 0; k < std::min(n, 8L); ++k)
        h = (h ^ static_cast<unsigned char>(next[k])) * 16777619u;
    return ((h >> 16) & 511) == 0;
}

static void fillRunStyles(const char *text, long n, char *styles)
{
    const long words = std::min(n, RunStylesBytes);
    for (long i = 0; i < words; ++i)
        styles[i] = isBlank(text[i]) ? 1 : 0;
    long last = words;
    for (long i = words; i < n; ++i) {
        const long since = i - last;
        if (since < BlockMinBytes)
            continue;
        if ((isBlank(text[i]) && marksBlock(text + i + 1, n - i - 1)) ||
            (since >= BlockMaxBytes && (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)) {
            last = i;
            do // the whole character
                styles[i++] = 1;
            while (i < n && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
            --i;
        }
    }
}

// A line longer than LongLineBytes has a line feed at most as its last byte, so it covers a
// whole block of this many bytes, aligned in the document, with no line feed: only such blocks
// need a look. (A jump to the end of a document of a million lines then visits a few blocks
// of each megabyte instead of each line.)
static constexpr long LineFeedBlock = LongLineBytes / 2;

// A stretch between two line feeds (or from the start, or to the end so far) of more than
// LongLineBytes. Each block needs a look only at its first and last line feeds: a stretch
// between two feeds of one block is shorter than the block.
void EditorView::LongLineWatch::read(const char *text, long n)
{
    for (long off = 0; off < n && !seen; off += LineFeedBlock) {
        const long len = std::min(LineFeedBlock, n - off);
        const void *firstFeed = std::memchr(text + off, '\n', size_t(len));
        if (!firstFeed) {
            seen = pos + off + len - lastFeed > LongLineBytes;
            continue;
        }
        const long first = pos + (static_cast<const char *>(firstFeed) - text);
        seen = first - lastFeed > LongLineBytes;
        lastFeed = pos + (static_cast<const char *>(memrchr(text + off, '\n', size_t(len))) - text);
    }
    pos += n;
}

// The lines of [start, end) longer than LongLineBytes, as [begin, end) pairs in order. The
// range is made of whole lines; `text` holds its bytes.
std::vector<std::pair<long, long>> EditorView::longLinesIn(long start, long end,
                                                           const char *text) const
{
    std::vector<std::pair<long, long>> found;
    const auto alignedFrom = [](long pos) {
        return (pos + LineFeedBlock - 1) / LineFeedBlock * LineFeedBlock;
    };
    long block = alignedFrom(start);
    while (block + LineFeedBlock <= end) {
        if (std::memchr(text + (block - start), '\n', LineFeedBlock)) {
            block += LineFeedBlock;
            continue;
        }
        const int l = int(send(SB::SCI_LINEFROMPOSITION, block));
        const long a = lineStart(l);
        const long b = l + 1 < lineCount() ? lineStart(l + 1) : end;
        if (b - a > LongLineBytes)
            found.emplace_back(a, b);
        // A long line further on covers a whole block past this line.
        block = alignedFrom(b);
    }
    return found;
}

void EditorView::styleNeeded(int position)
{
    EditorView *const doc = owner();
    if (lexer()) {
        doc->m_plainStyles = false;
        return;
    }
    const int first = int(send(SB::SCI_LINEFROMPOSITION, send(SB::SCI_GETENDSTYLED)));
    const int last = int(send(SB::SCI_LINEFROMPOSITION, position));
    const long start = lineStart(first);
    const long end = last + 1 < lineCount() ? lineStart(last + 1) : send(SB::SCI_GETLENGTH);
    if (end <= start)
        return;
    if (send(SB::SCI_GETDOCUMENTOPTIONS) & SB::SC_DOCUMENTOPTION_STYLES_NONE) {
        send(SB::SCI_STARTSTYLING, end, 0); // a document without styles shows style 0
        return;
    }
    const auto *text = reinterpret_cast<const char *>( // NOLINT(performance-no-int-to-ptr)
        send(SB::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    // While every byte still has the style 0 that the control gives new text, only the long
    // lines need writing; otherwise short lines are written too, to clear runs left on lines
    // an edit cut out of a long one, or a lexer's styles.
    if (doc->m_plainStyles) {
        for (const auto &[a, b] : longLinesIn(start, end, text)) {
            QByteArray styles(b - a, '\0');
            fillRunStyles(text + (a - start), b - a, styles.data());
            send(SB::SCI_STARTSTYLING, a, 0);
            SendScintilla(SB::SCI_SETSTYLINGEX, styles.size(), styles.constData());
            doc->m_plainStyles = false;
        }
        send(SB::SCI_STARTSTYLING, end, 0); // the rest is styled as it is
        return;
    }
    QByteArray styles(end - start, '\0');
    for (const auto &[a, b] : longLinesIn(start, end, text))
        fillRunStyles(text + (a - start), b - a, styles.data() + (a - start));
    send(SB::SCI_STARTSTYLING, start, 0);
    SendScintilla(SB::SCI_SETSTYLINGEX, styles.size(), styles.constData());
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
    QsciLexer *lx = lexer();
    // A dark scheme brings its own paper; a light view without a colour of its own is white.
    const QColor paper = m_background.isValid() ? m_background
                         : m_dark && lx         ? lx->defaultPaper()
                                                : qcolor(viewColours(m_dark).paper);
    if (lx) {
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

void EditorView::setDarkColours(bool dark)
{
    m_dark = dark;
    applyViewColours();
    applyBackground();
}

void EditorView::applyViewColours()
{
    const ViewColours &c = viewColours(m_dark);
    setMarginsBackgroundColor(qcolor(c.margin));
    setMarginsForegroundColor(qcolor(c.marginText));
    setMarginBackgroundColor(1, qcolor(c.margin));
    if (foldingShown()) {
        setFoldMarginColors(qcolor(c.foldMargin), qcolor(c.foldMargin));
        for (int marker = int(SB::SC_MARKNUM_FOLDEREND); marker <= int(SB::SC_MARKNUM_FOLDEROPEN);
             ++marker) {
            send(SB::SCI_MARKERSETFORE, marker, bgr(qcolor(c.foldMarkerFore)));
            send(SB::SCI_MARKERSETBACK, marker, bgr(qcolor(c.foldMarkerBack)));
        }
    }
    send(SB::SCI_SETCARETFORE, bgr(qcolor(c.caret)));
    send(SB::SCI_SETEDGECOLOUR, bgr(qcolor(c.edge)));
    send(SB::SCI_INDICSETFORE, UrlIndicator, bgr(qcolor(c.link)));
    applyMarkColours();
    applyChangeMarkColours();
    applyDiagnosticColours();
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
    send(SB::SCI_SETADDITIONALSELBACK, bgr(back));
    send(SB::SCI_SETADDITIONALSELFORE, bgr(fore));
}

void EditorView::setSyntaxLexer(QsciLexer *lx, const QMap<int, QString> &keywords,
                                QsciLexer *paperLexer)
{
    QsciLexer *old = lexer();
    if (m_paperLexer && m_paperLexer != paperLexer)
        m_paperLexer->deleteLater();
    m_paperLexer = paperLexer;
    if (lx) {
        lx->setParent(this);
        owner()->m_plainStyles = false;
    }
    if (paperLexer)
        paperLexer->setParent(lx);
    setLexer(lx);
    if (old && old != lx)
        old->deleteLater();
    m_keywords = keywords;
    for (auto it = keywords.cbegin(); it != keywords.cend(); ++it)
        SendScintilla(SB::SCI_SETKEYWORDS, it.key() - 1, it.value().toUtf8().constData());
    // No forced styling of the whole text: the control styles what it shows, when it shows it.
    // A new lexer brings its own margin and caret colours: the view's stay.
    applyViewColours();
    applyBackground();
    applyLineAscent();
    emit columnsMoved();
}
