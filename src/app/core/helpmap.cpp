/*
 * Reads the map from help context numbers to topics line by line, passing over lines it cannot
 * use, so bad text gives a smaller map and no error.
 */
#include "helpmap.h"

#include "fspath.h"

#include <algorithm>

HelpMap HelpMap::load(const QString &fileName)
{
    const std::optional<QByteArray> bytes = FsPath::readFile(fileName);
    // An unreadable file gives an empty map, just as a file without entries does.
    if (!bytes)
        return {};
    return parse(QString::fromUtf8(*bytes));
}

HelpMap HelpMap::parse(const QString &text)
{
    HelpMap map;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int n = f.value(0).trimmed().toInt(&ok);
        if (!ok || f.size() < 2 || f.at(1).trimmed().isEmpty())
            continue;
        // A later line for the same number replaces the earlier one.
        map.m_topics.insert(n, {f.at(1).trimmed(), f.value(2).trimmed()});
    }
    return map;
}

QList<int> HelpMap::contexts() const
{
    // QHash keeps no order, so the keys are sorted.
    QList<int> out = m_topics.keys();
    std::sort(out.begin(), out.end());
    return out;
}
