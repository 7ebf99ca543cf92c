// Whole-document edits computed elsewhere (Replace All, Delete Lines) applied to the view.
#include "editorview.h"

using SB = QsciScintillaBase;

void EditorView::replaceBytes(size_t start, size_t end, std::string_view with)
{
    const long length = send(SB::SCI_GETLENGTH);
    const long s = long(std::min(start, size_t(length)));
    const long e = std::max(s, long(std::min(end, size_t(length))));
    send(SB::SCI_BEGINUNDOACTION);
    send(SB::SCI_SETTARGETRANGE, s, e);
    // With its length: the new text may hold zero bytes.
    SendScintilla(SB::SCI_REPLACETARGET, static_cast<unsigned long>(with.size()), with.data());
    send(SB::SCI_ENDUNDOACTION);
}
