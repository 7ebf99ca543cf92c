/*
 * Holds the main section's values in a hash in memory, on top of a QSettings object. readMain
 * fills the hash and adds the defaults, the typed readers interpret what it holds, set changes one
 * value and announces it, and writeMain copies the hash back and flushes it. Since set leaves the
 * QSettings alone, a change is stored only once writeMain runs. A key finds its entry name through
 * its row in the table, and the hash is keyed by that name.
 */
#include "settingsstore.h"

#include "product.h"

#include <QScopedValueRollback>

#include <cstddef>
#include <iterator>

namespace {

using T = SettingType;

const SettingRow MainSettings[] = {
#define VELLUMO_SETTING_ROW(name, type, def) {Setting::name, #name, T::type, def},
    VELLUMO_MAIN_SETTINGS(VELLUMO_SETTING_ROW)
#undef VELLUMO_SETTING_ROW
};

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

const SettingRow &settingRow(Setting key)
{
    // The enum and the table expand the same list, so a key's number is its row's index.
    return MainSettings[static_cast<std::size_t>(key)];
}

SettingKey<QString> userToolKey(int n)
{
    using namespace SettingKeys;
    static constexpr SettingKey<QString> keys[] = {UserTool1, UserTool2, UserTool3,
                                                   UserTool4, UserTool5, UserTool6,
                                                   UserTool7, UserTool8, UserTool9};
    if (n < 1 || n > int(std::size(keys)))
        qFatal("SettingsStore: there is no user tool %d", n);
    return keys[n - 1];
}

static QLatin1String nameOf(Setting key)
{
    return QLatin1String(settingRow(key).name);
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

SettingsStore::~SettingsStore() = default;

SettingsStore &SettingsStore::instance()
{
    auto &s = storeSlot();
    if (!s)
        s = std::make_unique<SettingsStore>();
    return *s;
}

void SettingsStore::setInstance(std::unique_ptr<SettingsStore> store)
{
    // Destroys any previous store, so references taken from instance() before this end with it.
    storeSlot() = std::move(store);
}

void SettingsStore::readMain()
{
    // Holds back change notices while the defaults are set; the old flag returns however the
    // function is left.
    const QScopedValueRollback reading(m_reading, true);
    m_main.clear();
    m_settings->beginGroup(QLatin1String(MainSection));
    for (const QString &key : m_settings->childKeys())
        m_main.insert(key, m_settings->value(key));
    m_settings->endGroup();
    m_read = true;
    for (const SettingRow &row : MainSettings) {
        if (!*row.defaultAfterRestore)
            continue;
        // A stored "false" has text, so it stays false; a RightMarginPos of 0 or "abc" reads as 0
        // and becomes 80.
        if (row.type == SettingType::Bool && !isSet(row.key))
            set(row.key, true);
        else if (row.type == SettingType::Int && intValue(row.key) == 0)
            set(row.key, QByteArray(row.defaultAfterRestore).toInt());
    }
}

bool SettingsStore::writeMain()
{
    m_settings->beginGroup(QLatin1String(MainSection));
    for (auto it = m_main.cbegin(); it != m_main.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->endGroup();
    // setValue may only cache; sync writes the file, so the status is read after it.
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

bool SettingsStore::isSet(Setting key) const
{
    return !raw(key).toString().isEmpty();
}

QVariant SettingsStore::raw(Setting key) const
{
    return m_main.value(nameOf(key));
}

void SettingsStore::set(Setting key, const QVariant &value)
{
    const QString name = nameOf(key);
    auto it = m_main.find(name);
    // Compared as text, so setting true over a stored "true" is no change, while the first value
    // of a missing entry counts as one.
    const bool same = it != m_main.end() && it->toString() == value.toString();
    // Stored before the notice goes out, so a listener that reads the key gets the new value.
    m_main.insert(name, value);
    if (!same && !m_reading)
        emit changed(key);
}

// INI files keep no types: "true"/"false" and decimal text are read back by meaning.
bool SettingsStore::boolValue(Setting key) const
{
    const QVariant v = raw(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // " TRUE " and "2" are true; "0", "yes" and empty text are false, since toInt gives 0 for text
    // that is no number.
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || (s.toInt() != 0);
}

int SettingsStore::intValue(Setting key) const
{
    const QVariant v = raw(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QString SettingsStore::stringValue(Setting key) const
{
    return raw(key).toString();
}
