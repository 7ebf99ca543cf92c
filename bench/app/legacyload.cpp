// legacyload DIR [MB]: times opening a large Shift_JIS and a large GB18030 file into an editor
// view, as a file opens (UTF-8 checked while it is read, falling back to the legacy encoding at
// the first byte that is not), beside opening the same text as UTF-8; then the cost of
// detecting the legacy encoding ("Detect") over naming it. The files, of about MB megabytes
// (100 unless given) in the legacy encoding, are made in DIR once.
#include "app/core/encodings.h"
#include "app/ui/editorview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using Encodings::Encoding;

// Lines of real text in the language of the encoding, numbered so that no two are alike.
static QByteArray sampleLines(Encoding e)
{
    if (e == Encoding::ShiftJis)
        return "日本語の文章です。これは読み込みの速さを測るためのテキストで、"
               "ひらがなとカタカナと漢字が混ざっています。";
    return "这是一个用于测量读取速度的中文文本，其中包含常用的汉字和标点符号。";
}

// Writes the text in UTF-8 and in e, the legacy file about mb megabytes; false on failure.
static bool makeFiles(Encoding e, int mb, const QString &utf8Name, const QString &legacyName)
{
    if (QFile::exists(utf8Name) && QFile::exists(legacyName))
        return true;
    QFile utf8(utf8Name), legacy(legacyName);
    if (!utf8.open(QIODevice::WriteOnly) || !legacy.open(QIODevice::WriteOnly))
        return false;
    const QByteArray line = sampleLines(e);
    qint64 written = 0;
    for (int block = 0; written < qint64(mb) << 20; ++block) {
        QByteArray text;
        for (int i = 0; i < 1000; ++i)
            text += QByteArray::number(block * 1000 + i) + ' ' + line + '\n';
        const QByteArray bytes =
            Encodings::encode(e, std::string_view(text.constData(), size_t(text.size())));
        if (utf8.write(text) != text.size() || legacy.write(bytes) != bytes.size())
            return false;
        written += bytes.size();
    }
    return true;
}

// Seconds to open name as a file opens, with fallback the legacy encoding, or detecting it;
// found receives the encoding the text came out in.
static double timeOpen(const QString &name, Encoding fallback, bool detect, Encoding *found,
                       int *lines)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QElapsedTimer t;
    t.start();
    const QByteArray head = f.peek(64 * 1024);
    const std::string_view h(head.constData(), size_t(head.size()));
    Encoding likely = Encodings::likelyEncoding(h, f.size(), fallback);
    if (detect && likely != Encoding::Utf8)
        likely = Encodings::detectLegacy(h).value_or(Encoding::Windows1252);
    const qint64 hint = Encodings::decodedSizeEstimate(likely, h, f.size());
    Encodings::DecodingReader r(&f, Encoding::Utf8, likely == Encoding::Utf8 ? fallback : likely);
    if (detect && likely == Encoding::Utf8)
        r.setFallbackChooser(&Encodings::detectLegacy);
    EditorView view;
    const bool ok = view.loadFrom(r, hint, true);
    const double s = t.nsecsElapsed() / 1e9;
    *found = r.encoding();
    *lines = view.lineCount();
    return ok ? s : -1;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: legacyload DIR [MB]\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const int mb = argc > 2 ? std::atoi(argv[2]) : 100;
    bool ok = true;
    for (const Encoding e : {Encoding::ShiftJis, Encoding::Gb18030}) {
        const QString tag = Encodings::name(e);
        const QString utf8Name = dir.filePath(tag + QStringLiteral("-utf8.txt"));
        const QString legacyName = dir.filePath(tag + QStringLiteral(".txt"));
        if (!makeFiles(e, mb, utf8Name, legacyName))
            return 2;
        double utf8 = 1e9, legacy = 1e9, detected = 1e9;
        Encoding e1 = Encoding::Utf8, e2 = Encoding::Utf8, e3 = Encoding::Utf8;
        int lines1 = 0, lines2 = 0, lines3 = 0;
        for (int i = 0; i < 3; ++i) {
            utf8 = std::min(utf8, timeOpen(utf8Name, e, false, &e1, &lines1));
            legacy = std::min(legacy, timeOpen(legacyName, e, false, &e2, &lines2));
            detected =
                std::min(detected, timeOpen(legacyName, Encoding::Windows1252, true, &e3, &lines3));
        }
        // The detection alone, on the start of the file as opening gives it: the part of the
        // difference above that is not noise.
        QFile f(legacyName);
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray head = f.peek(64 * 1024);
        QElapsedTimer t;
        t.start();
        constexpr int Runs = 20;
        for (int i = 0; i < Runs; ++i)
            ok = ok && Encodings::detectLegacy(
                           std::string_view(head.constData(), size_t(head.size()))) == e;
        const double detection = t.nsecsElapsed() / 1e9 / Runs;
        std::printf("%s, %lld MB (UTF-8 copy %lld MB), %d lines, best of 3: UTF-8 %.3f s; "
                    "%s %.3f s (ratio %.2f); detected as %s %.3f s (%+.1f %% over naming it; "
                    "the detection itself %.2f ms, %.2f %%)\n",
                    qPrintable(tag), QFileInfo(legacyName).size() >> 20,
                    QFileInfo(utf8Name).size() >> 20, lines1, utf8, qPrintable(Encodings::name(e2)),
                    legacy, legacy / utf8, qPrintable(Encodings::name(e3)), detected,
                    100.0 * (detected / legacy - 1.0), detection * 1e3, 100.0 * detection / legacy);
        ok = ok && e1 == Encoding::Utf8 && e2 == e && e3 == e && lines1 == lines2 &&
             lines2 == lines3;
    }
    return ok ? 0 : 1;
}
