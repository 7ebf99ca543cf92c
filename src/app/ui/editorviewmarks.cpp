// The marks a view keeps in its visible part: brackets, the caret's word, blanks at line ends.
#include "app/core/bracematch.h"
#include "app/core/schemecolours.h"
#include "editorview.h"

#include <QImage>
#include <QPainter>
#include <QTimer>

using SB = QsciScintillaBase;

namespace {

// In Scintilla the indicators below 8 are left to lexers, so the view's own marks use higher
// numbers. The two must differ, because clearing and filling act on one current indicator.
constexpr int WordIndicator = 9;
constexpr int TrailingIndicator = 10;
// How far from the caret a bracket's partner is looked for.
constexpr long BraceWindow = 512L * 1024;
// The most text around the caret searched for the caret's word when the visible lines hold
// more (a line of many megabytes).
constexpr long WordSearchReach = 1 << 20;
// A selection longer than this is no word to mark.
constexpr long MaxMarkedBytes = 256;
// The pause after the caret stops before the word's occurrences are marked.
constexpr int WordPauseMs = 250;

// Scintilla wants red in the low byte, so red and blue change places and green stays: 0x112233
// becomes 0x332211.
long bgrOf(Rgb rgb)
{
    return long(((rgb >> 16) & 0xff) | (rgb & 0xff00) | ((rgb & 0xff) << 16));
}

} // namespace

// Shapes and transparency are set once here; the colours come from applyMarkColours, so a change
// of scheme need not repeat this.
void EditorView::setUpMarks()
{
    m_wordTimer = new QTimer(this);
    m_wordTimer->setSingleShot(true);
    m_wordTimer->setInterval(WordPauseMs);
    // The word is worked out afresh when the timer fires, so the marks fit the caret's place at
    // that moment and not where it was when the wait began.
    connect(m_wordTimer, &QTimer::timeout, this, [this] { markWords(true); });
    send(SB::SCI_INDICSETSTYLE, WordIndicator, SB::INDIC_ROUNDBOX);
    send(SB::SCI_INDICSETALPHA, WordIndicator, 40);
    send(SB::SCI_INDICSETOUTLINEALPHA, WordIndicator, 200);
    // Drawn beneath the text, so the box does not tint the letters.
    send(SB::SCI_INDICSETUNDER, WordIndicator, 1);
    send(SB::SCI_INDICSETSTYLE, TrailingIndicator, SB::INDIC_STRAIGHTBOX);
    send(SB::SCI_INDICSETALPHA, TrailingIndicator, 90);
    send(SB::SCI_INDICSETOUTLINEALPHA, TrailingIndicator, 160);
    send(SB::SCI_INDICSETUNDER, TrailingIndicator, 1);
    applyDiagnosticColours();
    // Brackets depend on the text and the caret alone, so plain scrolling skips them. The other
    // two marks cover just the visible lines and have to follow a vertical scroll as well.
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
        const bool moved = updated & (SB::SC_UPDATE_CONTENT | SB::SC_UPDATE_SELECTION);
        const bool shown = updated & (SB::SC_UPDATE_CONTENT | SB::SC_UPDATE_V_SCROLL);
        if (moved)
            markBraces();
        if (m_markWords && (moved || shown))
            markWords(false);
        if (m_markTrailing && (shown || moved))
            markTrailingBlanks();
    });
}

void EditorView::applyMarkColours()
{
    const ViewColours &c = viewColours(m_dark);
    send(SB::SCI_STYLESETFORE, SB::STYLE_BRACELIGHT, bgrOf(c.braceFore));
    send(SB::SCI_STYLESETBACK, SB::STYLE_BRACELIGHT, bgrOf(c.braceBack));
    send(SB::SCI_STYLESETFORE, SB::STYLE_BRACEBAD, bgrOf(c.badBraceFore));
    send(SB::SCI_STYLESETBACK, SB::STYLE_BRACEBAD, bgrOf(c.badBraceBack));
    send(SB::SCI_INDICSETFORE, WordIndicator, bgrOf(c.wordMark));
    send(SB::SCI_INDICSETFORE, TrailingIndicator, bgrOf(c.trailingBlank));
}

// One call serves both directions: switched off, markWords finds no word and only clears the old
// marks; switched on, it marks at once without the pause.
void EditorView::setWordMarks(bool on)
{
    m_markWords = on;
    markWords(true);
}

// The old marks are cleared before the switch is looked at, so turning it off also removes what is
// shown.
void EditorView::setTrailingBlankMarks(bool on)
{
    m_markTrailing = on;
    markTrailingBlanks();
}

// The document lines on the screen, as positions: the first line's start to the last one's
// end (folded and wrapped lines counted as the screen shows them).
std::pair<long, long> EditorView::visibleRange() const
{
    // Counted in screen lines. The extra one takes in a line cut off at the bottom edge: with 100
    // first and 40 whole lines, the range is asked for up to 141. Past the end of the text the
    // result is held to the last line.
    const long firstShown = send(SB::SCI_GETFIRSTVISIBLELINE);
    const long lastShown = firstShown + send(SB::SCI_LINESONSCREEN) + 1;
    const int first = int(send(SB::SCI_DOCLINEFROMVISIBLE, firstShown));
    const int last = std::min(int(send(SB::SCI_DOCLINEFROMVISIBLE, lastShown)), lineCount() - 1);
    return {lineStart(first), lineEndPos(std::max(first, last))};
}

// Finds the bracket at a lone caret and its partner, then tells the control only if the pair
// differs from m_braces. A selection or several carets leave the pair at -1, -1, which removes the
// highlight.
void EditorView::markBraces()
{
    std::pair<long, long> marks{-1, -1};
    if (send(SB::SCI_GETSELECTIONS) == 1 && send(SB::SCI_GETSELECTIONEMPTY)) {
        const long pos = send(SB::SCI_GETCURRENTPOS);
        const long length = send(SB::SCI_GETLENGTH);
        // The text is cut to a window round the caret, so a huge document costs no more than a
        // middling one. Positions handed to the search count from this start: a caret at 600000
        // gives 75711 here and the offset 524289.
        const long from = std::max(0L, pos - BraceWindow - 1);
        const long to = std::min(length, pos + BraceWindow + 1);
        // The control hands out a pointer as its message's value.
        const long address = send(SB::SCI_GETRANGEPOINTER, from, to - from);
        const auto *p =
            reinterpret_cast<const char *>(address); // NOLINT(performance-no-int-to-ptr)
        // Only brackets of the same style pair, where the text is styled already.
        std::function<int(long)> styleOf;
        // Without a lexer styleOf stays empty, as there are no styles to compare. With one, text
        // past the styled end reports -1 instead of a style that is not set yet.
        if (lexer()) {
            const long styled = send(SB::SCI_GETENDSTYLED);
            styleOf = [this, from, styled](long at) {
                return from + at < styled ? int(send(SB::SCI_GETSTYLEAT, from + at)) : -1;
            };
        }
        if (p) {
            const auto found = ::BraceMatch::find(std::string_view(p, size_t(to - from)),
                                                  pos - from, BraceWindow, styleOf);
            // Offsets in the window become document positions again. A missing partner must stay
            // -1 and not have the start added, since the choice below reads it as an unmatched
            // bracket.
            if (found)
                marks = {from + found->at, found->partner < 0 ? -1 : from + found->partner};
        }
    }
    // This runs on each move of the caret, so an unchanged pair sends nothing and causes no
    // repaint.
    if (marks == m_braces)
        return;
    m_braces = marks;
    // Three cases: -1, -1 clears the highlight, 120, -1 shows a lone bracket as bad, and 120, 180
    // lights both.
    if (marks.first < 0)
        send(SB::SCI_BRACEHIGHLIGHT, -1, -1);
    else if (marks.second < 0)
        send(SB::SCI_BRACEBADLIGHT, marks.first);
    else
        send(SB::SCI_BRACEHIGHLIGHT, marks.first, marks.second);
}

// Clears the old marks, then marks the other occurrences of the word in the visible text. The
// timer and the switch pass now as true; update notices pass false, and a word not marked before
// then has to wait.
void EditorView::markWords(bool now)
{
    // What to mark: the selected text within a line, else the word the caret is in or at.
    QByteArray word;
    // Selected text is also found inside longer words, while the caret's word matches whole words
    // only.
    bool whole = false;
    long ownStart = -1;
    if (m_markWords && send(SB::SCI_GETSELECTIONS) == 1) {
        const long a = send(SB::SCI_GETSELECTIONSTART);
        const long b = send(SB::SCI_GETSELECTIONEND);
        // A selection that is too long or spans lines marks nothing; it does not fall back to the
        // word at the caret.
        if (a != b) {
            if (b - a <= MaxMarkedBytes &&
                send(SB::SCI_LINEFROMPOSITION, a) == send(SB::SCI_LINEFROMPOSITION, b)) {
                word = range(a, b);
                ownStart = a;
            }
        } else {
            // The last argument restricts the search to word characters, so among blanks start and
            // end are equal and nothing is marked. With the caret at 3 in "foo bar" the range is 0
            // to 3, as the start is looked for backwards.
            const long s = send(SB::SCI_WORDSTARTPOSITION, a, 1);
            const long e = send(SB::SCI_WORDENDPOSITION, a, 1);
            if (e > s && e - s <= MaxMarkedBytes) {
                word = range(s, e);
                whole = true;
                ownStart = s;
            }
        }
    }
    // Clearing and filling below act on the current indicator, which markTrailingBlanks changes
    // too, so it is set on each call.
    send(SB::SCI_SETINDICATORCURRENT, WordIndicator);
    if (m_wordMarked.second > m_wordMarked.first)
        send(SB::SCI_INDICATORCLEARRANGE, m_wordMarked.first,
             m_wordMarked.second - m_wordMarked.first);
    m_wordMarked = {0, 0};
    // The wait is called off as well, and the word forgotten, so that coming back to it later
    // pauses again.
    if (word.isEmpty()) {
        m_wordTimer->stop();
        m_markedWord.clear();
        return;
    }
    // A new word waits for the caret to rest; the same one is marked again at once where the
    // view scrolled to or the text changed.
    if (word != m_markedWord || whole != m_markedWhole) {
        // Forgetting the old word makes later notices wait too, even if the caret returns to it.
        // Starting the timer again restarts its 250 ms, so marking happens only after the caret
        // has rested.
        if (!now) {
            m_markedWord.clear();
            m_wordTimer->start();
            return;
        }
        m_markedWord = word;
        m_markedWhole = whole;
    }
    auto [from, to] = visibleRange();
    const long caret = send(SB::SCI_GETCURRENTPOS);
    // Beyond 2 MiB the search keeps to 1 MiB either side of the caret. If the caret is far off the
    // screen, from may end up past to; the loop then does not run, and the test before the next
    // clearing skips such a range.
    if (to - from > 2 * WordSearchReach) {
        from = std::max(from, caret - WordSearchReach);
        to = std::min(to, caret + WordSearchReach);
    }
    // The search target is the commands' too: it is left as it was.
    const long targetStart = send(SB::SCI_GETTARGETSTART);
    const long targetEnd = send(SB::SCI_GETTARGETEND);
    const long flags = send(SB::SCI_GETSEARCHFLAGS);
    send(SB::SCI_SETSEARCHFLAGS, SB::SCFIND_MATCHCASE | (whole ? SB::SCFIND_WHOLEWORD : 0));
    long at = from;
    while (at < to) {
        // A successful search shrinks the target to the match, so the rest of the range is set
        // again each time round.
        send(SB::SCI_SETTARGETRANGE, at, to);
        const long found = SendScintilla(SB::SCI_SEARCHINTARGET, word.size(), word.constData());
        if (found < 0)
            break;
        const long end = send(SB::SCI_GETTARGETEND);
        if (found != ownStart)
            send(SB::SCI_INDICATORFILLRANGE, found, end - found);
        // Going on from the end of the match gives hits that do not overlap: "aa" in "aaaa" is
        // found at 0 and 2. The found + 1 makes sure the loop advances.
        at = std::max(end, found + 1);
    }
    send(SB::SCI_SETSEARCHFLAGS, flags);
    send(SB::SCI_SETTARGETRANGE, targetStart, targetEnd);
    // The range searched is kept, not the single hits, so the next call can clear them in one
    // message.
    m_wordMarked = {from, to};
}

void EditorView::markTrailingBlanks()
{
    send(SB::SCI_SETINDICATORCURRENT, TrailingIndicator);
    if (m_trailingMarked.second > m_trailingMarked.first)
        send(SB::SCI_INDICATORCLEARRANGE, m_trailingMarked.first,
             m_trailingMarked.second - m_trailingMarked.first);
    m_trailingMarked = {0, 0};
    if (!m_markTrailing)
        return;
    const auto [from, to] = visibleRange();
    const int first = int(send(SB::SCI_LINEFROMPOSITION, from));
    const int last = int(send(SB::SCI_LINEFROMPOSITION, to));
    const long caret = send(SB::SCI_GETCURRENTPOS);
    // Lines folded away between the first and the last visible one are gone through as well.
    for (int l = first; l <= last; ++l) {
        const long start = lineStart(l);
        const long end = lineEndPos(l);
        // Walks back from the line's end to the last character that is no blank. For "ab  "
        // starting at 100, p goes from 104 to 102 and two bytes are marked; a line of blanks alone
        // is marked from its start.
        long p = end;
        while (p > start) {
            const char c = char(send(SB::SCI_GETCHARAT, p - 1));
            if (c != ' ' && c != '\t')
                break;
            --p;
        }
        // The blanks being typed at the caret are not marked yet.
        if (p < end && caret != end)
            send(SB::SCI_INDICATORFILLRANGE, p, end - p);
    }
    m_trailingMarked = {from, to};
}

// Reads the marks back from the control itself, over the whole document, so the answer is what is
// really set there and not what the m_ ranges remember.
QList<std::pair<long, long>> EditorView::markedRanges(Mark mark) const
{
    const int indicator = mark == Mark::Word ? WordIndicator : TrailingIndicator;
    QList<std::pair<long, long>> out;
    const long length = send(SB::SCI_GETLENGTH);
    long p = 0;
    while (p < length) {
        // The walk goes from one boundary to the next, through marked and unmarked stretches
        // alike. A mark at 5 to 8 in 20 bytes gives 0 to 5, 5 to 8 and 8 to 20, of which the value
        // test keeps the middle one.
        const long end = send(SB::SCI_INDICATOREND, indicator, p);
        if (send(SB::SCI_INDICATORVALUEAT, indicator, p) != 0)
            out.append({p, end});
        // An end that does not advance would repeat the same step forever.
        if (end <= p)
            break;
        p = end;
    }
    return out;
}

// The change margin: markers 20 to 23, in margin 3 beside the text (right of the fold
// margin), on the paper's colour.
namespace {

constexpr int ChangeMargin = 3;
constexpr int FirstChangeMarker = 20;
constexpr int ChangeMarkerCount = 4;
// Four bits shifted to 20 make 0xF00000, the bits of markers 20 to 23.
constexpr int ChangeMarkerMask = ((1 << ChangeMarkerCount) - 1) << FirstChangeMarker;
constexpr int ChangeMarginWidth = 6;

// Relies on the kinds having the values 0 to 3; changeMarks turns the marker number back into a
// kind the same way.
int markerOf(EditorView::ChangeMark kind)
{
    return FirstChangeMarker + int(kind);
}

// A wedge pointing at the place the lines were removed from, the width of the margin.
QImage deletionWedge(Rgb colour, bool pointsUp)
{
    QImage image(ChangeMarginWidth, ChangeMarginWidth, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // fromRgb ignores the alpha bits, so the colour comes out opaque on the transparent image.
    p.setBrush(QColor::fromRgb(QRgb(colour)));
    const qreal w = ChangeMarginWidth;
    // y grows downwards: with a width of 6 the tip lies at 3, 6 for the wedge pointing down and at
    // 3, 0 for the one pointing up.
    const QPointF down[3] = {{0, 0}, {w, 0}, {w / 2, w}};
    const QPointF up[3] = {{0, w}, {w, w}, {w / 2, 0}};
    p.drawPolygon(pointsUp ? up : down, 3);
    return image;
}

} // namespace

// The wedges carry their colour in the image, so they are drawn anew for another scheme.
// Redefining a marker leaves it on its lines.
void EditorView::applyChangeMarkColours()
{
    const ViewColours &c = viewColours(m_dark);
    for (const auto &[kind, colour] : {std::pair{ChangeMark::Added, c.changeAdded},
                                       std::pair{ChangeMark::Changed, c.changeModified}}) {
        send(SB::SCI_MARKERDEFINE, markerOf(kind), SB::SC_MARK_FULLRECT);
        send(SB::SCI_MARKERSETBACK, markerOf(kind), bgrOf(colour));
        send(SB::SCI_MARKERSETFORE, markerOf(kind), bgrOf(colour));
    }
    markerDefine(deletionWedge(c.changeDeleted, false), markerOf(ChangeMark::DeletedAfter));
    markerDefine(deletionWedge(c.changeDeleted, true), markerOf(ChangeMark::DeletedBefore));
    send(SB::SCI_SETMARGINBACKN, ChangeMargin, bgrOf(c.paper));
}

void EditorView::setChangeMarginShown(bool on)
{
    // The margin's width is the only record of whether it is shown, so there is no flag to keep in
    // step with it.
    if (on == changeMarginShown())
        return;
    send(SB::SCI_SETMARGINTYPEN, ChangeMargin, SB::SC_MARGIN_COLOUR);
    // The mask lets just the four change markers appear in this margin.
    send(SB::SCI_SETMARGINMASKN, ChangeMargin, ChangeMarkerMask);
    send(SB::SCI_SETMARGINWIDTHN, ChangeMargin, on ? ChangeMarginWidth : 0);
    applyChangeMarkColours();
    // The text moves sideways by the margin's width, so whoever lines up with its columns must
    // hear of it.
    emit columnsMoved();
}

bool EditorView::changeMarginShown() const
{
    return send(SB::SCI_GETMARGINWIDTHN, ChangeMargin) > 0;
}

void EditorView::setChangeMarks(const QList<ChangeRun> &runs)
{
    if (changeMarks() == runs)
        return; // nothing to redraw
    // Only the change markers are deleted; markers with other numbers stay on their lines.
    for (int m = 0; m < ChangeMarkerCount; ++m)
        send(SB::SCI_MARKERDELETEALL, FirstChangeMarker + m);
    // Runs reaching past the end of the text are cut off at the last line.
    const int lines = lineCount();
    for (const ChangeRun &r : runs)
        for (int line = r.first; line < r.first + r.count && line < lines; ++line)
            send(SB::SCI_MARKERADD, line, markerOf(r.kind));
}

int EditorView::changeMarginLineAt(const QPoint &pos) const
{
    // The margins stand side by side, so the widths of margins 0 to 2 add up to the left edge of
    // this one. With 40, 16 and 14 it covers x from 70 to 75. A hidden margin has no width and
    // gives -1.
    int left = 0;
    for (int m = 0; m < ChangeMargin; ++m)
        left += int(send(SB::SCI_GETMARGINWIDTHN, m));
    const int width = int(send(SB::SCI_GETMARGINWIDTHN, ChangeMargin));
    if (width <= 0 || pos.x() < left || pos.x() >= left + width || pos.y() < 0)
        return -1;
    const int height = qMax(1, int(send(SB::SCI_TEXTHEIGHT, 0)));
    const int visible = int(send(SB::SCI_GETFIRSTVISIBLELINE)) + pos.y() / height;
    const int line = int(send(SB::SCI_DOCLINEFROMVISIBLE, visible));
    return line < lineCount() ? line : -1;
}

// Rebuilt from the markers in the control, which move with their lines as the text is edited.
QList<EditorView::ChangeRun> EditorView::changeMarks() const
{
    QList<ChangeRun> runs;
    for (int line = int(send(SB::SCI_MARKERNEXT, 0, ChangeMarkerMask)); line >= 0;
         line = int(send(SB::SCI_MARKERNEXT, line + 1, ChangeMarkerMask))) {
        const long bits = send(SB::SCI_MARKERGET, line) & ChangeMarkerMask;
        for (int m = 0; m < ChangeMarkerCount; ++m) {
            if (!(bits & (1L << (FirstChangeMarker + m))))
                continue;
            const auto kind = ChangeMark(m);
            // Neighbouring lines added or changed join into one run: Added on 4, 5 and 6 gives
            // first 4, count 3. Deletions stay one to a line, since each wedge points at a place
            // of its own.
            if (!runs.isEmpty() && runs.last().kind == kind &&
                runs.last().first + runs.last().count == line &&
                (kind == ChangeMark::Added || kind == ChangeMark::Changed))
                ++runs.last().count;
            else
                runs.append({kind, line, 1});
        }
    }
    return runs;
}
