/*
 * Drives the recent entries of the File menu, the project commands and the favorites dialog
 * through a real main window, with scripted answers in place of a user. Answers are queued on
 * m_prompts before the action that asks for them, and the messages shown are read back from the
 * same object. What must outlast a window is checked past it: favorites in the settings store, the
 * recent list in the menu of a second window.
 */
#include "app/core/recentlist.h"
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/favorites.h"
#include "app/ui/mainwindow.h"
#include "app/ui/recentfiles.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// The recent-file menu across runs, and the project commands.
class TestRecentFiles : public VellumoTest::WindowTest
{
    Q_OBJECT

    void start()
    {
        // Replaces only the window; m_dir and m_prompts stay, so the files named in the menu still
        // exist for the second run.
        m_w = std::make_unique<TfrmMain>(QStringList{}, TfrmMain::Start::Nothing);
        m_w->show();
    }
    QStringList menuItems() const
    {
        QStringList out;
        for (QAction *a : m_w->commands().menu(Menu::File)->actions())
            if (a->objectName() == QLatin1String("MRU1Item"))
                out << a->text();
        return out;
    }

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void nineMostRecentNewestFirstAcrossRuns()
    {
        QStringList names;
        for (int i = 0; i < 10; ++i) {
            names << m_dir->write(QStringLiteral("f%1.txt").arg(i), "x\n");
            QVERIFY(tabs().OpenDocument(names.last(), false, false));
        }
        QStringList items = menuItems();
        // Ten files compete for nine places: f9, opened last, is entry 1, f1 is entry 9 and f0 has
        // dropped off.
        QCOMPARE(items.size(), 9);
        QCOMPARE(items.first(), QStringLiteral("&1 ") + names[9]);
        QCOMPARE(items.last(), QStringLiteral("&9 ") + names[1]);
        // Choosing entry 5 (open already) activates it; reopening moves it to the top once.
        m_w->recentFiles()->AddRecentFile(names[5]);
        // f5 stood fifth, so moving it up gives f5, f9, f8, f7, f6, f4 and so on down to f1, still
        // nine.
        items = menuItems();
        QCOMPARE(items.size(), 9);
        QCOMPARE(items.first(), QStringLiteral("&1 ") + names[5]);
        QCOMPARE(items.filter(names[5]).size(), 1);
        // The close must be accepted, and the first window is destroyed before the second is
        // built, as between two runs.
        QVERIFY(m_w->close());
        m_w.reset();
        start();
        QCOMPARE(menuItems(), items);
    }

    void missingRecentFileIsRemovedWithAMessage()
    {
        const QString gone = m_dir->write(QStringLiteral("gone.txt"), "x\n");
        QVERIFY(tabs().OpenDocument(gone, false, false));
        // Opening put the file on the list; closing and deleting it leaves an entry that points at
        // nothing. It is the sole entry, so the final check needs a list that starts empty.
        QVERIFY(tabs().CloseDocument(false, false));
        QFile::remove(gone);
        m_w->recentFiles()->MRU1Click(gone);
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The file ") + gone + " was not found."});
        QVERIFY(menuItems().isEmpty());
    }

    void projectOpensItsFiles()
    {
        const QString a = m_dir->write(QStringLiteral("a.txt"), "a\n");
        const QString b = m_dir->write(QStringLiteral("b.txt"), "b\n");
        // The header, the empty line, the line of two blanks and the short ab are passed over
        // without a message. Of the other three lines two open, and the last is reported.
        const QString project = m_dir->write(
            QStringLiteral("p.pf"),
            ("* Vellumo project file\n\n  \nab\n" + a + "\n" + b + "\n " + a + "\n").toUtf8());
        m_prompts->answerFiles({project});
        m_prompts->answer(QMessageBox::Ok);
        m_w->action(QStringLiteral("actFileOpenProject"))->trigger();
        QCOMPARE(tabs().documentCount(), 2);
        QCOMPARE(tabs().tabs()[0]->fileName(), a);
        QCOMPARE(tabs().tabs()[1]->fileName(), b);
        // The name with a leading blank is used as written, and so is not found.
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("The file  ") + a + " was not found."});
    }

    void newProjectListsTheOpenFiles()
    {
        QStringList names;
        for (const char *n : {"x.c", "y.c", "z.c"}) {
            names << m_dir->write(QLatin1String(n), "x\n");
            QVERIFY(tabs().OpenDocument(names.last(), false, false));
        }
        m_prompts->answer(QMessageBox::Yes);
        m_w->action(QStringLiteral("actFileNewProject"))->trigger();
        QCOMPARE(m_prompts->asked().first().caption, QStringLiteral("New Project"));
        QCOMPARE(m_w->state().CurrentFileName(), QStringLiteral("Untitled1.pf"));
        QCOMPARE(tabs().CurrentView()->wholeText(),
                 QStringLiteral("* Vellumo project file\r\n\r\n") +
                     names.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // Only the path survives; even the padded x is dropped, while the longer line with a
        // leading blank in projectOpensItsFiles is still taken as a name.
        QCOMPARE(projectFileNames(QStringList{"* c", "", "ab", names[0], " x "}),
                 QStringList{names[0]});
    }

    void favoritesAddOpenAndRemove()
    {
        const QString a = m_dir->write(QStringLiteral("fa.txt"), "a\n");
        const QString b = m_dir->write(QStringLiteral("Fb.txt"), "b\n");
        QVERIFY(tabs().OpenDocument(a, false, false));
        // Add the active file twice and then every open file: one entry each, sorted.
        m_prompts->answerDialog([](QDialog *d) {
            auto click = [d](const char *name) {
                QTest::mouseClick(d->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
            };
            click("cmdAddActive");
            click("cmdAddActive");
            click("cmdAddAllOpen");
            return int(QDialog::Rejected);
        });
        m_w->action(QStringLiteral("actFileFavorites"))->trigger();
        // The dialog ended with Rejected, yet the entry is stored: adding does not wait for an
        // accept. Only fa.txt was open, so all three clicks concern the same file.
        QCOMPARE(parseFavorites(SettingsStore::instance().FavoriteFiles()), QStringList{a});
        SettingsStore::instance().setFavoriteFiles(formatFavorites({a, b}));
        QCOMPARE(parseFavorites(formatFavorites({QStringLiteral("x|y\"z")})),
                 QStringList{"x|y\"z"});
        // Open the selected file not yet open.
        m_prompts->answerDialog([](QDialog *d) {
            // Both rows get selected, but fa.txt is already open, so only Fb.txt adds a document
            // and the count goes from 1 to 2.
            auto *f = static_cast<TfrmFavorites *>(d);
            for (int i = 0; i < f->fileList()->count(); ++i)
                f->fileList()->item(i)->setSelected(true);
            return int(QDialog::Accepted);
        });
        m_w->action(QStringLiteral("actFileFavorites"))->trigger();
        QCOMPARE(tabs().documentCount(), 2);
        // Remove with the folder list clicked and no folder selected does nothing.
        int folders = -1;
        // The result is 1 only if the folder list counts as clicked last and its single row
        // survives the button; it stays -1 if the file list does or the callback never runs.
        m_prompts->answerDialog([&folders](QDialog *d) {
            auto *f = static_cast<TfrmFavorites *>(d);
            f->folderList()->addItem(QStringLiteral("/somewhere"));
            QTest::mouseClick(f->folderList()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            f->folderList()->clearSelection();
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cmdRemove")),
                              Qt::LeftButton);
            folders = f->filesClickedLast() ? -1 : int(f->folderList()->count());
            return int(QDialog::Rejected);
        });
        m_w->action(QStringLiteral("actFileFavorites"))->trigger();
        QCOMPARE(folders, 1);
        QCOMPARE(parseFavorites(SettingsStore::instance().FavoriteFiles()).size(), 2);
    }
};

VELLUMO_GUI_TEST_MAIN(TestRecentFiles)
#include "tst_recentfiles.moc"
