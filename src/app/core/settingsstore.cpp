/*
 * Keeps the main section's settings in memory between readMain(), which loads them and fills in
 * defaults, and writeMain(), which copies them back and flushes the file. The typed getters and
 * setters all end in raw() and set(), which check the name against the table built from
 * VELLUMO_MAIN_SETTINGS. set() also decides whether changed() is emitted. Call readMain() before
 * relying on values: until then each setting reads as empty, false or 0.
 */
#include "settingsstore.h"

#include "product.h"

#include <QDebug>
#include <QScopedValueRollback>

#include <algorithm>
#include <iterator>

namespace {

using T = SettingType;

const SettingRow MainSettings[] = {
#define VELLUMO_SETTING_ROW(name, type, def) {#name, T::type, def},
    VELLUMO_MAIN_SETTINGS(VELLUMO_SETTING_ROW)
#undef VELLUMO_SETTING_ROW
};

// Holds the pointer that instance() fills and setInstance() replaces, so both work on the same
// store.
std::unique_ptr<SettingsStore> &storeSlot()
{
    static std::unique_ptr<SettingsStore> s;
    return s;
}

} // namespace

std::span<const SettingRow> mainSettingsTable()
{
    return MainSettings;
}

// The match is case-sensitive. The row belongs to a static table, so the pointer stays valid while
// the program runs; an undeclared name gives null.
const SettingRow *findMainSetting(const QString &name)
{
    auto it = std::find_if(std::begin(MainSettings), std::end(MainSettings),
                           [&](const SettingRow &r) { return name == QLatin1String(r.name); });
    return it == std::end(MainSettings) ? nullptr : &*it;
}

SettingsStore::SettingsStore()
    : m_settings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QString::fromLatin1(Product::Company),
                                             QString::fromLatin1(Product::Name)))
{
}

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings))
{
}

// Values still held only in m_main are not written here; call writeMain() first to keep them.
SettingsStore::~SettingsStore() = default;

SettingsStore &SettingsStore::instance()
{
    auto &s = storeSlot();
    if (!s)
        s = std::make_unique<SettingsStore>();
    return *s;
}

// The former store is destroyed here, so a reference obtained earlier from instance() must not be
// used afterwards.
void SettingsStore::setInstance(std::unique_ptr<SettingsStore> store)
{
    storeSlot() = std::move(store);
}

void SettingsStore::readMain()
{
    // Stays true until the function returns, so the defaults set below do not emit changed()
    // either.
    const QScopedValueRollback reading(m_reading, true);
    m_main.clear();
    m_settings->beginGroup(QLatin1String(MainSection));
    // Keys the table does not declare are loaded too, and writeMain() writes them back unchanged.
    for (const QString &key : m_settings->childKeys())
        m_main.insert(key, m_settings->value(key));
    m_settings->endGroup();
    m_read = true;
    for (const SettingRow &row : MainSettings) {
        if (!*row.defaultAfterRestore)
            continue;
        const QString name = QLatin1String(row.name);
        // A stored "false" is text and is kept; only a missing or empty value becomes true.
        if (row.type == SettingType::Bool && raw(name).toString().isEmpty())
            setBool(name, true);
        else if (row.type == SettingType::Int && intValue(name) == 0)
            setInt(name, QByteArray(row.defaultAfterRestore).toInt());
    }
}

bool SettingsStore::writeMain()
{
    m_settings->beginGroup(QLatin1String(MainSection));
    for (auto it = m_main.cbegin(); it != m_main.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->endGroup();
    // setValue() may only cache the value; status() can report a failed write only after the sync.
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError:
        m_lastError.clear();
        return true;
    case QSettings::AccessError:
        m_lastError = QStringLiteral("The settings file %1 could not be written.")
                          .arg(m_settings->fileName());
        return false;
    case QSettings::FormatError:
        m_lastError = QStringLiteral("The settings file %1 is not in the expected format.")
                          .arg(m_settings->fileName());
        return false;
    }
    return false;
}

// A typo in a setting's name would silently read as empty and never be saved: stop instead.
static const SettingRow &declared(const QString &name)
{
    const SettingRow *row = findMainSetting(name);
    if (!row)
        qFatal("SettingsStore: the setting %s is not declared", qPrintable(name));
    return *row;
}

QVariant SettingsStore::raw(const QString &name) const
{
    declared(name);
    return m_main.value(name);
}

void SettingsStore::set(const QString &name, const QVariant &value)
{
    declared(name);
    auto it = m_main.find(name);
    // Compared as text, because a value read from the file is a string: "true" from the file and a
    // bool true are the same and emit nothing. A name not yet in m_main counts as changed.
    const bool same = it != m_main.end() && it->toString() == value.toString();
    // Stored before the signal, so that a slot reading the setting sees the new value.
    m_main.insert(name, value);
    if (!same && !m_reading)
        emit changed(name);
}

// INI files keep no types: "true"/"false" and decimal text are read back by meaning.
bool SettingsStore::boolValue(const QString &name) const
{
    const QVariant v = raw(name);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // " TRUE " and "1" give true; "yes" is no number, so it gives false, as does an empty value.
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || (s.toInt() != 0);
}

int SettingsStore::intValue(const QString &name) const
{
    const QVariant v = raw(name);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    // The whole text must be a number: " 42 " gives 42, while "12px" gives 0.
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString SettingsStore::stringValue(const QString &name) const
{
    return raw(name).toString();
}

void SettingsStore::setBool(const QString &name, bool value)
{
    set(name, value);
}
void SettingsStore::setInt(const QString &name, int value)
{
    set(name, value);
}
void SettingsStore::setString(const QString &name, const QString &value)
{
    set(name, value);
}
