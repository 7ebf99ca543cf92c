// texttools sort|reformat|distinct FILE [OUT]: loads FILE into an editor view and times the
// routine the command runs over the whole document (its copy out of the view, the work, and
// writing the result back), the mean of five runs after one to warm up, each on a freshly
// loaded document; prints a count (lines sorted, lines made, distinct lines) and the seconds,
// and writes the last run's result to OUT for checking.
//   sort      Sort ascending, ignoring case, by the locale's collation
//   reformat  Reformat Paragraph over the whole document selected, margin 80, left
//   distinct  List Distinct Lines without numbers, into a second view
#include "app/core/workcontrol.h"
#include "app/ui/editorview.h"
#include "textcmd/core/lineops.h"
#include "textcmd/core/reformat.h"
#include "textcmd/ui/textrewrites.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace {

bool load(EditorView &view, const char *name)
{
    QFile f(QString::fromLocal8Bit(name));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    view.loadFrom(f, f.size());
    return true;
}

// One run over a loaded view: the seconds taken and the count printed.
// The document a run leaves behind, for OUT.
QByteArray g_result;

double runSort(EditorView &view, qint64 &count)
{
    QElapsedTimer t;
    t.start();
    LineRewrite rewrite(&view, [](const QStringList &lines, WorkControl &job) {
        return LineOps::sortLines(lines, {false, false, 1}, QLocale(), &job);
    });
    WorkControl job;
    rewrite.run(job);
    rewrite.apply(&view);
    const double s = t.nsecsElapsed() / 1e9;
    count = view.lineCount() - 1;
    g_result = view.bytes();
    return s;
}

double runReformat(EditorView &view, qint64 &count)
{
    QElapsedTimer t;
    t.start();
    view.selectAll2();
    ReformatRewrite rewrite(&view, 80, u'L');
    WorkControl job;
    rewrite.run(job);
    rewrite.apply(&view);
    const double s = t.nsecsElapsed() / 1e9;
    count = view.lineCount();
    g_result = view.bytes();
    return s;
}

double runDistinct(EditorView &view, qint64 &count)
{
    EditorView out;
    QElapsedTimer t;
    t.start();
    LinesReport report(&view, [](const QStringList &lines, WorkControl &job) {
        const QStringList entries =
            LineOps::listLines(lines, 1, LineOps::ListKind::Distinct, false, QLocale(), &job);
        return LineOps::listReport(LineOps::ListKind::Distinct, QStringLiteral("bench"), entries,
                                   u"\n");
    });
    WorkControl job;
    report.run(job);
    report.insertInto(&out);
    const double s = t.nsecsElapsed() / 1e9;
    count = out.lineCount() - 3; // the title, the empty line and the empty last line
    g_result = out.bytes();
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: texttools sort|reformat|distinct FILE [OUT]\n");
        return 2;
    }
    double (*run)(EditorView &, qint64 &) = nullptr;
    if (!std::strcmp(argv[1], "sort"))
        run = runSort;
    else if (!std::strcmp(argv[1], "reformat"))
        run = runReformat;
    else if (!std::strcmp(argv[1], "distinct"))
        run = runDistinct;
    if (!run) {
        std::fprintf(stderr, "texttools: unknown case %s\n", argv[1]);
        return 2;
    }
    constexpr int Runs = 5;
    double total = 0;
    qint64 count = 0;
    for (int i = 0; i <= Runs; ++i) {
        EditorView view;
        if (!load(view, argv[2])) {
            std::fprintf(stderr, "texttools: cannot read %s\n", argv[2]);
            return 2;
        }
        const double s = run(view, count);
        if (i > 0)
            total += s;
    }
    if (argc == 4) {
        QFile out(QString::fromLocal8Bit(argv[3]));
        if (!out.open(QIODevice::WriteOnly) || out.write(g_result) != g_result.size())
            return 2;
    }
    std::printf("%lld %.4f\n", count, total / Runs);
    return 0;
}
