/*
 * Makes the program the desktop's default application for chosen file extensions, and gives the
 * former default back when an extension is taken off again. The program's own tab-separated record
 * is the state that add, remove and extensions start from; the MIME package is rebuilt from it,
 * while mimeapps.list, shared with other programs, is changed one entry at a time. Adding finds or
 * defines a MIME type for the extension, makes sure a desktop entry exists, sets the default and
 * writes the record last. Removing undoes the default first and then rewrites the package and the
 * record. A step that fails leaves its reason in m_error and stops the ones after it.
 */
#include "associations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

static const QString DefaultSection = QStringLiteral("[Default Applications]");

// On Linux these follow XDG_DATA_HOME and XDG_CONFIG_HOME, or ~/.local/share and ~/.config when
// those are unset. Every file path here is built from them.
FileAssociations::Places FileAssociations::userPlaces(const QString &program)
{
    return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), program};
}

FileAssociations::FileAssociations(Places places) : m_places(std::move(places)) {}

// Takes what a user types: " .cpp " becomes "cpp". The result may be empty or hold other
// characters, so isValidExtension still has to pass it.
QString FileAssociations::cleanExtension(const QString &typed)
{
    QString ext = typed.trimmed();
    ext.remove(QLatin1Char('.'));
    return ext;
}

bool FileAssociations::isValidExtension(const QString &extension)
{
    if (extension.isEmpty())
        return false;
    // The ASCII test matters because isLetterOrNumber also accepts letters of other scripts.
    // Leaving out tabs, line breaks, quotes and angle brackets is what lets an extension go
    // unescaped into the record and the XML.
    return std::all_of(extension.begin(), extension.end(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('_') ||
               c == QLatin1Char('+') || c == QLatin1Char('-');
    });
}

QString FileAssociations::packageFile() const
{
    return m_places.dataHome + QStringLiteral("/mime/packages/vellumo-extensions.xml");
}

QString FileAssociations::mimeAppsFile() const
{
    return m_places.configHome + QStringLiteral("/mimeapps.list");
}

QString FileAssociations::desktopFile() const
{
    return m_places.dataHome + QStringLiteral("/applications/") + QLatin1String(DesktopId);
}

QString FileAssociations::recordFile() const
{
    return m_places.dataHome + QStringLiteral("/vellumo/associations");
}

// Lower case gives "Foo" and "foo" the same type, in step with the case-insensitive comparisons in
// add and remove.
QString FileAssociations::ownTypeOf(const QString &extension)
{
    return QStringLiteral("application/x-vellumo-") + extension.toLower();
}

// One entry a line: extension, type, "glob" or "known", and the former default if there was one. A
// missing file means no entries, and a line with another number of fields or an invalid extension
// is skipped, as is the empty piece after the last line break.
QList<FileAssociations::Entry> FileAssociations::readRecord() const
{
    QList<Entry> entries;
    QFile f(recordFile());
    if (!f.open(QIODevice::ReadOnly))
        return entries;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if ((fields.size() == 3 || fields.size() == 4) && isValidExtension(fields[0]))
            entries.append(
                {fields[0], fields[1], fields[2] == QLatin1String("glob"), fields.value(3)});
    }
    return entries;
}

// QSaveFile writes to a temporary file and puts it in place at commit, so a failed write leaves
// the former contents whole.
bool FileAssociations::writeFile(const QString &fileName, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) {
        m_error = QStringLiteral("Cannot create the folder %1").arg(QFileInfo(fileName).path());
        return false;
    }
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        m_error = fileName + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

// The fourth field is left out when there was no former default; readRecord then gets an empty
// string from fields.value(3).
bool FileAssociations::writeRecord(const QList<Entry> &entries)
{
    QByteArray bytes;
    for (const Entry &e : entries)
        bytes +=
            (e.extension + QLatin1Char('\t') + e.mimeType + QLatin1Char('\t') +
             (e.ownGlob ? QStringLiteral("glob") : QStringLiteral("known")) +
             (e.previousDefault.isEmpty() ? QString() : QLatin1Char('\t') + e.previousDefault) +
             QLatin1Char('\n'))
                .toUtf8();
    return writeFile(recordFile(), bytes);
}

// The package is written afresh from all entries, so one that was removed disappears by not being
// in the list. Only types of our own go in; the known ones are already defined elsewhere.
bool FileAssociations::writePackage(const QList<Entry> &entries)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    bool any = false;
    for (const Entry &e : entries) {
        if (!e.ownGlob)
            continue;
        any = true;
        // Extensions hold only letters, digits, "_", "+" and "-": nothing to escape.
        xml += "  <mime-type type=\"" + e.mimeType.toUtf8() + "\">\n    <comment>" +
               e.extension.toUtf8() +
               " file</comment>\n"
               "    <sub-class-of type=\"text/plain\"/>\n    <glob pattern=\"*." +
               e.extension.toUtf8() + "\"/>\n  </mime-type>\n";
    }
    xml += "</mime-info>\n";
    // With no type of our own left the file is deleted rather than kept as an empty package; one
    // that doesn't exist counts as success.
    if (any)
        return writeFile(packageFile(), xml);
    QFile f(packageFile());
    if (f.exists() && !f.remove()) {
        m_error = packageFile() + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

bool FileAssociations::ensureDesktopFile()
{
    if (QFileInfo::exists(desktopFile()))
        return true;
    // Exec quoting of the desktop entry format: a double-quoted argument, with the double
    // quote, backquote, dollar and backslash escaped by a backslash.
    QString program = m_places.program;
    // The backslash has to come first: a"b becomes a\"b, but if it came last the backslash just
    // added before the quote would be doubled as well.
    for (const char *c : {"\\", "\"", "`", "$"})
        program.replace(QLatin1String(c), QLatin1Char('\\') + QLatin1String(c));
    // arg replaces only the numbered %1; %F stays for the desktop, which puts the list of opened
    // files there.
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Vellumo\n"
                                        "GenericName=Text Editor\nExec=\"%1\" %F\n"
                                        "Terminal=false\nNoDisplay=true\n")
                             .arg(program);
    return writeFile(desktopFile(), text.toUtf8());
}

// mimeapps.list is edited line by line, so every other line, comment and program's entry
// stays exactly as it was.
static QStringList readLines(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Text ending in a line break splits into one empty piece too many. Kept, it would make
    // joinLines add a blank line at each rewrite.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

static QByteArray joinLines(const QStringList &lines)
{
    return lines.isEmpty() ? QByteArray()
                           : (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

bool FileAssociations::setDefault(const QString &mimeType)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty()) {
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        // xdg-mime finds its files through these variables, so it works in the same folders as the
        // rest of this class.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_places.dataHome);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_places.configHome);
        p.setProcessEnvironment(env);
        p.start(xdgMime, {QStringLiteral("default"), QLatin1String(DesktopId), mimeType});
        // A run that fails or takes more than ten seconds is reported as an error; the editing
        // below is only for systems without the tool.
        if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        m_error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (m_error.isEmpty())
            m_error = QStringLiteral("xdg-mime: ") + p.errorString();
        return false;
    }
    // Without xdg-mime, the entry xdg-mime writes on a desktop of no known kind.
    QStringList lines = readLines(mimeAppsFile());
    qsizetype section = lines.indexOf(DefaultSection);
    if (section < 0) {
        lines << DefaultSection;
        section = lines.size() - 1;
    }
    // The section ends at the next header or at the end of the file. With the header at 0, our
    // type's line at 1 and another header at 2, end is 2; removing the old line makes it 1, and
    // the new line goes in there, still before the other header.
    qsizetype end = section + 1;
    while (end < lines.size() && !lines[end].startsWith(QLatin1Char('[')))
        ++end;
    const QString key = mimeType + QLatin1Char('=');
    for (qsizetype i = section + 1; i < end; ++i)
        if (lines[i].startsWith(key)) {
            lines.removeAt(i);
            --end;
            break;
        }
    lines.insert(end, key + QLatin1String(DesktopId) + QLatin1Char(';'));
    return writeFile(mimeAppsFile(), joinLines(lines));
}

// The applications listed after "type=" in the default section, ours left out.
static QStringList otherApps(const QString &value)
{
    QStringList apps = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    apps.removeAll(QLatin1String(FileAssociations::DesktopId));
    return apps;
}

// Returns the list with a closing semicolon, the form in which dropDefault can put it back after
// "type=". It is empty when there is no entry or when we are the only application in it.
QString FileAssociations::currentDefault(const QString &mimeType) const
{
    bool inDefaults = false;
    const QString key = mimeType + QLatin1Char('=');
    for (const QString &line : readLines(mimeAppsFile())) {
        if (line.startsWith(QLatin1Char('[')))
            inDefaults = line.trimmed() == DefaultSection;
        else if (inDefaults && line.startsWith(key)) {
            const QStringList apps = otherApps(line.mid(key.size()));
            return apps.isEmpty() ? QString() : apps.join(QLatin1Char(';')) + QLatin1Char(';');
        }
    }
    return {};
}

// Takes only our own id out. Other applications on the line stay; if none is left, the former
// default comes back, or the line goes when there was none. A default the user has since given to
// another program isn't touched.
bool FileAssociations::dropDefault(const QString &mimeType, const QString &previous)
{
    QStringList lines = readLines(mimeAppsFile());
    bool inDefaults = false;
    bool changed = false;
    const QString key = mimeType + QLatin1Char('=');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.startsWith(QLatin1Char('['))) {
            inDefaults = line.trimmed() == DefaultSection;
            continue;
        }
        if (!inDefaults || !line.startsWith(key))
            continue;
        QStringList apps = line.mid(key.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (apps.removeAll(QLatin1String(DesktopId)) == 0)
            continue;
        changed = true;
        if (apps.isEmpty() && !previous.isEmpty())
            lines[i] = key + previous;
        else if (apps.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = key + apps.join(QLatin1Char(';')) + QLatin1Char(';');
    }
    // When no line named us the file isn't rewritten.
    return !changed || writeFile(mimeAppsFile(), joinLines(lines));
}

// The tools rebuild the caches that desktops read from these folders. A missing tool or folder is
// passed over and a failed run isn't reported, as the files themselves are already written.
void FileAssociations::refreshDatabases() const
{
    const auto run = [](const QString &tool, const QString &folder) {
        const QString exe = QStandardPaths::findExecutable(tool);
        if (exe.isEmpty() || !QFileInfo(folder).isDir())
            return;
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(exe, {folder});
        p.waitForFinished(30000);
    };
    run(QStringLiteral("update-mime-database"), m_places.dataHome + QStringLiteral("/mime"));
    run(QStringLiteral("update-desktop-database"),
        m_places.dataHome + QStringLiteral("/applications"));
}

QStringList FileAssociations::extensions() const
{
    QStringList list;
    for (const Entry &e : readRecord())
        list << e.extension;
    list.sort(Qt::CaseInsensitive);
    return list;
}

bool FileAssociations::add(const QString &extension)
{
    m_error.clear();
    if (!isValidExtension(extension)) {
        m_error =
            QStringLiteral("An extension holds only letters, digits, \"_\", \"+\" and \"-\".");
        return false;
    }
    QList<Entry> entries = readRecord();
    Entry entry{extension, ownTypeOf(extension), true, {}};
    bool recorded = false;
    // Takes out each entry for this extension whatever its case, stepping back after a removal so
    // that the next one isn't skipped. The entry returns with the spelling given now.
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].extension.compare(extension, Qt::CaseInsensitive) == 0) {
            entry = entries.takeAt(i--);
            recorded = true;
        }
    entry.extension = extension;
    // A recorded known type is kept; only our own type is looked up again. Types with our prefix
    // don't count as known, or our own installed package would make the extension look known and
    // its glob would be dropped.
    if (entry.mimeType == ownTypeOf(extension)) {
        const QMimeType known = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + extension,
                                                                QMimeDatabase::MatchExtension);
        const bool hasKnown = known.isValid() && !known.isDefault() &&
                              !known.name().startsWith(QLatin1String("application/x-vellumo-"));
        entry.ownGlob = !hasKnown;
        if (hasKnown)
            entry.mimeType = known.name();
    }
    // For a recorded extension the stored former default stands, since we may be the default by
    // now. For a new one it must be read before setDefault replaces it.
    if (!recorded) {
        // Another extension of ours with the same type already replaced the default: the
        // one before it is what comes back.
        const auto sameType = std::find_if(entries.begin(), entries.end(), [&](const Entry &o) {
            return o.mimeType == entry.mimeType;
        });
        entry.previousDefault =
            sameType != entries.end() ? sameType->previousDefault : currentDefault(entry.mimeType);
    }
    entries.append(entry);
    // The order counts: the default names the desktop entry, so that has to exist first, and the
    // record comes last so a new extension is listed only once the rest succeeded.
    if (!ensureDesktopFile() || !writePackage(entries) || !setDefault(entry.mimeType) ||
        !writeRecord(entries))
        return false;
    refreshDatabases();
    return true;
}

bool FileAssociations::remove(const QString &extension)
{
    m_error.clear();
    QList<Entry> entries = readRecord();
    QList<Entry> removed;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].extension.compare(extension, Qt::CaseInsensitive) == 0)
            removed << entries.takeAt(i--);
    // An extension that isn't recorded is already gone, which counts as success.
    if (removed.isEmpty())
        return true;
    for (const Entry &e : removed) {
        // Another extension of ours may share a known type: its default stays.
        const bool shared = std::any_of(entries.begin(), entries.end(),
                                        [&](const Entry &o) { return o.mimeType == e.mimeType; });
        if (!shared && !dropDefault(e.mimeType, e.previousDefault))
            return false;
    }
    // Until the record is written the extension stays listed, so a removal that failed can be
    // repeated; dropDefault then finds nothing of ours and succeeds.
    if (!writePackage(entries) || !writeRecord(entries))
        return false;
    refreshDatabases();
    return true;
}
