// quickopen ROOT PATTERN...: the two costs of Quick Open over the project at ROOT. First the
// listing of its files (ignore files read, .git skipped), the median of five walks; then, for
// each pattern typed one key at a time into the picker holding every listed file, the time
// from each key to the filtered list, and the slowest key. Prints the files listed and the
// seconds. quickopen --list ROOT prints the listed files' paths, once, and nothing else: the
// listing as a whole process, beside a peer tool doing the same.
#include "app/ui/pickerbox.h"
#include "grep/projectfiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quickopen ROOT PATTERN...\n");
        return 2;
    }
    if (argc == 3 && std::string(argv[1]) == "--list") {
        std::string out;
        Grep::listProjectFiles(argv[2], [&out](const std::string &rel) {
            out += rel;
            out += '\n';
            return true;
        });
        std::fwrite(out.data(), 1, out.size(), stdout);
        return 0;
    }
    const std::string root = argv[1];
    std::vector<double> walks;
    QStringList files;
    for (int run = 0; run < 5; ++run) {
        QStringList found;
        QElapsedTimer t;
        t.start();
        Grep::listProjectFiles(root, [&found](const std::string &rel) {
            found << QString::fromStdString(rel);
            return true;
        });
        walks.push_back(double(t.nsecsElapsed()) / 1e9);
        files = found;
    }
    std::sort(walks.begin(), walks.end());
    std::printf("listed %lld files in %.3f s (median of 5)\n", static_cast<long long>(files.size()),
                walks[2]);

    QWidget window;
    window.resize(1200, 800);
    QList<PickerBox::Item> items;
    items.reserve(files.size());
    for (const QString &f : files) {
        PickerBox::Item item;
        const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
        item.name = f.mid(slash + 1);
        item.detail = slash < 0 ? QString() : f.left(slash);
        item.match = f;
        item.id = f;
        items << item;
    }
    PickerBox box(&window, QStringLiteral("Quick Open"), QStringLiteral("file"));
    QElapsedTimer fill;
    fill.start();
    box.setItems(items);
    std::printf("picker filled in %.3f s\n", double(fill.nsecsElapsed()) / 1e9);
    for (int a = 2; a < argc; ++a) {
        const QString pattern = QString::fromLocal8Bit(argv[a]);
        double slowest = 0;
        qsizetype shown = 0;
        box.field()->clear();
        QCoreApplication::processEvents();
        for (qsizetype n = 1; n <= pattern.size(); ++n) {
            QElapsedTimer t;
            t.start();
            box.field()->setText(pattern.left(n));
            QCoreApplication::processEvents();
            slowest = std::max(slowest, double(t.nsecsElapsed()) / 1e9);
            shown = box.listed().size();
        }
        std::printf("typed %-16s slowest key %.4f s, %lld listed\n", qPrintable(pattern), slowest,
                    static_cast<long long>(shown));
    }
    return 0;
}
