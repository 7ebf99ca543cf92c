// findcount [-E] [-w] [-c] FILE TEXT: loads FILE into an editor view and times Find's Count
// over the entire file (the routine the Count button runs), the mean of five runs after one
// to warm up; prints the count of matching lines and the seconds. -E regular expression,
// -w whole word, -c match case.
#include "app/ui/editorview.h"
#include "search/ui/finddialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SearchOptions o;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (!std::strcmp(argv[i], "-E"))
            o.searchType = SearchType::RegularExpression;
        else if (!std::strcmp(argv[i], "-w"))
            o.wholeWord = true;
        else if (!std::strcmp(argv[i], "-c"))
            o.matchCase = true;
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: findcount [-E] [-w] [-c] FILE TEXT\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[i]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    EditorView view;
    view.loadFrom(f, f.size());
    const QString text = QString::fromLocal8Bit(argv[i + 1]);
    constexpr int Runs = 5;
    double total = 0;
    int count = 0;
    for (int run = 0; run <= Runs; ++run) {
        FindState::shared().FileHitCount = 0;
        QElapsedTimer t;
        t.start();
        SearchDocument(&view, QString(), text, o, true, false, true);
        if (run > 0)
            total += t.nsecsElapsed() / 1e9;
        count = FindState::shared().FileHitCount;
    }
    std::printf("%d %.4f\n", count, total / Runs);
    return 0;
}
