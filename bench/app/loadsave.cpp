// loadsave FILE: times loading a file into an editor view and saving it again, in process.
// The load is timed three ways in one run: the bytes as they are (no encoding check), as a
// file opens (UTF-8 checked while it is read), and a Windows-1252 copy of the file (every
// line ending in "café" as E9) read the same way, which falls back to the legacy encoding.
#include "app/core/encodings.h"
#include "app/ui/documentfiles.h"
#include "app/ui/editorview.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

using Encodings::Encoding;

// Seconds to load name into a fresh view; the detecting read when detect is set, into a
// document without styles (as a file too large for a lexer opens) when unstyled is.
static double timeLoad(const QString &name, bool detect, Encoding *found, int *lines,
                       bool unstyled = false)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QElapsedTimer t;
    t.start();
    EditorView view;
    bool ok;
    *found = Encoding::Utf8;
    if (detect) {
        // As a file opens: the buffer sized by what the file's start suggests.
        const QByteArray head = f.peek(64 * 1024);
        const std::string_view h(head.constData(), size_t(head.size()));
        const qint64 hint = Encodings::decodedSizeEstimate(
            Encodings::likelyEncoding(h, f.size(), Encoding::Windows1252), h, f.size());
        Encodings::DecodingReader r(&f, Encoding::Utf8, Encoding::Windows1252);
        ok = view.loadFrom(r, hint, unstyled);
        if (ok && r.usedFallback())
            *found = Encoding::Windows1252;
    } else {
        ok = view.loadFrom(f, f.size());
    }
    const double s = t.nsecsElapsed() / 1e9;
    *lines = view.lineCount();
    return ok ? s : -1;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: loadsave FILE\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    QElapsedTimer t;
    t.start();
    EditorView view;
    view.loadFrom(f, f.size());
    const double load = t.nsecsElapsed() / 1e9;
    t.restart();
    const QString out = name + QStringLiteral(".saved");
    const bool ok = DocumentFiles::writeFile(out, &view, Encoding::Utf8);
    const double save = t.nsecsElapsed() / 1e9;
    QFile::remove(out);
    std::printf("read+load %.3f s, save %.3f s, %d lines%s\n", load, save, view.lineCount(),
                ok ? "" : " (save failed)");

    // The Windows-1252 copy, made once beside the file.
    const QString legacy = name + QStringLiteral(".cp1252");
    if (!QFile::exists(legacy)) {
        QFile in(name), copy(legacy);
        if (!in.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly))
            return 2;
        QByteArray bytes = in.readAll();
        bytes.replace("\n", " caf\xe9\n");
        copy.write(bytes);
    }
    double raw = 1e9, checked = 1e9, old = 1e9, plain = 1e9;
    Encoding e1 = Encoding::Utf8, e2 = Encoding::Utf8, unused;
    int lines1 = 0, lines2 = 0, lines0 = 0, lines3 = 0;
    for (int i = 0; i < 3; ++i) {
        raw = std::min(raw, timeLoad(name, false, &unused, &lines0));
        checked = std::min(checked, timeLoad(name, true, &e1, &lines1));
        old = std::min(old, timeLoad(legacy, true, &e2, &lines2));
        plain = std::min(plain, timeLoad(name, true, &unused, &lines3, true));
    }
    std::printf("load, best of 3: bytes as they are %.3f s; UTF-8 checked %.3f s (%s, ratio "
                "%.2f); Windows-1252 copy %.3f s (%s, %d lines, ratio to UTF-8 %.2f)\n",
                raw, checked, qPrintable(Encodings::name(e1)), checked / raw, old,
                qPrintable(Encodings::name(e2)), lines2, old / checked);
    std::printf("UTF-8 checked, without styles: %.3f s (ratio to styled %.2f)\n", plain,
                plain / checked);
    return ok && lines0 == lines1 && lines1 == lines2 && lines2 == lines3 ? 0 : 1;
}
