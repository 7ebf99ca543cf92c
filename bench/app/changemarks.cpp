// changemarks [--off] FILE: opens FILE (in a git work tree) in the main window (offscreen) with the
// change marks on, and times: opening until the view has painted, until the first marks
// are in the margin, the committed text read on its own (ReadBase), and for thirty edits one
// character typed until the margin shows the marks of the new text, with the time the edit
// itself took on the window's thread. Medians and the worst of each. With --off the marks are
// switched off and only the opening is timed, for the difference they make to it.
#include "app/core/settingsstore.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "vcs/core/repository.h"
#include "vcs/ui/changemarker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double worst(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// Runs the event loop until the marker applied marks to a document; false after 10 s.
bool waitForMarks(ChangeMarker &marker)
{
    QEventLoop loop;
    bool applied = false;
    const auto c = QObject::connect(&marker, &ChangeMarker::marksApplied, &loop, [&] {
        applied = true;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(c);
    return applied;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool off = argc > 2 && QByteArray(argv[1]) == "--off";
    if (argc < 2 + int(off)) {
        std::fprintf(stderr, "usage: changemarks [--off] FILE\n");
        return 2;
    }
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1 + int(off)])).absoluteFilePath();
    SettingsStore::instance().setChangeMarks(!off);
    TfrmMain::addSubsystem(&installVersionControl);
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    ChangeMarker *marker = ChangeMarker::of(window.workspace());
    if (!marker)
        return 1;

    QElapsedTimer t;
    t.start();
    if (!window.tabs()->OpenDocument(file, false, false))
        return 1;
    app.processEvents(QEventLoop::ExcludeUserInputEvents);
    const double shown = t.nsecsElapsed() / 1e6;
    if (off) {
        std::printf("marks off: shown after %.1f ms\n", shown);
        return 0;
    }
    if (!waitForMarks(*marker))
        return 1;
    const double firstMarks = t.nsecsElapsed() / 1e6;

    std::vector<double> reads;
    for (int i = 0; i < 10; ++i) {
        t.restart();
        const Vcs::BaseText base = Vcs::ReadBase(file, Vcs::Base::Index);
        reads.push_back(t.nsecsElapsed() / 1e6);
        if (base.state != Vcs::FileState::Tracked)
            return 1;
    }

    EditorView *v = window.workspace().currentView();
    std::vector<double> latency, keyCost;
    for (int i = 0; i < 30; ++i) {
        v->setCaret((i * 331) % v->lineCount(), 0);
        t.restart();
        v->insert(QStringLiteral("x"));
        keyCost.push_back(t.nsecsElapsed() / 1e6);
        if (!waitForMarks(*marker))
            return 1;
        latency.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("%d lines: shown after %.1f ms, first marks after %.1f ms; committed text read "
                "%.1f ms (median of 10)\n",
                v->lineCount(), shown, firstMarks, median(reads));
    std::printf("key to marks %.1f ms median, %.1f ms worst (goal <= 20 ms); the key itself "
                "%.3f ms median, %.3f ms worst (30 keys)\n",
                median(latency), worst(latency), median(keyCost), worst(keyCost));
    v->setModified(false);
    return 0;
}
