// Several carets and selections at once: adding them, dropping them, and adding the
// occurrences of the main selection. The control itself types, deletes and pastes at each.
#include "editorview.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

using SB = QsciScintillaBase;

bool EditorView::hasExtraCarets() const
{
    return send(SB::SCI_GETSELECTIONS) > 1 && !isBlockSelection();
}

int EditorView::caretCount() const
{
    return isBlockSelection() ? 1 : int(send(SB::SCI_GETSELECTIONS));
}

QList<SelectionRect> EditorView::selections() const
{
    if (isBlockSelection())
        return {selectionRect()};
    QList<SelectionRect> out;
    const int n = int(send(SB::SCI_GETSELECTIONS));
    for (int i = 0; i < n; ++i) {
        const long a = send(SB::SCI_GETSELECTIONNSTART, i);
        const long b = send(SB::SCI_GETSELECTIONNEND, i);
        out.append({int(send(SB::SCI_LINEFROMPOSITION, a)), columnOf(a),
                    int(send(SB::SCI_LINEFROMPOSITION, b)), columnOf(b)});
    }
    std::sort(out.begin(), out.end(), [](const SelectionRect &x, const SelectionRect &y) {
        return std::pair(x.firstLine, x.firstColumn) < std::pair(y.firstLine, y.firstColumn);
    });
    return out;
}

// Carets beside a block are no block any more: the block becomes its main piece first.
void EditorView::blockToMainPiece()
{
    if (!isBlockSelection())
        return;
    const long main = send(SB::SCI_GETMAINSELECTION);
    const long anchor = send(SB::SCI_GETSELECTIONNANCHOR, main);
    const long caret = send(SB::SCI_GETSELECTIONNCARET, main);
    send(SB::SCI_SETEMPTYSELECTION, caret); // back to a stream selection
    send(SB::SCI_SETSEL, anchor, caret);
}

void EditorView::addCaret(int line, int column)
{
    addSelection(column, line, column, line);
}

void EditorView::addSelection(int column1, int line1, int column2, int line2)
{
    blockToMainPiece();
    const long anchor = positionOf(line1, column1), caret = positionOf(line2, column2);
    send(SB::SCI_ADDSELECTION, caret, anchor);
    send(SB::SCI_ENSUREVISIBLE, line2);
    emit stateChanged();
}

bool EditorView::dropExtraCarets()
{
    if (!hasExtraCarets())
        return false;
    const long main = send(SB::SCI_GETMAINSELECTION);
    const long anchor = send(SB::SCI_GETSELECTIONNANCHOR, main);
    const long caret = send(SB::SCI_GETSELECTIONNCARET, main);
    const long anchorSpace = send(SB::SCI_GETSELECTIONNANCHORVIRTUALSPACE, main);
    const long caretSpace = send(SB::SCI_GETSELECTIONNCARETVIRTUALSPACE, main);
    send(SB::SCI_SETSELECTION, caret, anchor);
    send(SB::SCI_SETSELECTIONNANCHORVIRTUALSPACE, 0, anchorSpace);
    send(SB::SCI_SETSELECTIONNCARETVIRTUALSPACE, 0, caretSpace);
    send(SB::SCI_SCROLLCARET);
    emit stateChanged();
    return true;
}

// Ctrl+click adds a caret and Ctrl+drag a selection: the control takes the click as a plain
// one (it would replace the selections), and the selections there were come back beside the
// new one, which is the main one, so that a drag goes on extending it. A click into selected
// text stays the control's (it drags the text).
bool EditorView::addCaretByMouse(QMouseEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    if (e->button() != Qt::LeftButton || !(mods & Qt::ControlModifier) ||
        (mods & (Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier)) ||
        e->position().x() < textAreaLeft())
        return false;
    struct Kept
    {
        long caret, anchor, caretSpace, anchorSpace;
        bool operator==(const Kept &) const = default;
    };
    QList<Kept> kept;
    const long at =
        send(SB::SCI_POSITIONFROMPOINTCLOSE, long(e->position().x()), long(e->position().y()));
    const int n = isBlockSelection() ? 0 : int(send(SB::SCI_GETSELECTIONS));
    for (int i = 0; i < n; ++i) {
        const long a = send(SB::SCI_GETSELECTIONNSTART, i), b = send(SB::SCI_GETSELECTIONNEND, i);
        if (at >= 0 && a < b && at >= a && at < b)
            return false;
        kept.append({send(SB::SCI_GETSELECTIONNCARET, i), send(SB::SCI_GETSELECTIONNANCHOR, i),
                     send(SB::SCI_GETSELECTIONNCARETVIRTUALSPACE, i),
                     send(SB::SCI_GETSELECTIONNANCHORVIRTUALSPACE, i)});
    }
    QMouseEvent plain(e->type(), e->position(), e->scenePosition(), e->globalPosition(),
                      e->button(), e->buttons(), mods & ~Qt::ControlModifier);
    QsciScintilla::mousePressEvent(&plain);
    e->setAccepted(plain.isAccepted());
    if (kept.isEmpty())
        return true;
    const long main = send(SB::SCI_GETMAINSELECTION);
    const Kept added{send(SB::SCI_GETSELECTIONNCARET, main),
                     send(SB::SCI_GETSELECTIONNANCHOR, main),
                     send(SB::SCI_GETSELECTIONNCARETVIRTUALSPACE, main),
                     send(SB::SCI_GETSELECTIONNANCHORVIRTUALSPACE, main)};
    // A click where a caret already is adds none: two carets in one place would type
    // everything twice. The control may also merge a selection into the one added after it,
    // so each one's virtual space goes to the index it got, the main one just after its adding.
    kept.removeAll(added);
    kept.append(added);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i == 0)
            send(SB::SCI_SETSELECTION, kept[i].caret, kept[i].anchor);
        else
            send(SB::SCI_ADDSELECTION, kept[i].caret, kept[i].anchor);
        const long index = send(SB::SCI_GETMAINSELECTION);
        send(SB::SCI_SETSELECTIONNCARETVIRTUALSPACE, index, kept[i].caretSpace);
        send(SB::SCI_SETSELECTIONNANCHORVIRTUALSPACE, index, kept[i].anchorSpace);
    }
    emit stateChanged();
    return true;
}

// The control tells each change at each caret to its accessibility layer, which counts the
// characters from the start of the document every time: 1,000 carets near the end of a large
// file took seconds a key. The views of the document hear only that a change is coming (which
// costs nothing), and once the edit is done that the text changed.
void EditorView::editAtEveryCaret(const std::function<void()> &edit)
{
    QList<EditorView *> views{owner()};
    for (EditorView *v : std::as_const(owner()->m_followers))
        if (v)
            views.append(v);
    QList<long> masks;
    for (EditorView *v : std::as_const(views)) {
        masks.append(v->send(SB::SCI_GETMODEVENTMASK));
        // This view keeps hearing of fold changes, so that the control still opens a folded
        // block whose header an edit removes. (A mask bit of the kind of a change, not of its
        // source: an insertion is told with the user's flag, which must stay out.)
        v->send(SB::SCI_SETMODEVENTMASK,
                v == this
                    ? SB::SC_MOD_BEFOREINSERT | SB::SC_MOD_BEFOREDELETE | SB::SC_MOD_CHANGEFOLD
                    : 0);
    }
    const int lines = lineCount();
    m_comingChanges = 0;
    m_firstChange = -1;
    m_everyCaretEdit = true;
    edit();
    m_everyCaretEdit = false;
    for (qsizetype i = 0; i < views.size(); ++i)
        views[i]->send(SB::SCI_SETMODEVENTMASK, masks[i]);
    if (m_comingChanges == 0)
        return;
    for (EditorView *v : std::as_const(views)) {
        if (v != this)
            v->textModified(int(m_firstChange), SB::SC_MOD_INSERTTEXT);
        emit v->textChanged();
        if (lineCount() != lines)
            emit v->linesChanged();
    }
}

// Typing and pasting go to every caret of a set of carets; a column block keeps its own
// behaviour (typing at the main caret, pasting once), as it had before carets could be added.
void EditorView::matchCaretModes()
{
    const bool block = isBlockSelection();
    send(SB::SCI_SETADDITIONALSELECTIONTYPING, !block);
    send(SB::SCI_SETMULTIPASTE, block ? SB::SC_MULTIPASTE_ONCE : SB::SC_MULTIPASTE_EACH);
}

// Typing over no selection (the overwrite-blocks option off) empties each selection and
// keeps each caret where it is.
void EditorView::collapseSelections()
{
    const int n = int(send(SB::SCI_GETSELECTIONS));
    if (n == 1) {
        send(SB::SCI_SETEMPTYSELECTION, send(SB::SCI_GETCURRENTPOS));
        return;
    }
    for (int i = 0; i < n; ++i) {
        send(SB::SCI_SETSELECTIONNANCHOR, i, send(SB::SCI_GETSELECTIONNCARET, i));
        send(SB::SCI_SETSELECTIONNANCHORVIRTUALSPACE, i,
             send(SB::SCI_GETSELECTIONNCARETVIRTUALSPACE, i));
    }
}

// Esc drops the extra carets before it reaches a window command bound to it: the window's
// shortcut only sees the key once there is one caret left.
bool EditorView::event(QEvent *e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *k = static_cast<QKeyEvent *>(e);
        const Qt::KeyboardModifiers chord =
            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
        if (k->key() == Qt::Key_Escape && !(k->modifiers() & chord) && hasExtraCarets()) {
            e->accept();
            return true;
        }
    }
    return QsciScintilla::event(e);
}

// The main selection that Add Next Occurrence searches for. A lone caret in a word selects
// the word and fixes whole-word, case-sensitive matching; false then, as the word is the first
// occurrence. A selection the command did not leave starts plain, case-blind matching.
bool EditorView::startOccurrences()
{
    blockToMainPiece();
    const long main = send(SB::SCI_GETMAINSELECTION);
    const long start = send(SB::SCI_GETSELECTIONNSTART, main);
    const long end = send(SB::SCI_GETSELECTIONNEND, main);
    if (start != end) {
        if (start != m_occurrenceStart || end != m_occurrenceEnd)
            m_occurrenceFlags = 0;
        return true;
    }
    const long wordStart = send(SB::SCI_WORDSTARTPOSITION, start, 1);
    const long wordEnd = send(SB::SCI_WORDENDPOSITION, wordStart, 1);
    if (wordEnd <= wordStart)
        return false;
    send(SB::SCI_SETSELECTIONNANCHOR, main, wordStart);
    send(SB::SCI_SETSELECTIONNCARET, main, wordEnd);
    m_occurrenceFlags = SB::SCFIND_MATCHCASE | SB::SCFIND_WHOLEWORD;
    m_occurrenceStart = wordStart;
    m_occurrenceEnd = wordEnd;
    emit stateChanged();
    return false;
}

void EditorView::addOccurrences(unsigned int msg)
{
    const long flags = send(SB::SCI_GETSEARCHFLAGS);
    send(SB::SCI_SETSEARCHFLAGS, m_occurrenceFlags);
    send(SB::SCI_TARGETWHOLEDOCUMENT);
    send(msg);
    send(SB::SCI_SETSEARCHFLAGS, flags);
    const long main = send(SB::SCI_GETMAINSELECTION);
    m_occurrenceStart = send(SB::SCI_GETSELECTIONNSTART, main);
    m_occurrenceEnd = send(SB::SCI_GETSELECTIONNEND, main);
    showSelectedLines();
    emit stateChanged();
}

// No command works on hidden text: a selection inside a folded block unfolds it.
void EditorView::showSelectedLines()
{
    const int n = int(send(SB::SCI_GETSELECTIONS));
    for (int i = 0; i < n; ++i)
        send(SB::SCI_ENSUREVISIBLE,
             send(SB::SCI_LINEFROMPOSITION, send(SB::SCI_GETSELECTIONNCARET, i)));
    send(SB::SCI_SCROLLCARET);
}

void EditorView::addNextOccurrence()
{
    if (startOccurrences())
        addOccurrences(SB::SCI_MULTIPLESELECTADDNEXT);
}

void EditorView::selectAllOccurrences()
{
    startOccurrences();
    const long main = send(SB::SCI_GETMAINSELECTION);
    if (send(SB::SCI_GETSELECTIONNSTART, main) != send(SB::SCI_GETSELECTIONNEND, main))
        addOccurrences(SB::SCI_MULTIPLESELECTADDEACH);
}
