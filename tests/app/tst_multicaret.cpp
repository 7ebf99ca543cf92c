/*
 * Loads small texts into editor views, places carets and selections, sends keys, mouse events or
 * commands, and compares the outcome as compact strings. Position arguments come in two orders:
 * setCaret, addCaret and pointOf take the line first, selectRange and addSelection the column
 * first. Several tests undo afterwards, because one key or one paste at several carets has to be a
 * single undo step. The clipboard is shared by the whole application, so a test that pastes fills
 * it first, with setText or copySelection.
 */
#include "app/ui/editorview.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "viewinput.h"

#include <Qsci/qscilexercpp.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using SB = QsciScintillaBase;
using VellumoTest::mouse;
using VellumoTest::pointOf;

// Key presses as a keyboard sends them, with the text the key types.
static void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  const QString &text = {})
{
    // The event goes straight to the widget, so the view needs neither a shown window nor the
    // focus. The window's shortcuts are not consulted on this path.
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Sends one key press per character, which matters for undo: with several carets, each letter is a
// step of its own. The key code is the upper-case character, as Qt numbers its letter keys, while
// the text keeps the case that gets inserted.
static void type(QWidget *w, const QString &text)
{
    for (QChar c : text)
        press(w, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
}

// The selections as "line:column-line:column", in document order.
static QStringList spans(const EditorView &v)
{
    // A caret without text comes out as an empty span, such as "0:3-0:3".
    QStringList out;
    for (const SelectionRect &r : v.selections())
        out << QStringLiteral("%1:%2-%3:%4")
                   .arg(r.firstLine)
                   .arg(r.firstColumn)
                   .arg(r.lastLine)
                   .arg(r.lastColumn);
    return out;
}

static QString text(const EditorView &v)
{
    // A final line break shows as a trailing '|', since the empty line after it counts:
    // "abc\ndef\n" gives "abc|def|".
    QStringList lines;
    for (int i = 0; i < v.lineCount(); ++i)
        lines << v.line(i);
    return lines.join(QLatin1Char('|'));
}

// Carets at (line, column) pairs; the first one is placed, the others added.
static void placeCarets(EditorView &v, const QList<QPoint> &carets)
{
    v.setCaret(carets[0].y(), carets[0].x());
    for (qsizetype i = 1; i < carets.size(); ++i)
        v.addCaret(carets[i].y(), carets[i].x());
}

// Several carets in one view: what the control does at every caret, what our commands do at
// the main one, the mouse and the keys that make and drop them, and the occurrence commands.
class TestMultiCaret : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    // The carets stand after the first letter of each line. Typing "xyz" is three undo steps, so
    // one undo takes back the z in all lines and leaves "axybc|dxyef|gxyhi"; the other rows press
    // one key and are back at the start.
    void editingKeysActAtEveryCaretAndUndoAsOne_data()
    {
        QTest::addColumn<QString>("keys"); // a letter types it; the names are keys
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("undone"); // after one Undo: the last key at every caret
        const QString before = QStringLiteral("abc|def|ghi");
        QTest::newRow("typing") << "X"
                                << "aXbc|dXef|gXhi" << before;
        QTest::newRow("typing a word") << "xyz"
                                       << "axyzbc|dxyzef|gxyzhi"
                                       << "axybc|dxyef|gxyhi";
        QTest::newRow("Backspace") << "Backspace"
                                   << "bc|ef|hi" << before;
        QTest::newRow("Delete") << "Delete"
                                << "ac|df|gi" << before;
        QTest::newRow("Tab") << "Tab"
                             << "a\tbc|d\tef|g\thi" << before;
        QTest::newRow("Return") << "Return"
                                << "a|bc|d|ef|g|hi" << before;
    }
    void editingKeysActAtEveryCaretAndUndoAsOne()
    {
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(QString, undone);
        EditorView v;
        v.loadBytes("abc\ndef\nghi");
        placeCarets(v, {{1, 0}, {1, 1}, {1, 2}});
        QCOMPARE(v.caretCount(), 3);
        if (keys == QLatin1String("Backspace"))
            press(&v, Qt::Key_Backspace);
        else if (keys == QLatin1String("Delete"))
            press(&v, Qt::Key_Delete);
        else if (keys == QLatin1String("Tab"))
            press(&v, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        else if (keys == QLatin1String("Return"))
            press(&v, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else
            type(&v, keys);
        QCOMPARE(text(v), expected);
        // An edit must not merge or lose carets, even when Return has moved them to new lines.
        QCOMPARE(v.caretCount(), 3);
        v.undoEdit();
        QCOMPARE(text(v), undone);
        // Something is left to undo in the row with the typed word alone. This also shows that
        // loading the text is not an undo step.
        QCOMPARE(v.canUndoEdit(), undone != QLatin1String("abc|def|ghi"));
    }

    // Each view of the document hears of an edit at every caret once, and of a caret move
    // not at all.
    void anEditAtEveryCaretIsAnnouncedOnce()
    {
        EditorView v, second;
        v.loadBytes("abc\ndef\nghi");
        // Both views now show one document, so an edit in the first must be announced by the
        // second as well.
        second.attachDocumentOf(&v);
        placeCarets(v, {{1, 0}, {1, 1}, {1, 2}});
        QSignalSpy first(&v, &EditorView::textChanged);
        QSignalSpy other(&second, &EditorView::textChanged);
        type(&v, QStringLiteral("X"));
        // Three insertions, one signal: listeners hear of the edit as a whole.
        QCOMPARE(first.count(), 1);
        QCOMPARE(other.count(), 1);
        QCOMPARE(second.line(2), QStringLiteral("gXhi"));
        QVERIFY(v.isModified());
        press(&v, Qt::Key_Right);
        QCOMPARE(first.count(), 1);
        QCOMPARE(v.caretCount(), 3);
        // After the X the carets stood at column 2, and Right moved them to column 3, so Backspace
        // takes the letter behind the X: "aXbc" becomes "aXc".
        press(&v, Qt::Key_Backspace);
        QCOMPARE(first.count(), 2);
        QCOMPARE(text(v), QStringLiteral("aXc|dXf|gXi"));
    }

    // A key typed at a single caret is told to the views once as well, and never as the
    // control's insertion notice: its accessibility layer answers that by counting every
    // character before the caret (70 ms a key near the end of a 100,000-line file). Nor does
    // a view get the control's accessible while no assistive technology listens.
    void aKeyAtOneCaretSkipsTheControlsCharacterCount()
    {
        // A precondition of the test: with assistive technology listening, the last check on the
        // accessible would not have to hold.
        QVERIFY(!QAccessible::isActive());
        EditorView v, second;
        v.loadBytes("abc\ndef\n");
        second.attachDocumentOf(&v);
        v.setCaret(1, 1);
        int insertions = 0;
        // Listens to the control's own notice and counts insertions and deletions alike, since
        // Backspace is among the keys. The second argument carries the kind of change as bits.
        connect(&v, &QsciScintillaBase::SCN_MODIFIED, this, [&insertions](int, int type) {
            if (type & (SB::SC_MOD_INSERTTEXT | SB::SC_MOD_DELETETEXT))
                ++insertions;
        });
        QSignalSpy changed(&v, &EditorView::textChanged);
        QSignalSpy otherChanged(&second, &EditorView::textChanged);
        QSignalSpy lines(&v, &EditorView::linesChanged);
        type(&v, QStringLiteral("X"));
        press(&v, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        press(&v, Qt::Key_Backspace);
        QCOMPARE(insertions, 0);
        // One signal per key: the X, the Return and the Backspace.
        QCOMPARE(changed.count(), 3);
        QCOMPARE(otherChanged.count(), 3);
        // The Return adds a line and the Backspace removes it again; the X leaves the line count
        // alone.
        QCOMPARE(lines.count(), 2);
        QCOMPARE(second.line(1), QStringLiteral("dXef"));
        // Takes back the Backspace alone, so the line break returns and "dXef" is split again.
        v.undo();
        QCOMPARE(text(v), QStringLiteral("abc|dX|ef|"));
        v.setCaret(0, 3);
        type(&v, QStringLiteral("word"));
        QCOMPARE(text(v), QStringLiteral("abcword|dX|ef|"));
        // At a single caret a typed run is one undo step, so "word" goes as a whole. At several
        // carets each letter would need its own undo.
        v.undo();
        QCOMPARE(text(v), QStringLiteral("abc|dX|ef|"));
        // An interface still exists for the view, but without text access, which is the part that
        // would count characters.
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(&v);
        QVERIFY(a);
        QVERIFY(!a->textInterface());
    }

    void pasteGoesToEveryCaret()
    {
        EditorView v;
        v.loadBytes("one\ntwo");
        QApplication::clipboard()->setText(QStringLiteral("-"));
        // Column 3 is the end of both lines. The one undo below must remove both insertions.
        placeCarets(v, {{3, 0}, {3, 1}});
        v.pasteClipboard();
        QCOMPARE(text(v), QStringLiteral("one-|two-"));
        v.undoEdit();
        QCOMPARE(text(v), QStringLiteral("one|two"));
    }

    // Selections that run into each other (the control keeps the main one whole when another
    // is added over it) take one paste for the stretch they cover, inside the document.
    void pasteOverOverlappingSelectionsReplacesTheirStretchOnce()
    {
        EditorView v;
        v.loadBytes("0123456789");
        QApplication::clipboard()->setText(QStringLiteral("-"));
        // The second range lies inside the first. Replacing columns 2 to 10 leaves "01-", three
        // characters, in which columns 4 to 7 no longer exist, so the two ranges cannot be
        // replaced one after the other.
        v.selectRange(2, 0, 10, 0, false);
        v.addSelection(4, 0, 7, 0);
        QCOMPARE(v.selections().size(), 2);
        v.pasteClipboard();
        QCOMPARE(text(v), QStringLiteral("01-"));
        QCOMPARE(spans(v), (QStringList{"0:3-0:3"}));
        v.undoEdit();
        QCOMPARE(text(v), QStringLiteral("0123456789"));
    }

    // With three carets, three lines are dealt out one to each, and a break after the last line
    // does not make a fourth. With any other count the whole text goes in at each caret, so "1\n2"
    // turns "a" into "a1|2".
    void pastingAsManyLinesAsCaretsPutsOneAtEach_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one line each") << "1\n2\n3"
                                       << "a1|b2|c3";
        QTest::newRow("one line each, final break") << "1\n2\n3\n"
                                                    << "a1|b2|c3";
        QTest::newRow("fewer lines: all at each") << "1\n2"
                                                  << "a1|2|b1|2|c1|2";
        QTest::newRow("one line: at each") << "1"
                                           << "a1|b1|c1";
    }
    void pastingAsManyLinesAsCaretsPutsOneAtEach()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, expected);
        EditorView v;
        v.loadBytes("a\nb\nc");
        placeCarets(v, {{1, 2}, {1, 0}, {1, 1}}); // added out of order: document order counts
        QApplication::clipboard()->setText(clipboard);
        v.pasteClipboard();
        QCOMPARE(text(v), expected);
        v.undoEdit();
        QCOMPARE(text(v), QStringLiteral("a|b|c"));
    }

    // Copying "x" and "y" gives two lines, and two carets wait on the empty lines below, so the
    // line-per-caret rule puts each piece back on its own.
    void copiedSelectionsPasteBackOneToEachCaret()
    {
        EditorView v;
        v.loadBytes("x = 1;\ny = 2;\n\n\n");
        v.selectRange(0, 0, 1, 0, false);
        v.addSelection(0, 1, 1, 1);
        v.copySelection();
        placeCarets(v, {{0, 2}, {0, 3}});
        v.pasteClipboard();
        QCOMPARE(text(v), QStringLiteral("x = 1;|y = 2;|x|y|"));
    }

    void zeroBytesArePastedAtEveryCaret()
    {
        EditorView v;
        v.loadBytes("ab\ncd\nef");
        // The length is given because the text holds a zero character, at which a plain C string
        // would end.
        QApplication::clipboard()->setText(QString::fromLatin1("<\0>", 3));
        v.selectRange(0, 2, 1, 2, false); // "e", replaced
        v.addCaret(0, 1);
        v.addCaret(1, 1);
        v.pasteClipboard();
        // The 16 bytes are 6 + 6 + 4, with a zero in each line. Comparing bytes shows that no
        // piece was cut short at its zero.
        QCOMPARE(v.bytes(), QByteArray("a<\0>b\nc<\0>d\n<\0>f", 16));
        // Each caret ends behind its own copy, the zero counting as one column: "a<\0>" is four
        // columns long.
        QCOMPARE(spans(v), (QStringList{"0:4-0:4", "1:4-1:4", "2:3-2:3"}));
        v.undoEdit();
        QCOMPARE(v.bytes(), QByteArray("ab\ncd\nef"));
    }

    void copyAndCutTakeEverySelectionInDocumentOrder()
    {
        EditorView v;
        v.loadBytes("alpha beta\ngamma");
        v.selectRange(0, 1, 5, 1, false); // "gamma" first, so it is not the first in order
        v.addSelection(6, 0, 10, 0);      // "beta"
        v.addCaret(0, 2);                 // a caret without text adds nothing
        v.copySelection();
        // The pieces are joined by a line break in the order of the text, not in the order they
        // were selected, and the bare caret leaves no empty line.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("beta\ngamma"));
        v.cutSelection();
        // The cut removes the selected text but not the break between the lines, so an empty
        // second line stays.
        QCOMPARE(text(v), QStringLiteral("alpha |"));
        QCOMPARE(v.caretCount(), 3);
    }

    void commandsReadTheMainSelectionOnly()
    {
        EditorView v;
        v.loadBytes("one two three");
        v.selectRange(0, 0, 3, 0, false);
        v.addSelection(8, 0, 13, 0); // "three", the main one
        QVERIFY(v.hasExtraCarets());
        QVERIFY(v.hasSelection());
        // Even a single piece gets a line break at its end here.
        QCOMPARE(v.selectedTextWithBreaks(), QStringLiteral("three\r\n"));
        QCOMPARE(v.selectionRect(), (SelectionRect{0, 8, 0, 13}));
        // Changed in place, the other selection keeps its own text and place.
        v.transformSelections([](const QString &t) { return t.toUpper() + t; });
        // The main selection held five characters and now holds ten, so it grows from 8-13 to
        // 8-18. "one" is not doubled, because the command acts on the main selection alone.
        QCOMPARE(v.line(0), QStringLiteral("one two THREEthree"));
        QCOMPARE(spans(v), (QStringList{"0:0-0:3", "0:8-0:18"}));
        v.deleteSelection();
        // Deletes the main text and leaves "one" standing; the emptied selection stays as a caret.
        QCOMPARE(v.line(0), QStringLiteral("one two "));
        QCOMPARE(v.caretCount(), 2);
        // A main caret without text: nothing is selected for the commands.
        v.addCaret(0, 4);
        // The caret added last is the main one, so the answer is no although "one" is still
        // selected elsewhere.
        QVERIFY(!v.hasSelection());
        QVERIFY(v.selectedTextWithBreaks().isEmpty());
    }

    void typingOverNoSelectionKeepsEachSelectedText()
    {
        EditorView v;
        // With this off, a typed letter does not replace a selection but goes in behind it: "a"
        // selected in "ab" gives "aXb".
        v.setOverwriteBlocks(false);
        v.loadBytes("ab\ncd");
        v.selectRange(0, 0, 1, 0, false);
        v.addSelection(0, 1, 1, 1);
        type(&v, QStringLiteral("X"));
        QCOMPARE(text(v), QStringLiteral("aXb|cXd"));
    }

    void escDropsTheExtraCaretsAndKeepsTheMainSelection()
    {
        EditorView v;
        v.loadBytes("one two three");
        v.setCaret(0, 1);
        v.addSelection(4, 0, 7, 0);
        press(&v, Qt::Key_Escape);
        QCOMPARE(v.caretCount(), 1);
        QCOMPARE(spans(v), QStringList{"0:4-0:7"});
        // The caret stays at its end of the selection instead of returning to column 1, where the
        // first caret was.
        QCOMPARE(v.caretColumn(), 7);
        // The result tells whether there was anything to drop; with one caret left it is false.
        QVERIFY(!v.dropExtraCarets());
    }

    void escReachesAWindowCommandOnlyOnceOneCaretIsLeft()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *v = new EditorView(&window);
        layout->addWidget(v);
        QAction stop(QStringLiteral("Stop"), &window);
        stop.setShortcut(QKeySequence(Qt::Key_Escape));
        window.addAction(&stop);
        // Esc is given up to the window's action. Even so the view must keep the key for itself
        // while extra carets exist, which the first press below checks.
        v->releaseKeys({QKeySequence(Qt::Key_Escape)});
        QSignalSpy triggered(&stop, &QAction::triggered);
        window.show();
        // Shortcuts fire in the active window only, so the keys have to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        v->loadBytes("ab\ncd");
        v->setFocus();
        placeCarets(*v, {{0, 0}, {0, 1}});
        // QTest's key click offers the key to the shortcuts first, as a real keyboard does. The
        // press() helper sends the event directly and could not trigger the action.
        QTest::keyClick(v, Qt::Key_Escape);
        QCOMPARE(v->caretCount(), 1);
        QCOMPARE(triggered.count(), 0);
        QTest::keyClick(v, Qt::Key_Escape);
        QCOMPARE(triggered.count(), 1);
    }

    void ctrlClickAddsACaretAndCtrlDragASelection()
    {
        EditorView v;
        // The mouse tests need a laid-out, visible view, because they aim at the pixel position of
        // a character.
        v.resize(400, 300);
        v.loadBytes("abcdef\nghijkl\nmnopqr");
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        // A plain click places the one caret to which the Ctrl clicks then add.
        mouse(v, QEvent::MouseButtonPress, pointOf(v, 0, 1), Qt::NoModifier);
        mouse(v, QEvent::MouseButtonRelease, pointOf(v, 0, 1), Qt::NoModifier);
        mouse(v, QEvent::MouseButtonPress, pointOf(v, 1, 2), Qt::ControlModifier);
        mouse(v, QEvent::MouseButtonRelease, pointOf(v, 1, 2), Qt::ControlModifier);
        QCOMPARE(spans(v), (QStringList{"0:1-0:1", "1:2-1:2"}));
        mouse(v, QEvent::MouseButtonPress, pointOf(v, 2, 1), Qt::ControlModifier);
        mouse(v, QEvent::MouseMove, pointOf(v, 2, 3), Qt::ControlModifier);
        mouse(v, QEvent::MouseMove, pointOf(v, 2, 4), Qt::ControlModifier);
        // Tried repeatedly, as the selection may follow the mouse with a delay.
        QTRY_COMPARE(spans(v), (QStringList{"0:1-0:1", "1:2-1:2", "2:1-2:4"}));
        mouse(v, QEvent::MouseButtonRelease, pointOf(v, 2, 4), Qt::ControlModifier);
        QVERIFY(!v.isBlockSelection());
        type(&v, QStringLiteral("X"));
        // The two carets insert the letter, while the dragged selection "nop" is replaced by it.
        QCOMPARE(text(v), QStringLiteral("aXbcdef|ghXijkl|mXqr"));
    }

    // A Ctrl+click where a caret already is adds no second caret there, however often it
    // comes, and the carets elsewhere stay.
    void ctrlClickOnACaretAddsNone_data()
    {
        // In the empty document the caret from loading is already at the clicked place. In the
        // other row the first of three Ctrl+clicks adds a caret at the start and the next two must
        // add none.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty document") << QByteArray() << QStringLiteral("<>");
        QTest::newRow("beside another caret")
            << QByteArray("ab\ncd") << QStringLiteral("<>ab|c<>d");
    }
    void ctrlClickOnACaretAddsNone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, typed);
        EditorView v;
        v.resize(400, 300);
        v.loadBytes(bytes);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        if (!bytes.isEmpty()) {
            mouse(v, QEvent::MouseButtonPress, pointOf(v, 1, 1), Qt::NoModifier);
            mouse(v, QEvent::MouseButtonRelease, pointOf(v, 1, 1), Qt::NoModifier);
        }
        for (int i = 0; i < 3; ++i) {
            mouse(v, QEvent::MouseButtonPress, pointOf(v, 0, 0), Qt::ControlModifier);
            mouse(v, QEvent::MouseButtonRelease, pointOf(v, 0, 0), Qt::ControlModifier);
        }
        // A surplus caret at the same place would insert its own copy of each character. With one
        // caret per place, "<>>" less the last character leaves exactly "<>".
        type(&v, QStringLiteral("<>>"));
        press(&v, Qt::Key_Backspace);
        QCOMPARE(text(v), typed);
    }

    // Alt+drag selects a block, and typing and pasting into a block do what they did before
    // carets could be added: the block stays one selection of its own kind.
    void altDragStillSelectsABlock()
    {
        EditorView v;
        v.resize(400, 300);
        v.loadBytes("abcdef\nghijkl\nmnopqr");
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        mouse(v, QEvent::MouseButtonPress, pointOf(v, 0, 1), Qt::AltModifier);
        mouse(v, QEvent::MouseMove, pointOf(v, 1, 3), Qt::AltModifier);
        mouse(v, QEvent::MouseMove, pointOf(v, 2, 3), Qt::AltModifier);
        // The rectangle covers columns 1 to 3 of three lines and is read as one text, each piece
        // with its own line break.
        QTRY_COMPARE(v.selectedTextWithBreaks(), QStringLiteral("bc\r\nhi\r\nno\r\n"));
        mouse(v, QEvent::MouseButtonRelease, pointOf(v, 2, 3), Qt::AltModifier);
        QVERIFY(v.isBlockSelection());
        // Three lines of block still count as one caret, so commands that ask for extra carets do
        // not take a block for several selections.
        QCOMPARE(v.caretCount(), 1);
        QVERIFY(!v.hasExtraCarets());
        // Nothing is dropped and the block survives the call, as the next check confirms.
        QVERIFY(!v.dropExtraCarets());
        QVERIFY(v.isBlockSelection());
    }

    void blockTypingAndPastingAreUnchanged_data()
    {
        // The block is columns 1 to 3 of all three lines, drawn downwards, so the main piece is
        // "no" in the last line. Typing changes that one, giving "mXpqr"; pasting removes "bc",
        // "hi" and "no" and puts the X into the first line.
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QString>("expected");
        // Typing replaces the main piece; a paste replaces the block and goes in once.
        QTest::newRow("typing") << false << "abcdef|ghijkl|mXpqr";
        QTest::newRow("paste") << true << "aXdef|gjkl|mpqr";
    }
    void blockTypingAndPastingAreUnchanged()
    {
        QFETCH(bool, paste);
        QFETCH(QString, expected);
        EditorView v;
        v.loadBytes("abcdef\nghijkl\nmnopqr");
        v.setColumnBlockMode(true);
        v.selectRange(1, 0, 3, 2, true);
        QVERIFY(v.isBlockSelection());
        if (paste) {
            QApplication::clipboard()->setText(QStringLiteral("X"));
            v.pasteClipboard();
        } else {
            type(&v, QStringLiteral("X"));
        }
        QCOMPARE(text(v), expected);
    }
    void addNextOccurrence_data()
    {
        // An anchor equal to the caret means a bare caret, which starts the search for whole words
        // in the same case. A real selection searches for its text instead, inside words and in
        // any case.
        QTest::addColumn<QPoint>("from");  // anchor (column, line)
        QTest::addColumn<QPoint>("caret"); // caret (column, line)
        QTest::addColumn<int>("presses");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QPoint>("main"); // where the main caret ends (column, line)
        // In "foo food Foo foo" and "foo".
        QTest::newRow("a caret selects its word")
            << QPoint(1, 0) << QPoint(1, 0) << 1 << QStringList{"0:0-0:3"} << QPoint(3, 0);
        // The first press selects the word itself; the next two add the matches at column 13 and
        // on the second line. "food" and "Foo" are passed over.
        QTest::newRow("from a word: whole words in its case")
            << QPoint(1, 0) << QPoint(1, 0) << 3 << QStringList{"0:0-0:3", "0:13-0:16", "1:0-1:3"}
            << QPoint(3, 1);
        // Starts in the match at column 13, goes on to the second line and then comes round to
        // column 0, where the main caret ends.
        QTest::newRow("from a word: wraps to the top")
            << QPoint(14, 0) << QPoint(14, 0) << 3 << QStringList{"0:0-0:3", "0:13-0:16", "1:0-1:3"}
            << QPoint(3, 0);
        // Once all are selected, each press makes the next one main again and adds nothing.
        QTest::newRow("from a word: nothing more to add")
            << QPoint(1, 0) << QPoint(1, 0) << 5 << QStringList{"0:0-0:3", "0:13-0:16", "1:0-1:3"}
            << QPoint(16, 0);
        QTest::newRow("from a selection: inside words too")
            << QPoint(0, 0) << QPoint(3, 0) << 1 << QStringList{"0:0-0:3", "0:4-0:7"}
            << QPoint(7, 0);
        // The second press takes "Foo" at column 9, after the one inside "food" at column 4.
        QTest::newRow("from a selection: case-blind")
            << QPoint(0, 0) << QPoint(3, 0) << 2 << QStringList{"0:0-0:3", "0:4-0:7", "0:9-0:12"}
            << QPoint(12, 0);
        // Column 4 is where "food" begins, so the first press selects that word. The second finds
        // no other whole word "food" and changes nothing.
        QTest::newRow("a caret between words selects nothing")
            << QPoint(4, 0) << QPoint(4, 0) << 2 << QStringList{"0:4-0:8"} << QPoint(8, 0);
    }
    void addNextOccurrence()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, caret);
        QFETCH(int, presses);
        QFETCH(QStringList, expected);
        QFETCH(QPoint, main);
        EditorView v;
        v.loadBytes("foo food Foo foo\nfoo");
        v.selectRange(from.x(), from.y(), caret.x(), caret.y(), false);
        for (int i = 0; i < presses; ++i)
            v.addNextOccurrence();
        // The main caret is checked separately below, since the spans are in document order and do
        // not tell which one is main.
        QCOMPARE(spans(v), expected);
        QCOMPARE(QPoint(v.caretColumn(), v.caretLine()), main);
    }

    void selectAllOccurrences_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("caret");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("from a word")
            << QPoint(14, 0) << QPoint(14, 0) << QStringList{"0:0-0:3", "0:13-0:16", "1:0-1:3"};
        // Selected backwards, from column 12 to 9: the direction makes no difference, and "Foo"
        // finds all five matches in any case, the one inside "food" included.
        QTest::newRow("from a selection")
            << QPoint(12, 0) << QPoint(9, 0)
            << QStringList{"0:0-0:3", "0:4-0:7", "0:9-0:12", "0:13-0:16", "1:0-1:3"};
        // Column 3 is both the space and the end of the first "foo"; the word that ends at the
        // caret is taken.
        QTest::newRow("from a caret on a space")
            << QPoint(3, 0) << QPoint(3, 0) << QStringList{"0:0-0:3", "0:13-0:16", "1:0-1:3"};
    }
    void selectAllOccurrences()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, caret);
        QFETCH(QStringList, expected);
        EditorView v;
        v.loadBytes("foo food Foo foo\nfoo");
        v.selectRange(from.x(), from.y(), caret.x(), caret.y(), false);
        v.selectAllOccurrences();
        QCOMPARE(spans(v), expected);
        // The search flags of the control are its own again (Find relies on its own).
        QCOMPARE(v.SendScintilla(SB::SCI_GETSEARCHFLAGS), 0L);
    }

    void occurrencesInFoldedBlocksAreShown()
    {
        EditorView v;
        // The lexer supplies the fold points; without one the braces could not be folded.
        v.setSyntaxLexer(new QsciLexerCPP, {});
        v.setFoldingShown(true);
        v.setWholeText(QStringLiteral("int a;\nvoid f() {\n    a = 1;\n}\n"));
        v.setCaret(1, 0);
        QVERIFY(v.toggleFoldAtCaret());
        QVERIFY(!v.isLineShown(2));
        v.setCaret(0, 4);
        v.selectAllOccurrences();
        QCOMPARE(spans(v), (QStringList{"0:4-0:5", "2:4-2:5"}));
        // The command must unfold the block, or the next key would change text that cannot be
        // seen.
        QVERIFY(v.isLineShown(2));
    }

    void blockBecomesItsMainPieceBesideNewCarets()
    {
        EditorView v;
        v.loadBytes("abcdef\nghijkl\nmnopqr");
        v.setColumnBlockMode(true);
        v.selectRange(1, 0, 3, 2, true);
        v.addCaret(0, 5);
        QVERIFY(!v.isBlockSelection());
        // The block's pieces in the first two lines are gone. What stays is the piece in the line
        // of the block's caret, now an ordinary selection that can stand beside others.
        QCOMPARE(spans(v), (QStringList{"0:5-0:5", "2:1-2:3"}));
    }

    void aSelectionTheCommandDidNotLeaveStartsAfresh()
    {
        EditorView v;
        v.loadBytes("ab Ab ab abc");
        v.setCaret(0, 0);
        v.addNextOccurrence(); // "ab", whole words in its case
        v.addNextOccurrence();
        // "Ab" at column 3 is passed over because the command began at a bare caret.
        QCOMPARE(spans(v), (QStringList{"0:0-0:2", "0:6-0:8"}));
        // A selection made by hand: plain text, any case.
        v.selectRange(0, 0, 2, 0, false);
        v.addNextOccurrence();
        // The selected range equals the one the command made at first, yet the search is now for
        // text in any case and takes "Ab". The earlier whole-word search must not carry over.
        QCOMPARE(spans(v), (QStringList{"0:0-0:2", "0:3-0:5"}));
    }

    void typingAtAllOccurrencesRenamesThem()
    {
        EditorView v;
        v.loadBytes("int n = n + 1;\nreturn n;");
        v.setCaret(0, 4);
        v.selectAllOccurrences();
        // Three whole words; the letter n inside "int" and "return" is not among them.
        QCOMPARE(v.caretCount(), 3);
        type(&v, QStringLiteral("count"));
        QCOMPARE(text(v), QStringLiteral("int count = count + 1;|return count;"));
        // Five letters make five undo steps. The first letter also replaced the selected n, so the
        // fifth undo is the one that brings the old name back.
        for (int i = 0; i < 5; ++i)
            v.undoEdit();
        QCOMPARE(text(v), QStringLiteral("int n = n + 1;|return n;"));
    }
};

// No application class is named here, unlike in the main window's tests, as nothing in this class
// asks for one.
VELLUMO_GUI_TEST_MAIN(TestMultiCaret)
#include "tst_multicaret.moc"
