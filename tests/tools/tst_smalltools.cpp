/*
 * Drives five small tool windows through the main window's actions and checks what reaches a real
 * document, the clipboard or the windows' own controls. open() puts a text on disk and opens it in
 * a tab; tool() triggers an action and picks up the window it brought. The tools are registered
 * once, in initTestCase(), and Qt Test then runs init() and cleanup() around each test and each
 * row of its table. The order of document, caret and window matters in many tests, since a tool
 * may read the document when it opens.
 */
#include "app/ui/editorview.h"
#include "app/ui/helpwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/workspace.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "tools/ui/asciiwindow.h"
#include "tools/ui/calcwindow.h"
#include "tools/ui/colorpicker.h"
#include "tools/ui/errorcodeswindow.h"
#include "tools/ui/numberconverter.h"
#include "tools/ui/smalltools.h"
#include "windowtest.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

// The small tool windows through the Tools menu's commands, on real documents.
class TestSmallTools : public VellumoTest::WindowTest
{
    Q_OBJECT

    EditorView *open(const QByteArray &text, const char *name = "doc.txt")
    {
        // The text goes through a real file, so the view holds a document loaded from disk. The
        // view returned is whichever tab is current afterwards.
        m_w->tabs()->OpenDocument(m_dir->write(QLatin1String(name), text), false, false);
        return m_w->tabs()->CurrentView();
    }
    // The name must be that of an existing action: the looked-up pointer is used straight away.
    void trigger(const char *name) { m_w->action(QLatin1String(name))->trigger(); }
    // The newest window of a kind.
    template <typename T> T *tool(const char *command)
    {
        // Finds only windows that are children of the main window. Where a command reuses its
        // window, the same object comes back; where it makes another, the last child of that type
        // is taken. Null means that the command produced none.
        trigger(command);
        const QList<T *> all = m_w->findChildren<T *>();
        return all.isEmpty() ? nullptr : all.last();
    }
    static QListWidgetItem *asciiItem(TfrmASCII *d, int code)
    {
        // The list has no row for code 0, so code 1 is row 0, 65 is row 64 and 255 is row 254.
        return d->lstASCII->item(code - 1);
    }
    static QString cell(TfrmErrorCodes *d, int row, int column)
    {
        // A table cell without an item has a null pointer; it reads as an empty string here, as
        // does row -1, which currentRow() gives when no cell is current.
        const QTableWidgetItem *item = d->Grid1->item(row, column);
        return item ? item->text() : QString();
    }

private slots:
    void initTestCase()
    {
        // This slot takes the place of the inherited one, so the base setup has to be called by
        // hand. The subsystem is added afterwards, once for the run and before init() starts the
        // first window.
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installSmallTools);
    }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    // The form column is the object name that findChild() looks for. onePerCommand is true where a
    // second trigger makes a second window, and false for the colour picker, which is shown again
    // instead.
    void windowsStayOverTheMainWindowCentred_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<bool>("onePerCommand");
        QTest::newRow("ascii") << "actASCIITable"
                               << "frmASCII"
                               << "ASCII Table"
                               << "tools.html#actASCIITable" << true;
        QTest::newRow("error codes") << "actWindowsErrorCodeList"
                                     << "frmErrorCodes"
                                     << "Windows Error Codes"
                                     << "tools.html#actWindowsErrorCodeList" << true;
        QTest::newRow("colour picker") << "actHTMLColorPicker"
                                       << "frmColorPicker"
                                       << "HTML Color Picker"
                                       << "tools.html#actHTMLColorPicker" << false;
        QTest::newRow("calculator") << "actCalculator"
                                    << "frmCalc"
                                    << "Calculator"
                                    << "tools.html#actCalculator" << true;
        QTest::newRow("number converter") << "actNumberConverter"
                                          << "frmNumberConverter"
                                          << "Number Converter"
                                          << "tools.html#actNumberConverter" << true;
    }
    // Takes one window through its life: opened beside the main window without blocking it, asked
    // for help, triggered a second time and closed.
    void windowsStayOverTheMainWindowCentred()
    {
        QFETCH(QString, command);
        QFETCH(QString, form);
        QFETCH(QString, caption);
        QFETCH(QString, topic);
        QFETCH(bool, onePerCommand);
        m_w->resize(900, 700);
        trigger(command.toLatin1().constData());
        // QPointer turns null when the dialog is destroyed, which is how the test later sees that
        // it was freed.
        QPointer<QDialog> d = m_w->findChild<QDialog *>(form);
        QVERIFY(d);
        QVERIFY(d->isVisible());
        QVERIFY(!d->isModal());
        QCOMPARE(d->windowTitle(), caption);
        QCOMPARE(d->parentWidget(), m_w.get()); // kept above the main window
        // The centres of the frames are compared, so title bars count on both sides.
        // manhattanLength() adds the two distances: an offset of (2, -2) gives 4 and passes, (3,
        // 2) gives 5 and fails.
        const QPoint offset = d->frameGeometry().center() - m_w->frameGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
        d->findChild<QPushButton *>(QStringLiteral("cmdHelp"))->click();
        const QString help = HelpWindow::instance(m_w.get())->currentSource().toString();
        // Only the page and its anchor are compared, so the folder the help is loaded from does
        // not matter.
        QVERIFY2(help.endsWith(topic), qPrintable(help));

        trigger(command.toLatin1().constData());
        // For the colour picker the list holds one window, and second is then the same object as
        // d.
        const QList<QDialog *> windows = m_w->findChildren<QDialog *>(form);
        QCOMPARE(windows.size(), onePerCommand ? 2 : 1);
        QPointer<QDialog> second = windows.last();
        // The first window goes by Escape and the second by close(), so both ways must free it.
        // The QTRY checks keep the event loop running, which a deferred deletion needs before it
        // happens.
        QTest::keyClick(d, Qt::Key_Escape);
        if (onePerCommand) {
            QTRY_VERIFY(!d); // freed when closed
            second->close();
            QTRY_VERIFY(!second);
        } else {
            QVERIFY(d && !d->isVisible()); // hidden, kept for the run
        }
    }

    // Follows an insertion from the state with no row chosen, through the button, to a
    // double-click. Font and caret are set before the window opens, and the list is then expected
    // at the view's 13 points.
    void asciiTableInsertsTheChosenCharacter()
    {
        EditorView *v = open("ab\n");
        QFont font(QStringLiteral("DejaVu Sans Mono"), 13);
        v->setFont(font);
        v->setCaret(0, 1);
        TfrmASCII *d = tool<TfrmASCII>("actASCIITable");
        QCOMPARE(d->lstASCII->count(), 255);
        QCOMPARE(asciiItem(d, 65)->text(), QStringLiteral(" 65  41  A"));
        QCOMPARE(d->lstASCII->font().pointSize(), 13); // the document's font
        QCOMPARE(d->lblHeading->text(), QStringLiteral(" Dec    Hex"));
        // Nothing selected: nothing to insert.
        QVERIFY(!d->cmdInsert->isEnabled());
        // Calls the handler past its disabled button: it has to cope with a missing row by itself.
        d->cmdInsertClick();
        QCOMPARE(v->line(0), QStringLiteral("ab"));
        d->lstASCII->setCurrentItem(asciiItem(d, 65));
        QVERIFY(d->cmdInsert->isEnabled());
        d->cmdInsert->click();
        QCOMPARE(v->line(0), QStringLiteral("aAb"));
        // A double-click inserts its row's character, encoded as the document's UTF-8.
        QListWidgetItem *last = asciiItem(d, 255);
        // The row must be scrolled into view before its rectangle is taken. visualItemRect() is
        // relative to the viewport, and a click outside the visible part would miss the row.
        d->lstASCII->scrollToItem(last);
        const QRect r = d->lstASCII->visualItemRect(last);
        QTest::mouseClick(d->lstASCII->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(d->lstASCII->viewport(), Qt::LeftButton, {}, r.center());
        // Code 255 is U+00FF, which UTF-8 writes as the two bytes C3 BF. The literal is split
        // because the b after BF would be read as one more hexadecimal digit. The caret has passed
        // a, A and this character, so it stands at column 3 although 4 bytes lie before it.
        QCOMPARE(v->bytes(), QByteArray("aA\xC3\xBF"
                                        "b\n"));
        QCOMPARE(v->caretColumn(), 3);
    }

    // A chosen row is not enough for the Insert button: it also needs a document. The window stays
    // open throughout, so the button has to follow documents as they open and close.
    void asciiTableInsertsNothingWithoutADocument()
    {
        TfrmASCII *d = tool<TfrmASCII>("actASCIITable");
        d->lstASCII->setCurrentItem(asciiItem(d, 65));
        QVERIFY(!d->cmdInsert->isEnabled());
        // A document opened later can take the character.
        EditorView *v = open("");
        QVERIFY(d->cmdInsert->isEnabled());
        d->cmdInsert->click();
        QCOMPARE(v->line(0), QStringLiteral("A"));
        // The insertion changed the document, so closing it asks about saving. The answer has to
        // be lined up before the call that brings the question.
        m_prompts->answer(QMessageBox::No); // not saved
        m_w->workspace().closeCurrentDocument();
        QVERIFY(!d->cmdInsert->isEnabled());
    }

    // The search starts below the current row, ignores case and does not go round to the top.
    void errorCodesSearchDownFromTheCurrentRow()
    {
        TfrmErrorCodes *d = tool<TfrmErrorCodes>("actWindowsErrorCodeList");
        QCOMPARE(d->Grid1->rowCount(), 1901);
        QCOMPARE(d->Grid1->horizontalHeaderItem(1)->text(), QStringLiteral("Description"));
        // Column 0 holds the number, 1 the description and 2 the symbolic name.
        QCOMPARE(cell(d, 0, 2), QStringLiteral("ERROR_SUCCESS"));
        QVERIFY(!d->cmdSearch->isEnabled());
        d->txtSearch->setText(QStringLiteral("denied"));
        QVERIFY(d->cmdSearch->isEnabled());
        QCOMPARE(d->searchColumn(), 1);
        d->cmdSearch->click();
        QCOMPARE(cell(d, d->Grid1->currentRow(), 0), QStringLiteral("5"));
        QCOMPARE(d->Grid1->currentColumn(), 1);
        d->cmdSearch->click();
        QCOMPARE(cell(d, d->Grid1->currentRow(), 0), QStringLiteral("65"));
        // Nothing further down: the message, and the current row stays.
        d->txtSearch->setText(QStringLiteral("Network access"));
        // Error 65 itself reads "Network access is denied.", so the miss also shows that the
        // current row is not searched again.
        m_prompts->answer(QMessageBox::Ok);
        d->cmdSearch->click();
        QCOMPARE(m_prompts->messages(),
                 QStringList{QStringLiteral("\"Network access\" not found")});
        QCOMPARE(cell(d, d->Grid1->currentRow(), 0), QStringLiteral("65"));
        // A row the user picks is where the next search starts.
        d->Grid1->setCurrentCell(1000, 0);
        d->txtSearch->setText(QStringLiteral("DENIED"));
        d->cmdSearch->click();
        // The exact hit is left open. A larger code than that of row 1000 stands for a place
        // further down, which holds as long as the codes rise with the rows.
        QVERIFY(cell(d, d->Grid1->currentRow(), 0).toInt() > cell(d, 1000, 0).toInt());
        QVERIFY(cell(d, d->Grid1->currentRow(), 1)
                    .contains(QLatin1String("denied"), Qt::CaseInsensitive));
    }

    void errorCodesWindowKeepsItsSize()
    {
        TfrmErrorCodes *d = tool<TfrmErrorCodes>("actWindowsErrorCodeList");
        d->resize(900, 600);
        // The closed window may still wait for its deletion when the next one opens. tool() takes
        // the last of the type, so d is the new window and its size has to come from what was
        // kept.
        d->close();
        d = tool<TfrmErrorCodes>("actWindowsErrorCodeList");
        QCOMPARE(d->size(), QSize(900, 600));
        // The columns share the width: the description 58 % and the name 40 % of all but 50
        // pixels.
        const int rest = d->Grid1->width() - 50;
        // The product comes before the division, since 58 / 100 alone is 0 in whole numbers. For a
        // grid 850 wide, rest is 800 and the columns get 464 and 320, which leaves 66 pixels.
        QCOMPARE(d->Grid1->columnWidth(1), rest * 58 / 100);
        QCOMPARE(d->Grid1->columnWidth(2), rest * 40 / 100);
        QVERIFY(d->Grid1->columnWidth(0) >= 40);
    }

    void errorCodesFindTheFirstRowAfterTheGridTookTheFocus()
    {
        TfrmErrorCodes *d = tool<TfrmErrorCodes>("actWindowsErrorCodeList");
        // A widget has the keyboard focus only in the active window, so activation comes before
        // the focus check.
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Tabbing into an item view makes its first cell current although the user picked nothing.
        // A search that always began below the current row would then miss row 0, the row that
        // holds ERROR_SUCCESS.
        d->Grid1->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(d->Grid1->hasFocus());
        d->setSearchColumn(2);
        d->txtSearch->setText(QStringLiteral("error_success"));
        d->cmdSearch->click();
        QCOMPARE(d->Grid1->currentRow(), 0);
        QCOMPARE(d->Grid1->currentColumn(), 2);
    }

    void errorCodesCopyAndInsertTheSelectedCells()
    {
        EditorView *v = open("end\n");
        TfrmErrorCodes *d = tool<TfrmErrorCodes>("actWindowsErrorCodeList");
        QVERIFY(!d->cmdCopy->isEnabled());
        QVERIFY(!d->cmdInsert->isEnabled());
        // The range runs top, left, bottom, right: rows 5 and 6, columns 0 and 1. Both buttons
        // depend on this selection.
        d->Grid1->setRangeSelected(QTableWidgetSelectionRange(5, 0, 6, 1), true);
        QVERIFY(d->cmdCopy->isEnabled());
        QVERIFY(d->cmdInsert->isEnabled());
        // Emptied first, so that text left from before cannot pass for the copied cells.
        QApplication::clipboard()->clear();
        d->cmdCopy->click();
        // A tab parts the cells and a CR LF ends each row, the last included. That closing break
        // is why "end" keeps a line of its own after the insertion below.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("5\tAccess is denied.\r\n6\tThe handle is invalid.\r\n"));
        v->setCaret(0, 0);
        d->cmdInsert->click();
        // The rows become lines of the document, with its own line end.
        QCOMPARE(v->bytes(), QByteArray("5\tAccess is denied.\n6\tThe handle is invalid.\nend\n"));
    }

    // The numbers fit 1 + r + 6g + 36b, with each part counted in steps of hexadecimal 33. For
    // 33CC99, r is 1, g is 4 and b is 3, so 1 + 1 + 24 + 108 gives swatch 134. The last three rows
    // name no palette colour and expect swatch 37, which the test picks before it types.
    void colorPickerTyping_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("swatch");
        QTest::addColumn<QString>("label");
        QTest::newRow("pure red") << "ff0000"
                                  << "FF0000" << 6 << "Red: 255   Green: 0   Blue: 0";
        QTest::newRow("a palette colour") << "33cc99"
                                          << "33CC99" << 134 << "Red: 51   Green: 204   Blue: 153";
        QTest::newRow("not in the palette") << "123456"
                                            << "123456" << 37 << "Red: 0   Green: 0   Blue: 51";
        QTest::newRow("too short") << "ff00"
                                   << "FF00" << 37 << "Red: 0   Green: 0   Blue: 51";
        QTest::newRow("not hexadecimal") << "gg0000"
                                         << "GG0000" << 37 << "Red: 0   Green: 0   Blue: 51";
    }
    void colorPickerTyping()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, swatch);
        QFETCH(QString, label);
        TfrmColorPicker *d = tool<TfrmColorPicker>("actHTMLColorPicker");
        QCOMPARE(d->selectedSwatch(), 1);
        QCOMPARE(d->txtColor->text(), QStringLiteral("000000"));
        // Starting from 37 and not from the initial swatch 1 tells an entry that leaves the
        // selection alone from one that resets it.
        QTest::mouseClick(d->swatch(37), Qt::LeftButton);
        QCOMPARE(d->selectedSwatch(), 37);
        QCOMPARE(d->txtColor->text(), QStringLiteral("000033"));
        d->txtColor->clear();
        // The keys arrive one by one, so the field passes through unfinished texts such as FF00.
        // These must not move the selection; the letters come out in capitals.
        QTest::keyClicks(d->txtColor, typed);
        QCOMPARE(d->txtColor->text(), shown);
        QCOMPARE(d->selectedSwatch(), swatch);
        QCOMPARE(d->lblColor->text(), label);
        // The expected colour is read from the palette by swatch number, not from the typed text,
        // so it also holds for entries that were not taken.
        const QColor c = QColor::fromRgb(WebColors::swatchColor(swatch).red,
                                         WebColors::swatchColor(swatch).green,
                                         WebColors::swatchColor(swatch).blue);
        QCOMPARE(d->pnlSolidSample->palette().color(QPalette::Window), c);
        for (QLabel *l : {d->pnlTextOnWhite, d->pnlTextOnGrey, d->pnlTextOnBlack})
            QCOMPARE(l->palette().color(QPalette::WindowText), c);
        // Only one swatch carries the frame.
        int framed = 0;
        // Swatches are numbered from 1 up to and including SwatchCount.
        for (int n = 1; n <= WebColors::SwatchCount; ++n)
            framed += d->swatch(n)->isSelected() ? 1 : 0;
        QCOMPARE(framed, 1);
        QVERIFY(d->swatch(swatch)->isSelected());
        d->close();
    }

    // The colour leaves the picker with its # and quotation marks, ready as an attribute value.
    // The document is opened while the picker is already showing, and the Insert button has to
    // notice.
    void colorPickerCopiesAndInsertsTheQuotedColour()
    {
        TfrmColorPicker *d = tool<TfrmColorPicker>("actHTMLColorPicker");
        QVERIFY(!d->cmdInsert->isEnabled());
        d->txtColor->clear();
        QTest::keyClicks(d->txtColor, QStringLiteral("ff0000"));
        d->cmdCopy->click();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("\"#FF0000\""));
        EditorView *v = open("<font color=>\n");
        QVERIFY(d->cmdInsert->isEnabled());
        // "<font color=" is 12 characters long, so the caret stands just before the closing
        // bracket.
        v->setCaret(0, 12);
        d->cmdInsert->click();
        QCOMPARE(v->line(0), QStringLiteral("<font color=\"#FF0000\">"));
        // Shown again: black is chosen afresh.
        d->close();
        // Closing only hides the picker, so d still points at the window that the command shows
        // again.
        trigger("actHTMLColorPicker");
        QCOMPARE(d->selectedSwatch(), 1);
        QCOMPARE(d->lblColor->text(), QStringLiteral("Red: 0   Green: 0   Blue: 0"));
        d->close();
    }

    void colorPickerArrowKeysWalkThePalette()
    {
        TfrmColorPicker *d = tool<TfrmColorPicker>("actHTMLColorPicker");
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        // The first swatch must hold the focus as soon as the picker is shown; the keys below
        // start from there.
        QTRY_VERIFY(d->swatch(1)->hasFocus());
        QTest::keyClick(d->swatch(1), Qt::Key_Right); // the next column: 12 on
        QTRY_COMPARE(d->selectedSwatch(), 13);
        // Down moves by one within a column, from 13 to 14. Each key goes to the swatch that the
        // step before selected.
        QTest::keyClick(d->swatch(13), Qt::Key_Down);
        QTRY_COMPARE(d->selectedSwatch(), 14);
        QTest::keyClick(d->swatch(14), Qt::Key_Left);
        QTRY_COMPARE(d->selectedSwatch(), 2);
        // A column holds 12 swatches, and 2 - 12 lies outside the palette, so the key must change
        // nothing.
        QTest::keyClick(d->swatch(2), Qt::Key_Left); // no column before the first
        QCOMPARE(d->selectedSwatch(), 2);
        d->close();
    }

    // Multiplication binds tighter, so 2+3*4 gives 14, not 20. Only the number goes into the
    // document, without the "Result: " of the label.
    void calculatorShowsAndInsertsTheValue()
    {
        EditorView *v = open("x = \n");
        v->setCaret(0, 4);
        TfrmCalc *d = tool<TfrmCalc>("actCalculator");
        QVERIFY(d->lblResult->text().isEmpty());
        QVERIFY(!d->cmdInsert->isEnabled());
        QTest::keyClicks(d->txtExpr, QStringLiteral("2+3*4"));
        QTest::keyClick(d->txtExpr, Qt::Key_Return); // Calculate is the default button
        QCOMPARE(d->lblResult->text(), QStringLiteral("Result: 14"));
        QVERIFY(d->cmdInsert->isEnabled());
        d->cmdInsert->click();
        QCOMPARE(v->line(0), QStringLiteral("x = 14"));
        // An edit empties the result; what is not shown is not inserted.
        QTest::keyClicks(d->txtExpr, QStringLiteral(" $ 1"));
        QVERIFY(d->lblResult->text().isEmpty());
        QVERIFY(!d->cmdInsert->isEnabled());
        d->cmdCalc->click();
        // The text is now "2+3*4 $ 1". Counted from 1, the first five characters are the old
        // expression, the sixth is a space and the seventh is the $ that cannot be read.
        QCOMPARE(d->lblResult->text(), QStringLiteral("Invalid expression - error at character 7"));
        QVERIFY(!d->cmdInsert->isEnabled());
    }

    void calculatorUsesTheUsersDecimalSeparator()
    {
        // A default-constructed QLocale is a copy of the current default, kept here to be put
        // back.
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        TfrmCalc *d = tool<TfrmCalc>("actCalculator");
        d->txtExpr->setText(QStringLiteral("2^-1"));
        d->cmdCalc->click();
        // Restored before the first check: a failing QCOMPARE leaves the function at once and
        // would hand the German locale on to the tests that follow.
        QLocale::setDefault(before);
        QCOMPARE(d->lblResult->text(), QStringLiteral("Result: 0,5"));
        QVERIFY(!d->cmdInsert->isEnabled()); // no document
    }

    // A word made of decimal digits is taken as base 10, one of hexadecimal digits with a letter
    // among them as base 16. 0x1F has an x and hello an h, so neither is taken. In "x = 4096"
    // column 8 is the end of the line, and the word before the caret still counts.
    void numberConverterSeedsFromTheWordAtTheCaret_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("number"); // empty: not taken, the word stays selected
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("hex");
        QTest::newRow("decimal") << "return 255;" << 8 << "255" << 10 << "FF";
        QTest::newRow("caret after the word") << "x = 4096" << 8 << "4096" << 10 << "1000";
        QTest::newRow("hexadecimal") << "color: ff;" << 8 << "ff" << 16 << "FF";
        QTest::newRow("mixed case hexadecimal") << "mov 1aB" << 5 << "1aB" << 16 << "1AB";
        QTest::newRow("prefixed hex is neither") << "p = 0x1F" << 6 << "" << 10 << "";
        QTest::newRow("a word") << "hello world" << 2 << "" << 10 << "";
    }
    void numberConverterSeedsFromTheWordAtTheCaret()
    {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, number);
        QFETCH(int, base);
        QFETCH(QString, hex);
        EditorView *v = open(line.toUtf8() + "\n");
        // The caret is placed before the window opens, because the word is read at that moment.
        v->setCaret(0, column);
        TfrmNumberConverter *d = tool<TfrmNumberConverter>("actNumberConverter");
        QCOMPARE(d->txtNumber->text(), number);
        QCOMPARE(d->originalBase(), base);
        QCOMPARE(d->resultTexts().value(0), hex);
        QCOMPARE(d->cmdInsert->isEnabled(), !number.isEmpty());
        // Selecting is the means of reading the word, so a number that was taken must leave no
        // selection behind.
        QCOMPARE(v->hasSelection(), number.isEmpty()); // a word of neither kind stays selected
        if (!number.isEmpty())
            QCOMPARE(v->caretColumn(), column); // the caret back where it was
        QCOMPARE(v->line(0), line);
    }

    void numberConverterInsertsTheChosenForm()
    {
        EditorView *v = open("n = 255\n");
        v->setCaret(0, 5);
        TfrmNumberConverter *d = tool<TfrmNumberConverter>("actNumberConverter");
        // The position in this list is the index that setConvertedFormat() takes: 0 is plain FF
        // and 1 is 0xFF.
        QCOMPARE(d->resultTexts(),
                 (QStringList{"FF", "0xFF", "0FFh", "$FF", "&HFF", "255", "377", "11111111"}));
        QCOMPARE(d->convertedFormat(), 0);
        d->setConvertedFormat(1);
        // Column 7 is the end of "n = 255". The chosen form goes in at the caret as it stands now
        // and does not replace the number it came from.
        v->setCaret(0, 7);
        d->cmdInsert->click();
        QCOMPARE(v->line(0), QStringLiteral("n = 2550xFF"));
        // The source format changes the reading of the same text.
        d->setOriginalBase(8);
        // Read as octal, 255 is 2 * 64 + 5 * 8 + 5 = 173; entry 5 is the decimal form.
        QCOMPARE(d->resultTexts().value(5), QStringLiteral("173"));
        d->setOriginalBase(2);
        // 2 and 5 are no binary digits, so all eight forms turn into the error text together.
        QCOMPARE(d->resultTexts(), QStringList(8, QStringLiteral("Error")));
        QVERIFY(!d->cmdInsert->isEnabled());
        d->setOriginalBase(10);
        // One more than the largest signed 32-bit number, 2147483647, which is still accepted
        // below.
        d->txtNumber->setText(QStringLiteral("2147483648"));
        QCOMPARE(d->resultTexts(), QStringList(8, QStringLiteral("Error")));
        d->txtNumber->setText(QStringLiteral("2147483647"));
        QCOMPARE(d->resultTexts().value(0), QStringLiteral("7FFFFFFF"));
        QVERIFY(d->cmdInsert->isEnabled());
        d->txtNumber->clear();
        // An empty field is not an error: the forms are empty, and there is nothing to insert.
        QCOMPARE(d->resultTexts(), QStringList(8, QString()));
        QVERIFY(!d->cmdInsert->isEnabled());
        QCOMPARE(d->txtNumber->maxLength(), 35);
    }

    // The tools put their text in at the caret and leave a selection's text in the document.
    void toolsInsertBesideTheSelection_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("ascii") << QByteArray("abA cd\n");
        QTest::newRow("error codes") << QByteArray("ab5\n cd\n");
        QTest::newRow("colour picker") << QByteArray("ab\"#000000\" cd\n");
        QTest::newRow("calculator") << QByteArray("ab14 cd\n");
    }
    void toolsInsertBesideTheSelection()
    {
        QFETCH(QByteArray, out);
        EditorView *v = open("ab cd\n");
        v->selectRange(0, 0, 2, 0, false); // "ab", the caret after it
        // The tag of the row picks the tool. A new row with another tag would end up in the
        // calculator branch.
        const QByteArray row = QTest::currentDataTag();
        if (row == "ascii") {
            TfrmASCII *d = tool<TfrmASCII>("actASCIITable");
            d->lstASCII->setCurrentItem(asciiItem(d, 65));
            d->cmdInsert->click();
        } else if (row == "error codes") {
            TfrmErrorCodes *d = tool<TfrmErrorCodes>("actWindowsErrorCodeList");
            // A single cell still counts as a row with its line break, so the " cd" after the
            // caret moves to the next line.
            d->Grid1->setRangeSelected(QTableWidgetSelectionRange(5, 0, 5, 0), true);
            d->cmdInsert->click();
        } else if (row == "colour picker") {
            TfrmColorPicker *d = tool<TfrmColorPicker>("actHTMLColorPicker");
            // Nothing is picked first: the picker opens with black selected, and that is what goes
            // in.
            d->cmdInsert->click();
            d->close();
        } else {
            TfrmCalc *d = tool<TfrmCalc>("actCalculator");
            d->txtExpr->setText(QStringLiteral("2+3*4"));
            d->cmdCalc->click();
            d->cmdInsert->click();
        }
        QCOMPARE(v->bytes(), out);
        QVERIFY(!v->hasSelection());
    }

    // click() does nothing on a disabled button, so the hint in the status bar shows that the
    // button stays enabled and that the insertion itself declines.
    void insertLeavesAReadOnlyDocumentAlone()
    {
        EditorView *v = open("fixed\n");
        v->setReadOnly(true);
        TfrmCalc *d = tool<TfrmCalc>("actCalculator");
        d->txtExpr->setText(QStringLiteral("1+1"));
        d->cmdCalc->click();
        d->cmdInsert->click();
        QCOMPARE(v->bytes(), QByteArray("fixed\n"));
        QCOMPARE(m_w->statusPanel(StatusPanel::Hint)->text().trimmed(),
                 QStringLiteral("The current document is read-only"));
        v->setReadOnly(false);
    }
};

// The Q_OBJECT class stands in a .cpp file, so the output of moc is included after it; without
// that its slots would have no definition to run from.
VELLUMO_GUI_TEST_MAIN(TestSmallTools)
#include "tst_smalltools.moc"
