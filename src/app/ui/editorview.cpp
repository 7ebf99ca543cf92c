#include "editorview.h"

#include "app/core/textcodec.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QAccessibleWidget>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

using SB = QsciScintillaBase;

// A marker number per bookmark: 1..9 use markers 1..9.
static QPixmap bookmarkImage(int n)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x20, 0x4a, 0x87));
    p.setBrush(QColor(0x72, 0x9f, 0xcf));
    p.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::number(n));
    return pm;
}

// The control's own accessible counts the characters from the start of the document to the
// caret whenever the view updates (once a key near the end of a large file), and Qt makes one
// for every widget an event is reported for, listened to or not. Without an assistive
// technology listening, a view gets a plain accessible; with one, the control's own.
static QAccessibleInterface *plainViewAccessible(const QString &, QObject *object)
{
    if (QAccessible::isActive())
        return nullptr;
    if (auto *view = qobject_cast<EditorView *>(object))
        return new QAccessibleWidget(view, QAccessible::EditableText);
    return nullptr;
}

EditorView::EditorView(QWidget *parent) : QsciScintilla(parent)
{
    // After the control's factory, so that this one is asked first.
    static const bool plainAccessible = (QAccessible::installFactory(&plainViewAccessible), true);
    Q_UNUSED(plainAccessible);
    setAccessibleName(QStringLiteral("Editor")); // until its tab names it after its document
    send(SB::SCI_SETCODEPAGE, SB::SC_CP_UTF8);
    QFont mono(QStringLiteral("Courier New"), 10);
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    configureBasics(mono);
    send(SB::SCI_SETEOLMODE, SB::SC_EOL_LF);
    setUtf8(true);
    for (int n = 1; n <= 9; ++n)
        markerDefine(bookmarkImage(n), n);
    setMarginWidth(1, 0);
    setMarginMarkerMask(1, 0x3FE);
    setScrollRangeColumns(1000);
    // Ctrl+click adds a caret and Ctrl+drag a selection; Alt+drag, and Alt pressed during a
    // drag, make a block.
    send(SB::SCI_SETMULTIPLESELECTION, 1);
    send(SB::SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1);
    matchCaretModes();
    // Room for the widths of many distinct words: a long line is measured word by word (see
    // styleNeeded), and a word measured once is not measured again.
    send(SB::SCI_SETPOSITIONCACHE, 65536);
    // The control's default keeps the layout of the caret's line only, in one slot that every
    // other line drawn takes over: a long line was then laid out again at each repaint when
    // another line was on the screen with it. Keeping the lines of the page costs little.
    matchLayoutCache();
    // The control's own handler of its updates counts the caret's column from the start of
    // its line at each caret move, the whole line for a line of megabytes, only to pass it
    // with cursorPositionChanged, and matches braces, which the view does not ask for: the
    // view tells of caret moves itself (below).
    disconnect(this, SIGNAL(SCN_UPDATEUI(int)), this, SLOT(handleUpdateUI(int)));
    // The control keeps its folds whole by itself: a block whose header an edit takes away is
    // opened, and lines an edit reaches are shown. Left to the change notices, a fold was
    // missed whenever an edit went by unheard (another view of the document, a whole-document
    // rewrite), leaving lines hidden under no folded header, which the margin's drawing
    // cannot handle.
    send(SB::SCI_SETAUTOMATICFOLD, SB::SC_AUTOMATICFOLD_SHOW | SB::SC_AUTOMATICFOLD_CHANGE);
    connect(this, &QsciScintilla::textChanged, this, &EditorView::changed);
    connect(this, &QsciScintilla::selectionChanged, this, &EditorView::selectionChanged2);
    connect(this, &QsciScintilla::modificationChanged, this, &EditorView::stateChanged);
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        const long caret = send(SB::SCI_GETCURRENTPOS);
        if (caret != m_reportedCaret) {
            m_reportedCaret = caret;
            emit stateChanged();
        }
        if (updated & SB::SC_UPDATE_H_SCROLL)
            emit columnsMoved();
    });
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, &EditorView::styleNeeded);
    connect(this, &QsciScintillaBase::SCN_MODIFIED, this, [this](int position, int type) {
        if (type & (SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE)) {
            ++m_comingChanges;
            if (m_firstChange < 0 || position < m_firstChange)
                m_firstChange = position;
        }
        textModified(position, type);
        if (type & (SB::SC_MOD_INSERTTEXT | SB::SC_MOD_DELETETEXT))
            matchLayoutCache();
    });
    connect(this,
            qOverload<int, int, const char *, int, int, int, int, int, int, int>(
                &QsciScintillaBase::SCN_MODIFIED),
            this, [this](int position, int type, const char *, int length) {
                tellEditing(position, type, length);
            });
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, &EditorView::charTyped);
    setUpMarks();
    connect(this, &QsciScintillaBase::SCN_ZOOM, this, [this] {
        applyLineAscent();
        emit columnsMoved();
    });
}

long EditorView::send(unsigned int msg, unsigned long w, long l) const
{
    return SendScintilla(msg, w, l);
}

void EditorView::configureBasics(const QFont &font)
{
    m_screenFont = font;
    setFont(font);
    send(SB::SCI_STYLESETFONT, SB::STYLE_DEFAULT, 0);
    SendScintilla(SB::SCI_STYLESETFONT, SB::STYLE_DEFAULT, font.family().toUtf8().constData());
    send(SB::SCI_STYLESETSIZE, SB::STYLE_DEFAULT, font.pointSize() > 0 ? font.pointSize() : 10);
    send(SB::SCI_STYLECLEARALL);
    setMarginsFont(font);
    applyLineAscent();
    emit columnsMoved();
}

// Capital letters with accents reach above the font's ascent, and the control cuts the ascent
// to whole pixels: each line gets the room the tallest of them needs, in every font style.
void EditorView::applyLineAscent()
{
    static const QString tall = QStringLiteral("ÀÁÂÃÄÅÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜÝ");
    QFont font = m_screenFont;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(qMax(2.0, font.pointSizeF() + double(send(SB::SCI_GETZOOM))));
    int extra = 0;
    for (const auto &[bold, italic] : {std::pair{false, false}, {true, false}, {false, true}}) {
        font.setBold(bold);
        font.setItalic(italic);
        const QFontMetrics fm(font, viewport());
        const int wanted = qMax(fm.ascent(), -fm.tightBoundingRect(tall).top());
        const int given = int(QFontMetricsF(font, viewport()).ascent());
        extra = qMax(extra, wanted - given);
    }
    send(SB::SCI_SETEXTRAASCENT, extra);
}

void EditorView::attachDocumentOf(EditorView *ownerView)
{
    if (m_owner)
        m_owner->m_followers.removeAll(this);
    m_owner = ownerView;
    m_plainStyles = false; // nothing is known of the document, should this view come to own it
    ownerView->m_followers.removeAll(nullptr);
    ownerView->m_followers.append(this);
    showDocument(ownerView->documentPointer());
    setWordWrap(ownerView->wordWrap());
    setScrollRangeColumns(ownerView->scrollRangeColumns());
    setKeepTabs(ownerView->keepsTabs());
}

void *EditorView::documentPointer() const
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the control's messages answer with integers
    return reinterpret_cast<void *>(send(SB::SCI_GETDOCPOINTER));
}

void EditorView::showDocument(void *doc)
{
    m_lastColumn = {};
    SendScintilla(SB::SCI_SETDOCPOINTER, 0UL, doc);
    matchLayoutCache();
}

// The control keeps the layouts of the page's lines in slots, the caret's line in the first
// and each other line in the slot its number gives, so a line changes slot whenever the caret
// comes onto it or leaves it, and is laid out again: a second or more for a line of megabytes
// (Ctrl+End in a file of one long line and a final line break). A document of no more lines
// than a page shows keeps a slot for each line, which costs no more than the page's layouts.
void EditorView::matchLayoutCache()
{
    const int level = lineCount() <= LayoutPerLineLines ? SB::SC_CACHE_DOCUMENT : SB::SC_CACHE_PAGE;
    if (level != m_layoutCache) {
        m_layoutCache = level;
        send(SB::SCI_SETLAYOUTCACHE, level);
    }
}

// ---- positions ----

long EditorView::lineStart(int line) const
{
    return send(SB::SCI_POSITIONFROMLINE, line);
}
long EditorView::lineEndPos(int line) const
{
    return send(SB::SCI_GETLINEENDPOSITION, line);
}

QByteArray EditorView::range(long start, long end) const
{
    if (end <= start)
        return {};
    // Read in place, not through the target: a read made while an edit is notified (the
    // status bar asks for lines when the document leaves its saved state) would otherwise
    // move the target of the edit in progress.
    const auto *p = reinterpret_cast<const char *>( // NOLINT(performance-no-int-to-ptr)
        send(SB::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start));
    return p ? QByteArray(p, end - start) : QByteArray();
}

long EditorView::positionOf(int line, int column) const
{
    line = qBound(0, line, lineCount() - 1);
    const long start = lineStart(line);
    const long end = lineEndPos(line);
    if (column <= 0)
        return start;
    if (column >= send(SB::SCI_COUNTCODEUNITS, start, end))
        return end;
    return send(SB::SCI_POSITIONRELATIVECODEUNITS, start, column);
}

// The status bar asks for the caret's column at every move and edit: counted from the line's
// start each time, that is the whole line, megabytes for some files. From the last count the
// control only counts the characters between the two positions.
int EditorView::columnOf(long pos) const
{
    const int line = int(send(SB::SCI_LINEFROMPOSITION, pos));
    const long start = lineStart(line);
    ColumnCount &last = m_lastColumn;
    const bool near =
        last.lineStart == start && last.pos >= start && std::abs(pos - last.pos) < pos - start;
    if (!near)
        last = {start, start, 0};
    last.column += pos >= last.pos ? int(send(SB::SCI_COUNTCODEUNITS, last.pos, pos))
                                   : -int(send(SB::SCI_COUNTCODEUNITS, pos, last.pos));
    last.pos = pos;
    return last.column;
}

// Text inserted or deleted at or after the last counted position leaves its count right.
void EditorView::textModified(int position, int type)
{
    // An edit at every caret is told only as changes coming (see editAtEveryCaret).
    const int edits = SB::SC_MOD_INSERTTEXT | SB::SC_MOD_DELETETEXT | SB::SC_MOD_BEFOREINSERT |
                      SB::SC_MOD_BEFOREDELETE;
    if ((type & edits) && position < m_lastColumn.pos)
        m_lastColumn = {};
}

// ---- document ----

int EditorView::lineCount() const
{
    return int(send(SB::SCI_GETLINECOUNT));
}

int EditorView::documentLineCount() const
{
    const int n = lineCount();
    return n > 0 && lineStart(n - 1) == lineEndPos(n - 1) ? n - 1 : n;
}

QString EditorView::line(int i) const
{
    if (i < 0 || i >= lineCount())
        return {};
    return decodeText(range(lineStart(i), lineEndPos(i)));
}

// A character takes four bytes at most: that many bytes hold the characters wanted. Any piece
// of a character cut at the end comes after them and goes with the truncation.
QString EditorView::lineHead(int i, int maxChars) const
{
    if (i < 0 || i >= lineCount() || maxChars <= 0)
        return {};
    const long start = lineStart(i);
    const long end = std::min(lineEndPos(i), start + 4L * maxChars);
    return decodeText(range(start, end)).left(maxChars);
}

void EditorView::setLine(int i, const QString &text)
{
    if (i < 0 || i >= lineCount())
        return;
    const QByteArray bytes = encodeText(text);
    send(SB::SCI_SETTARGETRANGE, lineStart(i), lineEndPos(i));
    SendScintilla(SB::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

void EditorView::addLine(const QString &text)
{
    QByteArray bytes;
    if (send(SB::SCI_GETLENGTH) > 0)
        bytes = lineEnd();
    bytes += encodeText(text);
    appendBytes(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// The control's notice of an insertion has its accessibility layer count the characters from
// the start of the document to the insertion point: output added block by block at the end of
// a growing document cost the whole document at each block. The views hear the change as an
// edit at every caret does, once it is done.
void EditorView::appendBytes(std::string_view bytes)
{
    if (bytes.empty())
        return;
    editAtEveryCaret([this, bytes] {
        SendScintilla(SB::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
    });
}

void EditorView::insertLine(int i, const QString &text)
{
    if (i >= lineCount()) {
        addLine(text);
        return;
    }
    const QByteArray bytes = encodeText(text) + lineEnd();
    const long at = lineStart(qMax(0, i));
    send(SB::SCI_SETTARGETRANGE, at, at);
    SendScintilla(SB::SCI_REPLACETARGET, bytes.size(), bytes.constData());
}

void EditorView::deleteLine(int i)
{
    if (i < 0 || i >= lineCount())
        return;
    long start = lineStart(i);
    long end = lineStart(i + 1);
    if (i == lineCount() - 1) { // the last line takes the break before it
        end = send(SB::SCI_GETLENGTH);
        if (i > 0)
            start = lineEndPos(i - 1);
    }
    send(SB::SCI_DELETERANGE, start, end - start);
}

void EditorView::clearLines()
{
    send(SB::SCI_CLEARALL);
}

QString EditorView::wholeText() const
{
    QStringList lines;
    const int n = lineCount();
    lines.reserve(n);
    for (int i = 0; i < n; ++i)
        lines << line(i);
    return lines.join(QLatin1String("\r\n"));
}

void EditorView::setWholeText(const QString &text)
{
    const QByteArray bytes = encodeText(splitLines(text).join(QString::fromLatin1(lineEnd())));
    send(SB::SCI_BEGINUNDOACTION);
    send(SB::SCI_CLEARALL);
    SendScintilla(SB::SCI_ADDTEXT, bytes.size(), bytes.constData());
    send(SB::SCI_ENDUNDOACTION);
}

QByteArray EditorView::bytes() const
{
    const long n = send(SB::SCI_GETLENGTH);
    const char *p = static_cast<const char *>(SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
    return QByteArray(p, n);
}

std::string_view EditorView::characters() const
{
    const long n = send(SB::SCI_GETLENGTH);
    const char *p = static_cast<const char *>(SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
    return std::string_view(p, size_t(n));
}

bool EditorView::writeTo(QIODevice &device) const
{
    const long n = send(SB::SCI_GETLENGTH);
    const char *p = static_cast<const char *>(SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
    return device.write(p, n) == n;
}

void EditorView::loadBytes(const QByteArray &data)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    loadFrom(buffer, data.size());
}

// What a Scintilla document keeps of its own rather than the view: a document made for a
// reload starts with the control's defaults and takes these over.
struct EditorView::DocumentSettings
{
    long options = 0, codePage = 0, eolMode = 0, tabWidth = 0, indent = 0, useTabs = 0,
         tabIndents = 0, backspaceUnindents = 0;
    bool readOnly = false;
    QByteArray wordChars;
    int bookmarks[10] = {};
};

EditorView::DocumentSettings EditorView::documentSettings() const
{
    DocumentSettings s;
    s.options = send(SB::SCI_GETDOCUMENTOPTIONS);
    s.codePage = send(SB::SCI_GETCODEPAGE);
    s.eolMode = send(SB::SCI_GETEOLMODE);
    s.tabWidth = send(SB::SCI_GETTABWIDTH);
    s.indent = send(SB::SCI_GETINDENT);
    s.useTabs = send(SB::SCI_GETUSETABS);
    s.tabIndents = send(SB::SCI_GETTABINDENTS);
    s.backspaceUnindents = send(SB::SCI_GETBACKSPACEUNINDENTS);
    s.readOnly = isReadOnly();
    QByteArray chars(257, '\0');
    chars.truncate(SendScintilla(SB::SCI_GETWORDCHARS, 0UL, chars.data()));
    s.wordChars = chars;
    for (int n = 0; n < 10; ++n)
        s.bookmarks[n] = n == 0 ? -1 : bookmarkLine(n);
    return s;
}

void EditorView::applyDocumentSettings(const DocumentSettings &s)
{
    send(SB::SCI_SETEOLMODE, s.eolMode);
    send(SB::SCI_SETTABWIDTH, s.tabWidth);
    send(SB::SCI_SETINDENT, s.indent);
    send(SB::SCI_SETUSETABS, s.useTabs);
    send(SB::SCI_SETTABINDENTS, s.tabIndents);
    send(SB::SCI_SETBACKSPACEUNINDENTS, s.backspaceUnindents);
    SendScintilla(SB::SCI_SETWORDCHARS, 0UL, s.wordChars.constData());
    // Bookmarks stay on their line numbers, as far as the new text reaches.
    for (int n = 1; n < 10; ++n)
        if (s.bookmarks[n] >= 0 && s.bookmarks[n] < lineCount())
            send(SB::SCI_MARKERADD, s.bookmarks[n], n);
}

// Appending in chunks with modification events and undo off is what keeps large files fast:
// the control then neither notifies nor records each piece.
bool EditorView::appendFrom(QIODevice &device, qint64 sizeHint, bool unstyled)
{
    if (sizeHint > 0)
        send(SB::SCI_ALLOCATE, sizeHint + 1);
    constexpr qint64 Chunk = 1 << 20;
    QByteArray chunk(Chunk, Qt::Uninitialized);
    LongLineWatch watch;
    for (;;) {
        const qint64 n = device.read(chunk.data(), Chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (unstyled && !watch.seen) {
            watch.read(chunk.constData(), n);
            if (watch.seen)
                keepStyles(sizeHint);
        }
        SendScintilla(SB::SCI_APPENDTEXT, n, chunk.constData());
    }
}

void EditorView::showNewDocument(long options, long codePage)
{
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the control hands the document back as one
    void *doc = reinterpret_cast<void *>(send(SB::SCI_CREATEDOCUMENT, 0, options));
    showDocument(doc);
    SendScintilla(SB::SCI_RELEASEDOCUMENT, 0UL, doc); // the view holds it now
    send(SB::SCI_SETCODEPAGE, codePage);
    send(SB::SCI_SETUNDOCOLLECTION, 0);
}

// A document being loaded without styles goes on in one with them, from a copy of the text so
// far: a long line is styled in runs, which keeps it quick to lay out.
void EditorView::keepStyles(qint64 sizeHint)
{
    void *plain = documentPointer();
    SendScintilla(SB::SCI_ADDREFDOCUMENT, 0UL, plain);
    const std::string_view text = characters();
    showNewDocument(send(SB::SCI_GETDOCUMENTOPTIONS) & ~SB::SC_DOCUMENTOPTION_STYLES_NONE,
                    send(SB::SCI_GETCODEPAGE));
    send(SB::SCI_ALLOCATE, std::max(long(sizeHint), long(text.size())) + 1);
    SendScintilla(SB::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()), text.data());
    SendScintilla(SB::SCI_RELEASEDOCUMENT, 0UL, plain);
}

// The text is read into a document of its own, shown only once the read has succeeded: a
// read that fails half-way leaves the old document, its history and save point untouched.
bool EditorView::loadFrom(QIODevice &device, qint64 sizeHint, bool unstyled)
{
    if (owner() != this)
        return owner()->loadFrom(device, sizeHint, unstyled);
    const DocumentSettings kept = documentSettings();
    const long anchor = send(SB::SCI_GETANCHOR), caret = send(SB::SCI_GETCURRENTPOS);
    const long firstLine = send(SB::SCI_GETFIRSTVISIBLELINE), xOffset = send(SB::SCI_GETXOFFSET);
    const long mask = send(SB::SCI_GETMODEVENTMASK);
    send(SB::SCI_SETMODEVENTMASK, 0);

    void *old = documentPointer();
    SendScintilla(SB::SCI_ADDREFDOCUMENT, 0UL, old);
    // Without styles the control neither fills nor keeps a style byte per character.
    long options = kept.options & ~SB::SC_DOCUMENTOPTION_STYLES_NONE;
    if (unstyled)
        options |= SB::SC_DOCUMENTOPTION_STYLES_NONE;
    showNewDocument(options, kept.codePage);
    if (!appendFrom(device, sizeHint, unstyled)) {
        showDocument(old); // the new document goes with the view's hold on it
        SendScintilla(SB::SCI_RELEASEDOCUMENT, 0UL, old);
        send(SB::SCI_SETMODEVENTMASK, mask);
        send(SB::SCI_SETSEL, anchor, caret);
        send(SB::SCI_SETFIRSTVISIBLELINE, firstLine);
        send(SB::SCI_SETXOFFSET, xOffset);
        return false;
    }
    send(SB::SCI_SETUNDOCOLLECTION, 1);
    m_plainStyles = true; // a new document, styled 0 throughout
    matchLayoutCache();
    applyDocumentSettings(kept);
    m_followers.removeAll(nullptr);
    void *doc = documentPointer();
    for (EditorView *v : std::as_const(m_followers))
        v->showDocument(doc);
    SendScintilla(SB::SCI_RELEASEDOCUMENT, 0UL, old);
    // The lexer and its keyword lists belong to the document too.
    if (lexer())
        setSyntaxLexer(lexer(), m_keywords);
    send(SB::SCI_SETMODEVENTMASK, mask);
    send(SB::SCI_SETSAVEPOINT);
    emit documentRewritten();
    m_forcedModified = false;
    // Not SCI_GOTOPOS: scrolling the caret into view lays out its line, and a line of many
    // megabytes would then be measured once here and again when it is drawn.
    send(SB::SCI_SETEMPTYSELECTION, 0);
    send(SB::SCI_SETFIRSTVISIBLELINE, 0);
    send(SB::SCI_SETXOFFSET, 0);
    send(SB::SCI_SETREADONLY, kept.readOnly);
    markUrls();
    emit stateChanged();
    return true;
}

void EditorView::setLineEnd(const QByteArray &eol)
{
    send(SB::SCI_SETEOLMODE, eol == "\r\n" ? SB::SC_EOL_CRLF
                             : eol == "\r" ? SB::SC_EOL_CR
                                           : SB::SC_EOL_LF);
}

void EditorView::convertLineEnds(const QByteArray &eol)
{
    setLineEnd(eol);
    send(SB::SCI_CONVERTEOLS, send(SB::SCI_GETEOLMODE));
}

QByteArray EditorView::lineEnd() const
{
    switch (send(SB::SCI_GETEOLMODE)) {
    case SB::SC_EOL_CRLF:
        return "\r\n";
    case SB::SC_EOL_CR:
        return "\r";
    default:
        return "\n";
    }
}

bool EditorView::isModified() const
{
    return send(SB::SCI_GETMODIFY) != 0 || owner()->m_forcedModified;
}

void EditorView::setModified(bool modified)
{
    owner()->m_forcedModified = modified;
    if (!modified)
        send(SB::SCI_SETSAVEPOINT);
    emit stateChanged();
}

void EditorView::setReadOnly(bool readOnly)
{
    if (readOnly == isReadOnly())
        return;
    send(SB::SCI_SETREADONLY, readOnly);
    emit stateChanged(); // the window's commands and status follow it
}

// ---- caret ----

int EditorView::caretLine() const
{
    return int(send(SB::SCI_LINEFROMPOSITION, send(SB::SCI_GETCURRENTPOS)));
}
int EditorView::caretColumn() const
{
    return columnOf(send(SB::SCI_GETCURRENTPOS));
}
void EditorView::setCaretLine(int line)
{
    setCaret(line, caretColumn());
}
void EditorView::setCaretColumn(int column)
{
    setCaret(caretLine(), column);
}

void EditorView::setCaret(int line, int column)
{
    // A caret placed into a folded block unfolds it: no command works on hidden text.
    send(SB::SCI_ENSUREVISIBLE, qBound(0, line, qMax(0, lineCount() - 1)));
    send(SB::SCI_GOTOPOS, positionOf(line, column));
    emit stateChanged(); // the control reports caret moves only at its next repaint
}

void EditorView::caretToStart()
{
    send(SB::SCI_DOCUMENTSTART);
}
void EditorView::caretToEnd()
{
    send(SB::SCI_DOCUMENTEND);
}
void EditorView::centreCaret()
{
    send(SB::SCI_VERTICALCENTRECARET);
}

int EditorView::leftColumn() const
{
    return int(double(send(SB::SCI_GETXOFFSET)) / columnWidth());
}

int EditorView::textOffset() const
{
    return textAreaLeft() + frameWidth();
}

int EditorView::textAreaLeft() const
{
    int x = int(send(SB::SCI_GETMARGINLEFT));
    for (int m = 0; m < int(send(SB::SCI_GETMARGINS)); ++m)
        x += int(send(SB::SCI_GETMARGINWIDTHN, m));
    return x;
}

qreal EditorView::columnZeroX() const
{
    return qreal(textAreaLeft() - send(SB::SCI_GETXOFFSET));
}

// The control places characters at fractions of a pixel and measures a single one only to
// whole pixels: a long run of spaces gives the width to well under a pixel in 80 columns.
qreal EditorView::columnWidth() const
{
    static const QByteArray spaces(1000, ' ');
    const long w = SendScintilla(SB::SCI_TEXTWIDTH, SB::STYLE_DEFAULT, spaces.constData());
    return w > 0 ? qreal(w) / qreal(spaces.size()) : 1.0;
}

// ---- selection ----

// With several carets, whether the main one has text selected.
bool EditorView::hasSelection() const
{
    if (hasExtraCarets()) {
        const long main = send(SB::SCI_GETMAINSELECTION);
        return send(SB::SCI_GETSELECTIONNSTART, main) != send(SB::SCI_GETSELECTIONNEND, main);
    }
    return send(SB::SCI_GETSELECTIONEMPTY) == 0;
}
bool EditorView::isBlockSelection() const
{
    return send(SB::SCI_GETSELECTIONMODE) == SB::SC_SEL_RECTANGLE ||
           send(SB::SCI_GETSELECTIONMODE) == SB::SC_SEL_THIN;
}

QString EditorView::selectedTextWithBreaks() const
{
    if (!hasSelection())
        return {};
    QString out;
    // A block's pieces, else the main selection alone: extra carets are no part of it.
    const bool block = isBlockSelection();
    const int n = block ? int(send(SB::SCI_GETSELECTIONS)) : 1;
    const long main = send(SB::SCI_GETMAINSELECTION);
    for (int i = 0; i < n; ++i) {
        const long a = send(SB::SCI_GETSELECTIONNSTART, block ? i : main);
        const long b = send(SB::SCI_GETSELECTIONNEND, block ? i : main);
        for (const QString &piece : splitLines(decodeText(range(a, b))))
            out += piece + QLatin1String("\r\n");
    }
    return out;
}

SelectionRect EditorView::selectionRect() const
{
    const long a = send(SB::SCI_GETSELECTIONSTART);
    const long b = send(SB::SCI_GETSELECTIONEND);
    SelectionRect r;
    r.firstLine = int(send(SB::SCI_LINEFROMPOSITION, a));
    r.firstColumn = columnOf(a);
    r.lastLine = int(send(SB::SCI_LINEFROMPOSITION, b));
    r.lastColumn = columnOf(b);
    if (isBlockSelection()) {
        const long anchor = send(SB::SCI_GETRECTANGULARSELECTIONANCHOR);
        const long caret = send(SB::SCI_GETRECTANGULARSELECTIONCARET);
        const int c1 = columnOf(anchor), c2 = columnOf(caret);
        r.firstColumn = qMin(c1, c2);
        r.lastColumn = qMax(c1, c2);
    }
    return r;
}

void EditorView::selectRange(int column1, int line1, int column2, int line2, bool block)
{
    const long a = positionOf(line1, column1);
    const long b = positionOf(line2, column2);
    if (a == b) {
        send(SB::SCI_SETEMPTYSELECTION, b);
        return;
    }
    // Not SCI_SETSELECTIONMODE: it also makes every later caret move extend the selection.
    if (block)
        setBlock(a, 0, b, 0);
    else
        send(SB::SCI_SETSEL, a, b);
}

void EditorView::setBlock(long anchor, long anchorSpace, long caret, long caretSpace)
{
    send(SB::SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
    send(SB::SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, anchorSpace);
    send(SB::SCI_SETRECTANGULARSELECTIONCARET, caret);
    send(SB::SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, caretSpace);
}

void EditorView::selectWordAtCaret()
{
    const long pos = send(SB::SCI_GETCURRENTPOS);
    const long a = send(SB::SCI_WORDSTARTPOSITION, pos, 1);
    const long b = send(SB::SCI_WORDENDPOSITION, pos, 1);
    send(SB::SCI_SETSEL, a, b);
}

void EditorView::selectCaretLine()
{
    const int l = caretLine();
    send(SB::SCI_SETSEL, lineStart(l), l + 1 < lineCount() ? lineStart(l + 1) : lineEndPos(l));
}

// SCI_REPLACESEL takes a C string and stops at a zero byte: the selection is emptied first
// and the bytes go in with their length.
void EditorView::replaceSelectionBytes(const QByteArray &bytes)
{
    SendScintilla(SB::SCI_REPLACESEL, 0UL, "");
    SendScintilla(SB::SCI_ADDTEXT, bytes.size(), bytes.constData());
    send(SB::SCI_SCROLLCARET);
}

void EditorView::replaceSelection(const QString &text)
{
    const QByteArray bytes = encodeText(text);
    send(SB::SCI_BEGINUNDOACTION);
    if (isBlockSelection())
        send(SB::SCI_CLEAR);
    replaceSelectionBytes(bytes);
    send(SB::SCI_ENDUNDOACTION);
}

void EditorView::transformSelections(const std::function<QString(const QString &)> &fn)
{
    if (!hasSelection())
        return;
    const bool block = isBlockSelection();
    // A block's pieces, else the main selection alone, as the commands read it.
    const int n = block ? int(send(SB::SCI_GETSELECTIONS)) : 1;
    const long main = send(SB::SCI_GETMAINSELECTION);
    struct Range
    {
        long start, end;
    };
    QList<Range> ranges;
    for (int i = 0; i < n; ++i)
        ranges.append({send(SB::SCI_GETSELECTIONNSTART, block ? i : main),
                       send(SB::SCI_GETSELECTIONNEND, block ? i : main)});
    const long anchor = send(SB::SCI_GETANCHOR), caret = send(SB::SCI_GETCURRENTPOS);
    send(SB::SCI_BEGINUNDOACTION);
    // From the last range back, so earlier positions stay valid.
    long delta = 0;
    for (int i = int(ranges.size()) - 1; i >= 0; --i) {
        const QByteArray now = encodeText(fn(decodeText(range(ranges[i].start, ranges[i].end))));
        send(SB::SCI_SETTARGETRANGE, ranges[i].start, ranges[i].end);
        SendScintilla(SB::SCI_REPLACETARGET, now.size(), now.constData());
        delta += now.size() - (ranges[i].end - ranges[i].start);
    }
    send(SB::SCI_ENDUNDOACTION);
    if (block) {
        setBlock(anchor, 0, caret + (caret > anchor ? delta : 0), 0);
    } else if (hasExtraCarets()) { // the other carets stay, moved with the text
        send(SB::SCI_SETSELECTIONNANCHOR, main, ranges[0].start);
        send(SB::SCI_SETSELECTIONNCARET, main, ranges[0].end + delta);
    } else {
        send(SB::SCI_SETSEL, ranges[0].start, ranges[0].end + delta);
    }
}

// What selectedTextWithBreaks() reads: with extra carets, the main selection only.
void EditorView::deleteSelection()
{
    if (!hasExtraCarets()) {
        send(SB::SCI_CLEAR);
        return;
    }
    const long main = send(SB::SCI_GETMAINSELECTION);
    const long a = send(SB::SCI_GETSELECTIONNSTART, main);
    const long b = send(SB::SCI_GETSELECTIONNEND, main);
    send(SB::SCI_DELETERANGE, a, b - a);
}

// ---- editing ----

QString EditorView::expandTabs(const QString &text, int startColumn) const
{
    if (m_keepTabs || !text.contains(QLatin1Char('\t')))
        return text;
    const int width = qMax(1, int(send(SB::SCI_GETTABWIDTH)));
    QString out;
    int col = startColumn;
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) {
            const int n = width - col % width;
            out += QString(n, QLatin1Char(' '));
            col += n;
        } else {
            out += c;
            col = (c == QLatin1Char('\n') || c == QLatin1Char('\r')) ? 0 : col + 1;
        }
    }
    return out;
}

void EditorView::insertAtCaret(const QString &text)
{
    const QString lines =
        splitLines(expandTabs(text, caretColumn())).join(QString::fromLatin1(lineEnd()));
    const QByteArray bytes = encodeText(lines);
    send(SB::SCI_BEGINUNDOACTION);
    send(SB::SCI_SETEMPTYSELECTION, send(SB::SCI_GETCURRENTPOS));
    replaceSelectionBytes(bytes);
    send(SB::SCI_ENDUNDOACTION);
}

void EditorView::insertLinesAtCaret(const QStringList &lines)
{
    insertAtCaret(lines.join(QLatin1String("\n")) + QLatin1String("\n"));
}

void EditorView::deleteCaretLine()
{
    const int l = caretLine();
    deleteLine(l);
    setCaret(qMin(l, lineCount() - 1), 0);
}

void EditorView::deleteWordAtCaret()
{
    const long pos = send(SB::SCI_GETCURRENTPOS);
    const long a = send(SB::SCI_WORDSTARTPOSITION, pos, 1);
    const long b = send(SB::SCI_WORDENDPOSITION, pos, 1);
    if (b > a)
        send(SB::SCI_DELETERANGE, a, b - a);
}

void EditorView::deleteToLineStart()
{
    send(SB::SCI_DELLINELEFT);
}
void EditorView::deleteToLineEnd()
{
    send(SB::SCI_DELLINERIGHT);
}

// Each selected line, the last left out when the selection ends at its column 0, as one step.
void EditorView::forSelectedLines(void (QsciScintilla::*op)(int line))
{
    const SelectionRect r = selectionRect();
    send(SB::SCI_BEGINUNDOACTION);
    for (int l = r.firstLine; l <= r.lastLine; ++l)
        if (!(l == r.lastLine && r.lastColumn == 0 && l > r.firstLine))
            (this->*op)(l);
    send(SB::SCI_ENDUNDOACTION);
}

void EditorView::indentSelection()
{
    forSelectedLines(&QsciScintilla::indent);
}
void EditorView::unindentSelection()
{
    forSelectedLines(&QsciScintilla::unindent);
}

bool EditorView::canUndoEdit() const
{
    return send(SB::SCI_CANUNDO) != 0;
}
bool EditorView::canRedoEdit() const
{
    return send(SB::SCI_CANREDO) != 0;
}
void EditorView::clearHistory()
{
    send(SB::SCI_EMPTYUNDOBUFFER);
}

// The control marks a block on the clipboard with this format, and pastes it as a block.
static const QString BlockFormat = QStringLiteral("text/x-qscintilla-rectangular");

// With several selections, Cut and Copy take every one of them, as the control pastes at each.
void EditorView::cutSelection()
{
    if (isReadOnly() || send(SB::SCI_GETSELECTIONEMPTY))
        return;
    copySelection();
    send(SB::SCI_CLEAR);
}

// The control's own copy turns a zero byte into a space, and its paste stops at one: the
// clipboard gets the text in the lossless decoding, each line of a block ended as the
// control ends it.
void EditorView::copySelection() const
{
    if (send(SB::SCI_GETSELECTIONEMPTY))
        return;
    const bool block = isBlockSelection();
    QList<std::pair<long, long>> ranges;
    for (int i = 0; i < int(send(SB::SCI_GETSELECTIONS)); ++i)
        ranges.append({send(SB::SCI_GETSELECTIONNSTART, i), send(SB::SCI_GETSELECTIONNEND, i)});
    std::sort(ranges.begin(), ranges.end());
    // The selections of several carets one to a line; the carets without text add nothing.
    QByteArray bytes;
    bool first = true;
    for (const auto &[start, end] : ranges) {
        if (block) {
            bytes += range(start, end) + lineEnd();
            continue;
        }
        if (end == start)
            continue;
        if (!first)
            bytes += lineEnd();
        bytes += range(start, end);
        first = false;
    }
    auto *mime = new QMimeData;
    mime->setText(decodeText(bytes));
    if (block)
        mime->setData(BlockFormat, {});
    QApplication::clipboard()->setMimeData(mime);
}

void EditorView::pasteClipboard()
{
    if (isReadOnly())
        return;
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return;
    const QString text = mime->text();
    const QString eol = QString::fromLatin1(lineEnd());
    // As many lines as carets: one to each, as Copy took them from as many selections.
    if (hasExtraCarets() && !mime->hasFormat(BlockFormat)) {
        QStringList lines = splitLines(text);
        if (lines.size() > 1 && lines.last().isEmpty())
            lines.removeLast();
        QList<QByteArray> pieces;
        if (lines.size() == caretCount()) {
            for (const QString &l : std::as_const(lines))
                pieces.append(encodeText(l));
        } else {
            pieces.append(encodeText(splitLines(text).join(eol)));
        }
        editAtEveryCaret([this, &pieces] { pasteAtEveryCaret(pieces); });
        return;
    }
    // A block, and text without a zero byte, the control pastes as it does everything else.
    if (!text.contains(QChar(0)) || mime->hasFormat(BlockFormat)) {
        matchCaretModes();
        send(SB::SCI_PASTE);
        return;
    }
    const QByteArray bytes = encodeText(splitLines(text).join(eol));
    send(SB::SCI_BEGINUNDOACTION);
    replaceSelectionBytes(bytes);
    send(SB::SCI_ENDUNDOACTION);
}

// In place of every selection, in document order, the piece of the same number (the one
// piece everywhere when there is one), as one step, each caret after its piece. Selections
// may run into each other (the control keeps the main one whole when another is added over
// it): a stretch covered by several is replaced once, with the piece of the first of them, and
// keeps one caret.
void EditorView::pasteAtEveryCaret(const QList<QByteArray> &texts)
{
    struct Piece
    {
        long start, end;
        bool main;
        qsizetype text = 0;
    };
    const int mainIndex = int(send(SB::SCI_GETMAINSELECTION));
    QList<Piece> selections;
    for (int i = 0; i < int(send(SB::SCI_GETSELECTIONS)); ++i)
        selections.append({send(SB::SCI_GETSELECTIONNSTART, i), send(SB::SCI_GETSELECTIONNEND, i),
                           i == mainIndex});
    std::stable_sort(selections.begin(), selections.end(),
                     [](const Piece &a, const Piece &b) { return a.start < b.start; });
    QList<Piece> pieces;
    for (qsizetype i = 0; i < selections.size(); ++i) {
        Piece p = selections[i];
        p.text = texts.size() == 1 ? 0 : i;
        if (!pieces.isEmpty() && p.start < pieces.last().end) {
            pieces.last().end = std::max(pieces.last().end, p.end);
            pieces.last().main = pieces.last().main || p.main;
            continue;
        }
        pieces.append(p);
    }
    send(SB::SCI_BEGINUNDOACTION);
    // From the last piece back, so the earlier ones keep their positions.
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        const QByteArray &bytes = texts[pieces[i].text];
        send(SB::SCI_SETTARGETRANGE, pieces[i].start, pieces[i].end);
        SendScintilla(SB::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()),
                      bytes.constData());
    }
    send(SB::SCI_ENDUNDOACTION);
    long shift = 0;
    int newMain = 0;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &p = pieces[i];
        const long size = long(texts[p.text].size());
        const long after = p.start + shift + size;
        send(i == 0 ? SB::SCI_SETSELECTION : SB::SCI_ADDSELECTION, after, after);
        if (p.main)
            newMain = int(send(SB::SCI_GETMAINSELECTION));
        shift += size - (p.end - p.start);
    }
    send(SB::SCI_SETMAINSELECTION, newMain);
    send(SB::SCI_SCROLLCARET);
}

bool EditorView::matchBrace()
{
    auto isBrace = [this](long p) {
        const int c = int(send(SB::SCI_GETCHARAT, p));
        return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
               c == '}';
    };
    const long pos = send(SB::SCI_GETCURRENTPOS);
    if (!isBrace(pos))
        return false;
    const long other = send(SB::SCI_BRACEMATCH, pos, 0);
    if (other < 0)
        return false;
    send(SB::SCI_GOTOPOS, other);
    return true;
}

void EditorView::setOverwrite(bool on)
{
    send(SB::SCI_SETOVERTYPE, on);
}
bool EditorView::overwrite() const
{
    return send(SB::SCI_GETOVERTYPE) != 0;
}

// ---- bookmarks ----

int EditorView::bookmarkLine(int n) const
{
    if (n < 1 || n > 9)
        return -1;
    return int(send(SB::SCI_MARKERNEXT, 0, 1L << n));
}

// A bookmark is a caret position: the marker keeps its line as text is edited, the column
// is kept beside it on the view that owns the document, so both views share it.
void EditorView::toggleBookmark(int n)
{
    if (n < 1 || n > 9)
        return;
    const int here = caretLine();
    const int at = bookmarkLine(n);
    send(SB::SCI_MARKERDELETEALL, n);
    if (at == here)
        return;
    send(SB::SCI_MARKERADD, here, n);
    owner()->m_bookmarkColumns[n] = caretColumn();
}

bool EditorView::gotoBookmark(int n)
{
    const int at = bookmarkLine(n);
    if (at < 0)
        return false;
    setCaret(at, owner()->m_bookmarkColumns[n]);
    centreCaret();
    return true;
}

void EditorView::clearBookmark(int n)
{
    if (n >= 1 && n <= 9)
        send(SB::SCI_MARKERDELETEALL, n);
}

void EditorView::clearBookmarks()
{
    for (int n = 1; n <= 9; ++n)
        clearBookmark(n);
}

// ---- display ----

bool EditorView::wordWrap() const
{
    return send(SB::SCI_GETWRAPMODE) != SB::SC_WRAP_NONE;
}
int EditorView::displayLines(int line) const
{
    return int(send(SB::SCI_WRAPCOUNT, line));
}

void EditorView::setWordWrap(bool on)
{
    send(SB::SCI_SETWRAPMODE, on ? SB::SC_WRAP_WORD : SB::SC_WRAP_NONE);
    applyWrapColumn();
}

void EditorView::setScrollRangeColumns(int columns)
{
    if (columns < 40 || columns > 9999)
        return;
    m_scrollColumns = columns;
    send(SB::SCI_SETSCROLLWIDTHTRACKING, 0);
    send(SB::SCI_SETSCROLLWIDTH, qMax(1L, std::lround(columnWidth() * columns)));
}

void EditorView::releaseKeys(const QList<QKeySequence> &keys)
{
    QsciCommandSet *set = standardCommands();
    for (QsciCommand *cmd : set->commands()) {
        for (const QKeySequence &k : keys) {
            const int code = k[0].toCombined();
            if (cmd->key() == code)
                cmd->setKey(0);
            if (cmd->alternateKey() == code)
                cmd->setAlternateKey(0);
        }
    }
}

void EditorView::mouseReleaseEvent(QMouseEvent *e)
{
    QsciScintilla::mouseReleaseEvent(e);
    emit mouseReleased(e->pos(), e->button());
}
