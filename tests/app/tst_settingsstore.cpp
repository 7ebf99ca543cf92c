/*
 * Checks the settings store on its own, without a window: defaults, change signals, error reports
 * and values that survive a second store on the same file. Two further tests hold the settings
 * table against itself and against the program's sources, and one parses a small help map. Most
 * store tests get a store from store(), call readMain() before looking at values, and use
 * writeMain() when the file matters.
 */
#include "app/core/helpmap.h"
#include "app/core/settingsstore.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TestSettingsStore : public VellumoTest::TestCase
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised before use, so the files are s1.ini, s2.ini and so on. All tests share one folder,
    // and the number keeps a store from reading what an earlier one wrote.
    int m_n = 0;

    // With an empty text no file is created, and QSettings treats the missing file as an empty
    // store, which is the state of a new user.
    std::unique_ptr<SettingsStore> store(const QString &ini = {})
    {
        const QString file = m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_n));
        if (!ini.isEmpty()) {
            // The file object lives only inside this block; its destructor flushes and closes the
            // file before QSettings opens it.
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
        for (const char *b : {"OverwriteBlocks", "AutoIndent", "SyntaxHighlighting", "ShowToolbar",
                              "ShowClipLists"})
            QVERIFY2(s->boolValue(QLatin1String(b)), b);
        QCOMPARE(s->intValue(QStringLiteral("SpacesInTab")), 4);
        QCOMPARE(s->intValue(QStringLiteral("IndentSpaces")), 4);
        QCOMPARE(s->intValue(QStringLiteral("RightMarginPos")), 80);
        QCOMPARE(s->intValue(QStringLiteral("OutputWindowHeight")), 0);
        QCOMPARE(s->stringValue(QStringLiteral("ScreenFontName")), QString());
        QVERIFY(!s->boolValue(QStringLiteral("ReloadOpenFiles")));
    }

    void changesAreAnnouncedOnce()
    {
        auto s = store(QStringLiteral("[frmMain]\nRightMarginPos=72\nShowRuler=true\n"));
        // The spy is attached before readMain(), otherwise a signal sent while reading would go
        // unnoticed.
        QSignalSpy changed(s.get(), &SettingsStore::changed);
        s->readMain(); // reading announces nothing
        QCOMPARE(changed.size(), 0);
        QCOMPARE(s->RightMarginPos(), 72);
        s->setRightMarginPos(72); // the same value: nothing changed
        s->setShowRuler(true);    // stored as text, set as a boolean: the same
        QCOMPARE(changed.size(), 0);
        s->setRightMarginPos(100);
        s->setShowRuler(false);
        // Two real changes give exactly two signals, each with the setting's name as its first
        // argument, in the order of the calls.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("RightMarginPos"));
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
        QVERIFY(s.writeMain());
        QVERIFY(s.lastError().isEmpty());
        // A folder that takes no file: the store says so instead of losing the settings quietly.
        QVERIFY(QFile::remove(file));
        // rmdir() only removes an empty folder, so this also needs the earlier write to have left
        // nothing but the ini file, which was just removed.
        QVERIFY(QDir().rmdir(folder));
        // A plain file now has the folder's name, so the folder cannot be created again. Unlike a
        // write-protected folder, this also stops a test run as root.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // Changes a value so that there is something new to write.
        s.setTabStyle(2);
        QVERIFY(!s.writeMain());
        QVERIFY(s.lastError().contains(file));
    }

    void storedValuesSurviveAndZeroIntsAreMended()
    {
        auto s = store(QStringLiteral("[frmMain]\nShowToolbar=false\nSpacesInTab=0\nTabStyle=2\n"
                                      "LastOpenDir=/home/u/src\n"));
        s->readMain();
        QVERIFY(!s->boolValue(QStringLiteral("ShowToolbar"))); // stored false stays false
        // A stored 0 is replaced by the default 4 here, while the stored 2 of TabStyle is kept.
        QCOMPARE(s->intValue(QStringLiteral("SpacesInTab")), 4);
        QCOMPARE(s->intValue(QStringLiteral("TabStyle")), 2);
        QCOMPARE(s->stringValue(QStringLiteral("LastOpenDir")), QStringLiteral("/home/u/src"));
        s->setString(QStringLiteral("FileList"), QStringLiteral("/a b.txt?0?0?A|"));
        s->setInt(QStringLiteral("Autosave"), 7);
        s->writeMain();
        const QString file = s->settings().fileName();
        // A second store on the same path must find the written values. The FileList text holds a
        // space, "?" and "|", and has to come back character for character.
        SettingsStore again(std::make_unique<QSettings>(file, QSettings::IniFormat));
        again.readMain();
        QCOMPARE(again.stringValue(QStringLiteral("FileList")), QStringLiteral("/a b.txt?0?0?A|"));
        QCOMPARE(again.intValue(QStringLiteral("Autosave")), 7);
    }

    void everyDeclaredNameIsUnique()
    {
        QSet<QString> seen;
        for (const SettingRow &r : mainSettingsTable()) {
            // Names are the lookup keys, so a second row with the same name could not be told
            // apart from the first.
            QVERIFY2(!seen.contains(QLatin1String(r.name)), r.name);
            seen.insert(QLatin1String(r.name));
        }
        QVERIFY(findMainSetting(QStringLiteral("UserTool9")));
        QVERIFY(!findMainSetting(QStringLiteral("NoSuchSetting")));
    }

    // Every main-section name the program's sources read or write is declared in the table.
    void everyNameUsedInTheCodeIsDeclared()
    {
        // The raw string needs the "re" delimiter because the pattern itself contains a bracket
        // followed by a quote, which would end a plain one. In a call such as
        // setInt(QStringLiteral("Autosave"), 3) the captured text is Autosave. Names passed in a
        // variable, or calls broken before QStringLiteral, do not match and so are not checked.
        const QRegularExpression use(QStringLiteral(
            R"re((?:boolValue|intValue|stringValue|setBool|setInt|setString)\(QStringLiteral\("(\w+)"\))re"));
        QDirIterator it(QStringLiteral(VELLUMO_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")},
                        QDir::Files, QDirIterator::Subdirectories);
        int uses = 0;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = use.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                QVERIFY2(findMainSetting(name), qPrintable(f.fileName() + ": " + name));
                ++uses;
            }
        }
        // Without this a wrong source folder or a pattern that matches nothing would let the test
        // pass with no name checked.
        QVERIFY(uses > 0);
    }

    void helpMapParsesAndCoversCommandContexts()
    {
        // Fields are separated by tabs: context number, page, optional title. The comment, the
        // blank line and "bad line" are skipped, which leaves 1001 and 2011; the latter has no
        // third field and so an empty title.
        const HelpMap m = HelpMap::parse(QStringLiteral(
            "# comment\n1001\tfile.html#actFileNew\tNew\n\nbad line\n2011\tedit.html#delete\n"));
        QCOMPARE(m.contexts(), (QList<int>{1001, 2011}));
        QCOMPARE(m.topic(1001).page, QStringLiteral("file.html#actFileNew"));
        QCOMPARE(m.topic(2011).title, QString());
    }
};

VELLUMO_TEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
