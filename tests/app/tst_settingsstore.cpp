/*
 * Checks the settings store against ini files in a temporary folder, along with its table of rows,
 * its typed keys and the help map's parser. Most tests get a store from store(), optionally seeded
 * with ini text, and call readMain() before they look at a value; the saving tests then call
 * writeMain() and look at the file, at a second store or at lastError(). The concepts at the top
 * let a test assert that a call does not compile.
 */
#include "app/core/helpmap.h"
#include "app/core/settingsstore.h"
#include "testenv.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <type_traits>
#include <utility>

// Three separate requirements joined by "or", so that the negated concept proves none of the three
// calls compiles. In a single requires block, the negation would already hold once one of them was
// missing.
template <class S>
concept ReadsByName = requires(const S &s, const QString &n)
{
    s.boolValue(n);
}
|| requires(const S &s, const QString &n)
{
    s.intValue(n);
}
|| requires(const S &s, const QString &n)
{
    s.stringValue(n);
};
template <class S>
concept WritesByName = requires(S &s, const QString &n)
{
    s.setBool(n, true);
}
|| requires(S &s, const QString &n)
{
    s.setInt(n, 1);
}
|| requires(S &s, const QString &n)
{
    s.setString(n, n);
};
// V is a template parameter, so a refused call makes the concept false instead of stopping the
// build. The argument has exactly type V, which shows whether the setter lets an int turn into a
// bool.
template <class S, class V>
concept SetsShowRulerFrom = requires(S &s, V v)
{
    s.setShowRuler(v);
};
template <class S, class V>
concept SetsRightMarginPosFrom = requires(S &s, V v)
{
    s.setRightMarginPos(v);
};
template <class S, class K, class V>
concept SetsKeyFrom = requires(S &s, K k, V v)
{
    s.setValue(k, v);
};

class TestSettingsStore : public VellumoTest::TestCase
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Numbers the ini files (s1.ini, s2.ini and so on) within the shared folder, so no test reads
    // what an earlier one stored.
    int m_n = 0;

    // With no text given, no file is created and the store starts as it would for a new user.
    // Otherwise the file is closed at the end of the if block, before QSettings opens it.
    std::unique_ptr<SettingsStore> store(const QString &ini = {})
    {
        const QString file = m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_n));
        if (!ini.isEmpty()) {
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(ini.toUtf8());
        }
        return std::make_unique<SettingsStore>(
            std::make_unique<QSettings>(file, QSettings::IniFormat));
    }

private slots:
    void freshUserGetsAfterRestoreDefaults()
    {
        auto s = store();
        s->readMain();
        using namespace SettingKeys;
        for (SettingKey<bool> b :
             {OverwriteBlocks, AutoIndent, SyntaxHighlighting, ShowToolbar, ShowClipLists})
            QVERIFY2(s->value(b), settingRow(b.id).name);
        QCOMPARE(s->SpacesInTab(), 4);
        QCOMPARE(s->IndentSpaces(), 4);
        QCOMPARE(s->RightMarginPos(), 80);
        QCOMPARE(s->OutputWindowHeight(), 0);
        QCOMPARE(s->ScreenFontName(), QString());
        QVERIFY(!s->ReloadOpenFiles());
    }

    void changesAreAnnouncedOnce()
    {
        auto s = store(QStringLiteral("[frmMain]\nRightMarginPos=72\nShowRuler=true\n"));
        // The spy is attached before readMain(), so a signal sent while reading would be counted.
        QSignalSpy changed(s.get(), &SettingsStore::changed);
        s->readMain(); // reading announces nothing
        QCOMPARE(changed.size(), 0);
        QCOMPARE(s->RightMarginPos(), 72);
        s->setRightMarginPos(72); // the same value: nothing changed
        s->setShowRuler(true);    // stored as text, set as a boolean: the same
        QCOMPARE(changed.size(), 0);
        s->setRightMarginPos(100);
        s->setShowRuler(false);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).value<Setting>(), Setting::RightMarginPos);
        QCOMPARE(changed.at(1).at(0).value<Setting>(), Setting::ShowRuler);
        QCOMPARE(s->RightMarginPos(), 100);
    }

    void failedWriteIsReported()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("ro"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/s.ini");
        SettingsStore s(std::make_unique<QSettings>(file, QSettings::IniFormat));
        s.readMain();
        // This write has to work: it creates the file removed below, and it shows that the later
        // failure comes from the blocked folder alone.
        QVERIFY(s.writeMain());
        QVERIFY(s.lastError().isEmpty());
        // A folder that takes no file: the store says so instead of losing the settings quietly.
        QVERIFY(QFile::remove(file));
        QVERIFY(QDir().rmdir(folder));
        // A plain file takes the folder's name, so neither ro/s.ini nor the folder itself can be
        // created. Unlike withdrawn write permission, this also stops a test run as root.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        s.setTabStyle(2);
        QVERIFY(!s.writeMain());
        QVERIFY(s.lastError().contains(file));
    }

    void storedValuesSurviveAndZeroIntsAreMended()
    {
        auto s = store(QStringLiteral("[frmMain]\nShowToolbar=false\nSpacesInTab=0\nTabStyle=2\n"
                                      "LastOpenDir=/home/u/src\n"));
        s->readMain();
        QVERIFY(!s->ShowToolbar()); // stored false stays false
        // The stored 0 comes back as 4, the value a fresh user gets, while the stored false above
        // is kept: only the number is mended.
        QCOMPARE(s->SpacesInTab(), 4);
        QCOMPARE(s->TabStyle(), 2);
        QCOMPARE(s->LastOpenDir(), QStringLiteral("/home/u/src"));
        // The spaces, question marks and bar must come through the ini format's escaping
        // unchanged.
        s->setFileList(QStringLiteral("/a b.txt?0?0?A|"));
        s->setAutosave(7);
        s->writeMain();
        const QString file = s->settings().fileName();
        SettingsStore again(std::make_unique<QSettings>(file, QSettings::IniFormat));
        again.readMain();
        QCOMPARE(again.FileList(), QStringLiteral("/a b.txt?0?0?A|"));
        QCOMPARE(again.Autosave(), 7);
    }

    void everyDeclaredNameIsUnique()
    {
        QSet<QString> seen;
        for (const SettingRow &r : mainSettingsTable()) {
            QVERIFY2(!seen.contains(QLatin1String(r.name)), r.name);
            seen.insert(QLatin1String(r.name));
            // Compares addresses: the lookup must return this very row, so a key that leads to a
            // neighbouring row fails even if the names are unique.
            QCOMPARE(&settingRow(r.key), &r);
        }
        QCOMPARE(settingRow(userToolKey(9).id).name, "UserTool9");
    }

    // What each typed key writes is what stored files hold: the same names, each value in the
    // form its type has always been written in.
    void typedKeysWriteTheStoredNamesAndTypes()
    {
        auto s = store();
        s->readMain();
        int n = 0;
        // Makes a value from the key's type and its position: a bool is true at even positions, an
        // int is the position, and a string at position 3 is "text 3". Adding, removing or moving
        // a setting therefore shifts the values after it, and the fixture has to follow.
        const auto sample = [&n](auto key) {
            ++n;
            if constexpr (std::is_same_v<decltype(key), SettingKey<bool>>)
                return n % 2 == 0;
            else if constexpr (std::is_same_v<decltype(key), SettingKey<int>>)
                return n;
            else
                return QStringLiteral("text %1").arg(n);
        };
// Expands to one setter call for each setting, such as
// s->setShowRuler(sample(SettingKeys::ShowRuler)); the type and default columns are not needed.
#define VELLUMO_TEST_SET(name, type, def) s->set##name(sample(SettingKeys::name));
        VELLUMO_MAIN_SETTINGS(VELLUMO_TEST_SET)
#undef VELLUMO_TEST_SET
        QVERIFY(s->writeMain());
        QFile written(s->settings().fileName());
        QFile expected(QStringLiteral(VELLUMO_SOURCE_DIR "/tests/app/fixtures/mainsection.ini"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        // Sorted lines make the comparison independent of the order in which the settings were
        // written; a repeated line still counts, since the list keeps duplicates.
        const auto lines = [](QFile &f) {
            QStringList l =
                QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            l.sort();
            return l;
        };
        QCOMPARE(lines(written), lines(expected));
    }

    // A setting is reached only through its typed key: no name in a string, no value of
    // another type.
    void keysAreTyped()
    {
        // Everything here is decided at compile time: if a rule is broken, the test program does
        // not build.
        static_assert(!ReadsByName<SettingsStore> && !WritesByName<SettingsStore>);
        static_assert(
            std::is_same_v<decltype(std::declval<SettingsStore &>().value(SettingKeys::ShowRuler)),
                           bool>);
        static_assert(SetsShowRulerFrom<SettingsStore, bool>);
        static_assert(!SetsShowRulerFrom<SettingsStore, int>);
        static_assert(!SetsShowRulerFrom<SettingsStore, QString>);
        static_assert(!SetsRightMarginPosFrom<SettingsStore, bool>);
        static_assert(SetsKeyFrom<SettingsStore, SettingKey<QString>, QString>);
        static_assert(!SetsKeyFrom<SettingsStore, SettingKey<QString>, const char *>);
        // A bool would normally convert to int silently, so the refusal has to come from the
        // signature of setValue().
        static_assert(!SetsKeyFrom<SettingsStore, SettingKey<int>, bool>);
        // The signal carries the setting but not its value, so a receiver reads the new value from
        // the store.
        static_assert(
            std::is_same_v<decltype(&SettingsStore::changed), void (SettingsStore::*)(Setting)>);
    }

    void helpMapParsesAndCoversCommandContexts()
    {
        const HelpMap m = HelpMap::parse(QStringLiteral(
            "# comment\n1001\tfile.html#actFileNew\tNew\n\nbad line\n2011\tedit.html#delete\n"));
        // The comment, the blank line and the line without tabs are skipped, and an entry with no
        // third field keeps an empty title. The extra parentheses stop the macro from splitting
        // the list at its comma.
        QCOMPARE(m.contexts(), (QList<int>{1001, 2011}));
        QCOMPARE(m.topic(1001).page, QStringLiteral("file.html#actFileNew"));
        QCOMPARE(m.topic(2011).title, QString());
    }
};

VELLUMO_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
