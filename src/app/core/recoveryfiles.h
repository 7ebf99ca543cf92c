#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// The copies of unsaved documents kept so that a crash or a power cut loses nothing. They
// live apart from the user's files, in a private folder of the program's state: one folder
// per run, held by a lock file while the run lives, with one file per modified document.
namespace RecoveryFiles {

// What a recovery file holds: the document's bytes exactly as they are, and where they
// belong.
struct Record
{
    QString fileName; // the document's file, or its "Untitled" name
    bool untitled = false;
    // The encoding the document's file is written in (its shown name, "Windows-1252"); the
    // bytes are the editor's text. "bytes", from older copies, names none.
    QString encoding = QStringLiteral("bytes");
    int caretLine = 0;
    int caretColumn = 0;
    QDateTime time; // when the copy was taken
    // The file on disk as the document last read or wrote it (-1: no file then).
    qint64 diskModifiedMs = -1;
    qint64 diskSize = -1;
    QByteArray bytes;
};

QByteArray encode(const Record &record);
// The whole number a field of a record holds (its fraction dropped); otherwise when it holds
// none, or one too large for 64 bits.
qint64 wholeNumber(const QJsonValue &value, qint64 otherwise);
// Null for anything that is not a whole recovery file.
std::optional<Record> decode(const QByteArray &data);

// $XDG_STATE_HOME/vellumo/recovery (else ~/.local/state/vellumo/recovery).
QString rootFolder();
// Makes each missing folder of path with mode 0700; false unless path ends as a folder of
// ours alone (owned by us, not a link, no access for others).
bool makePrivateFolder(const QString &path);
// Writes the file atomically: a new 0600 file in the same folder (the name with TempSuffix),
// flushed to disk and renamed over the old one. A failure leaves the old file whole.
bool writeAtomically(const QString &path, const QByteArray &data);

// The file on disk changed since the record was taken from it: another time or size, or it
// is gone (an untitled record never changed).
bool diskChangedSince(const Record &record);

inline constexpr const char *RunPrefix = "run-";
inline constexpr const char *LockName = "run.lock";
inline constexpr const char *FileSuffix = ".recover";
inline constexpr const char *TempSuffix = ".new";

// The recovery files (full paths, in name order) of a run folder.
QStringList filesOf(const QString &runFolder);
// The recovery files a run was writing when it stopped: never whole, never offered.
QStringList unfinishedFilesOf(const QString &runFolder);

} // namespace RecoveryFiles
