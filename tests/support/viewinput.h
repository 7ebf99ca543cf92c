#pragma once

// Pointer input to an editor view in tests, the way the window system delivers it.
#include "app/ui/editorview.h"

#include <QApplication>
#include <QMouseEvent>

namespace VellumoTest {

// Where the view draws a line and column, in its viewport.
inline QPoint pointOf(EditorView &v, int line, int column)
{
    using SB = QsciScintillaBase;
    const long pos = v.SendScintilla(SB::SCI_FINDCOLUMN, line, column);
    const int x = int(v.SendScintilla(SB::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(v.SendScintilla(SB::SCI_POINTYFROMPOSITION, 0, pos));
    return {x + 1, y + int(v.SendScintilla(SB::SCI_TEXTHEIGHT, line)) / 2};
}

// A press, move or release of the left button at a point of the viewport.
inline void mouse(EditorView &v, QEvent::Type type, QPoint at, Qt::KeyboardModifiers mods)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, v.viewport()->mapToGlobal(at), button, held, mods);
    QApplication::sendEvent(v.viewport(), &e);
}

} // namespace VellumoTest
