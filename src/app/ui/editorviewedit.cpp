// Whole-document edits computed elsewhere (Replace All, Delete Lines) applied to the view.
#include "editorview.h"

using SB = QsciScintillaBase;

void EditorView::replaceBytes(size_t start, size_t end, std::string_view with)
{
    const long length = send(SB::SCI_GETLENGTH);
    const long s = long(std::min(start, size_t(length)));
    const long e = std::max(s, long(std::min(end, size_t(length))));
    // Nobody needs to hear of the change piece by piece: one notice when it is done.
    const long mask = send(SB::SCI_GETMODEVENTMASK);
    send(SB::SCI_SETMODEVENTMASK, 0);
    send(SB::SCI_BEGINUNDOACTION);
    send(SB::SCI_SETTARGETSTART, s);
    send(SB::SCI_SETTARGETEND, e);
    // With its length: the new text may hold zero bytes.
    SendScintilla(SB::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()), with.data());
    send(SB::SCI_ENDUNDOACTION);
    send(SB::SCI_SETMODEVENTMASK, mask);
    m_lastColumn = {}; // the change went by unheard
    matchLayoutCache();
    emit owner()->documentRewritten();
    emit textChanged();
}
