#include "settingsstore.h"

#include "product.h"

#include <QDebug>

#include <algorithm>
#include <iterator>

namespace {

using T = SettingType;

// clang-format off
const SettingRow MainSettings[] = {
    {"ScreenFontName", T::String, ""},
    {"ScreenFontSize", T::Int, ""},
    {"ScreenFontColor", T::Int, ""},
    {"PrintFontName", T::String, ""},
    {"PrintFontSize", T::Int, ""},
    {"PrintFontColor", T::Int, ""},
    {"PrintFontBold", T::Bool, ""},
    {"PrintFontItalic", T::Bool, ""},
    {"BackupFiles", T::Bool, ""},
    {"MinimizeWhenLastFileClosed", T::Bool, ""},
    {"MinimizeToTray", T::Bool, ""},
    {"FullPathOnTabs", T::Bool, ""},
    {"PersistentBlocks", T::Bool, ""},
    {"OverwriteBlocks", T::Bool, "true"},
    {"AutoIndent", T::Bool, "true"},
    {"SyntaxHighlighting", T::Bool, "true"},
    {"ShowClipLists", T::Bool, "true"},
    {"ShowToolbar", T::Bool, "true"},
    {"ShowLineNumbers", T::Bool, ""},
    {"ShowSpaces", T::Bool, ""},
    {"ShowRightMargin", T::Bool, ""},
    {"ShowBookmarkNumbers", T::Bool, ""},
    {"ShowRuler", T::Bool, ""},
    {"RightMarginPos", T::Int, "80"},
    {"WordWrapBreak", T::Int, ""},
    {"Justification", T::Int, ""},
    {"DefaultFileOpenDir", T::Int, ""},
    {"LastOpenDir", T::String, ""},
    {"HighlightURL", T::Bool, ""},
    {"FileList", T::String, ""},
    {"ReloadOpenFiles", T::Bool, ""},
    {"OutputWindowHeight", T::Int, ""},
    {"WordWrapOn", T::Bool, ""},
    {"StackedTabs", T::Bool, ""},
    {"TabStyle", T::Int, ""},
    {"StayOnTop", T::Bool, ""},
    {"FavoriteFiles", T::String, ""},
    {"FavoriteFolders", T::String, ""},
    {"UserTool1", T::String, ""},
    {"UserTool2", T::String, ""},
    {"UserTool3", T::String, ""},
    {"UserTool4", T::String, ""},
    {"UserTool5", T::String, ""},
    {"UserTool6", T::String, ""},
    {"UserTool7", T::String, ""},
    {"UserTool8", T::String, ""},
    {"UserTool9", T::String, ""},
    {"SpacesInTab", T::Int, "4"},
    {"IndentSpaces", T::Int, "4"},
    {"ReplaceTabs", T::Bool, ""},
    {"Autosave", T::Int, ""},
    {"ShowPreview", T::Bool, ""},
    {"FileFilters", T::String, ""},
    {"FindWordAtCursor", T::Bool, ""},
    {"LineHighlightType", T::Int, ""},
    {"LineHighlightColor", T::Int, ""},
    {"BackgroundColor", T::Int, ""},
    // The window's placement.
    {"Left", T::Int, ""},
    {"Top", T::Int, ""},
    {"Width", T::Int, ""},
    {"Height", T::Int, ""},
    {"State", T::Int, ""},
    {"ScreenRes", T::String, ""},
};
// clang-format on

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
    storeSlot() = std::move(store);
}

void SettingsStore::readMain()
{
    m_main.clear();
    m_settings->beginGroup(QLatin1String(MainSection));
    for (const QString &key : m_settings->childKeys())
        m_main.insert(key, m_settings->value(key));
    m_settings->endGroup();
    m_read = true;
    for (const SettingRow &row : MainSettings) {
        if (!*row.defaultAfterRestore)
            continue;
        const QString name = QLatin1String(row.name);
        if (row.type == SettingType::Bool && raw(name).toString().isEmpty())
            setBool(name, true);
        else if (row.type == SettingType::Int && intValue(name) == 0)
            setInt(name, QByteArray(row.defaultAfterRestore).toInt());
    }
}

void SettingsStore::writeMain()
{
    m_settings->beginGroup(QLatin1String(MainSection));
    for (auto it = m_main.cbegin(); it != m_main.cend(); ++it)
        m_settings->setValue(it.key(), it.value());
    m_settings->endGroup();
    m_settings->sync();
}

QVariant SettingsStore::raw(const QString &name) const
{
    Q_ASSERT_X(findMainSetting(name), "SettingsStore", qPrintable(name + " is not declared"));
    return m_main.value(name);
}

void SettingsStore::set(const QString &name, const QVariant &value)
{
    Q_ASSERT_X(findMainSetting(name), "SettingsStore", qPrintable(name + " is not declared"));
    if (!findMainSetting(name))
        return;
    m_main.insert(name, value);
}

// INI files keep no types: "true"/"false" and decimal text are read back by meaning.
bool SettingsStore::boolValue(const QString &name) const
{
    const QVariant v = raw(name);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("true") || (s.toInt() != 0);
}

int SettingsStore::intValue(const QString &name) const
{
    const QVariant v = raw(name);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    bool ok = false;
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
