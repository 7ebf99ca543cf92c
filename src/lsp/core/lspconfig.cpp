/*
 * Turns the server table into entries and derives what a server is told about a file: root folder,
 * language id and URI. parseLanguageServers builds the list that findServerEntry searches. The
 * root depends on which marker files exist on disk, the language id on names alone.
 */
#include "lspconfig.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

using namespace Qt::StringLiterals;

QString defaultLanguageServers()
{
    return u"CPP=clangd\nPYTHON=pylsp"_s;
}

QList<LspServerEntry> parseLanguageServers(const QString &table)
{
    QList<LspServerEntry> out;
    const QString text = table.trimmed().isEmpty() ? defaultLanguageServers() : table;
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(u'#') || eq <= 0)
            continue;
        const QString scheme = line.first(eq).trimmed();
        // Only the first "=" separates, so "CPP=clangd --log=error" gives the program clangd and
        // the argument "--log=error".
        QStringList words = QProcess::splitCommand(line.sliced(eq + 1));
        if (scheme.isEmpty() || words.isEmpty())
            continue;
        const QString program = words.takeFirst();
        out.append({scheme, program, words});
    }
    return out;
}

// The first match wins. The pointer leads into the caller's list and lasts only as long as that
// list is unchanged.
const LspServerEntry *findServerEntry(const QList<LspServerEntry> &entries, const QString &scheme)
{
    for (const LspServerEntry &e : entries) {
        if (e.scheme.compare(scheme, Qt::CaseInsensitive) == 0)
            return &e;
    }
    return nullptr;
}

QString findProjectRoot(const QString &filePath)
{
    static const QStringList markers = {u"compile_commands.json"_s,
                                        u"compile_flags.txt"_s,
                                        u".git"_s,
                                        u"pyproject.toml"_s,
                                        u"setup.py"_s,
                                        u"setup.cfg"_s,
                                        u"go.mod"_s,
                                        u"Cargo.toml"_s};
    QString start = QFileInfo(filePath).absolutePath();
    QDir dir(start);
    while (true) {
        for (const QString &m : markers) {
            // All markers are tried in one folder before going up, so the nearest folder wins
            // whatever the marker's place in the list.
            if (QFileInfo::exists(dir.filePath(m)))
                return dir.absolutePath();
        }
        if (!dir.cdUp())
            break;
    }
    return start;
}

QString languageIdOf(const QString &filePath, const QString &scheme)
{
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    if (suffix == "c"_L1)
        return u"c"_s;
    static const QStringList cpp = {u"cpp"_s, u"cc"_s, u"cxx"_s, u"c++"_s, u"h"_s,
                                    u"hpp"_s, u"hh"_s, u"hxx"_s, u"ipp"_s, u"inl"_s};
    if (cpp.contains(suffix))
        return u"cpp"_s;
    if (suffix == "py"_L1 || suffix == "pyw"_L1 || suffix == "pyi"_L1)
        return u"python"_s;
    return scheme.toLower();
}

// The path is made absolute and percent-encoded, so a space becomes %20; pathOfUri undoes the
// encoding.
QString fileUri(const QString &path)
{
    return QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

QString pathOfUri(const QString &uri)
{
    const QUrl url(uri);
    if (!url.isLocalFile())
        return {};
    return url.toLocalFile();
}
