// The completion list of the view and what its filling reads of the document.
#include "editorview.h"

#include "app/core/textcodec.h"
#include "app/core/wordindex.h"

#include <Qsci/qscilexer.h>

using SB = QsciScintillaBase;

// A change told to the views of a document reaches each of them, except while a view makes an
// edit at every caret: then only that view hears it (see editAtEveryCaret). Either way the
// owner of the document tells it once.
void EditorView::tellEditing(int position, int type, int length)
{
    const bool insertion = type & SB::SC_MOD_BEFOREINSERT;
    if (!insertion && !(type & SB::SC_MOD_BEFOREDELETE))
        return;
    if (!m_everyCaretEdit && (owner() != this || owner()->m_everyCaretEdit))
        return;
    emit owner()->documentEditing(position, length, insertion);
}

std::pair<long, long> EditorView::lineSpan(long start, long end) const
{
    const long first = send(SB::SCI_LINEFROMPOSITION, start);
    const long last = send(SB::SCI_LINEFROMPOSITION, end);
    return {lineStart(int(first)), lineEndPos(int(last))};
}

std::pair<long, long> EditorView::wordSpan(long start, long end, long limit) const
{
    constexpr long Piece = 256;
    const long length = send(SB::SCI_GETLENGTH);
    long from = start;
    while (from > 0) {
        const long piece = std::max(0L, from - Piece);
        const QByteArray b = range(piece, from);
        qsizetype i = b.size();
        while (i > 0 && WordIndex::isWordByte(static_cast<unsigned char>(b[i - 1])))
            --i;
        from = piece + i;
        if (i > 0 || end - from > limit)
            break;
    }
    long to = end;
    while (to < length && to - from <= limit) {
        const QByteArray b = range(to, std::min(length, to + Piece));
        qsizetype i = 0;
        while (i < b.size() && WordIndex::isWordByte(static_cast<unsigned char>(b[i])))
            ++i;
        to += i;
        if (i < b.size())
            break;
    }
    if (to - from > limit)
        return {-1, -1};
    return {from, to};
}

long EditorView::caretPosition() const
{
    return send(SB::SCI_GETCURRENTPOS);
}

QByteArray EditorView::wordBeforeCaret() const
{
    const long pos = caretPosition();
    const long from = lineStart(int(send(SB::SCI_LINEFROMPOSITION, pos)));
    // The word's bytes, read back from the caret in pieces: a long line is never read whole.
    long start = pos;
    while (start > from) {
        const long piece = std::max(from, start - 64);
        const QByteArray b = range(piece, start);
        qsizetype i = b.size();
        while (i > 0 && WordIndex::isWordByte(static_cast<unsigned char>(b[i - 1])))
            --i;
        start = piece + i;
        if (i > 0)
            break;
    }
    return range(start, pos);
}

QByteArray EditorView::wordAroundCaret() const
{
    const long pos = caretPosition();
    const long to = lineEndPos(int(send(SB::SCI_LINEFROMPOSITION, pos)));
    long end = pos;
    while (end < to) {
        const QByteArray b = range(end, std::min(to, end + 64));
        qsizetype i = 0;
        while (i < b.size() && WordIndex::isWordByte(static_cast<unsigned char>(b[i])))
            ++i;
        end += i;
        if (i < b.size())
            break;
    }
    return wordBeforeCaret() + range(pos, end);
}

QStringList EditorView::schemeKeywords() const
{
    QStringList words;
    for (const QString &list : m_keywords)
        words += list.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty() || !lexer())
        return words;
    for (int set = 1; set <= 9; ++set)
        if (const char *list = lexer()->keywords(set))
            words += QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts);
    return words;
}

void EditorView::showCompletions(int prefixBytes, const QStringList &words)
{
    if (words.isEmpty()) {
        closeCompletions();
        return;
    }
    m_completions = words;
    QByteArray list;
    for (const QString &w : words) {
        if (!list.isEmpty())
            list += '\n';
        list += encodeText(w);
    }
    send(SB::SCI_AUTOCSETSEPARATOR, '\n');
    send(SB::SCI_AUTOCSETIGNORECASE, 1);
    send(SB::SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR, SB::SC_CASEINSENSITIVEBEHAVIOUR_RESPECTCASE);
    // Shown in the order given; the control sorts a copy of its own to find the typed word.
    send(SB::SCI_AUTOCSETORDER, SB::SC_ORDER_CUSTOM);
    send(SB::SCI_AUTOCSETMULTI, SB::SC_MULTIAUTOC_EACH);
    send(SB::SCI_AUTOCSETCHOOSESINGLE, 0);
    send(SB::SCI_AUTOCSETAUTOHIDE, 1);
    // The list is shown again at each key, from the caret: Backspace keeps it open until the
    // caret leaves the word.
    send(SB::SCI_AUTOCSETCANCELATSTART, 0);
    send(SB::SCI_AUTOCSETMAXHEIGHT, 10);
    SendScintilla(SB::SCI_AUTOCSHOW, static_cast<unsigned long>(prefixBytes), list.constData());
    // The control chose the first word of its own sorted copy that the prefix starts; the
    // best is the first of ours (Home moves an open list to its top).
    send(SB::SCI_VCHOME);
}

bool EditorView::completionsShown() const
{
    return send(SB::SCI_AUTOCACTIVE) != 0;
}

void EditorView::closeCompletions()
{
    if (completionsShown())
        send(SB::SCI_AUTOCCANCEL);
}
