#include "recentlist.h"

void RecentList::add(const QString &name)
{
    m_names.removeAll(name);
    m_names.prepend(name);
    while (m_names.size() > Capacity)
        m_names.removeLast();
}

void RecentList::remove(const QString &name) { m_names.removeAll(name); }

void RecentList::setNames(const QStringList &names)
{
    m_names.clear();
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
