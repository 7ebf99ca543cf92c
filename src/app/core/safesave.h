#pragma once

#include "fspath.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Saving that keeps what the file was: its owner and group, permission bits, extended
// attributes (POSIX ACLs among them), its other hard links, and a symbolic link as a link.
// A failed save leaves the old file whole.
//
// Normally the text goes to a new file in the same folder, which takes the original's owner,
// group, mode and attributes and is renamed over it. Where that would lose something (the file
// has other hard links, its owner or attributes cannot be given to a new file, the folder takes
// no new file), the file is written in place after its old text was copied aside: the copy
// and a record of the save reach the disk in the save journal before the file is touched, so
// the next start can offer the old text back after a crash.
namespace SafeSave {

struct SaveOptions
{
    // Copy the old file (when there is one) to FileText::backupName(name) first. A backup that
    // cannot be written stops the save: the file is left as it was.
    bool backup = false;
};

struct SaveResult
{
    bool ok = false;
    // Why not, for the message "Unable to save file NAME -\nREASON".
    QString reason;
    bool backupFailed = false;
    // The file as this call left it: the new text, or the old text put back after a failed
    // write in place. Empty when the call left nothing new on disk.
    std::optional<FileIdentity> identity;
};

// The writer writes the whole text to the descriptor and returns false on failure (errno, when
// set, gives the reason).
using Writer = std::function<bool(int fd)>;

SaveResult saveFile(const QString &name, const Writer &write, const SaveOptions &options = {});
SaveResult saveBytes(const QString &name, const QByteArray &bytes, const SaveOptions &options = {});

// Copies the file to FileText::backupName(name) through a new file renamed over the old
// backup; the copy keeps the original's mode, and its owner, group and attributes where the
// system allows (otherwise it is readable by its owner only).
SaveResult writeBackup(const QString &name);

// Writes the whole of the file `copy` over the file at `path` in place (its links, owner and
// mode stay), or to a new file there when there is none: how the old text of a write in place
// that never finished is put back.
SaveResult restoreInPlace(const QByteArray &path, const QByteArray &copy);

// Writes all bytes, going on after short writes and interruptions.
bool writeAll(int fd, const char *data, qsizetype size);

} // namespace SafeSave
