#pragma once

#include "textcodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// File names are bytes. They take the text codec's lossless mapping: valid UTF-8 becomes its
// characters, every other byte one code unit U+DC80 + byte, so a name that is not valid UTF-8
// reaches the system unchanged (QFile::encodeName would replace such bytes).
inline QString decodePath(const QByteArray &bytes)
{
    return decodeText(bytes);
}
inline QByteArray encodePath(const QString &name)
{
    return encodeText(name);
}

// The command line as QCoreApplication::arguments() gives it (the program's name first), but
// decoded losslessly.
QStringList argumentsFromArgv(int argc, char **argv);

// What a file service needs to tell whether the file on disk is still the one it read or last
// wrote: two identities are equal only when no write, replacement or attribute change happened
// in between (as far as the system's clock resolution shows).
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedSec = 0;
    qint64 modifiedNsec = 0;
    qint64 changedSec = 0; // the inode's change time: mode, owner, links, renames, writes
    qint64 changedNsec = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The system calls a file service makes, taking program names and calling the system with the
// encoded bytes. A name holding a zero character names no file (the system would cut it there).
// Links are followed, as QFileInfo does.
namespace FsPath {

bool exists(const QString &name);
bool isRegularFile(const QString &name);
bool isDir(const QString &name);
// Writable by this process's effective user (false for a missing file).
bool isWritable(const QString &name);
// -1 when the file cannot be found.
qint64 size(const QString &name);

// The current folder, decoded losslessly.
QString currentPath();
// The path with every link and "." or ".." resolved; empty when some part does not exist.
QString canonicalPath(const QString &name);
// Two names are the same file when their canonical paths are equal. Names of missing files
// compare as absolute, cleaned paths.
QString sameFileKey(const QString &name);

// A descriptor open for reading on a regular file, -1 otherwise (errno tells why). A FIFO or
// device is refused without blocking. The caller closes it (or hands it to QFile with
// QFileDevice::AutoCloseHandle).
int openForReading(const QString &name);
// The whole file, empty when it is no readable regular file. The identity, when asked for, is
// the one the file had when it was opened, so a change during the read shows up later.
std::optional<QByteArray> readFile(const QString &name, FileIdentity *identity = nullptr);

std::optional<FileIdentity> identityOf(const QString &name);
std::optional<FileIdentity> identityOf(int fd);

} // namespace FsPath
