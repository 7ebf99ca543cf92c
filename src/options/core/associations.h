#pragma once

#include <QString>
#include <QStringList>

// File associations the freedesktop way: a MIME package of our own under the user's data
// folder (a glob for an extension no known MIME type covers), our .desktop file made the
// default application for the extension's type, and a record of what we wrote, so removing an
// association removes exactly that and never another program's data.
class FileAssociations
{
public:
    struct Places
    {
        QString dataHome;   // $XDG_DATA_HOME (~/.local/share)
        QString configHome; // $XDG_CONFIG_HOME (~/.config): mimeapps.list
        QString program;    // the program's full file name, for the .desktop file
    };
    // The user's own folders from the environment.
    static Places userPlaces(const QString &program);
    explicit FileAssociations(Places places);

    static constexpr const char *DesktopId = "vellumo.desktop";

    // The typed text without its dots; valid when it is not empty and holds only letters,
    // digits, "_", "+" and "-".
    static QString cleanExtension(const QString &typed);
    static bool isValidExtension(const QString &extension);

    // The extensions associated with the program, sorted.
    QStringList extensions() const;
    // False with the system's message in error() when a write was refused.
    bool add(const QString &extension);
    bool remove(const QString &extension);
    QString error() const { return m_error; }

    // The MIME type an extension gets: the known type that has it, else our own type.
    static QString ownTypeOf(const QString &extension);
    QString packageFile() const;
    QString mimeAppsFile() const;
    QString desktopFile() const;
    QString recordFile() const;

private:
    struct Entry
    {
        QString extension;
        QString mimeType;
        bool ownGlob = false;
        // The type's default applications before ours replaced them ("" when it had none),
        // put back when the association goes.
        QString previousDefault;
    };
    QList<Entry> readRecord() const;
    bool writeRecord(const QList<Entry> &entries);
    bool writePackage(const QList<Entry> &entries);
    bool ensureDesktopFile();
    bool setDefault(const QString &mimeType);
    QString currentDefault(const QString &mimeType) const;
    bool dropDefault(const QString &mimeType, const QString &previous);
    void refreshDatabases() const;
    bool writeFile(const QString &fileName, const QByteArray &bytes);

    Places m_places;
    QString m_error;
};
