// replaceall [-E] FILE FIND WITH: loads FILE into an editor view and times Replace All over the
// entire file as the Replace dialog runs it (compile, one pass over the document's bytes, the
// one edit applied to the view); prints the number replaced and the seconds, the mean of three
// runs on a fresh copy of the document each.
#include "search/core/replaceall.h"
#include "app/core/textcodec.h"
#include "app/ui/editorview.h"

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
    if (i < argc && !std::strcmp(argv[i], "-E")) {
        o.searchType = SearchType::RegularExpression;
        ++i;
    }
    o.matchCase = true; // as sed
    if (argc - i != 3) {
        std::fprintf(stderr, "usage: replaceall [-E] FILE FIND WITH\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[i]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = f.readAll();
    const QString find = QString::fromLocal8Bit(argv[i + 1]);
    const QByteArray with = QByteArray(argv[i + 2]);
    constexpr int Runs = 3;
    double total = 0;
    int count = 0;
    for (int run = 0; run < Runs; ++run) {
        EditorView view;
        view.loadBytes(bytes);
        QElapsedTimer t;
        t.start();
        CompiledSearch c = compileSearch(find, o);
        const std::string_view text = view.characters();
        const TextEdit e =
            replaceAllIn(c, text, 0, text.size(), std::string_view(with.constData(), with.size()));
        const double computed = t.nsecsElapsed() / 1e9;
        view.replaceBytes(e.start, e.end, e.text);
        total += t.nsecsElapsed() / 1e9;
        if (qEnvironmentVariableIsSet("REPLACEALL_SPLIT"))
            std::fprintf(stderr, "computed %.3f s, applied %.3f s\n", computed,
                         t.nsecsElapsed() / 1e9 - computed);
        count = e.count;
    }
    std::printf("%d %.4f\n", count, total / Runs);
    return 0;
}
