#include "filetimes.h"

#include <QDateTime>
#include <QFileInfo>

QString FileTimeList::stampOf(const QString &fileName)
{
    const QFileInfo fi(fileName);
    if (!fi.exists())
        return {};
    return fi.lastModified().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
}

void FileTimeList::RecordFileTime(const QString &fileName)
{
    const QString stamp = stampOf(fileName);
    if (!stamp.isEmpty())
        m_entries.append({fileName, stamp});
}

void FileTimeList::UpdateFileTime(const QString &fileName)
{
    for (Entry &e : m_entries) {
        if (e.name != fileName)
            continue;
        const QString stamp = stampOf(fileName);
        if (stamp.isEmpty())
            continue;
        e.stamp = stamp;
        return;
    }
}

void FileTimeList::ForgetFileTime(const QString &fileName)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == fileName) {
            m_entries.removeAt(i);
            return;
        }
}

bool FileTimeList::isChanged(const QString &fileName) const
{
    for (const Entry &e : m_entries) {
        if (e.name != fileName)
            continue;
        const QString now = stampOf(fileName);
        if (!now.isEmpty() && now != e.stamp)
            return true;
    }
    return false;
}

bool FileTimeList::contains(const QString &fileName) const
{
    for (const Entry &e : m_entries)
        if (e.name == fileName)
            return true;
    return false;
}
