/*
 * Keeps a list of file identities and compares them with what the disk holds at the moment of the
 * question. Each lookup goes through one search, first by recorded name and then by canonical key,
 * so a link finds the entry of its file. Recording or updating replaces the identity and clears a
 * declined version; declining sets that version alone. A file has to be recorded first, as the
 * other calls find nothing to work on without an entry.
 */
#include "filetimes.h"

QString FileTimeList::stampOf(const QString &fileName)
{
    const std::optional<FileIdentity> id = FsPath::identityOf(fileName);
    if (!id)
        return {};
    // The nanoseconds are padded to nine digits, so 5 ns reads as .000000005 and not as .5.
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(id->device)
        .arg(id->inode)
        .arg(id->size)
        .arg(id->modifiedSec)
        .arg(id->modifiedNsec, 9, 10, QLatin1Char('0'))
        .arg(id->changedSec)
        .arg(id->changedNsec, 9, 10, QLatin1Char('0'));
}

qsizetype FileTimeList::indexOf(const QString &fileName) const
{
    // The recorded name is tried first: it needs no system call, and it still finds the entry when
    // the file is gone or a link now points elsewhere.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].name == fileName)
            return i;
    // Another name of the same file: a link, or a path spelt another way.
    const QString key = FsPath::sameFileKey(fileName);
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].key == key)
            return i;
    return -1;
}

void FileTimeList::RecordFileTime(const QString &fileName)
{
    if (const std::optional<FileIdentity> id = FsPath::identityOf(fileName))
        RecordFileIdentity(fileName, *id);
}

void FileTimeList::RecordFileIdentity(const QString &fileName, const FileIdentity &identity)
{
    const QString key = FsPath::sameFileKey(fileName);
    const qsizetype i = indexOf(fileName);
    if (i < 0) {
        m_entries.append({fileName, key, identity, std::nullopt});
        return;
    }
    // The entry takes over the latest name and key, and an earlier refusal lapses.
    m_entries[i] = {fileName, key, identity, std::nullopt};
}

void FileTimeList::UpdateFileTime(const QString &fileName)
{
    const qsizetype i = indexOf(fileName);
    if (i < 0)
        return;
    // When the file cannot be found, the old identity and any refusal stay.
    if (const std::optional<FileIdentity> id = FsPath::identityOf(fileName))
        m_entries[i] = {m_entries[i].name, m_entries[i].key, *id, std::nullopt};
}

void FileTimeList::ForgetFileTime(const QString &fileName)
{
    const qsizetype i = indexOf(fileName);
    if (i >= 0)
        m_entries.removeAt(i);
}

FileTimeList::DiskState FileTimeList::diskState(const QString &fileName) const
{
    const qsizetype i = indexOf(fileName);
    if (i < 0)
        return DiskState::Untracked;
    const std::optional<FileIdentity> now = FsPath::identityOf(fileName);
    if (!now)
        return DiskState::Missing;
    return *now == m_entries[i].identity ? DiskState::Unchanged : DiskState::Changed;
}

bool FileTimeList::isChanged(const QString &fileName) const
{
    return diskState(fileName) == DiskState::Changed;
}

std::optional<FileIdentity> FileTimeList::undecidedChange(const QString &fileName) const
{
    const qsizetype i = indexOf(fileName);
    if (i < 0)
        return std::nullopt;
    const std::optional<FileIdentity> now = FsPath::identityOf(fileName);
    // An empty declined value is unequal to any identity found, so a first change is reported.
    // After version B was declined, a later version C differs from both and is reported again.
    if (!now || *now == m_entries[i].identity || now == m_entries[i].declined)
        return std::nullopt;
    return now;
}

void FileTimeList::declineChange(const QString &fileName, const FileIdentity &onDisk)
{
    const qsizetype i = indexOf(fileName);
    // The identity stays untouched, so diskState still answers Changed for the declined version.
    if (i >= 0)
        m_entries[i].declined = onDisk;
}

bool FileTimeList::contains(const QString &fileName) const
{
    return indexOf(fileName) >= 0;
}

std::optional<FileIdentity> FileTimeList::recorded(const QString &fileName) const
{
    const qsizetype i = indexOf(fileName);
    if (i < 0)
        return std::nullopt;
    return m_entries[i].identity;
}
