/*
 * Keeps the lists of file names: the capped recent list, the names in a project file and the
 * favorites. RecentList puts every change that adds a name through add, which keeps names unique
 * and the size within Capacity. The favorites functions are a pair: parseFavorites gives back what
 * formatFavorites wrote, except empty entries, which it drops.
 */
#include "recentlist.h"

#include <algorithm>

void RecentList::add(const QString &name)
{
    // Removing the name first makes a repeated add a move to the top that pushes no other name
    // out.
    m_names.removeAll(name);
    m_names.prepend(name);
    while (m_names.size() > Capacity)
        m_names.removeLast();
}

void RecentList::remove(const QString &name)
{
    m_names.removeAll(name);
}

void RecentList::setNames(const QStringList &names)
{
    m_names.clear();
    // Goes backwards because add prepends: A, B, C are added as C, B, A and end as A, B, C. Of a
    // repeated name the first place wins, and beyond nine the last names fall out.
    for (auto it = names.crbegin(); it != names.crend(); ++it)
        if (!it->isEmpty())
            add(*it);
}

QStringList projectFileNames(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('*')) || line.trimmed().size() <= 3)
            continue;
        out << line;
    }
    return out;
}

QString newProjectText(const QStringList &openFiles)
{
    QString text = QStringLiteral("* Vellumo project file\n\n");
    if (!openFiles.isEmpty())
        text += openFiles.join(QLatin1Char('\n')) + QStringLiteral("\n");
    return text;
}

QStringList parseFavorites(const QString &setting)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < setting.size(); ++i) {
        const QChar c = setting[i];
        if (c == QLatin1Char('"')) {
            // Inside quotes, a doubled quote stands for one: "a""b"|c| gives a"b and c.
            if (quoted && i + 1 < setting.size() && setting[i + 1] == QLatin1Char('"')) {
                cur += c; // a doubled quote inside quotes
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (c == QLatin1Char('|') && !quoted) {
            if (!cur.isEmpty())
                out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    // The last entry counts even without its closing "|".
    if (!cur.isEmpty())
        out << cur;
    return out;
}

QString formatFavorites(const QStringList &entries)
{
    QString out;
    for (QString e : entries) {
        if (e.contains(QLatin1Char('|')) || e.contains(QLatin1Char('"')))
            e = QLatin1Char('"') + e.replace(QLatin1String("\""), QLatin1String("\"\"")) +
                QLatin1Char('"');
        out += e + QLatin1Char('|');
    }
    return out;
}

void addFavorite(QStringList &list, const QString &name)
{
    // A name already present leaves the list as it is, unsorted if it was.
    if (name.isEmpty() || list.contains(name))
        return;
    list << name;
    // Names that differ only in case may both be present; their order among themselves is not
    // fixed.
    std::sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}
