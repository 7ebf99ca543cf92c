#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace VellumoTest {

// A test's own temporary folder: files written and read there, and a settings store of its
// own over settings.ini in it (installed as the program's store).
class Workspace
{
public:
    Workspace();

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Writes bytes to name (folders made as needed) and returns its full path.
    QString write(const QString &name, const QByteArray &bytes) const;
    static QByteArray read(const QString &fileName); // "<missing>" when it cannot be read
    // Installs a fresh store over this folder's settings.ini.
    void installSettings() const;
    QString settingsFile() const { return path(QStringLiteral("settings.ini")); }

private:
    QTemporaryDir m_dir;
};

} // namespace VellumoTest
