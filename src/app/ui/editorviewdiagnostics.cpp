// A language server's diagnostics in the view, and the byte positions they are placed by.
#include "editorview.h"

using SB = QsciScintillaBase;

namespace {

// Scintilla takes colours with red in the lowest byte, so QColor(0xd0, 0x10, 0x10) becomes
// 0x1010d0.
long bgrOf(const QColor &c)
{
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

// A margin draws just the markers whose bits are in its mask, so a new kind of diagnostic marker
// needs its bit here.
constexpr int DiagnosticMarkerMask =
    (1 << EditorView::DiagnosticErrorMarker) | (1 << EditorView::DiagnosticWarningMarker);

} // namespace

// Runs again from applyViewColours whenever the scheme or lexer changes; it only redefines the
// looks, so marks already placed take the new colours.
void EditorView::applyDiagnosticColours()
{
    const QColor error = m_dark ? QColor(0xff, 0x6b, 0x6b) : QColor(0xd0, 0x10, 0x10);
    const QColor warning = m_dark ? QColor(0xe8, 0xb8, 0x40) : QColor(0xb0, 0x70, 0x00);
    for (const auto &[indicator, marker, colour] :
         {std::tuple{DiagnosticErrorIndicator, DiagnosticErrorMarker, error},
          std::tuple{DiagnosticWarningIndicator, DiagnosticWarningMarker, warning}}) {
        send(SB::SCI_INDICSETSTYLE, indicator, SB::INDIC_SQUIGGLEPIXMAP);
        send(SB::SCI_INDICSETFORE, indicator, bgrOf(colour));
        send(SB::SCI_MARKERDEFINE, marker, SB::SC_MARK_CIRCLE);
        send(SB::SCI_MARKERSETBACK, marker, bgrOf(colour));
        send(SB::SCI_MARKERSETFORE, marker, bgrOf(colour.darker(130)));
    }
}

// Replaces the whole set: both indicators and both markers are cleared first, so an empty list
// removes every diagnostic.
void EditorView::setDiagnostics(const QList<DiagnosticMark> &marks)
{
    const long length = send(SB::SCI_GETLENGTH);
    for (const int indicator : {DiagnosticErrorIndicator, DiagnosticWarningIndicator}) {
        send(SB::SCI_SETINDICATORCURRENT, indicator);
        send(SB::SCI_INDICATORCLEARRANGE, 0, length);
    }
    send(SB::SCI_MARKERDELETEALL, DiagnosticErrorMarker);
    send(SB::SCI_MARKERDELETEALL, DiagnosticWarningMarker);
    for (const DiagnosticMark &m : marks) {
        // Clamping keeps marks inside the present text. With a length of 100, 90..120 is
        // underlined as 90..100, while 120..130 shrinks to 100..100 and gets only its margin
        // marker. An end before the start also gives an empty range.
        const long start = qBound(0L, m.start, length);
        const long end = qBound(start, m.end, length);
        if (end > start) {
            // The fill acts on the control's current indicator, so it is chosen anew for each
            // mark.
            send(SB::SCI_SETINDICATORCURRENT,
                 m.error ? DiagnosticErrorIndicator : DiagnosticWarningIndicator);
            send(SB::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(start), end - start);
        }
        send(SB::SCI_MARKERADD, static_cast<unsigned long>(lineOfPosition(start)),
             m.error ? DiagnosticErrorMarker : DiagnosticWarningMarker);
    }
}

void EditorView::setDiagnosticMarginShown(bool on)
{
    if (on == diagnosticMarginShown())
        return;
    send(SB::SCI_SETMARGINTYPEN, DiagnosticMargin, SB::SC_MARGIN_SYMBOL);
    send(SB::SCI_SETMARGINMASKN, DiagnosticMargin, DiagnosticMarkerMask);
    send(SB::SCI_SETMARGINWIDTHN, DiagnosticMargin, on ? DiagnosticMarginWidth : 0);
    emit columnsMoved();
}

// The margin's width is the only record of its state; no separate flag has to be kept in step.
bool EditorView::diagnosticMarginShown() const
{
    return send(SB::SCI_GETMARGINWIDTHN, DiagnosticMargin) > 0;
}

void EditorView::setPointerRestTime(int ms)
{
    send(SB::SCI_SETMOUSEDWELLTIME, static_cast<unsigned long>(ms));
}

// ---- byte positions ----

void EditorView::setCaretPosition(long pos)
{
    send(SB::SCI_GOTOPOS, static_cast<unsigned long>(qBound(0L, pos, send(SB::SCI_GETLENGTH))));
    send(SB::SCI_SCROLLCARET);
}

int EditorView::lineOfPosition(long pos) const
{
    return int(send(SB::SCI_LINEFROMPOSITION, static_cast<unsigned long>(pos)));
}

// The view points into the control's own buffer without copying, so use it before the text changes
// or the control is called again.
std::string_view EditorView::lineBytes(int line) const
{
    const long start = lineStart(line);
    const long end = lineEndPos(line);
    if (start < 0 || end <= start)
        return {};
    // The control hands out a pointer as its message's value.
    const long address =
        send(SB::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), end - start);
    const auto *p = reinterpret_cast<const char *>(address); // NOLINT(performance-no-int-to-ptr)
    return p ? std::string_view(p, static_cast<std::size_t>(end - start)) : std::string_view();
}

// A position outside the text reads as 0, just like a NUL byte in it.
char EditorView::byteAt(long pos) const
{
    return static_cast<char>(send(SB::SCI_GETCHARAT, static_cast<unsigned long>(pos)));
}

// Steps over a whole character: in UTF-8 a two-byte letter at 10 gives 12. At the end of the text
// the position stays put, so loops must test for the length.
long EditorView::positionAfter(long pos) const
{
    return send(SB::SCI_POSITIONAFTER, static_cast<unsigned long>(pos));
}
