#include "app/core/settingsstore.h"
#include "app/ui/application.h"
#include "app/ui/commandpalette.h"
#include "app/ui/commandset.h"
#include "windowtest.h"

#include <QAction>
#include <QLineEdit>
#include <QTreeWidget>

// The command palette over the real main window: what it lists, what it runs, what it keeps.
class TestCommandPalette : public VellumoTest::WindowTest
{
    Q_OBJECT

    CommandPalette *openPalette()
    {
        m_w->action(Cmd::actCommandPalette)->trigger();
        for (CommandPalette *p : m_w->findChildren<CommandPalette *>())
            if (p->isVisible())
                return p;
        return nullptr;
    }
    static QTreeWidgetItem *row(CommandPalette *p, const QString &caption)
    {
        const auto found = p->findChild<QTreeWidget *>()->findItems(caption, Qt::MatchExactly, 0);
        return found.isEmpty() ? nullptr : found.first();
    }

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void typedLettersFindAndEnterRuns()
    {
        QAction *dark = m_w->action(Cmd::actViewDarkColours);
        const bool wasOn = dark->isChecked();
        CommandPalette *p = openPalette();
        QVERIFY(p);
        QVERIFY(p->field()->hasFocus());
        QTest::keyClicks(p->field(), QStringLiteral("dark col"));
        QTRY_COMPARE(p->listed().value(0), QStringLiteral("Dark Colours"));
        QTest::keyClick(p->field(), Qt::Key_Return);
        QTRY_COMPARE(dark->isChecked(), !wasOn);
        QTRY_VERIFY(!m_w->findChild<CommandPalette *>());
        QCOMPARE(SettingsStore::instance().RecentCommands(), QStringLiteral("actViewDarkColours"));

        // Run last, listed first next time, before anything is typed.
        p = openPalette();
        QVERIFY(p);
        QTRY_COMPARE(p->listed().value(0), QStringLiteral("Dark Colours"));
        QTest::keyClick(p->field(), Qt::Key_Escape);
        QTRY_VERIFY(!m_w->findChild<CommandPalette *>());
        QCOMPARE(dark->isChecked(), !wasOn); // Esc ran nothing
        dark->trigger();
    }

    // Every item of the menus is there, submenus with their path; what cannot run is greyed
    // and says why.
    void listsTheMenusWithKeysAndReasons()
    {
        CommandPalette *p = openPalette();
        QVERIFY(p);
        QTreeWidgetItem *save = row(p, QStringLiteral("Save"));
        QVERIFY(save);
        QCOMPARE(save->text(2),
                 QKeySequence(QKeySequence::Save).toString(QKeySequence::NativeText));
        QVERIFY(!(save->flags() & Qt::ItemIsEnabled));
        QCOMPARE(save->text(1), QStringLiteral("File \u2014 No document is open"));
        QVERIFY(!row(p, QStringLiteral("Upper Case"))); // the Edit menu is hidden
        p->close();
        QTRY_VERIFY(!m_w->findChild<CommandPalette *>());

        tabs().OpenDocument(QStringLiteral("Untitled9"), true, false);
        // The new tab's view is made and shown by posted events; a popup opened before them
        // would be closed by them.
        QCoreApplication::processEvents();
        p = openPalette();
        QVERIFY(p);
        QVERIFY(row(p, QStringLiteral("Save"))->flags() & Qt::ItemIsEnabled);
        QTreeWidgetItem *upper = row(p, QStringLiteral("Upper Case"));
        QVERIFY(upper);
        QVERIFY(upper->text(1).startsWith(QStringLiteral("Edit > Change Case")));
        QTreeWidgetItem *selection = row(p, QStringLiteral("Save Selection As"));
        QVERIFY(selection);
        QVERIFY(!(selection->flags() & Qt::ItemIsEnabled));
        QCOMPARE(selection->text(1), QStringLiteral("File \u2014 Nothing is selected"));
        // The editing commands' subsystem is not part of this window.
        QCOMPARE(row(p, QStringLiteral("Copy"))->text(1),
                 QStringLiteral("Edit \u2014 Not available yet"));
        QTest::keyClicks(p->field(), QStringLiteral("zzqq"));
        QTRY_VERIFY(p->listed().isEmpty());
        QTest::keyClick(p->field(), Qt::Key_Return); // nothing to run: nothing happens
        QVERIFY(p->isVisible());
        p->close();
    }
};

VELLUMO_GUI_TEST_MAIN_IMPL(TestCommandPalette, VellumoApplication)
#include "tst_commandpalette.moc"
