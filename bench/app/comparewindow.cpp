// comparewindow FILE1 FILE2: opens both files in the main window (offscreen), makes the first
// the active document and times the Compare Files window from its opening to its panes
// painted: the copies of both documents, the comparison on the worker and the filled panes.
// Prints the seconds (best of three) and the rows of a pane. With --once first, one run: for
// timing the whole process beside another program's.
//
// comparewindow --scroll FILE1 FILE2: then merges from the left and scrolls the three panes
// together through the whole comparison in 400 steps, each step painted, against an editor
// view of FILE1 scrolled through the same rows; prints the mean and the longest step of each.
#include "compare/ui/comparewindow.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "compare/ui/diffcontrol.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Steps
{
    double mean = 0, longest = 0;
};

// Scrolls through rows in steps, painting each, with scroll(row) setting the top row.
template <typename Scroll, typename Paint> Steps scrollThrough(int rows, Scroll scroll, Paint paint)
{
    constexpr int Count = 400;
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i <= Count; ++i) {
        t.restart();
        scroll(int(static_cast<long long>(rows) * i / Count));
        paint();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    Steps s;
    for (const double m : ms)
        s.mean += m / double(ms.size());
    s.longest = *std::max_element(ms.begin(), ms.end());
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int i = 1;
    const bool once = i < argc && !std::strcmp(argv[i], "--once");
    if (once)
        ++i;
    const bool scroll = i < argc && !std::strcmp(argv[i], "--scroll");
    if (scroll)
        ++i;
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: comparewindow [--once] [--scroll] FILE1 FILE2\n");
        return 2;
    }
    const QString file1 = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    const QString file2 = QFileInfo(QString::fromLocal8Bit(argv[i + 1])).absoluteFilePath();
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    DocumentTabs *tabs = window.tabs();
    if (!tabs->OpenDocument(file1, false, false) || !tabs->OpenDocument(file2, false, false))
        return 1;
    DocumentTab *first = tabs->tabs().front();
    const QString name2 = tabs->tabs().back()->fileName();
    window.workspace().activate(first->document());
    app.processEvents();

    double best = 1e9;
    int rows = 0;
    for (int run = 0; run < (scroll || once ? 1 : 3); ++run) {
        TfrmCompare w(window.workspace(), name2, &window);
        w.resize(1000, 700);
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&w, &TfrmCompare::comparisonFinished, &loop, [&](bool result) {
            ok = result;
            loop.quit();
        });
        QElapsedTimer t;
        t.start();
        w.show();
        loop.exec();
        w.Diff1->viewport()->repaint();
        w.Diff2->viewport()->repaint();
        app.processEvents();
        best = std::min(best, t.nsecsElapsed() / 1e9);
        if (!ok)
            return 1;
        rows = w.Diff1->Lines().count();
        if (!scroll)
            continue;

        w.mnuMergeLeft->trigger();
        app.processEvents();
        const Steps panes = scrollThrough(
            rows, [&](int row) { w.Diff1->verticalScrollBar()->setValue(row); },
            [&] {
                for (TDiffControl *p : {w.Diff1, w.Diff2, w.DiffMerge})
                    p->viewport()->repaint();
            });
        EditorView *view = first->view1();
        const Steps editor = scrollThrough(
            view->lineCount(), [&](int row) { view->verticalScrollBar()->setValue(row); },
            [&] { view->viewport()->repaint(); });
        std::printf("scroll %d rows, three panes: mean %.2f ms, longest %.2f ms; editor view: "
                    "mean %.2f ms, longest %.2f ms; mean ratio %.2fx\n",
                    rows, panes.mean, panes.longest, editor.mean, editor.longest,
                    editor.mean > 0 ? panes.mean / editor.mean : 0.0);
    }
    if (!scroll)
        std::printf("%d %.4f\n", rows, best);
    return 0;
}
