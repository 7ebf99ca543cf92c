// loadsave FILE: times loading a file into an editor view and saving it again, in process.
#include "app/ui/documentfiles.h"
#include "app/ui/editorview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: loadsave FILE\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[1]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QElapsedTimer t;
    t.start();
    EditorView view;
    view.loadFrom(f, f.size());
    const double load = t.nsecsElapsed() / 1e9;
    t.restart();
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral(".saved");
    const bool ok = DocumentFiles::writeFile(out, &view, Encodings::Encoding::Utf8);
    const double save = t.nsecsElapsed() / 1e9;
    QFile::remove(out);
    std::printf("read+load %.3f s, save %.3f s, %d lines%s\n", load, save, view.lineCount(),
                ok ? "" : " (save failed)");
    return ok ? 0 : 1;
}
