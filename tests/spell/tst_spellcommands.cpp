/*
 * Drives the spelling check and the thesaurus through the main window's actions. A test opens a
 * small document, queues its answers in the order the questions will come, and triggers the
 * action; the queued scripts read and fill the dialogs, and the spelling questions they saw go
 * into m_questions. The test then compares the questions, the messages and the document. Answers
 * must be queued first, since the questions arrive while trigger() runs. Tests that need an en_US
 * word list or thesaurus skip themselves when the machine has none.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/helpwindow.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "spell/core/spelldictionary.h"
#include "spell/core/thesaurus.h"
#include "spell/ui/spellcommands.h"
#include "spell/ui/spelldialogs.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Spell Check and Thesaurus through the window's actions, the dialogs answered by script.
class TestSpellCommands : public VellumoTest::WindowTest
{
    Q_OBJECT

    QStringList m_questions; // "caption word" of each spelling question, in order

    // The caret goes to the start, so the order of the questions does not depend on where opening
    // the file left it.
    EditorView *open(const QByteArray &text)
    {
        m_w->tabs()->OpenDocument(m_dir->write(QStringLiteral("doc.txt"), text), false, false);
        EditorView *v = m_w->tabs()->CurrentView();
        v->setCaret(0, 0);
        return v;
    }
    // QAction::trigger() does nothing on a disabled action, so the action is enabled first.
    void trigger(const char *name)
    {
        QAction *a = m_w->action(QLatin1String(name));
        a->setEnabled(true);
        a->trigger();
    }
    template <typename T> static T *child(QDialog *d, const char *name)
    {
        T *w = d->findChild<T *>(QLatin1String(name));
        if (!w)
            qWarning("no control %s", name);
        return w;
    }
    // Answers the next spelling question with button, typing changeTo first when given.
    void answerSpelling(int button, const QString &changeTo = QString(), bool setText = false)
    {
        // The script runs later, when the question comes, so it copies its arguments instead of
        // referring to them.
        m_prompts->answerDialog([this, button, changeTo, setText](QDialog *d) {
            m_questions.append(child<QLabel>(d, "lblWord")->text() + QLatin1Char(' ') +
                               child<QLineEdit>(d, "txtWord")->text());
            if (!child<QPushButton>(d, "cmdChange")->isEnabled())
                m_questions.last() += QStringLiteral(" (read-only)");
            // Without setText the field keeps what the program put there, which lets a test accept
            // the offered fix.
            if (setText)
                child<QLineEdit>(d, "txtChangeTo")->setText(changeTo);
            // execDialog() passes this on as the dialog's result, as if that button had ended it;
            // no button is clicked.
            return button;
        });
    }
    static bool haveDictionary()
    {
        return !SpellDictionary::findAffix(QStringLiteral("en_US"), spellingFolders()).isEmpty();
    }
    static void setDictionary(const QString &name)
    {
        SettingsStore::instance().settings().setValue(QStringLiteral("SpellCheck/Dictionary"),
                                                      name);
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        // Registered once for the run, before init() opens the first window.
        TfrmMain::addSubsystem(&installSpellCommands);
    }
    void init()
    {
        startWorkspace();
        m_questions.clear();
        openWindow();
    }
    void cleanup()
    {
        // An answer left over means that a question the test expected never came.
        QCOMPARE(m_prompts->pendingAnswers(), 0);
        stopWindow();
    }

    void changeOneIgnoreTheOther()
    {
        if (!haveDictionary())
            QSKIP("no en_US spelling dictionary on this machine");
        const QByteArray before = "We recieve the mesage today\n";
        EditorView *v = open(before);
        m_prompts->answerDialog([this](QDialog *d) {
            const QStringList offered = [d] {
                QStringList out;
                auto *list = child<QListWidget>(d, "lstSuggestions");
                for (int i = 0; i < list->count(); ++i)
                    out.append(list->item(i)->text());
                return out;
            }();
            m_questions.append(offered.contains(QStringLiteral("receive")) ? "offered"
                                                                           : "not offered");
            child<QLineEdit>(d, "txtChangeTo")->setText(QStringLiteral("receive"));
            return int(TfrmSpellCheck::Change);
        });
        answerSpelling(TfrmSpellCheck::Ignore);
        // For the completion message. The prompts would answer a plain notice with OK by
        // themselves; queuing the answer lets cleanup() notice if the message does not come.
        m_prompts->answer(QMessageBox::Ok);
        trigger("actSpellCheck");
        QCOMPARE(m_questions, (QStringList{"offered", "Not in dictionary: mesage"}));
        QCOMPARE(m_prompts->messages(), QStringList{"The spelling check is complete."});
        QCOMPARE(v->line(0), QStringLiteral("We receive the mesage today"));
        v->undoEdit();
        QCOMPARE(v->bytes(), before);
        QVERIFY(!v->canUndoEdit()); // the change was one step
    }

    void repeatedWordAndChangeAll()
    {
        if (!haveDictionary())
            QSKIP("no en_US spelling dictionary on this machine");
        const QByteArray before = "one tset, the the end THe\nlast tset tsets\nso so, so so\n";
        EditorView *v = open(before);
        answerSpelling(TfrmSpellCheck::ChangeAll, QStringLiteral("test"), true);
        answerSpelling(TfrmSpellCheck::Change);    // the repetition: deleted with its gap
        answerSpelling(TfrmSpellCheck::Change);    // double capitals: the offered fix
        answerSpelling(TfrmSpellCheck::Ignore);    // "tsets" is not the same word
        answerSpelling(TfrmSpellCheck::IgnoreAll); // and the next "so so" is not asked about
        m_prompts->answer(QMessageBox::Ok);
        trigger("actSpellCheck");
        QCOMPARE(m_questions, (QStringList{"Not in dictionary: tset", "Repeated word: the",
                                           "Double capitals: THe", "Not in dictionary: tsets",
                                           "Repeated word: so"}));
        // The view reports line ends as CR LF, although the file was written with LF alone;
        // bytes() below gives the LF form back.
        QCOMPARE(v->wholeText(),
                 QStringLiteral("one test, the end The\r\nlast test tsets\r\nso so, so so\r\n"));
        // Four edits came from the five questions: tset in two lines through one Change All, the
        // second "the", and THe. The two ignoring answers touch nothing, so four undo steps lead
        // back to the start.
        for (int i = 0; i < 4; ++i)
            v->undoEdit();
        QCOMPARE(v->bytes(), before);
    }

    void readOnlySelectionIsCheckedWithoutChanges()
    {
        if (!haveDictionary())
            QSKIP("no en_US spelling dictionary on this machine");
        const QByteArray before = "tset one tset two tset\n";
        EditorView *v = open(before);
        // Columns 5 to 17 cover "one tset two", so of the three misspellings just the middle one,
        // at column 9, may be asked about.
        v->selectRange(5, 0, 17, 0, false);
        v->setReadOnly(true);
        // Change is answered on purpose: even then a read-only document must keep its bytes.
        answerSpelling(TfrmSpellCheck::Change, QStringLiteral("test"), true);
        m_prompts->answer(QMessageBox::Ok);
        trigger("actSpellCheck");
        QCOMPARE(m_questions, QStringList{"Not in dictionary: tset (read-only)"});
        QCOMPARE(v->bytes(), before);
        v->setReadOnly(false);
    }

    void closeStopsAndIgnoreAllLasts()
    {
        if (!haveDictionary())
            QSKIP("no en_US spelling dictionary on this machine");
        open("zorbly and zorbly, then qwertyx\n");
        // Covers both places of zorbly in this run, and the second run below must not ask about it
        // either.
        answerSpelling(TfrmSpellCheck::IgnoreAll);
        QString help;
        // Capturing by reference works because the script runs inside trigger(), while help is
        // still in scope.
        m_prompts->answerDialog([&](QDialog *d) {
            m_questions.append(child<QLineEdit>(d, "txtWord")->text());
            child<QPushButton>(d, "cmdHelp")->click(); // the question stays
            help = HelpWindow::instance(m_w.get())->currentSource().toString();
            return int(TfrmSpellCheck::Close);
        });
        trigger("actSpellCheck"); // no completion message after Close
        QVERIFY2(help.endsWith(QLatin1String("tools.html#actSpellCheck")), qPrintable(help));
        // Close left qwertyx undecided, so the second run asks again; Add then writes it to the
        // personal list, followed by a line feed.
        answerSpelling(TfrmSpellCheck::Add);
        m_prompts->answer(QMessageBox::Ok);
        trigger("actSpellCheck");
        QCOMPARE(m_questions, (QStringList{"Not in dictionary: zorbly", "qwertyx",
                                           "Not in dictionary: qwertyx"}));
        QVERIFY(VellumoTest::Workspace::read(SpellDictionary::personalListPath())
                    .contains("qwertyx\n"));
    }

    void missingDictionariesAreReported()
    {
        setDictionary(QStringLiteral("xx_NOPE"));
        open("some text\n");
        // One answer for each of the two notices; the unknown dictionary name is expected to stop
        // both commands before any dialog.
        m_prompts->answer(QMessageBox::Ok);
        m_prompts->answer(QMessageBox::Ok);
        trigger("actSpellCheck");
        trigger("actThesaurus");
        QCOMPARE(m_prompts->messages(),
                 (QStringList{"No spelling dictionary was found.", "No thesaurus was found."}));
        setDictionary(QString());
    }

    void thesaurusReplacesTheWordAtTheCaret()
    {
        if (Thesaurus::findIndex(QStringLiteral("en_US"), Thesaurus::thesaurusFolders()).isEmpty())
            QSKIP("no en_US thesaurus on this machine");
        const QByteArray before = "I am Happy today, qzxqzx\n";
        EditorView *v = open(before);
        // Column 7 lies inside Happy, which spans columns 5 to 9.
        v->setCaret(0, 7);
        QString lookedUp, help;
        int meanings = 0;
        m_prompts->answerDialog([&](QDialog *d) {
            lookedUp = child<QLabel>(d, "lblLookedUp")->text();
            meanings = child<QListWidget>(d, "lstMeanings")->count();
            child<QPushButton>(d, "cmdHelp")->click();
            help = HelpWindow::instance(m_w.get())->currentSource().toString();
            child<QLineEdit>(d, "txtReplaceWith")->setText(QStringLiteral("glad"));
            // Clicking Replace is what sets the result here, so the script returns the dialog's
            // own result and not a fixed code.
            child<QPushButton>(d, "cmdReplace")->click();
            return d->result();
        });
        trigger("actThesaurus");
        QVERIFY2(lookedUp.contains(QStringLiteral("Happy")), qPrintable(lookedUp));
        QVERIFY(meanings > 0);
        QVERIFY2(help.endsWith(QLatin1String("tools.html#actThesaurus")), qPrintable(help));
        QCOMPARE(v->line(0), QStringLiteral("I am Glad today, qzxqzx")); // keeps the capital
        v->undoEdit();
        QCOMPARE(v->bytes(), before);
        // Column 20 is inside qzxqzx, which starts at column 18 and is expected to have no entry.
        v->setCaret(0, 20);
        m_prompts->answer(QMessageBox::Ok);
        trigger("actThesaurus");
        QCOMPARE(m_prompts->messages(), QStringList{"No synonyms were found for qzxqzx."});
    }
};

VELLUMO_GUI_TEST_MAIN(TestSpellCommands)
#include "tst_spellcommands.moc"
