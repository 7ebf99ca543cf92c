/*
 * Drives the settings store through dialogs and a main window, and checks both the values read
 * back and the raw text of the ini file. A workspace is started before each test and the window is
 * stopped after it. Tests that prepare the file by hand write it first, then call useStore, and
 * only then read through SettingsStore::instance(). A restart is played by destroying one window,
 * calling useStore again and building a second window.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// Settings through the window and the dialogs: placement and controls of a dialog, a damaged
// store, the session list written at close and restored at the next start.
class TestSettings : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString iniPath() const { return m_dir->settingsFile(); }
    void useStore() { m_dir->installSettings(); }
    QString file(const QString &name,
                 const QByteArray &bytes = "0123456789\nline two\nthree\nfour\n")
    {
        return m_dir->write(name, bytes);
    }

    // The object names matter: the dialog's name becomes the section and the controls' names
    // become part of the keys. The constructor's values, unchecked and 1, are the design values,
    // and saving those removes the keys instead of writing them.
    struct Dialog : QDialog
    {
        QCheckBox *chk;
        QSpinBox *spn;
        Dialog()
        {
            setObjectName(QStringLiteral("frmFind"));
            chk = new QCheckBox(this);
            chk->setObjectName(QStringLiteral("chkMatchCase"));
            spn = new QSpinBox(this);
            spn->setObjectName(QStringLiteral("spnMaxErrors"));
            // Numbers stored by the tests must lie in 1 to 15, since QSpinBox clamps others and
            // the comparisons would fail.
            spn->setRange(1, 15);
            spn->setValue(1);
        }
    };
    // Each pair is an object name and a Qt property. The key joins them with a point and a capital
    // letter, so checked becomes chkMatchCase.Checked.
    const QList<FormSettings::Binding> bindings{
        {QStringLiteral("chkMatchCase"), QStringLiteral("checked")},
        {QStringLiteral("spnMaxErrors"), QStringLiteral("value")}};

private slots:
    void init() { startWorkspace(); }
    void cleanup() { stopWindow(); }

    void dialogPlacementAndControlsRoundTrip()
    {
        QSettings &s = SettingsStore::instance().settings();
        {
            Dialog d;
            FormSettings::restoreControls(&d, bindings, s);
            d.setGeometry(120, 90, 300, 200);
            d.chk->setChecked(true);
            d.spn->setValue(7);
            FormSettings::savePlacement(&d, FormSettings::Position, s);
            FormSettings::saveControls(&d, bindings, s);
        }
        // QSettings delays its writes, so the raw file is read only after a sync.
        s.sync();
        // The file holds each value under the control's name, a point and the property.
        const QByteArray ini = m_dir->read(iniPath());
        // The line breaks on both sides make this match a whole line, so a longer key or one with
        // a subsection in front would not pass.
        QVERIFY2(ini.contains("\nchkMatchCase.Checked=true\n"), ini.constData());
        QVERIFY2(ini.contains("\nspnMaxErrors.Value=7\n"), ini.constData());
        QCOMPARE(s.value(QStringLiteral("frmFind/Left")).toInt(), 120);
        QVERIFY(!s.contains(QStringLiteral("frmFind/Width"))); // only what the form keeps
        {
            Dialog d;
            FormSettings::restorePlacement(&d, FormSettings::Position, s);
            FormSettings::restoreControls(&d, bindings, s);
            QCOMPARE(d.pos(), QPoint(120, 90));
            QVERIFY(d.chk->isChecked());
            QCOMPARE(d.spn->value(), 7);
            // Back at the design values: the values go.
            d.chk->setChecked(false);
            d.spn->setValue(1);
            FormSettings::saveControls(&d, bindings, s);
        }
        QVERIFY(!s.contains(QStringLiteral("frmFind/chkMatchCase.Checked")));
        QVERIFY(!s.contains(QStringLiteral("frmFind/spnMaxErrors.Value")));
        // The group must be closed again, because the shared settings object would otherwise put
        // frmFind in front of later keys.
        s.beginGroup(QStringLiteral("frmFind"));
        QCOMPARE(s.childGroups(), QStringList());
        s.endGroup();
    }

    // A store written with the values in subsections of the controls keeps them: they are read
    // once and written back under their own names; a value already there under its own name wins.
    void valuesInControlSubsectionsAreKept()
    {
        // A backslash in an ini key separates groups, so the second key is
        // frmFind/chkMatchCase/Checked. The check box has only that form and must be moved; the
        // spin box has both, with 5 and 9, and 9 must win.
        m_dir->write(QStringLiteral("settings.ini"), "[frmFind]\n"
                                                     "Left=40\n"
                                                     "chkMatchCase\\Checked=true\n"
                                                     "spnMaxErrors\\Value=5\n"
                                                     "spnMaxErrors.Value=9\n");
        useStore();
        QSettings &s = SettingsStore::instance().settings();
        // The second round starts from the file that the first has converted and must find and
        // leave the same values.
        for (int run = 0; run < 2; ++run) {
            Dialog d;
            FormSettings::restoreControls(&d, bindings, s);
            QVERIFY(d.chk->isChecked());
            QCOMPARE(d.spn->value(), 9);
            s.sync();
            const QByteArray ini = m_dir->read(iniPath());
            QVERIFY2(ini.contains("\nchkMatchCase.Checked=true\n"), ini.constData());
            QVERIFY2(ini.contains("\nspnMaxErrors.Value=9\n"), ini.constData());
            QVERIFY2(!ini.contains('\\'), ini.constData());
            QVERIFY2(ini.contains("\nLeft=40\n"), ini.constData());
        }
    }

    void placementOffEveryScreenComesBack()
    {
        QSettings &s = SettingsStore::instance().settings();
        s.setValue(QStringLiteral("frmFind/Left"), 50000);
        s.setValue(QStringLiteral("frmFind/Top"), -40000);
        Dialog d;
        // Only the position is restored, so the size for the overlap check is set by hand.
        d.resize(200, 100);
        FormSettings::restorePlacement(&d, FormSettings::Position, s);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.intersects(QRect(d.pos(), d.size())));
    }

    void damagedStoreGivesDefaults()
    {
        QFile f(iniPath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The length is passed because the data begins with a zero byte; without it QByteArray
        // would stop there and the file would be empty.
        f.write(QByteArray("\x00\xff[frmMain\n=\n[[[]]]\nShowToolbar\n\xc3(garbage)\n", 40));
        f.close();
        useStore();
        SettingsStore &st = SettingsStore::instance();
        st.readMain();
        QVERIFY(st.ShowToolbar());
        QCOMPARE(st.SpacesInTab(), 4);
        TfrmMain w;
        w.show();
        QVERIFY(w.toolBar()->isVisible());
    }

    void writesLeaveNoStrayFiles()
    {
        SettingsStore &st = SettingsStore::instance();
        st.readMain();
        st.setAutosave(3);
        st.writeMain();
        // The whole listing is compared, so a lock or temporary file left beside the ini file
        // would fail the test.
        QCOMPARE(QFileInfo(iniPath()).dir().entryList(QDir::Files),
                 QStringList{QStringLiteral("settings.ini")});
    }

    void sessionComesBackAtTheNextStart()
    {
        const QString a = file(QStringLiteral("a.txt"));
        // The name contains both separators of the session list, | and ?, and so needs the quoted
        // form checked below.
        const QString b = file(QStringLiteral("b|odd?.txt"));
        const QString gone = file(QStringLiteral("gone.txt"));
        {
            TfrmMain w({a, gone, b});
            w.show();
            DocumentTabs &t = *w.tabs();
            t.tabs()[0]->view1()->setCaret(2, 3);
            t.tabs()[0]->view1()->setReadOnly(true);
            t.tabs()[0]->view1()->setWordWrap(true);
            t.tabs()[2]->view1()->setCaret(1, 4);
            w.action(QStringLiteral("actFileNew"))->trigger(); // left out of the list
            // This comes after the new document is opened, so that b is current when the window
            // closes and gets the A flag.
            w.page1()->setCurrentIndex(2);
            SettingsStore::instance().setReloadOpenFiles(true);
            QVERIFY(w.close());
        }
        const QString list = SettingsStore::instance().FileList();
        // An entry is name?line?column?flags and ends with |. For a.txt, the caret at 2, 3 with
        // read-only and word wrap gives ?2?3?RW|, while the untouched gone.txt has zeros and no
        // flags.
        QCOMPARE(list, a + "?2?3?RW|" + gone + "?0?0?|\"" + b + "\"?1?4?A|");
        // Removed only after the list was written, so the next start meets a name without a file.
        QFile::remove(gone);

        useStore();
        TfrmMain w;
        // The answer is queued before show(), ahead of the message about the missing file.
        m_prompts->answer(QMessageBox::Ok);
        w.show();
        QCOMPARE(m_prompts->messages(), QStringList{QStringLiteral("The file ") + gone +
                                                    QStringLiteral(" was not found.")});
        DocumentTabs &t = *w.tabs();
        // The missing file takes no tab, so b moves from index 2 to index 1.
        QCOMPARE(t.documentCount(), 2);
        EditorView *va = t.tabs()[0]->view1();
        QCOMPARE(t.tabs()[0]->fileName(), a);
        QCOMPARE(va->caretLine(), 2);
        QCOMPARE(va->caretColumn(), 3);
        QVERIFY(va->isReadOnly());
        QVERIFY(va->wordWrap());
        QCOMPARE(t.tabs()[1]->fileName(), b);
        QCOMPARE(t.tabs()[1]->view1()->caretColumn(), 4);
        QVERIFY(!t.tabs()[1]->view1()->isReadOnly());
        QCOMPARE(w.state().CurrentFileName(), b); // the active tab is back
        for (DocumentTab *tab : t.tabs())
            tab->view1()->setModified(false);
    }
};

VELLUMO_GUI_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
