/*
 * Keeps word on disk of saves under way, so that the next start can clean up after a crashed run
 * and offer old text back. ownFolder() gives the process a private folder whose lock file stays
 * locked while it lives; writeRecord() puts records there, each standing behind a Note until
 * remove() deletes it. takeDeadRuns() tries the lock of each run folder: where it gets it, a
 * DeadRun deletes left temporary files and collects the interrupted in-place saves for settle() to
 * end. A record must reach the disk before the file it speaks of is touched, and must go before
 * the copy it names.
 */
#include "savejournal.h"

#include "recoveryfiles.h"
#include "safesave.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimeZone>

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SaveJournal {

// DeadRun::read() tells the files of a folder apart by these prefixes alone, so a changed prefix
// would leave the files of earlier runs unrecognised and their folders never empty.
static const QByteArray LockName = QByteArrayLiteral("lock");
static const QByteArray TempPrefix = QByteArrayLiteral("temp-");
static const QByteArray InPlacePrefix = QByteArrayLiteral("inplace-");
static const QByteArray CopyPrefix = QByteArrayLiteral("old-");

static QByteArray randomName(const QByteArray &prefix)
{
    return prefix + QByteArray::number(QRandomGenerator::system()->generate64(), 16);
}

// Syncing a file does not make its name durable; that takes a sync of the folder. A failure is
// ignored, so this is a best effort.
static void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

namespace {

// This process's folder and the descriptor whose lock marks it alive. A child made by fork
// is another run: it makes a folder of its own.
struct OwnFolder
{
    // The process that made the folder. A forked child inherits this value but has another pid,
    // which is how the destructor and ownFolder() know the folder is the parent's.
    pid_t pid = 0;
    QByteArray path;
    // The lock lasts as long as this open file does, so the descriptor stays open for the whole
    // run.
    int lockFd = -1;

    ~OwnFolder()
    {
        // A normal end: nothing is under way any more, and the folder holds only the lock.
        if (pid != ::getpid() || path.isEmpty())
            return;
        ::unlink((path + '/' + LockName).constData());
        ::rmdir(path.constData());
        ::close(lockFd);
    }
};

} // namespace

// Built on first use and destroyed at a normal exit. A crash skips the destructor, and the folder
// stays for takeDeadRuns() to find.
static OwnFolder &own()
{
    static OwnFolder folder;
    return folder;
}

QString ownFolder()
{
    // Saves run on worker threads too (Replace In Files): one folder for all of them.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> hold(mutex);
    OwnFolder &f = own();
    // The lock file stands for the folder: after someone deletes it the descriptor still works,
    // but fstat reports 0 links.
    struct stat lock = {};
    // Still there? Someone may have cleared the state folder meanwhile: then a new one.
    if (f.pid == ::getpid() && !f.path.isEmpty() && ::fstat(f.lockFd, &lock) == 0 &&
        lock.st_nlink > 0)
        return QFile::decodeName(f.path);
    f.pid = ::getpid();
    // Cleared before anything can fail: after an early return the path is empty, so the next call
    // tries afresh and the destructor removes nothing.
    f.path.clear();
    if (f.lockFd >= 0)
        ::close(f.lockFd); // a parent's lock stays with the parent; a gone folder's goes
    f.lockFd = -1;
    const QString root = RecoveryFiles::rootFolder();
    if (!RecoveryFiles::makePrivateFolder(root))
        return {};
    const QByteArray rootBytes = QFile::encodeName(root);
    // Pids come round again; the random part keeps this name apart from the folder of a dead run
    // that had the same pid.
    const QByteArray name = FolderPrefix + QByteArray::number(::getpid()) + '-' +
                            QByteArray::number(QRandomGenerator::system()->generate(), 16);
    // Made and locked under another name first: a start that looks meanwhile never sees the
    // folder without its lock held.
    const QByteArray making = rootBytes + "/.new-" + name;
    if (::mkdir(making.constData(), 0700) != 0)
        return {};
    const int fd = ::open((making + '/' + LockName).constData(),
                          O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The lock belongs to the open file and not to its path, so it is still held after the rename.
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(making.constData(), (rootBytes + '/' + name).constData()) != 0) {
        if (fd >= 0)
            ::close(fd);
        ::unlink((making + '/' + LockName).constData());
        ::rmdir(making.constData());
        return {};
    }
    // Without this a power cut could lose the folder's name, and with it the records synced
    // inside.
    syncFolder(rootBytes);
    f.path = rootBytes + '/' + name;
    f.lockFd = fd;
    return QFile::decodeName(f.path);
}

// The record held so far is deleted from disk, not just forgotten. The other note is left empty,
// so its own remove() does nothing.
Note &Note::operator=(Note &&other) noexcept
{
    remove();
    m_path = std::exchange(other.m_path, {});
    return *this;
}

// Does nothing the second time, since the path is cleared. With sync the deletion is on disk
// before the return; otherwise a power cut could bring back the record of a finished save, and its
// old text would be offered again.
void Note::remove(bool sync)
{
    if (m_path.isEmpty())
        return;
    ::unlink(m_path.constData());
    if (sync)
        syncFolder(m_path.left(m_path.lastIndexOf('/')));
    m_path.clear();
}

// Writes a new record into this process's folder and syncs it with its name.
static Note writeRecord(const QByteArray &prefix, const QByteArray &content)
{
    const QString folder = ownFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray dir = QFile::encodeName(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path = dir + '/' + randomName(prefix);
        const int fd =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name already taken is worth another try; other errors would come back under a new
        // name too.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return {};
        const bool ok =
            SafeSave::writeAll(fd, content.constData(), content.size()) && ::fdatasync(fd) == 0;
        // close and unlink may overwrite errno, which the caller shows as the reason the save
        // could not be recorded.
        const int e = errno;
        ::close(fd);
        if (!ok) {
            ::unlink(path.constData());
            errno = e;
            return {};
        }
        // Content first, then the name: once the note is returned, the caller may start changing
        // the file.
        syncFolder(dir);
        return Note(path);
    }
    errno = EEXIST;
    return {};
}

Note noteTempFile(const QByteArray &path)
{
    // The line end closes the record: a record cut short names no file.
    return writeRecord(TempPrefix, path + '\n');
}

// The caller owns both the descriptor and the file. It is open for reading too, because a failed
// write in place restores the old text through the same descriptor.
int createCopyFile(QByteArray *path)
{
    const QString folder = ownFolder();
    if (folder.isEmpty()) {
        // Gives the caller a reason to show even when nothing set errno.
        errno = errno ? errno : EACCES;
        return -1;
    }
    const QByteArray dir = QFile::encodeName(folder);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *path = dir + '/' + randomName(CopyPrefix);
        const int fd =
            ::open(path->constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// File names are bytes and need not be valid UTF-8, while JSON strings are Unicode, so paths
// travel as base64: "/a" becomes "L2E=". Numbers go as doubles, exact up to 2^53, far above a
// present-day time in milliseconds (about 1.7e12).
QByteArray encodeInPlaceRecord(const InPlaceSave &save)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), QString::fromLatin1(save.file.toBase64()));
    o.insert(QStringLiteral("copy"), QString::fromLatin1(save.copy.toBase64()));
    o.insert(QStringLiteral("ownCopy"), save.ownCopy);
    o.insert(QStringLiteral("oldSize"), double(save.oldSize));
    o.insert(QStringLiteral("oldModified"), double(save.oldModifiedMs));
    o.insert(QStringLiteral("started"), double(save.started.toMSecsSinceEpoch()));
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

Note noteInPlaceSave(const InPlaceSave &save)
{
    return writeRecord(InPlacePrefix, encodeInPlaceRecord(save));
}

// Anything over 65536 bytes is taken for no record. Two paths of 4096 bytes come to about 11 KB in
// base64, so real records fit easily.
static std::optional<QByteArray> readSmall(const QByteArray &path)
{
    QFile f(QFile::decodeName(path));
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64LL * 1024)
        return std::nullopt;
    return f.readAll();
}

std::optional<InPlaceSave> decodeInPlaceRecord(const QByteArray &data)
{
    // The line end is written last, so its absence marks a record cut short.
    if (!data.endsWith('\n'))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    InPlaceSave s;
    s.file = QByteArray::fromBase64(o.value(QStringLiteral("file")).toString().toLatin1());
    s.copy = QByteArray::fromBase64(o.value(QStringLiteral("copy")).toString().toLatin1());
    // A missing or mistyped path decodes to an empty one and is refused here too. A relative path
    // would mean another file in this process's current folder.
    if (!s.file.startsWith('/') || !s.copy.startsWith('/'))
        return std::nullopt;
    // The remaining fields have fallbacks: a missing number reads as 0, which makes the start time
    // 1970-01-01 UTC.
    s.ownCopy = o.value(QStringLiteral("ownCopy")).toBool(true);
    s.oldSize = RecoveryFiles::wholeNumber(o.value(QStringLiteral("oldSize")), 0);
    s.oldModifiedMs = RecoveryFiles::wholeNumber(o.value(QStringLiteral("oldModified")), 0);
    s.started = QDateTime::fromMSecsSinceEpoch(
        RecoveryFiles::wholeNumber(o.value(QStringLiteral("started")), 0), QTimeZone::utc());
    return s;
}

// A temporary file as a save names it beside a file: a dot, the file's name, a dot and the
// hexadecimal random part.
static bool namedAsTemp(const QByteArray &path)
{
    const QByteArray base = path.mid(path.lastIndexOf('/') + 1);
    // In ".notes.txt.1f3a" the last dot is at 10 and "1f3a" is the random part. ".bashrc" (last
    // dot at 0), "..ab" (no name between the dots) and a name ending in a dot are refused.
    const qsizetype dot = base.lastIndexOf('.');
    if (!base.startsWith('.') || dot <= 1 || dot == base.size() - 1)
        return false;
    // The cast matters: isxdigit is undefined for the negative values a plain char can hold for
    // bytes above 0x7F.
    for (const char c : base.mid(dot + 1))
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::optional<QByteArray> decodeTempRecord(const QByteArray &data)
{
    if (!data.endsWith('\n'))
        return std::nullopt;
    QByteArray path = data.chopped(1);
    if (!path.startsWith('/') || path.contains('\n') || !namedAsTemp(path))
        return std::nullopt;
    return path;
}

// Deletes only a regular file of this user's; lstat keeps it from following a link. If the save
// got as far as its rename, the temporary name is gone and just the record is left to delete. The
// record goes in every case, so that the folder can become empty.
static void removeLeftTemp(const QByteArray &record)
{
    const std::optional<QByteArray> data = readSmall(record);
    const std::optional<QByteArray> path = data ? decodeTempRecord(*data) : std::nullopt;
    struct stat st = {};
    if (path && ::lstat(path->constData(), &st) == 0 && S_ISREG(st.st_mode) &&
        st.st_uid == ::geteuid())
        ::unlink(path->constData());
    ::unlink(record.constData());
}

// Takes over the locked descriptor. While the object lives, another start cannot get the lock and
// passes the folder by.
DeadRun::DeadRun(QString folder, int lockFd) : m_folder(std::move(folder)), m_lockFd(lockFd)
{
    read();
}

// Only gives up the lock. Saves not settled stay on disk and are found again by a later start.
DeadRun::~DeadRun()
{
    ::close(m_lockFd);
}

void DeadRun::read()
{
    const QByteArray dir = QFile::encodeName(m_folder);
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QList<QByteArray> copies;
    for (const QString &name : names) {
        const QByteArray n = QFile::encodeName(name);
        const QByteArray path = dir + '/' + n;
        if (n.startsWith(TempPrefix)) {
            removeLeftTemp(path);
        } else if (n.startsWith(InPlacePrefix)) {
            const std::optional<QByteArray> data = readSmall(path);
            std::optional<InPlaceSave> s = data ? decodeInPlaceRecord(*data) : std::nullopt;
            struct stat st = {};
            // A record whose copy is gone offers nothing back.
            if (!s || ::stat(s->copy.constData(), &st) != 0) {
                ::unlink(path.constData());
                continue;
            }
            // The record's own path is what settle() later deletes and recognises the save by.
            s->record = path;
            m_saves << *s;
        }
    }
    // Copies that no record names were cut short before their save began: nothing to offer.
    for (const QString &name : names) {
        // This needs a second pass, as m_saves must be complete before a copy can be called
        // unnamed.
        const QByteArray path = dir + '/' + QFile::encodeName(name);
        if (!QFile::encodeName(name).startsWith(CopyPrefix))
            continue;
        bool named = false;
        for (const InPlaceSave &s : m_saves)
            named = named || s.copy == path;
        if (!named)
            ::unlink(path.constData());
    }
}

void DeadRun::settle(const InPlaceSave &save)
{
    ::unlink(save.record.constData());
    // The record's deletion is made durable before the copy goes. A crash in between leaves a copy
    // without a record, which read() clears away.
    syncFolder(QFile::encodeName(m_folder));
    // A user's backup (ownCopy false) is kept, and so is a copy whose recorded path does not begin
    // with this folder.
    if (save.ownCopy && save.copy.startsWith(QFile::encodeName(m_folder) + '/'))
        ::unlink(save.copy.constData());
    m_saves.removeIf([&](const InPlaceSave &s) { return s.record == save.record; });
}

void DeadRun::removeIfEmpty()
{
    const QDir dir(m_folder);
    // Hidden entries count as well: the folder goes only when the lock file is the one thing left
    // in it.
    const QStringList left = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (left != QStringList{QString::fromLatin1(LockName)})
        return;
    ::unlink(QFile::encodeName(dir.filePath(QString::fromLatin1(LockName))).constData());
    ::rmdir(QFile::encodeName(m_folder).constData());
}

// The runs returned still hold their locks, so the caller should keep them until their saves are
// dealt with. Folders with nothing to offer back are cleaned up on the way.
std::vector<std::unique_ptr<DeadRun>> takeDeadRuns(const QString &root)
{
    std::vector<std::unique_ptr<DeadRun>> runs;
    const QDir dir(root);
    // Hidden folders are not asked for, so one still being made under its ".new-" name is not
    // listed.
    const QStringList names = dir.entryList({QLatin1String(FolderPrefix) + QLatin1Char('*')},
                                            QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        const QString folder = dir.filePath(name);
        const QByteArray path = QFile::encodeName(folder);
        // This process's own folder refuses the lock as well: a lock belongs to the open
        // file, not to the process.
        const int fd = ::open((path + '/' + LockName).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue; // being made or removed by its own run
        // The system drops the lock when its last holder ends, even by a crash, so getting it
        // shows the run is over. LOCK_NB keeps the start from waiting on a live run.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // alive
            continue;
        }
        // From here the object closes fd, and its constructor has already deleted left temporary
        // files and unnamed copies.
        auto run = std::make_unique<DeadRun>(folder, fd);
        if (run->inPlaceSaves().isEmpty())
            run->removeIfEmpty();
        else
            runs.push_back(std::move(run));
    }
    return runs;
}

} // namespace SaveJournal
