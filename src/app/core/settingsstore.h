#pragma once

#include "settingsnames.h"

#include <QHash>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <memory>
#include <span>
#include <type_traits>

// The per-user settings: one section per form. The main window's section ("frmMain") holds
// the application's settings, declared in one table with their types; values are kept in
// memory while the program runs and written to the store at the moments the program chooses.

enum class SettingType
{
    Bool,
    Int,
    String
};

// One key per main-section entry, in the table's order. A change notice carries it, so a
// listener switches on the key instead of comparing names.
enum class Setting
{
#define VELLUMO_SETTING_ENUM(name, type, def) name,
    VELLUMO_MAIN_SETTINGS(VELLUMO_SETTING_ENUM)
#undef VELLUMO_SETTING_ENUM
};

struct SettingRow
{
    Setting key;
    // The entry's name in the store.
    const char *name;
    SettingType type;
    // Written into the store right after the section is read, when the value is missing
    // (booleans: stored text empty; integers: reads as 0). Empty: no such default.
    const char *defaultAfterRestore;
};

std::span<const SettingRow> mainSettingsTable();
const SettingRow &settingRow(Setting key);

#define VELLUMO_SETTING_CPP_Bool bool
#define VELLUMO_SETTING_CPP_Int int
#define VELLUMO_SETTING_CPP_String QString

// A key that knows its value's type: SettingKeys::ShowRuler reads as a bool and takes only a
// bool, so a setting cannot be read or written as what it is not.
template <class T> struct SettingKey
{
    Setting id;
};

namespace SettingKeys {
#define VELLUMO_SETTING_KEY(name, type, def)                                                       \
    inline constexpr SettingKey<VELLUMO_SETTING_CPP_##type> name{Setting::name};
VELLUMO_MAIN_SETTINGS(VELLUMO_SETTING_KEY)
#undef VELLUMO_SETTING_KEY
} // namespace SettingKeys

// The entry of user tool n, UserTool1 to UserTool9; any other n stops the program.
SettingKey<QString> userToolKey(int n);

// The typed accessor pair of each main-section entry: ShowRuler() / setShowRuler(bool). The
// setter takes its own type only; any other (an int for a bool) does not compile.
#define VELLUMO_SETTING_ACCESSORS(name, type, def)                                                 \
    VELLUMO_SETTING_CPP_##type name() const                                                        \
    {                                                                                              \
        return value(SettingKeys::name);                                                           \
    }                                                                                              \
    void set##name(const VELLUMO_SETTING_CPP_##type &v)                                            \
    {                                                                                              \
        setValue(SettingKeys::name, v);                                                            \
    }                                                                                              \
    template <class V> void set##name(const V &) = delete;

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

    // A main-section value by its typed key; the value must have the key's type exactly.
    template <class T> T value(SettingKey<T> key) const
    {
        if constexpr (std::is_same_v<T, bool>)
            return boolValue(key.id);
        else if constexpr (std::is_same_v<T, int>)
            return intValue(key.id);
        else
            return stringValue(key.id);
    }
    template <class T> void setValue(SettingKey<T> key, const T &value)
    {
        set(key.id, QVariant(value));
    }
    // Whether the entry holds a value whose text is not empty (one the user never set does not).
    bool isSet(Setting key) const;

    // Direct access for dialog sections and the fixed sections; group names use "/".
    QSettings &settings() { return *m_settings; }

signals:
    // A main-section value changed in memory (not emitted while the section is read).
    void changed(Setting key);

private:
    // INI files keep no types: each reader takes the stored text by meaning.
    bool boolValue(Setting key) const;
    int intValue(Setting key) const;
    QString stringValue(Setting key) const;
    QVariant raw(Setting key) const;
    void set(Setting key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QVariant> m_main;
    bool m_read = false;
    bool m_reading = false;
    QString m_lastError;
};
