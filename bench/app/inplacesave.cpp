// inplacesave FOLDER [MB]: times saving a file of MB megabytes (238 when not given) that has a
// second hard link, so the save writes it in place after putting the old text aside. Prints
// the best and the median of five saves, each of the whole text with one byte changed, beside
// the least that writing the bytes in place costs: the file truncated, written and flushed to
// the disk with no copy aside (five times, in turn with the saves, timed the same way).
#include "app/core/safesave.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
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
    // The plain write: truncate, write, flush to the disk.
    auto writePlain = [&] {
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_TRUNC);
        if (fd < 0)
            return false;
        bool ok = true;
        for (qsizetype done = 0; ok && done < text.size();) {
            const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
            ok = n > 0;
            done += n;
        }
        ok = ::fsync(fd) == 0 && ok;
        return ::close(fd) == 0 && ok;
    };
    std::vector<double> seconds, plain;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer w;
        w.start();
        if (!writePlain()) {
            std::fprintf(stderr, "plain write failed\n");
            return 1;
        }
        plain.push_back(w.nsecsElapsed() / 1e9);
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
    std::sort(plain.begin(), plain.end());
    std::printf("in-place save of %lld MB with two links: best %.3f s, median %.3f s; plain "
                "write in place: best %.3f s, median %.3f s; median ratio %.2fx\n",
                static_cast<long long>(mb), seconds.front(), seconds[2], plain.front(), plain[2],
                seconds[2] / plain[2]);
    return 0;
}
