// editsave FILE: opens FILE in the main window (offscreen) and times, each step painted: the
// open, a second repaint, the caret to the end of the last line (Ctrl+End), one character
// typed there and the save (the routine of File Save). Prints the five times in seconds and
// the peak resident memory in MB. The file is saved over: give it a copy.
#include "app/ui/documentfiles.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>

#include <cstdio>
#include <sys/resource.h>

static void key(EditorView *view, int k, Qt::KeyboardModifiers mods, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QApplication::sendEvent(view, &release);
}

static double painted(EditorView *view, QElapsedTimer &t)
{
    QApplication::processEvents();
    view->viewport()->repaint();
    QApplication::processEvents();
    const double s = t.nsecsElapsed() / 1e9;
    t.restart();
    return s;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: editsave FILE\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    QElapsedTimer t;
    t.start();
    if (!window.tabs()->OpenDocument(file, false, false))
        return 1;
    EditorView *view = window.tabs()->CurrentView();
    const double open = painted(view, t);
    const double again = painted(view, t);
    // To the end of the text, and back over a final line break: the end of the last line.
    key(view, Qt::Key_End, Qt::ControlModifier);
    if (view->caretColumn() == 0 && view->caretLine() > 0)
        key(view, Qt::Key_Left, Qt::NoModifier);
    const double end = painted(view, t);
    key(view, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    const double typed = painted(view, t);
    const bool ok = window.documentFiles()->SaveDocument(view, false, true);
    const double save = painted(view, t);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %.3f %.3f %.3f %.3f %ld%s\n", open, again, end, typed, save,
                usage.ru_maxrss / 1024, ok && !view->isModified() ? "" : " (save failed)");
    return ok ? 0 : 1;
}
