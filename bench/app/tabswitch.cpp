// tabswitch FILE...: opens each file in the main window (offscreen) and times switching
// between the tabs, against choosing each document's scheme again at every switch: both timed
// in this process the same way, until the view has painted, the median of five each.
#include "app/core/paths.h"
#include "app/core/schemes.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorconfig.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: tabswitch BIG-FILE SMALL-FILE\n");
        return 2;
    }
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    QElapsedTimer t;
    t.start();
    DocumentTabs *tabs = window.tabs();
    if (!tabs->OpenDocument(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath(), false,
                            false))
        return 1;
    app.processEvents();
    const double open = t.nsecsElapsed() / 1e6;
    if (!tabs->OpenDocument(QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath(), false,
                            false))
        return 1;
    app.processEvents();

    QTabWidget *page = window.page1();
    std::vector<double> switches, reselect;
    for (int i = 0; i < 10; ++i) {
        t.restart();
        page->setCurrentIndex(i % 2 == 0 ? 0 : 1);
        app.processEvents(); // the switch is done when the view has painted
        const double ms = t.nsecsElapsed() / 1e6;
        if (i % 2 == 0)
            switches.push_back(ms);
    }
    // What a switch cost when the scheme was read and a new lexer styled the whole document
    // at every switch.
    page->setCurrentIndex(0);
    EditorView *v = tabs->CurrentTab()->view1();
    for (int i = 0; i < 5; ++i) {
        t.restart();
        const std::optional<Scheme> scheme = loadScheme(
            Paths::dataFile(QStringLiteral("SYNTAX/") +
                            window.syntaxTable().schemeFor(tabs->CurrentTab()->fileName()) +
                            QStringLiteral(".SYN")));
        if (!scheme)
            return 1;
        v->setSyntaxLexer(makeLexer(*scheme, window.fonts().screen, window.fonts().screenColor),
                          scheme->keywords);
        app.processEvents();
        reselect.push_back(t.nsecsElapsed() / 1e6);
    }
    const double sw = median(switches), re = median(reselect);
    std::printf("%-12s open %.0f ms, switch to it %.1f ms (median of 5; goal < 20 ms); "
                "restyled at each switch as before %.1f ms (median of 5): %.0fx\n",
                qPrintable(QFileInfo(QString::fromLocal8Bit(argv[1])).fileName()), open, sw, re,
                sw > 0 ? re / sw : 0);
    return 0;
}
