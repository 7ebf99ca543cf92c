/*
 * Sends bytes in many encodings through the main window and back: from disk to the text in the
 * view and the names in the status panels, then through a save to disk again. Expected bytes come
 * from iconvBytes, which takes UTF-8 text, so the editor's own conversion is not measured against
 * itself. The legacy encoding setting takes effect when a file is opened, so tests that need a
 * certain one set it first. Answers for dialogs and messages are likewise queued before the action
 * that raises them.
 */
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/encodingcommands.h"
#include "iconvbytes.h"
#include "windowtest.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>

using Encodings::Encoding;

// The result points into b and owns nothing, so b must outlive it; a temporary lasts until the end
// of the full expression, which is enough for a direct call. The size is passed along, so zero
// bytes do not end the text.
static std::string_view view(const QByteArray &b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

// Files in every encoding through the real window: what the view and the status bar show,
// saving unedited and edited, the encoding and line-end panels and their menus, the refusal of
// characters an encoding cannot hold.
class TestFileEncodings : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString panel(StatusPanel p) { return m_w->statusPanel(p)->text(); }
    // Returns the full name, for reading the file back after a save, or a null string when the
    // document was not opened.
    QString open(const QString &name, const QByteArray &bytes)
    {
        const QString file = m_dir->write(name, bytes);
        return tabs().OpenDocument(file, false, false) ? file : QString();
    }
    void trigger(const char *name) { m_w->action(QLatin1String(name))->trigger(); }
    // An action of one of the panels' menus, by its text.
    QAction *menuAction(const char *menu, const QString &text)
    {
        // The whole text must match. The callers check for null before they trigger, so a renamed
        // menu entry fails the test instead of crashing it.
        for (QAction *a : m_w->findChild<QMenu *>(QLatin1String(menu))->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

private slots:
    void init()
    {
        startWindow();
        // The store is one shared instance and several tests change this value. Setting it before
        // each test keeps one test's choice from reaching the next.
        SettingsStore::instance().setLegacyEncoding(QString());
    }
    void cleanup() { stopWindow(); }

    void fileTable_data()
    {
        // Six rows for each encoding: three line ends, with and without a final one. For the row's
        // name eol[1] is the closing zero of a one-character string, which tells CR LF from the
        // other two.
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<bool>("finalBreak");
        // ISO-2022-JP is seven bits and so opens as UTF-8 until reopened (a test of its own).
        for (const Encoding e : Encodings::all())
            if (e != Encoding::Iso2022Jp)
                for (const char *eol : {"\n", "\r\n", "\r"})
                    for (const bool fin : {false, true})
                        QTest::addRow("%s %s%s", qPrintable(Encodings::name(e)),
                                      eol[1]           ? "CRLF"
                                      : eol[0] == '\n' ? "LF"
                                                       : "CR",
                                      fin ? " final" : "")
                            << e << QByteArray(eol) << fin;
    }
    void fileTable()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, eol);
        QFETCH(bool, finalBreak);
        const QByteArray word = sampleWord(encoding);
        // Built as UTF-8 with the line ends already in it and converted as a whole, so the breaks
        // take the encoding's own width too. The sample word stands on the first and the last
        // line, to catch a conversion that goes astray on the way.
        QByteArray text = word + eol + "second" + eol + "third " + word;
        if (finalBreak)
            text += eol;
        // Legacy encodings are opened through the setting, which therefore has to be in place
        // before open(). The others must be recognised without it.
        if (Encodings::isLegacy(encoding))
            SettingsStore::instance().setLegacyEncoding(Encodings::name(encoding));
        const QByteArray bytes = iconvBytes(encoding, text);
        const QString file = open(QStringLiteral("table.txt"), bytes);
        QVERIFY(!file.isEmpty());
        DocumentTab *tab = tabs().CurrentTab();
        EditorView *v = tab->view1();
        QCOMPARE(v->line(0), QString::fromUtf8(word));
        QCOMPARE(v->line(2), QStringLiteral("third ") + QString::fromUtf8(word));
        QCOMPARE(panel(StatusPanel::Encoding), Encodings::name(encoding));
        // Even without a final break the text holds two line ends, so there is something to detect
        // in every row.
        QCOMPARE(panel(StatusPanel::LineEnds), Encodings::lineEndName(detectLineEnd(eol)));

        trigger("actFileSave");
        QCOMPARE(VellumoTest::Workspace::read(file), bytes);

        v->caretToEnd();
        // The line feed typed here must reach the file as the document's own line end. Where the
        // text already ends in a break the caret stands on an empty last line, so with LF the file
        // ends "third", the word, two line feeds, then "added" and the word.
        v->insertAtCaret(QStringLiteral("\nadded ") + QString::fromUtf8(word));
        trigger("actFileSave");
        QVERIFY(!v->isModified());
        QCOMPARE(VellumoTest::Workspace::read(file),
                 iconvBytes(encoding, text + eol + "added " + word));
    }

    // Every byte above the controls, the five Windows-1252 leaves undefined among them.
    void everyWindows1252ByteSavesBack()
    {
        QByteArray bytes;
        // Starts at 0x20 because CR and LF lie below it and would split the line whose columns are
        // checked further down. That makes 224 bytes, one character each.
        for (int b = 0x20; b < 256; ++b)
            bytes.append(char(b));
        bytes.append("\r\n\x81\x8d\x8f\x90\x9d\r\n");
        const QString file = open(QStringLiteral("all.txt"), bytes);
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("Windows-1252"));
        QCOMPARE(panel(StatusPanel::LineEnds), QStringLiteral("CR LF"));
        EditorView *v = tabs().CurrentView();
        // The undefined bytes become the control characters of the same number, 0x81 giving
        // U+0081, and so can be written back unchanged.
        QCOMPARE(v->line(1), QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d"));
        // The line begins with byte 0x20, so byte 0x80 is at column 0x80 - 0x20 = 96. It reads as
        // the euro sign U+20AC, and its neighbour 0x81 stays U+0081.
        QCOMPARE(v->line(0).mid(0x80 - 0x20, 2), QString::fromUtf16(u"\u20ac\u0081"));
        trigger("actFileSave");
        QCOMPARE(VellumoTest::Workspace::read(file), bytes);
    }

    void cafeInWindows1252ShowsAsCafe()
    {
        // In UTF-8 the byte E9 opens a sequence of three, and CR cannot continue it. The file is
        // therefore not UTF-8 and is read in the fallback encoding.
        open(QStringLiteral("cafe.txt"), "caf\xe9\r\n");
        QCOMPARE(tabs().CurrentView()->line(0), QString::fromUtf8("caf\xc3\xa9"));
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("Windows-1252"));
        QCOMPARE(panel(StatusPanel::LineEnds), QStringLiteral("CR LF"));
    }

    void characterLatin1CannotHoldIsRefused()
    {
        SettingsStore::instance().setLegacyEncoding(QStringLiteral("ISO-8859-1"));
        const QByteArray bytes("caf\xe9\nsecond\n");
        const QString file = open(QStringLiteral("latin.txt"), bytes);
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("ISO-8859-1"));
        EditorView *v = tabs().CurrentView();
        v->setCaret(1, 6);
        v->insertAtCaret(QString::fromUtf8(" 5 \xe2\x82\xac"));
        m_prompts->answer(QMessageBox::Ok);
        trigger("actFileSave");
        QCOMPARE(m_prompts->messages(),
                 QStringList{QString::fromUtf8(
                     "The character \"\xe2\x82\xac\" (U+20AC) on line 2 cannot be written in "
                     "ISO-8859-1. The file was not saved.")});
        // Whether every character fits has to be known before the file is opened for writing, or a
        // refused save would cost the old content.
        QCOMPARE(VellumoTest::Workspace::read(file), bytes);
        QVERIFY(v->isModified());
    }

    // The panel's menu: the next save writes the encoding chosen, the panel shows it at once.
    void saveWithEncodingFromThePanel()
    {
        const QString file = open(QStringLiteral("to16.txt"), "caf\xc3\xa9\n");
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("UTF-8"));
        QAction *a = menuAction("popSaveWithEncoding", QStringLiteral("UTF-16 BE BOM"));
        QVERIFY(a);
        a->trigger();
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("UTF-16 BE BOM"));
        // The text is the same, but the file would no longer be, so the choice of an encoding
        // counts as a modification.
        QVERIFY(tabs().CurrentView()->isModified());
        trigger("actFileSave");
        // Two bytes of byte order mark and five characters of two bytes make 12. The length is
        // given because the constructor would otherwise stop at the first zero byte.
        QCOMPARE(VellumoTest::Workspace::read(file), QByteArray("\xfe\xff\0c\0a\0f\0\xe9\0\n", 12));
    }

    // Save With Encoding to each multi-byte encoding: the next save writes the text as the
    // system writes it, or refuses a character the encoding cannot hold and keeps the file.
    void saveWithAMultiByteEncoding_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("holds");
        // GB18030 covers all of Unicode, so one file can mix Chinese, Korean and an emoji. Big5 in
        // the next row has no Hangul, which makes it the row that is refused.
        QTest::newRow("GB18030") << Encoding::Gb18030 << QByteArray("中文 한국어 😀\n") << true;
        QTest::newRow("Big5 and Korean") << Encoding::Big5 << QByteArray("中文 한국어\n") << false;
        QTest::newRow("EUC-KR") << Encoding::EucKr << QByteArray("한국어\n") << true;
        QTest::newRow("ISO-2022-JP") << Encoding::Iso2022Jp << QByteArray("日本 abc\n") << true;
        QTest::newRow("UTF-32 LE BOM") << Encoding::Utf32LE << QByteArray("中 😀\n") << true;
    }
    void saveWithAMultiByteEncoding()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, text);
        QFETCH(bool, holds);
        const QString file = open(QStringLiteral("save.txt"), text);
        QAction *a = menuAction("popSaveWithEncoding", Encodings::name(encoding));
        QVERIFY(a);
        a->trigger();
        // The panel shows the choice even where the save that follows is going to be refused.
        QCOMPARE(panel(StatusPanel::Encoding), Encodings::name(encoding));
        if (!holds)
            m_prompts->answer(QMessageBox::Ok);
        trigger("actFileSave");
        // After a refusal the file still holds the UTF-8 bytes it was opened with, and the
        // document stays modified.
        QCOMPARE(VellumoTest::Workspace::read(file), holds ? iconvBytes(encoding, text) : text);
        QCOMPARE(tabs().CurrentView()->isModified(), !holds);
        QCOMPARE(m_prompts->messages().size(), holds ? 0 : 1);
    }

    // Reopen With Encoding from the File menu: a modified document asks first; No keeps it.
    void reopenWithEncodingAsksAndReads()
    {
        // In KOI8-R these are the five bytes D6 A3 CC 21 0A. The first two would pass as UTF-8,
        // but CC needs a continuation byte and 21 is none, so the file opens as Windows-1252.
        const QByteArray koi8 = iconvBytes(Encoding::Koi8R, "\xd0\xb6\xd1\x91\xd0\xbb!\n");
        open(QStringLiteral("koi8.txt"), koi8);
        EditorView *v = tabs().CurrentView();
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("Windows-1252"));
        v->insertAtCaret(QStringLiteral("x"));
        const auto choose = [](const QString &name) {
            // The name is captured by value because the handler runs later, when the dialog opens,
            // and the parameter of choose is gone by then.
            return [name](QDialog *dlg) {
                auto *list = dlg->findChild<QListWidget *>(QStringLiteral("lstEncodings"));
                list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
                return int(QDialog::Accepted);
            };
        };
        // The dialog comes first and the question about the edits after it, so answering No still
        // needs an encoding to be chosen.
        m_prompts->answerDialog(choose(QStringLiteral("KOI8-R")));
        m_prompts->answer(QMessageBox::No);
        trigger("actFileReopenWithEncoding");
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("Windows-1252"));
        QVERIFY(v->isModified());
        m_prompts->answerDialog(choose(QStringLiteral("KOI8-R")));
        m_prompts->answer(QMessageBox::Yes);
        trigger("actFileReopenWithEncoding");
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("KOI8-R"));
        QCOMPARE(v->line(0), QString::fromUtf8("\xd0\xb6\xd1\x91\xd0\xbb!"));
        QVERIFY(!v->isModified());
        // UTF-16 needs whole units: five bytes are none.
        m_prompts->answerDialog(choose(QStringLiteral("UTF-16 LE BOM")));
        // The reload left the document unmodified, so no question precedes the refusal and one
        // answer is enough.
        m_prompts->answer(QMessageBox::Ok);
        trigger("actFileReopenWithEncoding");
        QCOMPARE(m_prompts->messages().size(), 3); // two questions, then the refusal
        QVERIFY(m_prompts->messages().last().contains(QStringLiteral("odd")));
        // A reopening that fails must leave the document in the encoding it had.
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("KOI8-R"));
    }

    // A file in an encoding it was not read in is reopened in its own from the panel's menu:
    // the text and the panel follow, and an unedited save keeps every byte.
    void reopenInANewEncodingFromThePanel_data()
    {
        QTest::addColumn<Encoding>("encoding");
        // What the panel shows before reopening. Shift_JIS and EUC-KR text is not valid UTF-8 and
        // falls back, ISO-2022-JP is plain seven-bit, and UTF-32 with its mark is recognised at
        // once, so its row reopens a file in the encoding it already has.
        QTest::addColumn<QString>("readAs");
        QTest::newRow("Shift_JIS") << Encoding::ShiftJis << QStringLiteral("Windows-1252");
        QTest::newRow("EUC-KR") << Encoding::EucKr << QStringLiteral("Windows-1252");
        QTest::newRow("ISO-2022-JP") << Encoding::Iso2022Jp << QStringLiteral("UTF-8");
        QTest::newRow("UTF-32 BE BOM") << Encoding::Utf32BE << QStringLiteral("UTF-32 BE BOM");
    }
    void reopenInANewEncodingFromThePanel()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QString, readAs);
        const QByteArray word = sampleWord(encoding);
        const QByteArray bytes = iconvBytes(encoding, word + "\r\nsecond\r\n");
        const QString file = open(QStringLiteral("reopen.txt"), bytes);
        QCOMPARE(panel(StatusPanel::Encoding), readAs);
        QAction *a = menuAction("popReopenWithEncoding", Encodings::name(encoding));
        QVERIFY(a);
        // No answer is queued: an unedited document is reopened without a question.
        a->trigger();
        QCOMPARE(panel(StatusPanel::Encoding), Encodings::name(encoding));
        EditorView *v = tabs().CurrentView();
        QCOMPARE(v->line(0), QString::fromUtf8(word));
        QCOMPARE(panel(StatusPanel::LineEnds), QStringLiteral("CR LF"));
        QVERIFY(!v->isModified());
        trigger("actFileSave");
        QCOMPARE(VellumoTest::Workspace::read(file), bytes);
    }

    // With "Detect" a file that is not UTF-8 opens in the encoding its bytes look like, the
    // panel says which, and Reopen With Encoding puts a wrong guess right.
    void detectedEncodingShowsInThePanel()
    {
        SettingsStore::instance().setLegacyEncoding(QStringLiteral("Detect"));
        // Repeated so that the guess has more than a single sentence to go on.
        const QByteArray text = QByteArray("日本語の文章です。これは検出のためのテキストで、"
                                           "ひらがなとカタカナと漢字が混ざっています。\n")
                                    .repeated(6);
        const QByteArray bytes = iconvBytes(Encoding::EucJp, text);
        const QString file = open(QStringLiteral("detect.txt"), bytes);
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("EUC-JP"));
        EditorView *v = tabs().CurrentView();
        // line() returns the text without its break, so one is added to match the first line cut
        // out of the UTF-8 source.
        QCOMPARE(v->line(0) + QLatin1Char('\n'),
                 QString::fromUtf8(text.left(text.indexOf('\n') + 1)));
        trigger("actFileSave");
        QCOMPARE(VellumoTest::Workspace::read(file), bytes);

        // Latin text after a long run of ASCII: detected where it starts, and taken for
        // ISO-8859-1 where the writer meant ISO-8859-15.
        const QByteArray latin = QByteArray(70000, 'a') + "\nna\xefve caf\xe9 \xe0 la cr\xe8me\n";
        // The bytes EF, E9, E0 and E8 mean the same letters in ISO-8859-1 and ISO-8859-15. Nothing
        // in the file can tell the two apart, so the right one has to be chosen by hand.
        open(QStringLiteral("latin.txt"), latin);
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("ISO-8859-1"));
        QAction *a = menuAction("popReopenWithEncoding", QStringLiteral("ISO-8859-15"));
        QVERIFY(a);
        a->trigger();
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("ISO-8859-15"));
        QCOMPARE(tabs().CurrentView()->line(1), QString::fromUtf8("naïve café à la crème"));
    }

    // Saving a character Shift_JIS cannot hold is refused with its name; the file stays.
    void characterShiftJisCannotHoldIsRefused()
    {
        SettingsStore::instance().setLegacyEncoding(QStringLiteral("Shift_JIS"));
        const QByteArray bytes = iconvBytes(Encoding::ShiftJis, "日本語\n");
        const QString file = open(QStringLiteral("sjis.txt"), bytes);
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("Shift_JIS"));
        EditorView *v = tabs().CurrentView();
        v->caretToEnd();
        v->insertAtCaret(QString::fromUtf8("한"));
        m_prompts->answer(QMessageBox::Ok);
        trigger("actFileSave");
        QCOMPARE(m_prompts->messages(),
                 QStringList{QString::fromUtf8("The character \"한\" (U+D55C) on line 2 cannot be "
                                               "written in Shift_JIS. The file was not saved.")});
        QCOMPARE(VellumoTest::Workspace::read(file), bytes);
        QVERIFY(v->isModified());
    }

    void lineEndPanelConvertsInOneStep()
    {
        // One line end of each kind, and a last line without any.
        const QString file = open(QStringLiteral("mixed.txt"), "a\nb\r\nc\rd");
        QCOMPARE(panel(StatusPanel::LineEnds), QStringLiteral("Mixed"));
        QAction *a = menuAction("popLineEnds", QStringLiteral("CR LF"));
        QVERIFY(a);
        a->trigger();
        QCOMPARE(panel(StatusPanel::LineEnds), QStringLiteral("CR LF"));
        EditorView *v = tabs().CurrentView();
        v->caretToEnd();
        // A break typed after the conversion must follow the line end chosen, so it is saved as CR
        // LF as well.
        v->insertAtCaret(QStringLiteral("\ne"));
        trigger("actFileSave");
        QCOMPARE(VellumoTest::Workspace::read(file), QByteArray("a\r\nb\r\nc\r\nd\r\ne"));
        // The first undo takes back the typed text, the second the whole conversion, although it
        // changed more than one break. The save in between does not cut off the undo history.
        v->undoEdit();
        v->undoEdit();
        // Each break returns as it was, LF, CR LF and CR, not as one common kind.
        QCOMPARE(v->bytes(), QByteArray("a\nb\r\nc\rd"));
    }

    // A new document takes the charset of the .editorconfig above the name it is saved under.
    void editorConfigCharsetForANewFile()
    {
        // "root = true" ends the search here, so a configuration in a folder further up cannot
        // affect the result. The section applies because new.txt matches its pattern.
        m_dir->write(QStringLiteral(".editorconfig"), "root = true\n[*.txt]\ncharset = latin1\n");
        trigger("actFileNew");
        tabs().CurrentView()->insertAtCaret(QString::fromUtf8("caf\xc3\xa9"));
        const QString name = m_dir->path(QStringLiteral("new.txt"));
        // The document has no name yet, so the save asks for one, and only then is it known which
        // configuration applies.
        m_prompts->answerFiles({name});
        trigger("actFileSave");
        // Latin-1 writes the last letter as the single byte E9, where UTF-8 would take the two
        // bytes C3 A9.
        QCOMPARE(VellumoTest::Workspace::read(name), QByteArray("caf\xe9"));
        QCOMPARE(panel(StatusPanel::Encoding), QStringLiteral("ISO-8859-1"));
    }

    // UTF-16 holds zero bytes: it is text all the same.
    void utf16IsNoBinaryFile()
    {
        open(QStringLiteral("u16.txt"), iconvBytes(Encoding::Utf16LE, "line\n"));
        QCOMPARE(tabs().CurrentTab()->kind(), DocumentTab::Regular);
        QCOMPARE(tabs().CurrentView()->line(0), QStringLiteral("line"));
        // A result that tests false means that no character was found which the encoding cannot
        // hold.
        QVERIFY(!Encodings::findUnencodable(Encoding::Utf16LE, view("x")));
    }
};

VELLUMO_GUI_TEST_MAIN(TestFileEncodings)
#include "tst_fileencodings.moc"
