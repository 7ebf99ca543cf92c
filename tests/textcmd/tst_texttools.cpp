/*
 * Drives the reformat, line, column and list commands as a user would: a document is opened from a
 * file in the test's folder, a window action is triggered and the bytes of the editor are
 * compared. Dialogs and questions are answered by handlers that have to be queued before the
 * action is triggered, because the trigger runs the dialog before it returns. Small documents are
 * worked on within the trigger call. The tests on long work set the inline limit to 0 to force a
 * worker, and then wait for the finished signal before they read the result.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/helpwindow.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "textcmd/ui/columndialogs.h"
#include "textcmd/ui/linedialogs.h"
#include "textcmd/ui/reformatdialog.h"
#include "textcmd/ui/textcommands.h"
#include "textcmd/ui/textdialogparts.h"
#include "textcmd/ui/textjobs.h"
#include "windowtest.h"
#include "workspace.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

using TextTools::ChoiceGroup;

// The reformat, line and column commands through the window's actions on real documents.
class TestTextTools : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QByteArray &text, const QString &name = QStringLiteral("doc.txt"))
    {
        // Going through a real file means that loading and line end detection take part, so tests
        // can use CR LF texts. The file is written before it is opened, and the view returned is
        // the one the tabs now show.
        tabs().OpenDocument(m_dir->write(name, text), false, false);
        return tabs().CurrentView();
    }
    void trigger(const QString &name)
    {
        QAction *a = m_w->action(name);
        // A disabled QAction ignores trigger(). Enabling it first makes sure the command really
        // runs, so that its own checks for a read-only document or a running job are what the
        // tests meet.
        a->setEnabled(true);
        a->trigger();
    }
    TextJobs &jobs() { return TextToolCommands::of(m_w->workspace())->jobs(); }

    // Answers the next dialog: fill sets its controls, then the named button is clicked.
    template <typename Dialog>
    void answerDialog(std::function<void(Dialog *)> fill, const QString &buttonName)
    {
        // The handler runs later, inside trigger(), so it keeps its own copies of fill and the
        // button name. A dialog of another type, or one without the button, is rejected without
        // being touched.
        m_prompts->answerDialog([fill, buttonName](QDialog *d) {
            auto *dlg = qobject_cast<Dialog *>(d);
            auto *b = d->findChild<QPushButton *>(buttonName);
            if (!dlg || !b)
                return int(QDialog::Rejected);
            // The controls are set before the click, because the click makes the dialog read them
            // and normally closes it.
            fill(dlg);
            b->click();
            return d->result();
        });
    }
    static void choose(QDialog *d, const char *group, int index)
    {
        d->findChild<ChoiceGroup *>(QLatin1String(group))->setItemIndex(index);
    }
    void setMargin(int margin, int justification)
    {
        // Both values live in the one settings store shared by the process, so they have to be set
        // before the command reads them. Justification is 0 for left, 1 for center and 2 for
        // right.
        SettingsStore::instance().setRightMarginPos(margin);
        SettingsStore::instance().setJustification(justification);
    }
    // The current document is a new one holding the report.
    QByteArray reportText() { return tabs().CurrentView()->bytes(); }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        // The text commands are registered once for the whole run, and before init() builds the
        // first window, so that each window gets their actions.
        TfrmMain::addSubsystem(&installTextTools);
        // Sorting follows the user's language; these tests sort as in American English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init()
    {
        startWindow();
        // The limit is shared by all tests, and those on long work set it to 0. Without this reset
        // to 1048576, a later test would read the document while a worker still held the result.
        TextJobs::setInlineLimit(qsizetype(1) << 20);
    }
    void cleanup() { stopWindow(); }

    // ---- Reformat, Unformat, Align ----

    void reformatParagraphAtCaret_data()
    {
        QTest::addColumn<QByteArray>("doc");
        // The caret column holds a line number counted from 0. All rows run with a margin of 16,
        // and the lines "first" and "last" around the paragraph show that nothing outside it is
        // touched.
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("justification");
        QTest::addColumn<QByteArray>("out");
        const QByteArray fox = "first\n\nThe quick brown fox jumps over\nthe lazy dog.\n\nlast\n";
        QTest::newRow("margin 16 left") << fox << 2 << 0
                                        << QByteArray("first\n\nThe quick brown \nfox jumps over \n"
                                                      "the lazy dog. \n\nlast\n");
        QTest::newRow("margin 16 center")
            << fox << 3 << 1
            << QByteArray("first\n\nThe quick brown \nfox jumps over  \n"
                          " the lazy dog.  \n\nlast\n");
        QTest::newRow("margin 16 right")
            << fox << 2 << 2
            << QByteArray("first\n\nThe quick brown \n fox jumps over \n"
                          "  the lazy dog. \n\nlast\n");
        // The break at the end of the paragraph turns into a space, which gives "aa bb ", and the
        // line end and the blank line after it stay.
        QTest::newRow("paragraph from the first line")
            << QByteArray("aa\nbb\n\ncc\n") << 1 << 0 << QByteArray("aa bb \n\ncc\n");
        // The document ends without a line break and must still do so afterwards; just the space
        // behind the last word is added.
        QTest::newRow("paragraph to the last line")
            << QByteArray("x\n\naa\nbb") << 3 << 0 << QByteArray("x\n\naa bb ");
        // The reformatted text takes over the line ends of the document, so no bare LF may appear
        // among the CR LF.
        QTest::newRow("CR LF file keeps its line ends")
            << QByteArray("aa\r\nbb\r\n\r\ncc") << 0 << 0 << QByteArray("aa bb \r\n\r\ncc");
    }
    void reformatParagraphAtCaret()
    {
        QFETCH(QByteArray, doc);
        QFETCH(int, caret);
        QFETCH(int, justification);
        QFETCH(QByteArray, out);
        setMargin(16, justification);
        EditorView *v = open(doc);
        // setCaret takes the line first and then the column, while selectRange further down takes
        // the column before the line.
        v->setCaret(caret, 1);
        QVERIFY(!v->isModified());
        trigger(QStringLiteral("actReformatParagraph"));
        QCOMPARE(v->bytes(), out);
        QVERIFY(v->isModified());
        // A single undo has to bring back the old bytes, so the command must change the document
        // in one step.
        v->undoEdit();
        QCOMPARE(v->bytes(), doc);
    }

    void reformatOnABlankLineChangesNoText()
    {
        EditorView *v = open("aa\n  \nbb\n");
        v->setCaret(1, 0);
        trigger(QStringLiteral("actReformatParagraph"));
        QCOMPARE(v->bytes(), QByteArray("aa\n  \nbb\n"));
        // No paragraph is found and the text stays the same, yet the document counts as modified
        // afterwards. The test holds on to exactly that.
        QVERIFY(v->isModified());
    }

    void reformatSelection_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("endLine"); // the selection runs from 0,0 to column 0 of it
        QTest::addColumn<QByteArray>("out");
        // The selected text ends with a line break after its last piece, so one more
        // break follows the last paragraph.
        QTest::newRow("one blank line between paragraphs")
            << QByteArray("aa\nbb\n\ncc\n\nnext\n") << 4 << QByteArray("aa bb\n\ncc\n\n\nnext\n");
        // The last blank line comes from the break that ends the selected text, as in the row
        // above; the two blank lines in the middle are the ones from the input.
        QTest::newRow("two blank lines are kept")
            << QByteArray("aa\n\n\ncc\n") << 4 << QByteArray("aa\n\n\ncc\n\n");
    }
    void reformatSelection()
    {
        QFETCH(QByteArray, doc);
        QFETCH(int, endLine);
        QFETCH(QByteArray, out);
        setMargin(80, 0);
        EditorView *v = open(doc);
        v->selectRange(0, 0, 0, endLine, false);
        trigger(QStringLiteral("actReformatParagraph"));
        QCOMPARE(v->bytes(), out);
        v->undoEdit();
        QCOMPARE(v->bytes(), doc);
    }

    void reformatPartOfALine()
    {
        setMargin(4, 0);
        EditorView *v = open("xx aa bb yy\n");
        v->selectRange(3, 0, 8, 0, false); // "aa bb"
        trigger(QStringLiteral("actReformatParagraph"));
        // The margin of 4 applies to the selected piece alone: "aa " and "bb " each take a line
        // and the "xx " in front is not counted. The piece ends with its own line end and a blank
        // line, and the rest " yy" follows.
        QCOMPARE(v->bytes(), QByteArray("xx aa \nbb \n\n yy\n"));
    }

    void unformatJoinsTheParagraph()
    {
        setMargin(10, 2); // Unformat ignores margin and justification
        EditorView *v = open("one\ntwo  x\nthree\n\nnext\n");
        v->setCaret(1, 0);
        trigger(QStringLiteral("actUnformatParagraph"));
        // The three lines become one although the margin is 10, and no padding comes from the
        // right alignment set above. The two spaces in "two  x" are kept.
        QCOMPARE(v->bytes(), QByteArray("one two  x three \n\nnext\n"));
    }

    void alignLines_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("select"); // lines 0 and 1 only
        QTest::addColumn<QByteArray>("out");
        // Despite the name this holds 17 spaces, which together with the three letters of "abc"
        // fill the margin of 20. The line with x needs 19.
        const QByteArray twenty(17, ' ');
        QTest::newRow("right, margin 20")
            << "actAlignRight" << 20 << false
            << twenty + "abc\n" + QByteArray(19, ' ') + "x\nlonger than twenty chars\n\n";
        // "abc" leaves seven columns, split into three and four. "x" leaves nine, split into four
        // and five, so the odd column goes behind the text.
        QTest::newRow("center, margin 10") << "actAlignCenter" << 10 << false
                                           << QByteArray("   abc    \n    x     \n"
                                                         "longer than twenty chars\n\n");
        QTest::newRow("left") << "actAlignLeft" << 10 << false
                              << QByteArray("abc\nx\nlonger than twenty chars\n\n");
        QTest::newRow("selected lines only")
            << "actAlignLeft" << 10 << true
            << QByteArray("abc\nx\n  longer than twenty chars \n\n");
    }
    void alignLines()
    {
        QFETCH(QString, command);
        QFETCH(int, margin);
        QFETCH(bool, select);
        QFETCH(QByteArray, out);
        setMargin(margin, 0);
        const QByteArray doc = "  abc  \n\tx\n  longer than twenty chars \n\n";
        EditorView *v = open(doc);
        // Without a selection the command works on the whole document, and unlike some line
        // commands it does so without asking.
        if (select)
            v->selectRange(0, 0, 0, 2, false);
        trigger(command);
        QVERIFY(m_prompts->asked().isEmpty()); // no confirmation
        QCOMPARE(v->bytes(), out);
        v->undoEdit();
        QCOMPARE(v->bytes(), doc);
    }

    void reformatSettingsDialog()
    {
        EditorView *a = open("a\n", QStringLiteral("a.txt"));
        EditorView *b = open("b\n", QStringLiteral("b.txt"));
        // The split gives the current document a second view, so the test can check that new
        // settings reach both open documents and both halves.
        m_w->action(QStringLiteral("actSplitVertical"))->trigger();
        EditorView *b2 = tabs().SecondView();
        QVERIFY(b2);
        setMargin(0, 0); // a margin of 0 reads as 80
        // The right margin in pixels just tells something about the break column while the view
        // wraps its lines.
        a->setWordWrap(true);
        auto rightPixels = [a] { return a->SendScintilla(QsciScintillaBase::SCI_GETMARGINRIGHT); };
        // A wrong title, range or start value rejects the dialog before anything is set. The
        // comparisons of the stored values below would then fail.
        m_prompts->answerDialog([](QDialog *d) {
            auto *dlg = qobject_cast<TfrmReformat *>(d);
            if (!dlg || dlg->windowTitle() != QLatin1String("Reformat/Word Wrap Settings") ||
                dlg->spnRightMargin->value() != 80 || dlg->spnRightMargin->maximum() != 2000000 ||
                dlg->spnRightMargin->minimum() != 1 || dlg->grpJustify->itemIndex() != 0 ||
                dlg->grpWordWrap->itemIndex() != 0)
                return int(QDialog::Rejected);
            dlg->spnRightMargin->setValue(10);
            dlg->grpJustify->setItemIndex(2);
            dlg->cmdOK->click();
            return dlg->result();
        });
        trigger(QStringLiteral("actReformatAndWordWrapSettings"));
        SettingsStore &s = SettingsStore::instance();
        QCOMPARE(s.RightMarginPos(), 10);
        QCOMPARE(s.Justification(), 2);
        QCOMPARE(s.WordWrapBreak(), 0);
        // The margin column also moves the edge line, in views that were not current when the
        // dialog ran as well.
        for (EditorView *v : {a, b, b2})
            QCOMPARE(v->edgeColumn(), 10);
        // Word wrap breaks at column 10: the rest of the width is a margin.
        QVERIFY(rightPixels() > 1);
        // Written to the store at once.
        QSettings file(m_dir->settingsFile(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("frmMain/RightMarginPos")).toInt(), 10);

        // The same dialog shows the stored values again; Cancel stores nothing.
        m_prompts->answerDialog([](QDialog *d) {
            auto *dlg = qobject_cast<TfrmReformat *>(d);
            if (!dlg || dlg->spnRightMargin->value() != 10 || dlg->grpJustify->itemIndex() != 2)
                return int(QDialog::Accepted);
            dlg->spnRightMargin->setValue(60);
            dlg->grpJustify->setItemIndex(1);
            dlg->grpWordWrap->setItemIndex(1);
            dlg->cmdCancel->click();
            // After Cancel the controls themselves must show the stored values again, so the 60
            // and the center choice do not linger in the dialog.
            if (dlg->spnRightMargin->value() != 10 || dlg->grpJustify->itemIndex() != 2)
                return int(QDialog::Accepted);
            return dlg->result();
        });
        trigger(QStringLiteral("actReformatAndWordWrapSettings"));
        QCOMPARE(s.RightMarginPos(), 10);
        QCOMPARE(s.Justification(), 2);
        QCOMPARE(s.WordWrapBreak(), 0);
        QCOMPARE(a->edgeColumn(), 10);

        // Breaking at the window's edge leaves no margin.
        m_prompts->answerDialog([](QDialog *d) {
            auto *dlg = qobject_cast<TfrmReformat *>(d);
            dlg->grpWordWrap->setItemIndex(1);
            dlg->cmdOK->click();
            return dlg->result();
        });
        trigger(QStringLiteral("actReformatAndWordWrapSettings"));
        QCOMPARE(s.WordWrapBreak(), 1);
        // One pixel is what remains when no break column is set, so the margin computed for column
        // 10 has to be taken back.
        QCOMPARE(rightPixels(), 1);

        // Reformat follows the stored alignment.
        tabs().activate(tabs().tabOf(a));
        // The view becomes current with some delay, so the check repeats while events are
        // processed. Triggering at once could send the command to the other document.
        QTRY_COMPARE(m_w->workspace().currentView(), a);
        s.setRightMarginPos(5);
        a->setCaret(0, 0);
        trigger(QStringLiteral("actReformatParagraph"));
        // With a margin of 5 and right alignment, "a" and its space take two columns, so three
        // spaces go in front.
        QCOMPARE(a->line(0), QStringLiteral("   a "));
    }

    // ---- Line commands ----

    void sort_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("selectTo"); // select lines 0..selectTo-1; 0: nothing
        QTest::addColumn<QByteArray>("out");
        // From column 3 the lines offer "b", "a" and nothing, so z goes first and xxb last.
        QTest::newRow("starting column 3")
            << QByteArray("xxb\nyya\nz\n") << 0 << false << 3 << 0 << QByteArray("z\nyya\nxxb\n");
        // The text has no final line break, and sorting must not add one although another line now
        // stands at the end.
        QTest::newRow("descending")
            << QByteArray("a\nc\nb") << 1 << false << 1 << 0 << QByteArray("c\nb\na");
        QTest::newRow("ignoring case")
            << QByteArray("b\nB\na\n") << 0 << false << 1 << 0 << QByteArray("a\nb\nB\n");
        QTest::newRow("case-sensitive")
            << QByteArray("B\nb\na\n") << 0 << true << 1 << 0 << QByteArray("a\nb\nB\n");
        // Just c and b lie in the selection. They change places, and the smaller a below them does
        // not move up.
        QTest::newRow("selected lines only")
            << QByteArray("c\nb\na\n") << 0 << false << 1 << 2 << QByteArray("b\nc\na\n");
        // The final break does not count as one more empty line to sort. The one empty line goes
        // to the front, and the file still ends with a single break.
        QTest::newRow("a file's last line end stays at the end")
            << QByteArray("b\n\na\n") << 0 << false << 1 << 0 << QByteArray("\na\nb\n");
    }
    void sort()
    {
        QFETCH(QByteArray, doc);
        QFETCH(int, order);
        QFETCH(bool, caseSensitive);
        QFETCH(int, start);
        QFETCH(int, selectTo);
        QFETCH(QByteArray, out);
        EditorView *v = open(doc);
        if (selectTo > 0)
            v->selectRange(0, 0, 0, selectTo, false);
        // The lambda may take the row's values by reference, because the trigger below runs it
        // while this function is still active.
        answerDialog<TfrmSort>(
            [&](TfrmSort *d) {
                d->grpOrder->setItemIndex(order);
                d->chkCase->setChecked(caseSensitive);
                d->spnStart->setValue(start);
            },
            "cmdSort");
        trigger(QStringLiteral("actSort"));
        QCOMPARE(v->bytes(), out);
        QVERIFY(v->isModified());
        if (selectTo > 0)
            QCOMPARE(v->selectionRect(), (SelectionRect{0, 0, selectTo, 0}));
        v->undoEdit();
        QCOMPARE(v->bytes(), doc);
    }

    void sortDialogControlsAndClose()
    {
        EditorView *v = open("b\na\n");
        m_prompts->answerDialog([](QDialog *d) {
            auto *s = qobject_cast<TfrmSort *>(d);
            const bool ok = s && s->windowTitle() == QLatin1String("Sort") &&
                            s->grpOrder->title() == QLatin1String(" Sort Order ") &&
                            s->grpOrder->items() == QStringList({QStringLiteral("&Ascending"),
                                                                 QStringLiteral("&Descending")}) &&
                            s->chkCase->text() == QLatin1String("&Case-sensitive") &&
                            s->spnStart->minimum() == 1 && s->spnStart->maximum() == 10000 &&
                            s->cmdSort->text() == QLatin1String("&Sort") &&
                            s->cmdClose->text() == QLatin1String("&Close");
            if (!ok)
                return int(QDialog::Accepted);
            // A column is changed before Close is clicked, so that the test can tell closing apart
            // from sorting: neither the text nor the modified flag may change.
            s->spnStart->setValue(7);
            s->cmdClose->click();
            return s->result();
        });
        trigger(QStringLiteral("actSort"));
        QCOMPARE(v->bytes(), QByteArray("b\na\n"));
        QVERIFY(!v->isModified());
    }

    // Each of these dialogs opens with its controls at their defaults, whatever the last run
    // chose.
    void dialogsOpenWithTheirDefaults_data()
    {
        // A control is reached by its object name and its value by Qt property name, so one test
        // body serves spin boxes, check boxes, groups and text fields. The chosen value has to
        // differ from the default, otherwise the second run would prove nothing.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<QVariant>("chosen");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::addColumn<QString>("button");
        QTest::newRow("sort column")
            << "actSort"
            << "spnStart" << QByteArray("value") << QVariant(3) << QVariant(1) << "cmdSort";
        QTest::newRow("sort order")
            << "actSort"
            << "grpOrder" << QByteArray("itemIndex") << QVariant(1) << QVariant(0) << "cmdSort";
        QTest::newRow("auto-number suffix")
            << "actAutoNumberLines"
            << "txtSuffix" << QByteArray("text") << QVariant(QStringLiteral(")"))
            << QVariant(QStringLiteral("")) << "cmdOK";
        QTest::newRow("insert text at line end")
            << "actInsertTextInEachLine"
            << "chkEndOfLine" << QByteArray("checked") << QVariant(true) << QVariant(false)
            << "cmdCancel";
        QTest::newRow("delete text occurrence")
            << "actDeleteTextFromEachLine"
            << "spnOccurrence" << QByteArray("value") << QVariant(4) << QVariant(1) << "cmdClose";
        QTest::newRow("fixed to delimited delimiter")
            << "actFixedToDelimited"
            << "txtDelimiter" << QByteArray("text") << QVariant(QStringLiteral(";"))
            << QVariant(QStringLiteral(",")) << "cmdCancel";
        QTest::newRow("delimited to fixed widths")
            << "actDelimitedToFixed"
            << "txtWidths" << QByteArray("text") << QVariant(QStringLiteral("4,3"))
            << QVariant(QStringLiteral("")) << "cmdCancel";
    }
    void dialogsOpenWithTheirDefaults()
    {
        QFETCH(QString, command);
        QFETCH(QString, control);
        QFETCH(QByteArray, property);
        QFETCH(QVariant, chosen);
        QFETCH(QVariant, defaultValue);
        QFETCH(QString, button);
        open("b\na\n");
        // The first entry is what a fresh dialog shows, the second what it shows after a run that
        // chose something else. Both have to be the default.
        QVariant shown[2];
        for (QVariant &value : shown) {
            m_prompts->answerDialog([&](QDialog *d) {
                QWidget *c = d->findChild<QWidget *>(control);
                auto *b = d->findChild<QPushButton *>(button);
                // If a control is not found, the entry stays an invalid QVariant, and the
                // comparison with the default fails below.
                if (!c || !b)
                    return int(QDialog::Rejected);
                // The value is read before the control is changed, since the run has to report
                // what the dialog opened with.
                value = c->property(property);
                c->setProperty(property, chosen);
                b->click();
                return d->result();
            });
            trigger(command);
        }
        QCOMPARE(shown[0], defaultValue);
        QCOMPARE(shown[1], defaultValue);
    }

    void confirmations_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QByteArray>("out");
        // The line holding a tab becomes empty but is not removed, and the two spaces inside "b
        // c" stay. Just the ends of lines are trimmed.
        QTest::newRow("remove leading spaces")
            << "actRemoveLeadingSpaces"
            << "This will remove leading spaces from the entire file.\nDo you want to proceed?"
            << QByteArray("a\nb  c\n\n\nd\n");
        // The empty line goes while the line with a tab stays, because just lines without any
        // character count as blank for this command.
        QTest::newRow("delete blank lines")
            << "actDeleteBlankLines"
            << "This will remove delete blank lines from the entire file.\nDo you want to "
               "proceed?"
            << QByteArray("  a \nb  c\n\t\nd\n");
        // The two spaces in front of a shrink to one, and the tab line is left alone since it
        // holds no spaces.
        QTest::newRow("convert multiple spaces")
            << "actConvertMultipleSpaces"
            << "This will convert multiple spaces for the entire file.\nDo you want to proceed?"
            << QByteArray(" a \nb c\n\n\t\nd\n");
        QTest::newRow("invert lines") << "actInvertLines"
                                      << "This will invert the entire file.\nDo you want to "
                                         "proceed?"
                                      << QByteArray("d\n\t\n\nb  c\n  a \n");
    }
    void confirmations()
    {
        QFETCH(QString, command);
        QFETCH(QString, question);
        QFETCH(QByteArray, out);
        const QByteArray doc = "  a \nb  c\n\n\t\nd\n";
        EditorView *v = open(doc);
        // The first run answers No, which must leave both the bytes and the modified flag
        // untouched. The same command then runs again with Yes.
        m_prompts->answer(QMessageBox::No);
        trigger(command);
        QCOMPARE(m_prompts->asked().size(), 1);
        const auto &q = m_prompts->asked().first();
        QCOMPARE(q.text, question);
        QCOMPARE(q.caption, QStringLiteral("Confirm"));
        QCOMPARE(q.icon, QMessageBox::Question);
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(v->bytes(), doc);
        QVERIFY(!v->isModified());

        m_prompts->answer(QMessageBox::Yes);
        trigger(command);
        QCOMPARE(v->bytes(), out);
        v->undoEdit();
        QCOMPARE(v->bytes(), doc);

        // With a selection nothing is asked.
        v->selectRange(0, 1, 0, 4, false);
        trigger(command);
        QCOMPARE(m_prompts->asked().size(), 2);
        QVERIFY(v->bytes() != doc);
    }

    // Without a question, the whole document or the selected lines, in one undo step.
    void trimTrailingBlanks()
    {
        // The blanks stand in front of CR LF, so the line ends have to be set apart before
        // trimming and put back unchanged. The last line holds one space and becomes empty, but is
        // not deleted.
        const QByteArray doc = "a \t\r\n  b  \r\nc\r\n \r\n";
        EditorView *v = open(doc);
        trigger(QStringLiteral("actTrimTrailingBlanks"));
        QVERIFY(m_prompts->asked().isEmpty());
        QCOMPARE(v->bytes(), QByteArray("a\r\n  b\r\nc\r\n\r\n"));
        v->undoEdit();
        QCOMPARE(v->bytes(), doc);
        v->selectRange(0, 1, 0, 2, false); // the second line only
        trigger(QStringLiteral("actTrimTrailingBlanks"));
        QCOMPARE(v->bytes(), QByteArray("a \t\r\n  b\r\nc\r\n \r\n"));
    }

    void deleteBlankLinesOnASelection()
    {
        EditorView *v = open("x\n\n\na\n\nb\n \ny\n");
        v->selectRange(0, 1, 0, 7, false); // '', '', 'a', '', 'b', ' '
        trigger(QStringLiteral("actDeleteBlankLines"));
        QCOMPARE(v->bytes(), QByteArray("x\na\nb\n \ny\n"));
        QCOMPARE(v->selectionRect(), (SelectionRect{1, 0, 4, 0}));
    }

    void deleteBlankLinesKeepsTheFileEnding_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QByteArray>("out");
        // The empty lines go, but the break behind b remains: it ends b and does not belong to an
        // empty line.
        QTest::newRow("blank lines before the last break")
            << QByteArray("a\nb\n\n\n") << QByteArray("a\nb\n");
        // When no line is left, the last break goes as well and the file is empty.
        QTest::newRow("only blank lines") << QByteArray("\n\n") << QByteArray("");
        QTest::newRow("no final break") << QByteArray("\na\n\nb") << QByteArray("a\nb");
    }
    void deleteBlankLinesKeepsTheFileEnding()
    {
        QFETCH(QByteArray, doc);
        QFETCH(QByteArray, out);
        EditorView *v = open(doc);
        m_prompts->answer(QMessageBox::Yes);
        trigger(QStringLiteral("actDeleteBlankLines"));
        QCOMPARE(v->bytes(), out);
        v->undoEdit();
        QCOMPARE(v->bytes(), doc);
    }

    void invertSelectedLines()
    {
        EditorView *v = open("1\n2\n3\n4\n5\n");
        v->selectRange(0, 1, 1, 3, false); // lines 2 to 4, the last one partly
        trigger(QStringLiteral("actInvertLines"));
        QCOMPARE(v->bytes(), QByteArray("1\n4\n3\n2\n5\n"));
    }

    void insertText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("endOfLine");
        QTest::addColumn<QByteArray>("out");
        // For position 3 the line "ab" is just long enough and gets the text at its end, while "a"
        // and the empty line stay as they are.
        QTest::newRow("at position 3") << "XX" << 3 << false << QByteArray("abXXcd\nabXX\na\n\n");
        // The text "; " keeps its trailing space, and the empty line gets nothing even in this
        // mode.
        QTest::newRow("at the end of each line")
            << "; " << 1 << true << QByteArray("abcd; \nab; \na; \n\n");
    }
    void insertText()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, endOfLine);
        QFETCH(QByteArray, out);
        EditorView *v = open("abcd\nab\na\n\n");
        answerDialog<TfrmInsertText>(
            [&](TfrmInsertText *d) {
                d->txtInsert->setText(text);
                d->spnPosition->setValue(position);
                d->chkEndOfLine->setChecked(endOfLine);
            },
            "cmdOK");
        trigger(QStringLiteral("actInsertTextInEachLine"));
        // The prompts record dialogs as well as messages, so the first entry is the dialog with
        // its title.
        QCOMPARE(m_prompts->asked().first().caption, QStringLiteral("InsertText In Each Line"));
        QCOMPARE(v->bytes(), out);
        v->undoEdit();
        QCOMPARE(v->bytes(), QByteArray("abcd\nab\na\n\n"));
    }

    void deleteText_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("last");
        QTest::addColumn<QByteArray>("out");
        // Position 2 and two characters take "AB" out of the first line and "ab" out of the
        // second. The search text is empty, as this button does not use it.
        QTest::newRow("by position") << "cmdDeleteByPosition"
                                     << "" << 0 << false << QByteArray("xy aby\n12ab3\n");
        // Item 3 deletes from the match to the end of the line, match included. The second match
        // starts at index 5 in the first line and at index 4 in the second.
        QTest::newRow("second occurrence to the end")
            << "cmdDeleteByString"
            << "ab" << 3 << false << QByteArray("xABy \n1ab2\n");
        // Item 0 deletes what stands before the match. The occurrence number is set to 2 in each
        // run, but the last match is used here.
        QTest::newRow("last occurrence from the start")
            << "cmdDeleteByString"
            << "ab" << 0 << true << QByteArray("aby\nab3\n");
    }
    void deleteText()
    {
        QFETCH(QString, button);
        QFETCH(QString, search);
        QFETCH(int, item);
        QFETCH(bool, last);
        QFETCH(QByteArray, out);
        EditorView *v = open("xABy aby\n1ab2ab3\n");
        answerDialog<TfrmDeleteText>(
            [&](TfrmDeleteText *d) {
                // The controls for both ways of deleting are filled in each run, and the button
                // clicked decides which set counts.
                d->spnStartingPosition->setValue(2);
                d->spnNumChars->setValue(2);
                d->txtSearch->setText(search);
                d->spnOccurrence->setValue(2);
                d->chkLastOccurrence->setChecked(last);
                d->grpDelete->setItemIndex(item);
            },
            button);
        trigger(QStringLiteral("actDeleteTextFromEachLine"));
        QCOMPARE(v->bytes(), out);
    }

    void deleteTextDialogEnablesItsControls()
    {
        open("abc\n");
        m_prompts->answerDialog([](QDialog *d) {
            auto *t = qobject_cast<TfrmDeleteText *>(d);
            // With no search text there is nothing to find, so deleting by text starts out
            // disabled, while the number of characters is open for input.
            if (!t || t->cmdDeleteByString->isEnabled() || !t->spnNumChars->isEnabled())
                return int(QDialog::Accepted);
            t->txtSearch->setText(QStringLiteral("b"));
            t->chkEndOfLine->setChecked(true);
            // Taking the last match makes the occurrence number pointless, just as deleting to the
            // line's end does with the number of characters, so both fields have to be disabled.
            t->chkLastOccurrence->setChecked(true);
            const bool ok = t->cmdDeleteByString->isEnabled() && !t->spnNumChars->isEnabled() &&
                            !t->spnOccurrence->isEnabled();
            // Emptying the field again must disable the button, which shows that it follows the
            // text and is not merely switched on once.
            t->txtSearch->clear();
            t->cmdClose->click();
            return ok && !t->cmdDeleteByString->isEnabled() ? t->result() : int(QDialog::Accepted);
        });
        trigger(QStringLiteral("actDeleteTextFromEachLine"));
        QCOMPARE(tabs().CurrentView()->bytes(), QByteArray("abc\n"));
    }

    void autoNumber_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("justify");
        QTest::addColumn<bool>("zeros");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("spaces");
        QTest::addColumn<QByteArray>("out");
        // The numbers run from 8 to 10, so 8 and 9 get a zero in front. The empty line is numbered
        // too.
        QTest::newRow("leading zeros")
            << 8 << 1 << true << "." << 1 << QByteArray("08. a\n09. \n10. c\n");
        // No spaces are asked for, yet "8)" is followed by one. It pads the number to two digits,
        // and "10)" therefore touches its text.
        QTest::newRow("left") << 8 << 0 << false << ")" << 0 << QByteArray("8) a\n9) \n10)c\n");
        // Zeros are ticked but do not appear under left alignment. The 8 gets one space of padding
        // and one from the spaces setting.
        QTest::newRow("left clears leading zeros")
            << 8 << 0 << true << "" << 1 << QByteArray("8  a\n9  \n10 c\n");
    }
    void autoNumber()
    {
        QFETCH(int, start);
        QFETCH(int, justify);
        QFETCH(bool, zeros);
        QFETCH(QString, suffix);
        QFETCH(int, spaces);
        QFETCH(QByteArray, out);
        EditorView *v = open("a\n\nc\n");
        answerDialog<TfrmAutonum>(
            [&](TfrmAutonum *d) {
                // Right is chosen first because the leading zeros box is enabled with it alone.
                // The row's own choice follows, so that in the last row the box is already ticked
                // when the dialog changes to left.
                d->grpJustify->setItemIndex(1);
                d->chkLeadingZeros->setChecked(zeros);
                d->grpJustify->setItemIndex(justify);
                d->spnStart->setValue(start);
                d->txtSuffix->setText(suffix);
                d->spnSpaces->setValue(spaces);
            },
            "cmdOK");
        trigger(QStringLiteral("actAutoNumberLines"));
        QCOMPARE(v->bytes(), out);
        v->undoEdit();
        QCOMPARE(v->bytes(), QByteArray("a\n\nc\n"));
    }

    void autoNumberDialog()
    {
        open("a\n");
        m_prompts->answerDialog([](QDialog *d) {
            auto *n = qobject_cast<TfrmAutonum *>(d);
            const bool ok = n && n->windowTitle() == QLatin1String("Auto-Number Lines") &&
                            n->spnStart->minimum() == 0 && n->spnStart->maximum() == 2000000000 &&
                            n->spnIncrement->minimum() == 1 && n->spnSpaces->maximum() == 100 &&
                            n->spnSpaces->value() == 1 &&
                            n->grpJustify->items() ==
                                QStringList({QStringLiteral("&Left "), QStringLiteral("&Right")}) &&
                            !n->chkLeadingZeros->isEnabled();
            // The box for leading zeros starts disabled under left alignment and has to open as
            // soon as Right is chosen.
            n->grpJustify->setItemIndex(1);
            const bool enabled = n->chkLeadingZeros->isEnabled();
            n->cmdCancel->click();
            return ok && enabled ? n->result() : int(QDialog::Accepted);
        });
        trigger(QStringLiteral("actAutoNumberLines"));
        QCOMPARE(tabs().CurrentView()->bytes(), QByteArray("a\n"));
    }

    void insertFileNames()
    {
        EditorView *v = open("top\n");
        const QString one = m_dir->write(QStringLiteral("sub/one.txt"), "1");
        const QString two = m_dir->write(QStringLiteral("sub/two words.c"), "2");
        v->setCaret(0, 0);
        m_prompts->answerFiles({one, two});
        trigger(QStringLiteral("actInsertFileNames"));
        const auto &q = m_prompts->asked().last();
        QCOMPARE(q.kind, ScriptedPrompts::Question::Kind::FileDialog);
        QCOMPARE(q.file.caption, QStringLiteral("Insert File Names"));
        QCOMPARE(q.file.mode, FileDialogRequest::Mode::OpenFiles);
        QCOMPARE(q.file.directory,
                 QFileInfo(m_dir->path(QStringLiteral("doc.txt"))).absolutePath());
        QVERIFY(q.file.extension);
        // Each name is followed by a line break and goes in at the caret, so "top" moves down two
        // lines. The order is that of the files chosen.
        QCOMPARE(v->bytes(), (one + "\n" + two + "\ntop\n").toUtf8());

        // The check box sits in the widget added to the file dialog and is still there after the
        // dialog closed. Ticking it between two runs is enough for the next run to use it.
        auto *noPath = q.file.extension->findChild<QCheckBox *>(QStringLiteral("chkNoPath"));
        QVERIFY(noPath);
        QCOMPARE(noPath->text(), QStringLiteral("Insert file name only (without path)"));
        noPath->setChecked(true);
        m_prompts->answerFiles({two});
        trigger(QStringLiteral("actInsertFileNames"));
        QCOMPARE(v->line(2), QStringLiteral("two words.c"));
        // The names go in at the caret; a selection stays in the text.
        v->selectRange(0, 3, 3, 3, false);
        m_prompts->answerFiles({two});
        trigger(QStringLiteral("actInsertFileNames"));
        // The selected "top" has the caret at its end, in column 3, so the name follows it
        // directly instead of replacing it.
        QCOMPARE(v->line(3), QStringLiteral("toptwo words.c"));

        const QByteArray before = v->bytes();
        m_prompts->answerFiles({}); // cancelled
        trigger(QStringLiteral("actInsertFileNames"));
        QCOMPARE(v->bytes(), before);
    }

    void insertFileNamesInAnUntitledDocumentStartsInTheLastFolder()
    {
        // A document that was not saved yet has no folder of its own, so the dialog starts in the
        // folder last opened from. Answering with no files cancels it.
        m_w->state().setLastOpenDir(m_dir->path(QStringLiteral("last")));
        m_w->workspace().newDocument();
        m_prompts->answerFiles({});
        trigger(QStringLiteral("actInsertFileNames"));
        QCOMPARE(m_prompts->asked().last().file.directory, m_dir->path(QStringLiteral("last")));
    }

    // ---- Lists ----

    void listLines_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<QByteArray>("entries");
        QTest::newRow("distinct with numbers")
            << "actListDistinctLines"
            << "List Distinct Lines" << true << QByteArray("b\na\nb\n \n")
            << QByteArray("       2  a\n       1  b\n");
        QTest::newRow("distinct without numbers")
            << "actListDistinctLines"
            << "List Distinct Lines" << false << QByteArray("b\na\nb\n") << QByteArray("a\nb\n");
        QTest::newRow("duplicates")
            << "actListDuplicateLines"
            << "List Duplicate Lines" << false << QByteArray("x\ny\nx\n") << QByteArray("x\nx\n");
        // The lines differ in case alone and so are no duplicates. The report is still made and
        // holds just its title and the blank line.
        QTest::newRow("case makes lines differ")
            << "actListDuplicateLines"
            << "List Duplicate Lines" << false << QByteArray("Ab\nab\n") << QByteArray();
    }
    void listLines()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        QFETCH(bool, numbers);
        QFETCH(QByteArray, doc);
        QFETCH(QByteArray, entries);
        EditorView *v = open(doc);
        // The path is taken before the command runs, because afterwards the report is the current
        // document.
        const QString path = tabs().tabOf(v)->fileName();
        m_prompts->answer(numbers ? QMessageBox::Yes : QMessageBox::No);
        trigger(command);
        const auto &q = m_prompts->asked().first();
        QCOMPARE(q.text, QStringLiteral("Include line numbers in output?"));
        QCOMPARE(q.caption, caption);
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        const QString title = command == QLatin1String("actListDistinctLines")
                                  ? QStringLiteral("Distinct lines in ")
                                  : QStringLiteral("Duplicate lines in ");
        // The report opens as a new untitled document with the caret at its top, and the source
        // document keeps its text and stays unmodified.
        QCOMPARE(tabs().CurrentTab()->fileName(), QStringLiteral("Untitled1"));
        QCOMPARE(reportText(), (title + path).toUtf8() + "\n\n" + entries);
        QCOMPARE(tabs().CurrentView()->caretLine(), 0);
        QCOMPARE(v->bytes(), doc);
        QVERIFY(!v->isModified());
    }

    void listOfAnUntitledDocumentNamesIt()
    {
        EditorView *v = m_w->workspace().newDocument(QStringLiteral("q\nq"));
        const QString name = tabs().tabOf(v)->fileName();
        m_prompts->answer(QMessageBox::No);
        trigger(QStringLiteral("actListDuplicateLines"));
        // An untitled document is named by its tab name in the title. The second q has no line
        // break behind it but still counts as a line equal to the first.
        QCOMPARE(reportText(), "Duplicate lines in " + name.toUtf8() + "\n\nq\nq\n");
    }

    // ---- Columns ----

    void fixedToDelimited()
    {
        EditorView *v = open("ab cdefgh\nxyz\n");
        answerDialog<TfrmToDelimited>(
            [](TfrmToDelimited *d) {
                d->txtWidths->setText(QStringLiteral("3,4"));
                d->chkQuotes->setChecked(true);
            },
            "cmdOK");
        trigger(QStringLiteral("actFixedToDelimited"));
        QCOMPARE(m_prompts->asked().first().caption,
                 QStringLiteral("Convert Fixed Width to Delimited"));
        // Widths 3 and 4 cut "ab cdefgh" into "ab " and "cdef"; the blank at the end of the first
        // field goes, and "gh" lies beyond the last column and is dropped. "xyz" is too short for
        // a second field, which becomes an empty pair of quotes.
        QCOMPARE(reportText(), QByteArray("\"ab\",\"cdef\"\n\"xyz\",\"\"\n"));
        QCOMPARE(tabs().CurrentView()->caretLine(), 0);
        QCOMPARE(v->bytes(), QByteArray("ab cdefgh\nxyz\n"));
    }

    void tabDelimitersSurviveReplaceTabs()
    {
        SettingsStore::instance().setReplaceTabs(true);
        open("ab cd\n");
        answerDialog<TfrmToDelimited>(
            [](TfrmToDelimited *d) {
                // A number in this field is an ASCII code, so "9" means the tab character and not
                // the digit.
                d->txtDelimiter->setText(QStringLiteral("9"));
                d->txtWidths->setText(QStringLiteral("3,2"));
            },
            "cmdOK");
        trigger(QStringLiteral("actFixedToDelimited"));
        // The setting that replaces tabs is on, but it must not reach the report: the tab is the
        // delimiter there, and turning it into spaces would destroy the columns.
        QCOMPARE(reportText(), QByteArray("ab\tcd\n"));
    }

    void delimitedToFixed()
    {
        open("Header\n1,22\nab,c\n");
        answerDialog<TfrmToFixed>(
            [](TfrmToFixed *d) {
                d->txtWidths->setText(QStringLiteral("4,3"));
                d->chkRightJust->setChecked(true);
                d->chkExcludeNonDelimLines->setChecked(true);
            },
            "cmdOK");
        trigger(QStringLiteral("actDelimitedToFixed"));
        QCOMPARE(m_prompts->asked().first().caption,
                 QStringLiteral("Convert Delimited to Fixed Width"));
        // Right alignment applies to the numbers: 1 and 22 move to the right edge of their four
        // and three columns, while "ab" and "c" stay left and are filled up behind. "Header" has
        // no comma and is left out.
        QCOMPARE(reportText(), QByteArray("   1 22\nab  c  \n"));
    }

    void scanProposesWidths()
    {
        open("ab,c\n\"xyz\",de\n");
        m_prompts->answerDialog([](QDialog *d) {
            auto *f = qobject_cast<TfrmToFixed *>(d);
            if (!f)
                return int(QDialog::Rejected);
            f->txtWidths->setText(QStringLiteral("9,9"));
            f->chkQuotes->setChecked(true);
            f->cmdScan->click();
            // The longest field counts in each column: "ab" and "xyz" give 3, "c" and "de" give 2.
            // The quotes around xyz are not counted, and the old "9,9" is replaced.
            const bool scanned = f->txtWidths->text() == QLatin1String("3,2");
            f->txtDelimiter->setText(QStringLiteral(";"));
            f->cmdScan->click();
            // No line contains a semicolon, so there are no columns to propose, and the earlier
            // result has to be cleared and not left standing.
            const bool emptied = f->txtWidths->text().isEmpty();
            f->cmdCancel->click();
            return scanned && emptied ? f->result() : int(QDialog::Accepted);
        });
        trigger(QStringLiteral("actDelimitedToFixed"));
        // Scanning alone makes no report, so the source is still the one open document.
        QCOMPARE(tabs().documentCount(), 1);
    }

    void conversionErrorsKeepTheDialogOpen_data()
    {
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("widths");
        QTest::addColumn<QString>("message");
        // A value of several digits is read as a code, and 300 is above the highest allowed one.
        // The next row tries 0, just below the lowest.
        QTest::newRow("ASCII code") << "300"
                                    << "3"
                                    << "ASCII code must be between 1 and 255";
        QTest::newRow("code 0") << "0"
                                << "3"
                                << "ASCII code must be between 1 and 255";
        // Two letters are neither a code nor a single character, so this gets a message of its
        // own.
        QTest::newRow("two characters") << "ab"
                                        << "3"
                                        << "Delimiter can be only a single character";
        QTest::newRow("widths") << ","
                                << "5,x"
                                << "Column widths missing or invalid";
        QTest::newRow("no widths") << ","
                                   << ""
                                   << "Column widths missing or invalid";
    }
    void conversionErrorsKeepTheDialogOpen()
    {
        QFETCH(QString, delimiter);
        QFETCH(QString, widths);
        QFETCH(QString, message);
        open("a,b\n");
        m_prompts->answerDialog([=](QDialog *d) {
            auto *f = qobject_cast<TfrmToFixed *>(d);
            if (!f)
                return int(QDialog::Accepted);
            f->txtDelimiter->setText(delimiter);
            f->txtWidths->setText(widths);
            f->cmdOK->click(); // refused: the message comes, the dialog stays
            // accept() would have set the result to Accepted, so another value after the click
            // means that the dialog was not closed by OK. It is then left through Cancel.
            const bool stayed = f->result() != QDialog::Accepted;
            f->cmdCancel->click();
            return stayed ? f->result() : int(QDialog::Accepted);
        });
        // The answer to the message has to be queued before the trigger, because the message
        // appears while the dialog's handler is still clicking OK.
        m_prompts->answer(QMessageBox::Ok);
        trigger(QStringLiteral("actDelimitedToFixed"));
        QCOMPARE(m_prompts->messages(), QStringList{message});
        QCOMPARE(m_prompts->asked().last().caption, QStringLiteral("Error"));
        QCOMPARE(m_prompts->asked().last().icon, QMessageBox::Warning);
        QCOMPARE(tabs().documentCount(), 1);
    }

    void helpButtonsOpenTheirTopics_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("anchor");
        // The anchor of each help topic equals the name of the action that opens the dialog, so
        // one list supplies both columns.
        for (const char *c : {"actReformatAndWordWrapSettings", "actSort", "actAutoNumberLines",
                              "actInsertTextInEachLine", "actDeleteTextFromEachLine",
                              "actFixedToDelimited", "actDelimitedToFixed"})
            QTest::newRow(c) << c << c;
    }
    void helpButtonsOpenTheirTopics()
    {
        QFETCH(QString, command);
        QFETCH(QString, anchor);
        open("a\n");
        m_prompts->answerDialog([](QDialog *d) {
            auto *help = d->findChild<QPushButton *>(QStringLiteral("cmdHelp"));
            if (!help || help->text() != QLatin1String("&Help"))
                return int(QDialog::Accepted);
            help->click();
            // Help does not close the dialog, so the handler has to reject it before trigger() can
            // return.
            d->reject();
            return d->result();
        });
        trigger(command);
        QCOMPARE(HelpWindow::instance(m_w.get())->currentSource().fragment(), anchor);
    }

    // ---- Long work ----

    void largeWorkRunsOnAWorkerAsOneStep()
    {
        // With a limit of 0 even three short lines go to the worker, so the test needs no large
        // document.
        TextJobs::setInlineLimit(0);
        EditorView *v = open("c\nb\na\n");
        // The spy is connected before the command starts, so the signal cannot be missed.
        QSignalSpy done(&jobs(), &TextJobs::finished);
        answerDialog<TfrmSort>([](TfrmSort *) {}, "cmdSort");
        trigger(QStringLiteral("actSort"));
        // Checked before wait() lets events run. The job is under way at this point, and autosave
        // is held back until it has ended.
        QVERIFY(jobs().busy());
        QVERIFY(!m_w->state().AutosaveAllowed());
        QVERIFY(done.wait());
        // The argument of finished tells whether the result was applied: true here, and false in
        // the tests where the work is stopped.
        QCOMPARE(done.first().first().toBool(), true);
        QVERIFY(m_w->state().AutosaveAllowed());
        QCOMPARE(v->bytes(), QByteArray("a\nb\nc\n"));
        v->undoEdit();
        QCOMPARE(v->bytes(), QByteArray("c\nb\na\n"));
    }

    void escapeStopsTheWorkAndLeavesTheDocument()
    {
        TextJobs::setInlineLimit(0);
        EditorView *v = open("c\nb\na\n");
        QSignalSpy done(&jobs(), &TextJobs::finished);
        m_prompts->answer(QMessageBox::Yes);
        trigger(QStringLiteral("actInvertLines"));
        QVERIFY(jobs().busy());
        // The key goes to the editor view, which has to pass the stop on to the running job. The
        // finished signal still comes, this time with false.
        QTest::keyClick(v, Qt::Key_Escape);
        QVERIFY(done.wait());
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(v->bytes(), QByteArray("c\nb\na\n"));
        QVERIFY(!v->isModified());
        QVERIFY(m_w->state().AutosaveAllowed());
        QVERIFY(m_w->statusPanel(StatusPanel::Hint)->text().contains(QLatin1String("stopped")));
    }

    void anEditMeanwhileStopsTheWork()
    {
        TextJobs::setInlineLimit(0);
        EditorView *v = open("c\nb\na\n");
        QSignalSpy done(&jobs(), &TextJobs::finished);
        m_prompts->answer(QMessageBox::Yes);
        trigger(QStringLiteral("actInvertLines"));
        v->setCaret(0, 0);
        // The typed text makes the worker's result out of date. Applying it would wipe out the
        // edit, so the job reports false and the typed text stays.
        v->insertAtCaret(QStringLiteral("typed "));
        QVERIFY(done.wait());
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(v->bytes(), QByteArray("typed c\nb\na\n"));
    }

    void aSecondCommandWaitsForTheFirst()
    {
        TextJobs::setInlineLimit(0);
        EditorView *v = open("c\nb\na\n");
        QSignalSpy done(&jobs(), &TextJobs::finished);
        // With a selection the command asks nothing, so the one message recorded further down can
        // just come from the second command.
        v->selectRange(0, 0, 0, 3, false);
        trigger(QStringLiteral("actInvertLines"));
        m_prompts->answer(QMessageBox::Ok);
        // The action is disabled while the first job runs, and trigger() enables it again, so the
        // command itself has to refuse. The first job still completes.
        trigger(QStringLiteral("actRemoveLeadingSpaces"));
        QCOMPARE(m_prompts->messages().size(), 1);
        QVERIFY(m_prompts->messages().first().contains(QLatin1String("still running")));
        QVERIFY(done.wait());
        QCOMPARE(v->bytes(), QByteArray("a\nb\nc\n"));
    }

    void aRunningCommandDisablesTheCommandsThatRewriteItsDocument()
    {
        TextJobs::setInlineLimit(0);
        EditorView *v = open("c\nb\na\n");
        QSignalSpy done(&jobs(), &TextJobs::finished);
        v->selectRange(0, 0, 0, 3, false);
        trigger(QStringLiteral("actInvertLines"));
        QVERIFY(jobs().busy());
        const char *const rewriting[] = {"actSort", "actRemoveLeadingSpaces",
                                         "actReformatParagraph"};
        // The state is read directly here, as the trigger helper would enable the actions and hide
        // what is being tested.
        for (const char *name : rewriting)
            QVERIFY2(!m_w->action(QLatin1String(name))->isEnabled(), name);
        QVERIFY(done.wait());
        // The actions have to be available again as soon as finished has been received, without
        // any further change of document or caret.
        for (const char *name : rewriting)
            QVERIFY2(m_w->action(QLatin1String(name))->isEnabled(), name);
    }

    void closingTheDocumentDropsTheResult()
    {
        TextJobs::setInlineLimit(0);
        EditorView *v = open("c\nb\na\n");
        QSignalSpy done(&jobs(), &TextJobs::finished);
        v->selectRange(0, 0, 0, 3, false);
        trigger(QStringLiteral("actInvertLines"));
        QVERIFY(m_w->workspace().closeCurrentDocument());
        // The job still reports its end after the document is gone, with false as its result. The
        // pointer v must not be used after the close.
        QVERIFY(done.wait());
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(tabs().documentCount(), 0);
    }

    void closingTheWindowWhileWorkRuns()
    {
        TextJobs::setInlineLimit(0);
        EditorView *v = open("c\nb\na\n");
        v->selectRange(0, 0, 0, 3, false);
        trigger(QStringLiteral("actInvertLines"));
        // Makes sure that the window is destroyed while a job is really under way. cleanup() runs
        // afterwards with m_w already empty.
        QVERIFY(jobs().busy());
        v->setModified(false);
        m_w.reset(); // waits for the worker; nothing is applied to the closed document
    }

    void reportsRunOnAWorkerToo()
    {
        TextJobs::setInlineLimit(0);
        open("b\na\nb\n");
        QSignalSpy done(&jobs(), &TextJobs::finished);
        m_prompts->answer(QMessageBox::No);
        trigger(QStringLiteral("actListDistinctLines"));
        QVERIFY(done.wait());
        // The report arrives after the worker ends, so it is read after the wait. The two breaks
        // are the end of the title and the blank line, followed by the distinct lines in order.
        QVERIFY(reportText().endsWith("\n\na\nb\n"));
    }

    void commandsLeaveAReadOnlyDocumentAlone()
    {
        EditorView *v = open("b\na\n");
        v->setReadOnly(true);
        // The selection keeps the two commands that would otherwise ask from asking, so an empty
        // list of questions is what a silent refusal leaves.
        v->selectRange(0, 0, 0, 2, false);
        for (const char *c :
             {"actInvertLines", "actReformatParagraph", "actAlignRight", "actDeleteBlankLines"})
            trigger(QLatin1String(c));
        // The trigger helper enables each action first, so the text stays the same because the
        // commands respect the read-only state and not because their actions were disabled.
        QCOMPARE(v->bytes(), QByteArray("b\na\n"));
        QVERIFY(m_prompts->asked().isEmpty());
    }
};

VELLUMO_GUI_TEST_MAIN(TestTextTools)
#include "tst_texttools.moc"
