#pragma once

#include <QString>

#include <string>
#include <string_view>

// The mask of the in-files dialogs: the file-name part of what the box holds (a folder typed
// before it is dropped). One wildcard pattern matched as the system's directory search does:
// "*" any run of characters, "?" one character, every other character itself with letters of
// either case alike; a final ".*" also takes a name without a dot, so "*.*" is every file.
class FileMask
{
public:
    explicit FileMask(const QString &filesText);
    const QString &pattern() const { return m_pattern; }
    bool matches(const QString &name) const;
    // A name as the walk reports it: the bytes of the lossless encoding.
    bool matches(std::string_view name) const;

private:
    QString m_pattern;
    std::u32string m_folded;
    bool m_everything = false;
};

// The folder of the directory box: absolute (a relative one from currentDir, a leading "~" as
// homeDir), with exactly one "/" at its end.
QString SearchDirectoryOf(const QString &dirText, const QString &currentDir,
                          const QString &homeDir);
