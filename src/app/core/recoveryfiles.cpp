/*
 * Stores copies of documents as recovery files and reads them back. A file is a magic line, one
 * line of JSON about the document, then its raw bytes; encode builds this, decode checks it and
 * writeAtomically puts it on disk under a temporary name first. The remaining functions choose and
 * prepare the folder, list its files and tell whether the document's own file has changed since
 * the copy was made.
 */
#include "recoveryfiles.h"

#include "safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RecoveryFiles {

// Ends with its line break, so the JSON header starts right at Magic.size().
static const QByteArray Magic = QByteArrayLiteral("VELLUMO-RECOVERY 1\n");

QByteArray encode(const Record &r)
{
    QJsonObject o;
    o.insert(QStringLiteral("fileName"), r.fileName);
    o.insert(QStringLiteral("untitled"), r.untitled);
    o.insert(QStringLiteral("encoding"), r.encoding);
    o.insert(QStringLiteral("caretLine"), r.caretLine);
    o.insert(QStringLiteral("caretColumn"), r.caretColumn);
    o.insert(QStringLiteral("time"), r.time.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("diskModified"), double(r.diskModifiedMs));
    o.insert(QStringLiteral("diskSize"), double(r.diskSize));
    // The length of the bytes after the header, which decode compares with what it finds.
    o.insert(QStringLiteral("size"), double(r.bytes.size()));
    // Compact JSON escapes every line break, so the header is one line.
    return Magic + QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n' + r.bytes;
}

// Reads a JSON number as a qint64, dropping a fraction. A value that is missing, not a number or
// out of range gives otherwise.
qint64 wholeNumber(const QJsonValue &value, qint64 otherwise)
{
    const double d = value.toDouble(double(otherwise));
    // 2^63, the first whole number past qint64; NaN fails both tests too.
    constexpr double Limit = 9223372036854775808.0;
    // Checked before the cast, because converting a double outside the range of qint64 is
    // undefined behaviour.
    if (!(d > -Limit && d < Limit))
        return otherwise;
    return qint64(d);
}

std::optional<Record> decode(const QByteArray &data)
{
    if (!data.startsWith(Magic))
        return std::nullopt;
    // The first line break after the magic ends the header; later ones belong to the document.
    const qsizetype end = data.indexOf('\n', Magic.size());
    if (end < 0)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc =
        QJsonDocument::fromJson(data.mid(Magic.size(), end - Magic.size()), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Record r;
    r.bytes = data.mid(end + 1);
    // A file cut short by a full disk is not a copy of the document.
    if (wholeNumber(o.value(QStringLiteral("size")), -1) != r.bytes.size())
        return std::nullopt;
    // A name is required even for an untitled document, while the other fields fall back to
    // defaults such as false, 0 or -1.
    r.fileName = o.value(QStringLiteral("fileName")).toString();
    if (r.fileName.isEmpty())
        return std::nullopt;
    r.untitled = o.value(QStringLiteral("untitled")).toBool();
    r.encoding = o.value(QStringLiteral("encoding")).toString();
    r.caretLine = o.value(QStringLiteral("caretLine")).toInt();
    r.caretColumn = o.value(QStringLiteral("caretColumn")).toInt();
    r.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    r.diskModifiedMs = wholeNumber(o.value(QStringLiteral("diskModified")), -1);
    r.diskSize = wholeNumber(o.value(QStringLiteral("diskSize")), -1);
    return r;
}

QString rootFolder()
{
    // A relative XDG_STATE_HOME is ignored like an empty one, so the folder never depends on the
    // current directory.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QLatin1String("/.local/state");
    return QDir::cleanPath(state) + QLatin1String("/vellumo/recovery");
}

// Makes each missing folder on the way down with mode 0700. The path has to be absolute, as its
// parts are joined from the root. Parents that already exist keep their mode; only the last folder
// is checked and tightened.
bool makePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at;
    for (const QString &part : parts) {
        at += QLatin1Char('/') + part;
        const QByteArray enc = QFile::encodeName(at);
        if (::mkdir(enc.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st = {};
    const QByteArray enc = QFile::encodeName(clean);
    // lstat does not follow a link, so a link in the last place is refused, as is a folder of
    // another user.
    if (::lstat(enc.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 077) != 0 && ::chmod(enc.constData(), 0700) != 0)
        return false;
    return true;
}

// Replaces path in one step: a reader sees the old content or the new, never a part. On failure
// before or at the rename, the old file stays and the temporary one is removed.
bool writeAtomically(const QString &path, const QByteArray &data)
{
    const QString temp = path + QLatin1String(TempSuffix);
    const QByteArray tempName = QFile::encodeName(temp);
    ::unlink(tempName.constData());
    // O_EXCL needs the name to be free, hence the unlink of a leftover just before.
    const int fd = ::open(tempName.constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool ok = SafeSave::writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(tempName.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Syncing the folder is best effort: the new file is already in place, so a failure here is
    // not reported.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// A negative diskSize means there was no file when the record was made. So -1 with still no file
// is unchanged, while 120 with no file, or with one of 121 bytes, is changed.
bool diskChangedSince(const Record &r)
{
    if (r.untitled)
        return false;
    const QFileInfo fi(r.fileName);
    if (!fi.exists())
        return r.diskSize >= 0;
    if (r.diskSize < 0)
        return true; // a file appeared where there was none
    return fi.size() != r.diskSize || fi.lastModified().toMSecsSinceEpoch() != r.diskModifiedMs;
}

// Sorted by name, each with runFolder in front. Hidden files are left out, and a missing folder
// gives an empty list.
static QStringList filesNamed(const QString &runFolder, const QString &pattern)
{
    QStringList out;
    const QDir dir(runFolder);
    for (const QString &n : dir.entryList({pattern}, QDir::Files, QDir::Name))
        out << dir.filePath(n);
    return out;
}

QStringList filesOf(const QString &runFolder)
{
    return filesNamed(runFolder, QLatin1String("*") + QLatin1String(FileSuffix));
}

// Temporary files that writeAtomically did not get to rename or remove, as when the program ended
// in between.
QStringList unfinishedFilesOf(const QString &runFolder)
{
    return filesNamed(runFolder,
                      QLatin1String("*") + QLatin1String(FileSuffix) + QLatin1String(TempSuffix));
}

} // namespace RecoveryFiles
