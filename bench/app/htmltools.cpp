// htmltools CASE FILE: times one of the HTML and word commands' core routines over the bytes
// of FILE (read once), the mean of three runs after one to warm up, and prints a figure of
// its result to check against the peer tool, then the seconds. Cases:
//   tags    Remove HTML Tags; the figure is the size of the result in bytes
//   emails  Extract E-mail Addresses; the number of addresses listed
//   urls    Extract URLs; the number of URLs listed
//   words   Word List; the number of distinct words
//   stats   Document Statistics; the number of words
// htmltools CASE FILE once: one run, and only the figure, so that the whole process can be
// timed beside the peer tool's.
#include "app/core/textcodec.h"
#include "textcmd/core/htmltext.h"
#include "textcmd/core/statistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <functional>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const bool once = argc == 4 && !std::strcmp(argv[3], "once");
    if (argc != 3 && !once) {
        std::fprintf(stderr, "usage: htmltools tags|emails|urls|words|stats FILE [once]\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[2]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray bytes = f.readAll();
    const char *which = argv[1];
    const QString name = QStringLiteral("big.html");
    std::function<qint64()> run;
    if (!std::strcmp(which, "tags"))
        run = [&] {
            return qint64(encodeText(HtmlText::removeHtmlTags(bytes, QStringLiteral("\n"))).size());
        };
    else if (!std::strcmp(which, "emails"))
        run = [&] { return qint64(HtmlText::extractEmailAddresses(bytes, name).count('\n') - 2); };
    else if (!std::strcmp(which, "urls"))
        run = [&] { return qint64(HtmlText::extractUrls(bytes, name).count('\n') - 2); };
    else if (!std::strcmp(which, "words"))
        run = [&] { return qint64(Statistics::wordList(bytes, false, QLocale::c()).size()); };
    else if (!std::strcmp(which, "stats"))
        run = [&] { return Statistics::documentStatistics(bytes, 1).words; };
    else
        return 2;
    if (once) {
        std::printf("%lld\n", static_cast<long long>(run()));
        return 0;
    }
    constexpr int Runs = 3;
    double total = 0;
    qint64 figure = 0;
    for (int i = 0; i <= Runs; ++i) {
        QElapsedTimer t;
        t.start();
        figure = run();
        if (i > 0)
            total += t.nsecsElapsed() / 1e9;
    }
    std::printf("%lld %.3f\n", static_cast<long long>(figure), total / Runs);
    return 0;
}
