/*
 * Backs a test's temporary folder with file helpers and a settings store. Installing the store
 * again builds a new one over the same settings.ini.
 */
#include "workspace.h"

#include "app/core/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace VellumoTest {

Workspace::Workspace()
{
    installSettings();
}

QString Workspace::write(const QString &name, const QByteArray &bytes) const
{
    const QString full = path(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    // The path comes back even when the file could not be opened.
    return full;
}

QByteArray Workspace::read(const QString &fileName)
{
    QFile f(fileName);
    // The marker tells an unreadable file from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void Workspace::installSettings() const
{
    SettingsStore::setInstance(std::make_unique<SettingsStore>(
        std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat)));
}

} // namespace VellumoTest
