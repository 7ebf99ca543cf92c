// completion FILE...: opens each file in the main window (offscreen), waits until its words are
// counted, and times the completion list after a key at ten places spread through it: the
// third letter of a word (the list opens by itself) and the fourth (the list narrows), each
// timed from the key until the list is shown and the view has painted; medians and maxima.
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "app/ui/wordcompletion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static void key(EditorView *v, Qt::Key k, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(v, &down);
    QKeyEvent up(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(v, &up);
}

// The time from a key until the list shows, in ms; -1 when it never did.
static double timeKey(QApplication &app, EditorView *v, Qt::Key k, const QString &text)
{
    QElapsedTimer t;
    t.start();
    key(v, k, text);
    while (!v->completionsShown() && t.elapsed() < 2000)
        app.processEvents();
    app.processEvents(); // painted
    return v->completionsShown() ? t.nsecsElapsed() / 1e6 : -1;
}

// The process's resident size now and at its peak, in MB (Linux).
static std::pair<double, double> residentMB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    double now = 0, peak = 0;
    if (!f.open(QIODevice::ReadOnly))
        return {0, 0};
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            now = parts[1].toDouble() / 1024;
        if (parts.size() >= 2 && parts[0] == "VmHWM:")
            peak = parts[1].toDouble() / 1024;
    }
    return {now, peak};
}

struct Figures
{
    double rss = 0, peak = 0;
    qint64 bytes = 0;
    double countMs = 0, opens = 0, opensMax = 0, narrows = 0, narrowsMax = 0;
};

static bool measure(QApplication &app, TfrmMain &window, const QString &path, Figures &f)
{
    QElapsedTimer t;
    t.start();
    DocumentTabs *tabs = window.tabs();
    if (!tabs->OpenDocument(path, false, false))
        return false;
    EditorView *v = tabs->CurrentTab()->view1();
    WordCompletion &c = WordCompletion::of(window.workspace());
    Document *d = window.workspace().documentOf(v);
    while (!c.isIndexed(d) && t.elapsed() < 120000)
        app.processEvents();
    if (!c.isIndexed(d))
        return false;
    f.countMs = t.nsecsElapsed() / 1e6;
    std::tie(f.rss, f.peak) = residentMB();
    f.bytes = v->length();
    v->setFocus();
    std::vector<double> opens, narrows;
    const int lines = v->lineCount();
    for (int i = 0; i < 10; ++i) {
        const int line = (lines - 1) * (2 * i + 1) / 20;
        v->setCaret(line, 0);
        key(v, Qt::Key_Return, QStringLiteral("\r"));
        v->setCaret(line, 0);
        key(v, Qt::Key_V, QStringLiteral("v"));
        key(v, Qt::Key_A, QStringLiteral("a"));
        app.processEvents();
        opens.push_back(timeKey(app, v, Qt::Key_L, QStringLiteral("l")));
        narrows.push_back(timeKey(app, v, Qt::Key_U, QStringLiteral("u")));
        key(v, Qt::Key_Escape, QString());
        if (opens.back() < 0 || narrows.back() < 0)
            return false;
    }
    f.opens = median(opens);
    f.opensMax = *std::max_element(opens.begin(), opens.end());
    f.narrows = median(narrows);
    f.narrowsMax = *std::max_element(narrows.begin(), narrows.end());
    v->setModified(false);
    return true;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: completion FILE...\n");
        return 2;
    }
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    std::vector<Figures> all;
    for (int i = 1; i < argc; ++i) {
        Figures f;
        if (!measure(app, window, QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath(),
                     f)) {
            std::fprintf(stderr, "completion: no list in %s\n", argv[i]);
            return 1;
        }
        all.push_back(f);
    }
    for (const Figures &f : all)
        std::printf("%.1f MB: words counted in %.0f ms after opening (process resident %.0f MB, "
                    "peak %.0f MB); list after the third letter median %.2f ms (max %.2f), "
                    "after the fourth median %.2f ms (max %.2f); goal < 20 ms: %s\n",
                    double(f.bytes) / 1e6, f.countMs, f.rss, f.peak, f.opens, f.opensMax, f.narrows,
                    f.narrowsMax, std::max(f.opensMax, f.narrowsMax) < 20 ? "met" : "NOT met");
    return 0;
}
