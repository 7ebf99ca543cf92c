// manytabs FILE...: opens the files as the command line does, in the main window (offscreen,
// with the subsystems), and times the opening, the first switch to tabs never shown before
// and a switch back to one shown already, then Close All; prints the peak resident memory.
#include "app/ui/documenttabs.h"
#include "app/ui/mainwindow.h"
#include "subsystems.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

static long peakMegabytes()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6)) / 1024;
    return -1;
}

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: manytabs FILE FILE...\n");
        return 2;
    }
    QStringList names;
    for (int i = 1; i < argc; ++i)
        names << QString::fromLocal8Bit(argv[i]);
    registerSubsystems();
    QElapsedTimer t;
    t.start();
    TfrmMain window(names);
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    const double open = t.nsecsElapsed() / 1e9;
    QTabWidget *page = window.page1();
    if (page->count() != names.size()) {
        std::fprintf(stderr, "manytabs: %d of %d files open\n", int(page->count()),
                     int(names.size()));
        return 1;
    }
    // Tabs spread over the set, none shown yet (the last one opened is the current one).
    std::vector<double> first, again;
    const int n = int(page->count());
    for (int k = 0; k < 9; ++k) {
        const int index = (k * (n - 1)) / 9;
        t.restart();
        page->setCurrentIndex(index);
        app.processEvents(); // the switch is done when the view has painted
        first.push_back(t.nsecsElapsed() / 1e6);
        page->setCurrentIndex(n - 1);
        app.processEvents();
        t.restart();
        page->setCurrentIndex(index);
        app.processEvents();
        again.push_back(t.nsecsElapsed() / 1e6);
        page->setCurrentIndex(n - 1);
        app.processEvents();
    }
    t.restart();
    if (!window.tabs()->CloseAllDocuments(false) || page->count() != 0)
        return 1;
    const double closeAll = t.nsecsElapsed() / 1e9;
    std::printf("%d files: open %.3f s; first switch to a tab %.1f ms, switch back to it %.1f ms "
                "(medians of 9); Close All %.3f s; peak %ld MB\n",
                n, open, median(first), median(again), closeAll, peakMegabytes());
    return 0;
}
