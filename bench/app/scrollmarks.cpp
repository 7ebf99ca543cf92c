// scrollmarks FILE: the cost of the visible-line marks while a large document scrolls. A shown
// view (offscreen, 1200x800) holds the file with the caret on a word (column 22: "compute" in
// the lines of bench/bigfile.inc, a word of every line); it scrolls a page at a
// time 200 times from the top, and each step is timed to the view's repaint, first with no
// marks, then with the word and trailing-blank marks on (the word's occurrences found in each
// new page). Prints the median and the slowest step of each, in milliseconds.
#include "app/ui/editorview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Steps
{
    double median = 0, slowest = 0;
};

Steps scroll(EditorView &view)
{
    constexpr int Pages = 200;
    std::vector<double> ms;
    view.setFirstVisibleLine(0);
    QCoreApplication::processEvents();
    const int page = std::max(1, view.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) > 0
                                     ? int(view.SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN))
                                     : 40);
    for (int i = 1; i <= Pages; ++i) {
        QElapsedTimer t;
        t.start();
        view.setFirstVisibleLine(i * page);
        view.viewport()->repaint();
        QCoreApplication::processEvents();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: scrollmarks FILE\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    EditorView view;
    view.resize(1200, 800);
    view.show();
    if (!view.loadFrom(f, f.size()))
        return 2;
    view.setCaret(0, 22); // in "compute", on every line
    QCoreApplication::processEvents();
    const Steps plain = scroll(view);
    view.setWordMarks(true);
    view.setTrailingBlankMarks(true);
    view.setCaret(0, 22); // in "compute", on every line
    QCoreApplication::processEvents();
    // The first marks wait for the caret to rest.
    QElapsedTimer rest;
    rest.start();
    while (view.markedRanges(EditorView::Mark::Word).isEmpty() && rest.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const Steps marked = scroll(view);
    std::printf("%d lines; page step without marks: median %.2f ms, slowest %.2f ms\n",
                view.lineCount(), plain.median, plain.slowest);
    std::printf("with the word and trailing-blank marks: median %.2f ms, slowest %.2f ms "
                "(%.2fx)\n",
                marked.median, marked.slowest, plain.median > 0 ? marked.median / plain.median : 0);
    return 0;
}
