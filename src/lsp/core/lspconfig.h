#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Which server serves which highlighting scheme: one "SCHEME=command line" a line, as the
// LanguageServers setting holds it; an empty setting means the built-in table.
struct LspServerEntry
{
    QString scheme; // the scheme file's name, e.g. CPP
    QString program;
    QStringList arguments;
};

QString defaultLanguageServers();
// Lines without "=", with an empty side or a command line that does not split are skipped.
QList<LspServerEntry> parseLanguageServers(const QString &table);
const LspServerEntry *findServerEntry(const QList<LspServerEntry> &entries, const QString &scheme);

// The folder a server for filePath works in: the nearest one up holding a project marker
// (compile_commands.json, .git, pyproject.toml, ...), else the file's own folder.
QString findProjectRoot(const QString &filePath);

// The protocol's language id of a file, from its suffix, else the scheme's name in lower case.
QString languageIdOf(const QString &filePath, const QString &scheme);

QString fileUri(const QString &path);
// The local path of a file: URI, or empty for any other kind of URI.
QString pathOfUri(const QString &uri);
