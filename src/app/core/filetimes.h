#pragma once

#include "fspath.h"

#include <QList>
#include <QString>

#include <optional>

// The identities of the files the editor opened or saved, to notice changes made by other
// programs: modification time to the nanosecond, size, inode and device, change time. So a
// file put back with its old modification time (cp -p, tar, rsync -t) or renamed over with the
// same size still counts as changed. One entry per file: two names with the same canonical
// path share it.
class FileTimeList
{
public:
    // What the disk holds under a name, against the identity recorded for it.
    enum class DiskState
    {
        Unchanged, // still the file last read or written
        Changed,   // written, replaced or its attributes changed since
        Missing,   // recorded, but no file is there now
        Untracked  // nothing recorded for the name
    };

    // The file's identity as text, empty when it cannot be found.
    static QString stampOf(const QString &fileName);

    // Records the file as it is now (nothing when it cannot be found).
    void RecordFileTime(const QString &fileName);
    // Records an identity taken when the file was read or written, so a change in between
    // is not taken for the program's own.
    void RecordFileIdentity(const QString &fileName, const FileIdentity &identity);
    // Refreshes an existing entry from the file (nothing when there is no entry or no file).
    void UpdateFileTime(const QString &fileName);
    void ForgetFileTime(const QString &fileName);

    // The question before any write: is the file on disk still the one read or last written?
    DiskState diskState(const QString &fileName) const;
    // True when the file exists and differs from its entry (a missing file is never "changed").
    bool isChanged(const QString &fileName) const;
    // What the disk holds when it changed and the user has not yet declined that version: the
    // identity to ask about, or nothing.
    std::optional<FileIdentity> undecidedChange(const QString &fileName) const;
    // The user keeps their text against this version on disk: it is not offered again, while
    // the identity read or written stays the one a save is checked against. Recording or
    // updating the entry ends the refusal.
    void declineChange(const QString &fileName, const FileIdentity &onDisk);
    bool contains(const QString &fileName) const;
    std::optional<FileIdentity> recorded(const QString &fileName) const;
    int size() const { return int(m_entries.size()); }

private:
    struct Entry
    {
        QString name; // as last recorded
        QString key;  // FsPath::sameFileKey at that time
        FileIdentity identity;
        std::optional<FileIdentity> declined;
    };
    qsizetype indexOf(const QString &fileName) const;
    QList<Entry> m_entries;
};
