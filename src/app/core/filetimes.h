#pragma once

#include <QList>
#include <QString>

// The last-write times of the files the editor opened or saved, to notice changes made by
// other programs. A stamp is the file's modification time to the millisecond; names compare
// exactly (the file system is case-sensitive).
class FileTimeList
{
public:
    // The file's stamp, empty when it cannot be found.
    static QString stampOf(const QString &fileName);

    void RecordFileTime(const QString &fileName);
    void UpdateFileTime(const QString &fileName);
    void ForgetFileTime(const QString &fileName);

    // True when an entry for the file holds a stamp other than the file's current one (a file
    // that cannot be found is never "changed").
    bool isChanged(const QString &fileName) const;
    bool contains(const QString &fileName) const;
    int size() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        QString name;
        QString stamp;
    };
    QList<Entry> m_entries;
};
