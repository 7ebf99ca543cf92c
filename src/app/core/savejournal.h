#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Word of the saves under way, kept where a crash or a power cut cannot lose it, so that the
// next start can deal with what a save that never finished left behind: the temporary files it
// made beside the user's files, and the old text of a file it was rewriting in place.
//
// Each process that saves has a folder of its own under the recovery folder, holding a lock
// file that the process keeps locked while it lives. The kernel drops the lock when the
// process dies, however it dies, and a reboot leaves no lock at all: a folder whose lock can
// be taken belongs to a run that is over, and a live run's folder is never touched.
namespace SaveJournal {

inline constexpr const char *FolderPrefix = "save-";

// This process's folder, made with its lock on first use; empty when it cannot be made.
QString ownFolder();

// A record in this process's folder, removed when the object goes.
class Note
{
public:
    Note() = default;
    explicit Note(QByteArray path) : m_path(std::move(path)) {}
    Note(Note &&other) noexcept : m_path(std::exchange(other.m_path, {})) {}
    Note &operator=(Note &&other) noexcept;
    Note(const Note &) = delete;
    Note &operator=(const Note &) = delete;
    ~Note() { remove(); }

    bool isNull() const { return m_path.isEmpty(); }
    // Removes the record now; with sync, the removal reaches the disk before this returns.
    void remove(bool sync = false);

private:
    QByteArray m_path;
};

// Notes that a temporary file of this name (a full path) may be made: written before the file
// is. A null note when the journal cannot be written; the save goes on without it.
Note noteTempFile(const QByteArray &path);

// A file being rewritten in place and the whole old text put aside for it.
struct InPlaceSave
{
    QByteArray file;     // the file's path as the save reached it
    QByteArray copy;     // the old text: a file of the journal, or the user's backup copy
    bool ownCopy = true; // the copy is the journal's, removed with the record
    qint64 oldSize = 0;
    qint64 oldModifiedMs = 0;
    QDateTime started;
    QByteArray record; // the record's own path (set when read back)
};

// The copy file for an in-place save: a new file in this process's folder, made exclusively.
// Returns its descriptor (open for reading and writing) and fills path; -1 with errno set.
int createCopyFile(QByteArray *path);

// Records an in-place save whose copy is whole and on disk, and syncs the record; the null
// note on failure, with errno set.
Note noteInPlaceSave(const InPlaceSave &save);

// What a record of an in-place save holds, and the way back: null for anything that is not a
// whole record naming two absolute paths.
QByteArray encodeInPlaceRecord(const InPlaceSave &save);
std::optional<InPlaceSave> decodeInPlaceRecord(const QByteArray &data);
// The temporary file a whole record of one names: null unless it is an absolute path named as
// a save names its temporary files.
std::optional<QByteArray> decodeTempRecord(const QByteArray &data);

// The folder of a run that ended without finishing its saves, locked by this process while
// the object lives. The temporary files it left were removed when it was taken.
class DeadRun
{
public:
    DeadRun(QString folder, int lockFd);
    DeadRun(const DeadRun &) = delete;
    DeadRun &operator=(const DeadRun &) = delete;
    ~DeadRun();

    const QString &folder() const { return m_folder; }
    // The in-place saves it began and never finished.
    const QList<InPlaceSave> &inPlaceSaves() const { return m_saves; }
    // Drops an in-place save: its record, then its own copy.
    void settle(const InPlaceSave &save);
    // Removes the folder, when nothing but its lock is left in it.
    void removeIfEmpty();

private:
    void read();

    QString m_folder;
    int m_lockFd;
    QList<InPlaceSave> m_saves;
};

// Takes the folders under root of runs that are over (never this process's own): removes the
// temporary files they noted, and the folders where nothing else is left. Files are removed
// only where they still are regular files of this user named as the save names them.
std::vector<std::unique_ptr<DeadRun>> takeDeadRuns(const QString &root);

} // namespace SaveJournal
