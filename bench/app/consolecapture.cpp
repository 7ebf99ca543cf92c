// consolecapture N...: runs `seq 1 N; echo END` through the Run DOS Command dialog of the main
// window (offscreen) until its output is in the new document, against writing the same output
// to a file and opening that file. Also gives the editor's CPU time for the capture and the
// longest time the window went without handling its events meanwhile (how long Esc waits).
// Both sides are timed in this process the same way, five times each in turn; the figures are
// the medians.
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "options/ui/consolecommand.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

static double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The file ends with a line break, the captured document without one.
static bool holdsOutput(EditorView *v, int n)
{
    return v && v->lineCount() <= n + 2 && v->line(n) == QStringLiteral("END") &&
           v->line(n - 1) == QString::number(n);
}

static void closeCurrent(DocumentTabs *tabs)
{
    tabs->CurrentView()->setModified(false);
    tabs->CloseDocument(true, false);
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: consolecapture N...\n");
        return 2;
    }
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    DocumentTabs *tabs = window.tabs();
    const QString file = QDir::temp().filePath(QStringLiteral("consolecapture-bench.txt"));
    std::printf("%-10s %10s %10s %10s %8s %12s\n", "lines", "capture", "CPU", "file+open", "ratio",
                "longest gap");
    for (int a = 1; a < argc; ++a) {
        const int n = std::atoi(argv[a]);
        const QString command = QStringLiteral("seq 1 %1; echo END").arg(n);

        constexpr int Runs = 5;
        std::vector<double> captures, cpus, opens, gaps;
        for (int run = 0; run < Runs; ++run) {
            TfrmDOS dialog(window.workspace());
            dialog.cboCommand->setEditText(command);
            QEventLoop loop;
            QObject::connect(&dialog, &TfrmDOS::finished, &loop, &QEventLoop::quit);
            QElapsedTimer gap, t;
            qint64 longest = 0;
            QTimer tick;
            QObject::connect(&tick, &QTimer::timeout, [&] {
                longest = qMax(longest, gap.nsecsElapsed());
                gap.restart();
            });
            tick.start(0);
            gap.start();
            const double cpu0 = cpuSeconds();
            t.start();
            dialog.btnOK->click();
            loop.exec();
            app.processEvents();
            const double capture = t.nsecsElapsed() / 1e9;
            const double cpu = cpuSeconds() - cpu0;
            tick.stop();
            if (!holdsOutput(tabs->CurrentView(), n)) {
                std::fprintf(stderr, "consolecapture: the document lacks output of %d lines\n", n);
                return 1;
            }
            closeCurrent(tabs);

            t.restart();
            const QByteArray shell =
                QStringLiteral("{ %1; } > '%2'").arg(command, file).toLocal8Bit();
            if (std::system(shell.constData()) != 0 || !tabs->OpenDocument(file, false, false))
                return 1;
            app.processEvents();
            const double opened = t.nsecsElapsed() / 1e9;
            if (!holdsOutput(tabs->CurrentView(), n))
                return 1;
            closeCurrent(tabs);
            captures.push_back(capture);
            cpus.push_back(cpu);
            opens.push_back(opened);
            gaps.push_back(double(longest));
        }
        const double capture = median(captures), cpu = median(cpus), opened = median(opens);
        const double longest = median(gaps);
        std::printf("%-10d %9.3fs %9.3fs %9.3fs %7.2fx %10.1fms\n", n, capture, cpu, opened,
                    capture / opened, longest / 1e6);
        std::fflush(stdout);
    }
    QFile::remove(file);
    return 0;
}
