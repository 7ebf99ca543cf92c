#pragma once

#include "settingsnames.h"

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <span>

// The per-user settings: one section per form. The main window's section ("frmMain") holds
// the application's settings, declared in one table with their types; values are kept in
// memory while the program runs and written to the store at the moments the program chooses.

enum class SettingType
{
    Bool,
    Int,
    String
};

struct SettingRow
{
    const char *name;
    SettingType type;
    // Written into the store right after the section is read, when the value is missing
    // (booleans: stored text empty; integers: reads as 0). Empty: no such default.
    const char *defaultAfterRestore;
};

std::span<const SettingRow> mainSettingsTable();
const SettingRow *findMainSetting(const QString &name);

// The typed accessor pair of each main-section entry: ShowRuler() / setShowRuler(bool).
#define VELLUMO_SETTING_CPP_Bool bool
#define VELLUMO_SETTING_CPP_Int int
#define VELLUMO_SETTING_CPP_String QString
#define VELLUMO_SETTING_ACCESSORS(name, type, def)                                                 \
    VELLUMO_SETTING_CPP_##type name() const                                                        \
    {                                                                                              \
        return type##Read(QStringLiteral(#name));                                                  \
    }                                                                                              \
    void set##name(const VELLUMO_SETTING_CPP_##type &v)                                            \
    {                                                                                              \
        type##Write(QStringLiteral(#name), v);                                                     \
    }

class SettingsStore : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *MainSection = "frmMain";
    // The sections of single components: the recent-file list and the open dialogs' places.
    static constexpr const char *MruSection = "MRU";
    static constexpr const char *PlacesSection = "Places";

    // The store over the user's INI file (XDG config folder / Zentaro / Vellumo.ini).
    SettingsStore();
    // A store over a given QSettings (tests); takes ownership.
    explicit SettingsStore(std::unique_ptr<QSettings> settings);
    ~SettingsStore() override;

    // The program's one store. Created on first use.
    static SettingsStore &instance();
    // Replaces the program's store (tests). Pass null to return to the default one.
    static void setInstance(std::unique_ptr<SettingsStore> store);

    // Reads the main window's section into memory and writes the after-restore defaults.
    void readMain();
    // Writes the in-memory main section to the store and flushes it; false (with the store's
    // reason in lastError()) when the file could not be written.
    bool writeMain();
    QString lastError() const { return m_lastError; }

    VELLUMO_MAIN_SETTINGS(VELLUMO_SETTING_ACCESSORS)

    // Main-section values by name. A name the table does not declare is a programming error
    // that stops the program in every build.
    bool boolValue(const QString &name) const;
    int intValue(const QString &name) const;
    QString stringValue(const QString &name) const;
    void setBool(const QString &name, bool value);
    void setInt(const QString &name, int value);
    void setString(const QString &name, const QString &value);

    // Direct access for dialog sections and the fixed sections; group names use "/".
    QSettings &settings() { return *m_settings; }

signals:
    // A main-section value changed in memory (not emitted while the section is read).
    void changed(const QString &name);

private:
    bool BoolRead(const QString &name) const { return boolValue(name); }
    int IntRead(const QString &name) const { return intValue(name); }
    QString StringRead(const QString &name) const { return stringValue(name); }
    void BoolWrite(const QString &name, bool v) { setBool(name, v); }
    void IntWrite(const QString &name, int v) { setInt(name, v); }
    void StringWrite(const QString &name, const QString &v) { setString(name, v); }

    QVariant raw(const QString &name) const;
    void set(const QString &name, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_main;
    bool m_read = false;
    bool m_reading = false;
    QString m_lastError;
};
