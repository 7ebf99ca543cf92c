/*
 * Runs the tab set inside a real main window, mostly by triggering the same actions a user would,
 * and checks the outcome in captions, panels, files on disk and the session text. Files are
 * written to the test's own folder, opened, and then reached through the current tab or view.
 * Prompts are scripted: an answer is queued before the call that asks, and the messages are read
 * afterwards. A recurring matter is that a tab holds a document's text and state without an
 * editing control until it is shown, so several tests count the controls made. The window is
 * started and stopped around each test, which lets tab numbers and settings begin afresh.
 */
#include "app/core/sessionlist.h"
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

// The tab set driven through the main window: names, markers, activation, splitting,
// closing with the save question, shutdown.
class TestDocumentTabs : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString file(const QString &name, const QByteArray &bytes = "text\n")
    {
        // Returns the path for the open calls. The name may contain folders, and writing to a name
        // already used replaces its content, which the external change test relies on.
        return m_dir->write(name, bytes);
    }
    QStringList tabNames()
    {
        // The names come in the order of the tab set, so comparing the list checks the order of
        // tabs as well as their numbers.
        QStringList out;
        for (DocumentTab *t : tabs().tabs())
            out << t->objectName();
        return out;
    }
    QString caption(int i) { return m_w->page1()->tabText(i); }
    // Editing controls made so far: a tab makes its own when it is first shown.
    int madeViews() const { return int(m_w->findChildren<EditorView *>().size()); }
    QStringList files(int n, const QByteArray &eol = "\n")
    {
        QStringList names;
        for (int i = 0; i < n; ++i)
            names << file(QStringLiteral("f%1.txt").arg(i),
                          "line " + QByteArray::number(i) + eol + "second" + eol);
        return names;
    }
    void trigger(const char *name) { m_w->action(QLatin1String(name))->trigger(); }

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void tabNamesAreNeverReused()
    {
        QCOMPARE(tabs().documentCount(), 0);
        QVERIFY(m_prompts->asked().isEmpty());
        for (const char *n : {"a.txt", "b.txt", "c.txt"})
            QVERIFY(tabs().OpenDocument(file(QLatin1String(n)), false, false));
        // CloseDocument() acts on the current tab, so b.txt is made current first.
        m_w->page1()->setCurrentIndex(1);
        QVERIFY(tabs().CloseDocument(false, false));
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("d.txt")), false, false));
        // TT_0002 went with b.txt. The next document takes 0004, not the free number, so a name
        // never comes to mean a different tab.
        QCOMPARE(tabNames(), (QStringList{"TT_0001", "TT_0003", "TT_0004"}));
        // Parts carry the same suffix.
        DocumentTab *t = tabs().CurrentTab();
        for (const char *prefix :
             {"Splitter_", "Pane1_", "Pane2_", "RulerPanel_", "Ruler_", "Editor1_"})
            QVERIFY(t->findChild<QWidget *>(QLatin1String(prefix) + QStringLiteral("0004")));
        QCOMPARE(m_w->windowTitle(), QStringLiteral("Vellumo - ") + m_dir->path("d.txt"));
    }

    void markerAppearsOnceAndSaveClearsIt()
    {
        // The name holds " *" itself. Code that removed the first " *" it found, instead of the
        // one at the end, would damage the caption.
        const QString name = file(QStringLiteral("x *.txt"), "abc\n");
        QVERIFY(tabs().OpenDocument(name, false, false));
        QCOMPARE(caption(0), QStringLiteral("x *.txt"));
        EditorView *v = tabs().CurrentView();
        v->insertAtCaret(QStringLiteral("1"));
        v->insertAtCaret(QStringLiteral("2"));
        // Two edits, one marker: the second change must not add another.
        QCOMPARE(caption(0), QStringLiteral("x *.txt *"));
        QVERIFY(m_w->windowTitle().endsWith(QLatin1String("x *.txt *")));
        trigger("actFileSave");
        QCOMPARE(caption(0), QStringLiteral("x *.txt")); // the name keeps its own " *"
        QVERIFY(!v->isModified());
        QFile f(name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The two insertions stand in typing order, so the caret moved on after the first one.
        QCOMPARE(f.readAll(), QByteArray("12abc\n"));
        v->insertAtCaret(QStringLiteral("3"));
        QCOMPARE(caption(0), QStringLiteral("x *.txt *")); // marked again after the save
    }

    void closingActivatesTheLastTabAndNextWraps()
    {
        for (const char *n : {"a", "b", "c", "d"})
            QVERIFY(tabs().OpenDocument(file(QLatin1String(n)), false, false));
        m_w->page1()->setCurrentIndex(1);
        QVERIFY(tabs().CloseDocument(false, false));
        // Closing b leaves a, c and d. The last tab, index 2, becomes current, not c, which moved
        // into the gap.
        QCOMPARE(m_w->page1()->currentIndex(), 2);
        QCOMPARE(tabs().CurrentTab()->fileName(), m_dir->path("d"));
        trigger("actNextWindow");
        // From the last index, 2, the next tab is 0, and going back from 0 leads to 2 again.
        QCOMPARE(m_w->page1()->currentIndex(), 0);
        trigger("actPreviousWindow");
        QCOMPARE(m_w->page1()->currentIndex(), 2);
        // The window's own record of the current file must move along with the tab index, as
        // titles and commands are not served by the index alone.
        QCOMPARE(m_w->state().CurrentFileName(), m_dir->path("d"));
    }

    void splitKeepsOneSecondView()
    {
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("s.txt"), "shared text\n"), false, false));
        trigger("actSplitHorizontal");
        EditorView *second = tabs().SecondView();
        QVERIFY(second);
        // The second pane carries the tab's suffix, like the other parts, with Editor2_ in front.
        QCOMPARE(second->objectName(), tabs().CurrentTab()->suffix().prepend("Editor2_"));
        QVERIFY(!m_w->action(QStringLiteral("actSplitHorizontal"))->isEnabled());
        trigger("actSplitVertical");
        // Splitting the other way turns the existing pane. The same pointer and a count of two
        // show that no third editor was made and that the second one kept its state.
        QCOMPARE(tabs().SecondView(), second);
        QCOMPARE(tabs().CurrentTab()->findChildren<EditorView *>().size(), 2);
        QCOMPARE(second->line(0), QStringLiteral("shared text"));
        QVERIFY(m_w->action(QStringLiteral("actSplitHorizontal"))->isEnabled());
        // The direction in force is disabled and the other one offered, so the actions show how
        // the tab is split at the moment.
        QVERIFY(!m_w->action(QStringLiteral("actSplitVertical"))->isEnabled());
        QVERIFY(m_w->action(QStringLiteral("actUnsplit"))->isEnabled());
        // Typed in one pane and read from the document: both panes show one text, and an edit in
        // the second marks the tab as changed too.
        second->insertAtCaret(QStringLiteral(">"));
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral(">shared text"));
        QVERIFY(caption(0).endsWith(QLatin1String(" *")));
        trigger("actUnsplit");
        QVERIFY(!tabs().SecondView());
        QVERIFY(!m_w->action(QStringLiteral("actUnsplit"))->isEnabled());
    }

    void aSettingChangedReconfiguresOpenViews()
    {
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("one")), false, false));
        trigger("actSplitVertical");
        // The pointers are taken before the settings change, so the checks apply to views that
        // were already open and not to replacements.
        EditorView *first = tabs().CurrentTab()->view1(), *second = tabs().SecondView();
        SettingsStore &s = SettingsStore::instance();
        s.setShowLineNumbers(true);
        s.setRightMarginPos(72);
        s.setShowRightMargin(true);
        for (EditorView *v : {first, second}) {
            QVERIFY(v->marginWidth(0) > 0);
            QCOMPARE(v->edgeColumn(), 72);
            QCOMPARE(v->edgeMode(), QsciScintilla::EdgeLine);
        }
        // The View menu's toggle is that setting, both ways.
        trigger("actViewLineNumbers");
        // Line numbers were switched on above, so triggering the toggle turns them off. The stored
        // setting, the margin and the check mark must all agree.
        QVERIFY(!s.ShowLineNumbers());
        QCOMPARE(first->marginWidth(0), 0);
        QVERIFY(!m_w->action(QStringLiteral("actViewLineNumbers"))->isChecked());
    }

    void foldingIsAViewFlagAndEachPaneFoldsOnItsOwn()
    {
        SettingsStore &s = SettingsStore::instance();
        QVERIFY(s.ShowFolding()); // on unless turned off
        QVERIFY(m_w->action(QStringLiteral("actViewFolding"))->isChecked());
        QVERIFY(
            tabs().OpenDocument(file(QStringLiteral("f.c"), "int f() {\n  a;\n}\n"), false, false));
        trigger("actSplitVertical");
        EditorView *first = tabs().CurrentTab()->view1(), *second = tabs().SecondView();
        QVERIFY(first->syntaxLexer());
        for (EditorView *v : {first, second})
            QVERIFY(v->marginWidth(2) > 0);
        first->setFocus();
        // Fold commands act on the current view, which follows the focus. Without this wait the
        // command could reach the second pane.
        QTRY_COMPARE(tabs().CurrentView(), first);
        trigger("actFoldAll");
        QVERIFY(!first->isLineShown(1));
        QVERIFY(second->isLineShown(1));
        trigger("actUnfoldAll");
        QVERIFY(first->isLineShown(1));
        // The caret stands inside the body, not on the heading; the toggle must find the block
        // around it.
        first->setCaret(1, 0);
        trigger("actToggleFold");
        QVERIFY(!first->isLineShown(1));
        // Turning the flag off hides the margin of every pane and unfolds what was folded.
        trigger("actViewFolding");
        QVERIFY(!s.ShowFolding());
        QVERIFY(!m_w->action(QStringLiteral("actViewFolding"))->isChecked());
        // The first pane enters this step folded. If hiding the margin did not unfold it, its
        // lines would be out of sight with no marker left to bring them back.
        for (EditorView *v : {first, second}) {
            QCOMPARE(v->marginWidth(2), 0);
            QVERIFY(v->isLineShown(1));
        }
        trigger("actFoldAll"); // without the margin nothing folds out of sight
        QVERIFY(first->isLineShown(1));
    }

    void editorConfigSetsTheViewAndTheSavedBytes()
    {
        // "root = true" ends the search for further .editorconfig files in the folders above, so
        // nothing outside the test's folder can alter the result. The file opened lies one folder
        // down, in src, so the rules must be found upwards from it.
        file(QStringLiteral("ec/.editorconfig"),
             "root = true\n[*.c]\nindent_style = tab\ntab_width = 3\nindent_size = tab\n"
             "end_of_line = crlf\ntrim_trailing_whitespace = true\n"
             "insert_final_newline = true\nmax_line_length = 72\n");
        const QString name = file(QStringLiteral("ec/src/x.c"), "a  \nb\t");
        QVERIFY(tabs().OpenDocument(name, false, false));
        EditorView *v = tabs().CurrentView();
        // A failing check inside a lambda returns from the lambda only. The test is marked as
        // failed, but the steps after the call still run.
        auto check = [](EditorView *v) {
            QVERIFY(v->indentationsUseTabs());
            QCOMPARE(v->tabWidth(), 3);
            // "indent_size = tab" takes the width from tab_width, hence 3 here as well.
            QCOMPARE(v->indentationWidth(), 3);
            QCOMPARE(v->edgeColumn(), 72);
            QCOMPARE(v->lineEnd(), QByteArray("\r\n"));
        };
        check(v);
        // A setting changed later does not undo the file's own style, nor does a split.
        SettingsStore::instance().setSpacesInTab(8);
        // The split makes a new view after the setting went to 8, so the second pane has to get
        // the file's own style on its way in.
        trigger("actSplitVertical");
        check(v);
        check(tabs().SecondView());
        // The rules run at save as one step; the lines the file had keep their LF.
        trigger("actFileSave");
        // From "a  \nb\t" the trailing blanks go, giving "a\nb". The missing final line end is
        // then added in the style of end_of_line, giving "a\nb\r\n", while the LF after a is left.
        QCOMPARE(VellumoTest::Workspace::read(name), QByteArray("a\nb\r\n"));
        QVERIFY(!v->isModified());
        // A single undo brings back the blanks and takes away the added line end. More than one
        // undo step at save would fail here.
        v->undoEdit();
        QCOMPARE(v->bytes(), QByteArray("a  \nb\t"));

        // Turned off, the settings hold again.
        SettingsStore::instance().setUseEditorConfig(false);
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("ec/y.c"), "c  \n"), false, false));
        EditorView *plain = tabs().CurrentView();
        // The 8 set earlier was covered by the file's tab_width of 3. It shows now that the
        // .editorconfig above this file is no longer read.
        QCOMPARE(plain->tabWidth(), 8);
        QCOMPARE(plain->lineEnd(), QByteArray("\n"));
        trigger("actFileSave"); // unchanged: the file is written as it is
        SettingsStore::instance().setUseEditorConfig(true);
    }

    void aMalformedEditorConfigOpensTheFileWithANote()
    {
        // The section heading has no closing bracket. Such an error must not keep the document
        // from opening; it is reported in the hint panel instead of a dialog.
        file(QStringLiteral("bad/.editorconfig"), "root = true\n[*\nindent_size = 2\n");
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("bad/x.c"), "x\n"), false, false));
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("x"));
        QVERIFY(
            m_w->statusPanel(StatusPanel::Hint)->text().contains(QLatin1String("EditorConfig")));
    }

    void statusBarShowsWhatTheDocumentHolds()
    {
        QByteArray thirty;
        for (int i = 0; i < 30; ++i)
            thirty += "line\n";
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("thirty.txt"), thirty), false, false));
        // The line end after the thirtieth line does not count as a line of its own. Without a
        // final line end, "a\nb" still counts as two.
        QCOMPARE(m_w->statusPanel(StatusPanel::Size)->text(), QStringLiteral(" Lines: 30"));
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("open-end.txt"), "a\nb"), false, false));
        QCOMPARE(m_w->statusPanel(StatusPanel::Size)->text(), QStringLiteral(" Lines: 2"));
        // A long panel text is not cut.
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("b.bin"), QByteArray("a\0b", 3)), false,
                                    false));
        // The byte array is given its length of 3 because a plain C string would end at the NUL,
        // leaving only "a" and no binary file.
        QLabel *panel = m_w->statusPanel(StatusPanel::Kind);
        QCOMPARE(panel->text(), QStringLiteral("Binary file - Read-only"));
        QTRY_VERIFY(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()));
    }

    // The panels of the status bar side by side, each wide enough for its text: in the
    // default window all of them, in a narrow one those that fit, from the left.
    void statusPanelsNeverOverlap_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("width");
        // A width of 0 leaves the window at its default size and also asks for every panel with
        // text to be shown.
        QTest::newRow("text, default window") << QByteArray("text\n") << 0;
        QTest::newRow("binary, default window") << QByteArray("a\0b", 3) << 0;
        QTest::newRow("text, narrow window") << QByteArray("text\n") << 400;
    }
    void statusPanelsNeverOverlap()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, width);
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("doc"), bytes), false, false));
        if (width > 0)
            m_w->resize(width, m_w->height());
        // Walks the panels from left to right, keeping in "right" the first free position.
        // QRect::right() is the last pixel inside, hence the + 1: a panel at 0 with a width of 50
        // ends at 49, and the next may start at 50.
        const auto laidOut = [this](bool all) {
            int right = 0;
            for (int i = 0; i < StatusPanelCount; ++i) {
                const QLabel *p = m_w->statusPanel(StatusPanel(i));
                if (p->isHidden()) {
                    // An empty panel may be hidden at any width. A hidden one with text is a
                    // failure only when all of them are expected to fit.
                    if (all && !p->text().isEmpty())
                        return false;
                    continue;
                }
                if (p->x() < right || p->width() < p->fontMetrics().horizontalAdvance(p->text()))
                    return false;
                right = p->geometry().right() + 1;
            }
            return right <= m_w->statusBar()->width();
        };
        // Polled, because the layout is settled by the event loop after the text or the window
        // size changes.
        QTRY_VERIFY(laidOut(width == 0));
        QVERIFY(m_w->statusPanel(StatusPanel::Caret)
                    ->isVisible()); // the caret's place is the last to go
    }

    void clipListsCommandTogglesThePanel()
    {
        QAction *a = m_w->action(QStringLiteral("actViewClipLists"));
        QVERIFY(a->isCheckable());
        // The test starts from whatever state the panel has and toggles it twice, so it does not
        // depend on the default and ends where it began.
        const bool shown = m_w->clipPanel()->isVisible();
        QCOMPARE(a->isChecked(), shown);
        a->trigger();
        QCOMPARE(m_w->clipPanel()->isVisible(), !shown);
        QCOMPARE(a->isChecked(), !shown);
        a->trigger();
        QCOMPARE(m_w->clipPanel()->isVisible(), shown);
    }

    void commandNotBuiltStaysDisabled()
    {
        // Compare would be enabled by two documents, but its window is not there yet.
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("one")), false, false));
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("two")), false, false));
        QAction *compare = m_w->action(QStringLiteral("actFileCompare"));
        // The second document makes the enabling rules run with the condition for this command
        // met. The command must stay disabled all the same.
        QVERIFY(!compare->isEnabled());
        QCOMPARE(compare->statusTip(), QStringLiteral("Not available yet"));
        // Pointing at it in its menu says why it is disabled.
        QMenu *menu = m_w->commands().menu(Menu::File);
        // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
        menu->popup(m_w->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        menu->setActiveAction(compare);
        // The panel puts a blank in front of the status tip, which itself has none.
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text(), QStringLiteral(" Not available yet"));
        menu->hide();
        // Every command still waiting for its subsystem, after the enabling rules ran with
        // documents open, and every toolbar button showing one.
        for (const QString &name : m_w->commands().pendingCommands())
            QVERIFY2(!m_w->action(name)->isEnabled(), qPrintable(name));
        int waitingButtons = 0;
        // Buttons without a default action stand for no single command and are left out.
        for (QToolButton *b : m_w->toolBar()->findChildren<QToolButton *>())
            if (b->defaultAction() &&
                m_w->commands().pendingCommands().contains(b->defaultAction()->objectName())) {
                QVERIFY(!b->isEnabled());
                ++waitingButtons;
            }
        // Without this the loop could pass by finding no waiting button at all.
        QVERIFY(waitingButtons > 0);
    }

    void closeAllStoppedByCancel()
    {
        for (const char *n : {"a", "b", "c"})
            QVERIFY(tabs().OpenDocument(file(QLatin1String(n)), false, false));
        // The current (last) document closes first, then from the first tab on.
        tabs().tabs().at(1)->view1()->insertAtCaret(QStringLiteral("changed"));
        // Queued before the call, as the question is asked and answered while CloseAllDocuments()
        // is running.
        m_prompts->answer(QMessageBox::Cancel);
        QVERIFY(!tabs().CloseAllDocuments(true));
        // Exactly one question: c and a are unchanged and close without asking, then b asks and
        // Cancel ends the run.
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("Save changes to ") + m_dir->path("b") + "?"});
        QCOMPARE(m_prompts->asked().first().buttons,
                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(tabs().documentCount(), 1); // c and a closed, b kept
        QCOMPARE(tabs().tabs().first()->fileName(), m_dir->path("b"));
    }

    // Close All makes no view for the documents it closes unasked; stopped, it shows the
    // document it asked about.
    void closeAllMakesNoViewOfTheDocumentsItCloses()
    {
        const QStringList names = files(4);
        tabs().OpenDocuments(names);
        // Asking for view1() makes the first tab's view, and the insertion marks its document as
        // changed.
        tabs().tabs().at(0)->view1()->insertAtCaret(QStringLiteral("changed"));
        int made = 0;
        // Connected only now, after the views of the current and the first document exist, so the
        // counter sees just those made by closing.
        for (DocumentTab *t : tabs().tabs())
            connect(t, &DocumentTab::viewMade, this, [&made] { ++made; });
        m_prompts->answer(QMessageBox::Cancel);
        QVERIFY(!tabs().CloseAllDocuments(false));
        QCOMPARE(m_prompts->messages(), QStringList{"Save changes to " + names[0] + "?"});
        // Of four documents only f3.txt is gone. Next in turn is the first tab, which asks, and
        // Cancel leaves f0, f1 and f2 open.
        QCOMPARE(tabs().documentCount(), 3); // the current (last) one closed first
        QCOMPARE(m_w->state().CurrentFileName(), names[0]);
        QVERIFY(m_w->page1()->isVisible());
        QCOMPARE(made, 0);
        // With the change flag cleared, the second run has nothing to ask and needs no scripted
        // answer.
        tabs().tabs().at(0)->view1()->setModified(false);
        QVERIFY(tabs().CloseAllDocuments(false));
        QCOMPARE(tabs().documentCount(), 0);
        // Closing each current tab in turn could show the next one and so make its view, only to
        // destroy it at once. The count proves that this does not happen.
        QCOMPARE(made, 0);
        QCOMPARE(m_w->windowTitle(), m_w->BaseCaption);
        QVERIFY(m_w->page1()->isVisible());
    }

    void shutdownStoppedByCancel()
    {
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("keep")), false, false));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("unsaved"));
        m_prompts->answer(QMessageBox::Cancel);
        // close() returns false when the window refuses the close event, so Cancel keeps both the
        // window and its document.
        QVERIFY(!m_w->close());
        QVERIFY(m_w->isVisible());
        QCOMPARE(tabs().documentCount(), 1);
        m_prompts->answer(QMessageBox::No);
        // No throws the change away, and the same call now goes through.
        QVERIFY(m_w->close());
        QCOMPARE(tabs().documentCount(), 0);
    }

    void newDocumentSavedUnderAnOpenNameIsRefused()
    {
        const QString taken = file(QStringLiteral("taken.txt"));
        QVERIFY(tabs().OpenDocument(taken, false, false));
        trigger("actFileNew");
        QCOMPARE(caption(1), QStringLiteral("Untitled1"));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("draft"));
        // Two answers are needed in order: Yes to the save question, then the open file's path in
        // the file dialog.
        m_prompts->answer(QMessageBox::Yes);
        m_prompts->answerFiles({taken});
        // The refused name also stops the close, so the draft stays open and its text is not lost.
        QVERIFY(!tabs().CloseDocument(false, true));
        QCOMPARE(m_prompts->messages().last(),
                 QStringLiteral(
                     "The file cannot be saved under the name of a file that is already open"));
        QCOMPARE(tabs().documentCount(), 2);
    }

    void binaryViewShowsPositionAndSize()
    {
        QByteArray bytes(160, 'a');
        // A single NUL among 160 bytes is enough for the document to count as binary.
        bytes[10] = '\0';
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("bin"), bytes), false, false));
        DocumentTab *t = tabs().CurrentTab();
        QCOMPARE(t->kind(), DocumentTab::Binary);
        QCOMPARE(t->view1()->lineCount(), 3);
        QCOMPARE(m_w->statusPanel(StatusPanel::Kind)->text(),
                 QStringLiteral("Binary file - Read-only"));
        QCOMPARE(m_w->statusPanel(StatusPanel::Caret)->text(), QStringLiteral(" Position 0"));
        // For a binary file the panel gives the number of bytes in the file, 160, and not the
        // lines of the view.
        QCOMPARE(m_w->statusPanel(StatusPanel::Size)->text(), QStringLiteral(" Chars: 160"));
        QVERIFY(tabs().CloseDocument(false, false)); // never asks
        QVERIFY(m_prompts->asked().isEmpty());
        // With the last document closed, nothing may remain of it: the caret panel is emptied and
        // the Edit menu disappears.
        QCOMPARE(m_w->statusPanel(StatusPanel::Caret)->text(), QString());
        QVERIFY(!m_w->commands().menu(Menu::Edit)->menuAction()->isVisible());
    }

    void windowListActivatesTheChosenFile()
    {
        for (const char *n : {"w1", "w2"})
            QVERIFY(tabs().OpenDocument(file(QLatin1String(n)), false, false));
        QCOMPARE(tabs().windowList(), (QStringList{m_dir->path("w1"), m_dir->path("w2")}));
        // The function is registered first because the action below opens the dialog and does not
        // return until it is closed. It plays the user: choose row 0, press the button, hand back
        // the dialog's result.
        m_prompts->answerDialog([](QDialog *d) {
            auto *list = d->findChild<QListWidget *>(QStringLiteral("lstFiles"));
            list->setCurrentRow(0);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("cmdSelect")),
                              Qt::LeftButton);
            return d->result();
        });
        trigger("actWindowList");
        // w2 was current as the last one opened, so w1 can only come from the choice in the list.
        QCOMPARE(m_w->state().CurrentFileName(), m_dir->path("w1"));
    }

    void statusBarFollowsLinesAddedAtTheEnd()
    {
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("grows"), "a\nb"), false, false));
        EditorView *v = tabs().CurrentView();
        // The caret is put at the start on purpose. The line count then has to be refreshed by the
        // change of text, as no caret movement follows to do it.
        v->setCaret(0, 0);
        // Output written into the document as it comes: the caret stays where it is.
        v->addLine(QStringLiteral("c"));
        v->addLine(QStringLiteral("d"));
        QCOMPARE(v->caretLine(), 0);
        QCOMPARE(m_w->statusPanel(StatusPanel::Size)->text(), QStringLiteral(" Lines: 4"));
    }

    void statusBarAndInsertMode()
    {
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("st"), "ab\ncd\nef"), false, false));
        tabs().CurrentView()->setCaret(1, 2);
        QCOMPARE(m_w->statusPanel(StatusPanel::Caret)->text(), QStringLiteral(" Line 2, Col 3"));
        QCOMPARE(m_w->statusPanel(StatusPanel::Size)->text(), QStringLiteral(" Lines: 3"));
        trigger("actToggleInsertMode");
        QVERIFY(tabs().CurrentView()->overwrite());
        QCOMPARE(m_w->statusPanel(StatusPanel::Mode)->text(), QStringLiteral(" OVR"));
    }

    void sessionListSkipsUntitledAndMarksActive()
    {
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("s1")), false, true));
        trigger("actFileNew");
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("s2")), false, false));
        // The caret place goes into the session text as it is, counted from 0, unlike in the
        // status bar.
        tabs().CurrentView()->setCaret(0, 2);
        // An entry is path?line?column?flags, closed by a bar. R comes from opening s1 with the
        // last argument true, and A marks the current document. The untitled one between them has
        // no path and is left out.
        QCOMPARE(tabs().BuildSessionList(),
                 m_dir->path("s1") + "?0?0?R|" + m_dir->path("s2") + "?0?2?A|");
    }

    void filesOpenedTogetherMakeOnlyTheCurrentView()
    {
        file(QStringLiteral(".editorconfig"), "root = true\n[*.txt]\ntab_width = 3\n");
        const QStringList names = files(4, "\r\n");
        // The old window is destroyed before the new one is built. A plain assignment would
        // construct the second while the first still existed.
        m_w.reset();
        m_w = std::make_unique<TfrmMain>(names, TfrmMain::Start::Nothing);
        m_w->show();
        QCOMPARE(tabs().documentCount(), 4);
        QCOMPARE(m_w->state().CurrentFileName(), names.last());
        QCOMPARE(tabs().windowList(), names);
        // Four documents but one control: only the last file's tab has been shown.
        QCOMPARE(madeViews(), 1);
        // Shown, a tab's view holds the file as if it had been made at once.
        m_w->page1()->setCurrentIndex(1);
        QCOMPARE(madeViews(), 2);
        EditorView *v = tabs().CurrentView();
        QCOMPARE(v->objectName(), QStringLiteral("Editor1_0002"));
        QCOMPARE(v->bytes(), QByteArray("line 1\r\nsecond\r\n"));
        // The line end comes from the file and the tab width from the .editorconfig, although the
        // view is made long after the file was read.
        QCOMPARE(v->lineEnd(), QByteArray("\r\n"));
        QCOMPARE(v->tabWidth(), 3);
        QVERIFY(!v->isModified());
        // Filling the view from the held text must not leave an undo step, or the first undo would
        // empty the document.
        QVERIFY(!v->canUndoEdit());
        QCOMPARE(caption(1), QStringLiteral("f1.txt"));
        // A real key press, to show that the late view is connected to its tab: f1.txt gets the
        // marker and its neighbour does not.
        QTest::keyClicks(v, QStringLiteral("x"));
        QCOMPARE(caption(1), QStringLiteral("f1.txt *"));
        QCOMPARE(caption(2), QStringLiteral("f2.txt"));
    }

    // Held, the text of a large file would be copied again when its tab is shown: such a
    // file is read into its view at once.
    void aLargeFileIsReadStraightIntoItsView()
    {
        QByteArray text =
            QByteArray(99, 'x').append('\n').repeated(int(DocumentFiles::HoldTextUpTo / 100 + 1));
        // Each line is 100 bytes and there is one more of them than fits the limit. With a limit
        // of 1000 that would be 11 lines, or 1100 bytes, so the text is over it whatever the
        // constant is.
        const QString big = file(QStringLiteral("big.txt"), text);
        const QString small = file(QStringLiteral("small.txt"));
        tabs().OpenDocuments({big, small});
        QCOMPARE(m_w->state().CurrentFileName(), small);
        // small.txt is current and big.txt was never shown, so this view can only have been made
        // while reading.
        QVERIFY(tabs().tabs().at(0)->hasView());
        QCOMPARE(tabs().tabs().at(0)->view1()->bytes(), text);
        QCOMPARE(madeViews(), 2);
    }

    // The tab set is hidden while tabs are added: the editor has the focus again after, even
    // when nothing opened.
    void openingFilesTogetherLeavesTheFocusInTheEditor()
    {
        QVERIFY(tabs().OpenDocument(file(QStringLiteral("a.txt")), false, false));
        // A widget has the focus only inside the active window, so hasFocus() would be false
        // before this wait ends.
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        tabs().CurrentView()->setFocus();
        QVERIFY(tabs().CurrentView()->hasFocus());
        m_prompts->answer(QMessageBox::Ok);
        // Nothing opens here. The one message is the failure, and the old editor must get the
        // focus back after the tab set is shown again.
        tabs().OpenDocuments({m_dir->path("missing.txt")});
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(tabs().CurrentView()->hasFocus());
        tabs().OpenDocuments({file(QStringLiteral("b.txt"))});
        QCOMPARE(m_w->state().CurrentFileName(), m_dir->path("b.txt"));
        QVERIFY(tabs().CurrentView()->hasFocus());
    }

    void aRestoredSessionHoldsEachDocumentsStateUntilShown()
    {
        const QStringList names = files(3);
        const QString list = formatSessionList({SessionEntry{names[0], "1", "3", "RW"},
                                                SessionEntry{names[1], "0", "2", "A"},
                                                SessionEntry{names[2], "1", "0", {}}});
        tabs().restoreSession(list);
        QCOMPARE(m_w->state().CurrentFileName(), names[1]);
        QCOMPARE(tabs().CurrentView()->caretColumn(), 2);
        QCOMPARE(madeViews(), 1);
        // Written back at shutdown, the list keeps what the documents never shown hold.
        QCOMPARE(tabs().BuildSessionList(), list);
        QCOMPARE(madeViews(), 1);
        m_w->page1()->setCurrentIndex(0);
        EditorView *v = tabs().CurrentView();
        QCOMPARE(v->line(0), QStringLiteral("line 0"));
        QCOMPARE(v->caretLine(), 1);
        QCOMPARE(v->caretColumn(), 3);
        // The flags reach the view once it is made: R as read-only, W as word wrap.
        QVERIFY(v->isReadOnly());
        QVERIFY(v->wordWrap());
        // Showing a read-only document also updates the commands, so Cut is no longer offered.
        QVERIFY(!m_w->action(QStringLiteral("actCut"))->isEnabled());
    }

    // What goes through every document reads and changes the text and state a document not
    // shown yet holds, without making its view.
    void commandsOverEveryDocumentLeaveUnshownOnesWithoutAView()
    {
        const QStringList names = files(3);
        tabs().OpenDocuments(names);
        QCOMPARE(madeViews(), 1);
        // The last file, f2.txt, is current, so the edits and the saved bytes below are those of
        // names[2].
        tabs().CurrentView()->insertAtCaret(QStringLiteral("saved "));
        trigger("actFileSaveAll");
        QCOMPARE(m_dir->read(names[2]), QByteArray("saved line 2\nsecond\n"));
        tabs().CurrentView()->insertAtCaret(QStringLiteral("again "));
        m_w->documentFiles()->autosave();
        QCOMPARE(m_dir->read(names[2]), QByteArray("saved again line 2\nsecond\n"));
        SettingsStore &s = SettingsStore::instance();
        // Inverted rather than set to a fixed value, so the setting surely changes while two
        // documents have no view to receive it.
        s.setShowLineNumbers(!s.ShowLineNumbers());
        trigger("actToggleInsertMode");
        // Changed by another program, a file not shown is read again into what its tab holds.
        file(QStringLiteral("f0.txt"), "changed on disk\n");
        m_prompts->answer(QMessageBox::Yes);
        // The check runs when called here, so the test need not wait for a file notification. One
        // message is expected, for f0.txt; the file just saved by the program itself must not be
        // reported.
        m_w->documentFiles()->CheckExternalChanges();
        QCOMPARE(m_prompts->messages().size(), 1);
        QCOMPARE(madeViews(), 1);
        // Made now, the view follows the settings of now.
        m_w->page1()->setCurrentIndex(0);
        EditorView *v = tabs().CurrentView();
        QCOMPARE(v->bytes(), QByteArray("changed on disk\n"));
        QCOMPARE(v->marginWidth(0) > 0, s.ShowLineNumbers());
        // Insert mode was toggled while this document had no view, so the new view has to pick it
        // up when it is made.
        QVERIFY(v->overwrite());
        QCOMPARE(caption(0), QStringLiteral("f0.txt"));
        QCOMPARE(madeViews(), 2);
    }

    // What a subsystem reads of a document never shown comes from the text its tab holds;
    // only asking for the view makes the editing control, with the state set meanwhile.
    void aDocumentsFaceReadsAnUnshownTabWithoutMakingItsView()
    {
        const QStringList names = files(2, "\r\n");
        tabs().OpenDocuments(names);
        QCOMPARE(madeViews(), 1);
        ::Workspace &ws = m_w->workspace();
        Document *unshown = ws.findDocument(names[0]);
        QVERIFY(unshown);
        // If the first file were the current one it would have a view already, and the checks
        // below would prove nothing.
        QVERIFY(unshown != ws.currentDocument());
        QCOMPARE(ws.documents(), (QList<Document *>{unshown, ws.currentDocument()}));
        const QByteArray text("line 0\r\nsecond\r\n");
        QCOMPARE(unshown->fileName(), names[0]);
        QCOMPARE(unshown->kind(), Document::Regular);
        QCOMPARE(unshown->bytes(), text);
        // The view is built with an explicit length, so the whole text is compared, line ends
        // included.
        QCOMPARE(unshown->characters(), std::string_view(text.constData(), size_t(text.size())));
        QVERIFY(!unshown->isModified());
        // Set with no view to receive it; the tab keeps the flag and hands it over when the view
        // is made below.
        unshown->setReadOnly(true);
        QVERIFY(unshown->isReadOnly());
        QVERIFY(!unshown->hasView());
        QCOMPARE(madeViews(), 1);

        // This call makes the control. The document's other calls above left the count at one.
        EditorView *v = unshown->view1();
        QCOMPARE(madeViews(), 2);
        QVERIFY(unshown->hasView());
        QCOMPARE(ws.documentOf(v), unshown);
        QCOMPARE(v->bytes(), text);
        QVERIFY(v->isReadOnly());
        // Asking again returns the same view, so callers may call view1() repeatedly without
        // making more.
        QCOMPARE(unshown->view1(), v);
    }
};

VELLUMO_GUI_TEST_MAIN(TestDocumentTabs)
#include "tst_documenttabs.moc"
