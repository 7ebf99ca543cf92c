// inplacesave FOLDER [MB]: times saving a file of MB megabytes (238 when not given) that has a
// second hard link, so the save writes it in place after putting the old text aside. Prints
// the best and the median of five saves, each of the whole text with one byte changed.
#include "app/core/safesave.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: inplacesave FOLDER [MB]\n");
        return 2;
    }
    const QString folder = QFile::decodeName(argv[1]);
    const qsizetype mb = argc > 2 ? QByteArray(argv[2]).toLongLong() : 238;
    const QString name = QDir(folder).filePath(QStringLiteral("big.txt"));
    const QString other = QDir(folder).filePath(QStringLiteral("other.txt"));
    const QByteArray line("The quick brown fox jumps over the lazy dog, line of sixty-four.\n");
    QByteArray text;
    text.reserve(mb * 1024 * 1024);
    while (text.size() + line.size() <= mb * 1024 * 1024)
        text += line;
    QFile::remove(name);
    QFile::remove(other);
    if (!SafeSave::saveBytes(name, text).ok ||
        ::link(QFile::encodeName(name).constData(), QFile::encodeName(other).constData()) != 0) {
        std::fprintf(stderr, "cannot make the files in %s\n", argv[1]);
        return 1;
    }
    std::vector<double> seconds;
    for (int i = 0; i < 5; ++i) {
        text[0] = char('a' + i);
        QElapsedTimer t;
        t.start();
        const SafeSave::SaveResult r = SafeSave::saveBytes(name, text);
        seconds.push_back(t.nsecsElapsed() / 1e9);
        if (!r.ok) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(r.reason));
            return 1;
        }
    }
    QFile::remove(name);
    QFile::remove(other);
    std::sort(seconds.begin(), seconds.end());
    std::printf("in-place save of %lld MB with two links: best %.3f s, median %.3f s\n",
                static_cast<long long>(mb), seconds.front(), seconds[2]);
    return 0;
}
