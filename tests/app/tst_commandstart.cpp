/*
 * Puts file requests to a main window, either through setStartRequests() before its first show or
 * through acceptHandover() once it is up, then reads the caret, text, encoding and number of tabs
 * back from the window. request() and asking() build what is passed in, and close() shuts a tab
 * again where a test waits for the closing callback. Each _data() function supplies rows to the
 * test of the same name, which Qt Test runs once per row. There is no init(): every test brings up
 * its own window, because the start case has to act between construction and show, and cleanup()
 * takes it down.
 */
#include "app/core/encodings.h"
#include "app/core/handover.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "windowtest.h"

#include <QTest>

#include <memory>

// What the window does with the documents a start asks for, at its own first show or handed
// over: the caret on the line and column asked (that line in view), the encoding asked,
// standard input's text in a new document, and word once every document asked for closed.
class TestCommandStart : public VellumoTest::WindowTest
{
    Q_OBJECT

    static FileRequest request(const QString &name, int line = 0, int column = 0)
    {
        FileRequest r;
        r.name = name;
        r.line = line;
        r.column = column;
        return r;
    }
    static Handover asking(const QList<FileRequest> &files)
    {
        Handover h;
        h.files = files;
        return h;
    }
    static bool lineInView(EditorView *v, int line)
    {
        // The visible range is half open: with first 380 and 30 lines shown, 380 to 409 are in
        // view. A view with no lines on screen yet fails the shown > 0 test instead of passing by
        // accident.
        const int first = v->firstVisibleLine();
        const int shown = int(v->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
        return shown > 0 && line >= first && line < first + shown;
    }
    // Closes the document of that tab as the user does.
    void close(DocumentTab *tab)
    {
        // CloseDocument() is not told which tab to close, so the wanted one is made current first.
        tabs().activate(tab);
        QVERIFY(tabs().CloseDocument(false, false));
    }

private slots:
    void cleanup() { stopWindow(); }

    void caretGoesWhereAsked_data()
    {
        QTest::addColumn<bool>("atStart"); // else handed over to the shown window
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("caretLine"); // 0-based; -1: the last line
        QTest::addColumn<int>("caretColumn");
        QTest::newRow("start, far down") << true << 400 << 3 << 399 << 2;
        QTest::newRow("start, line only") << true << 250 << 0 << 249 << 0;
        QTest::newRow("start, past the end") << true << 9000 << 1 << -1 << 0;
        QTest::newRow("handed over, far down") << false << 400 << 5 << 399 << 4;
        QTest::newRow("handed over, the first line") << false << 1 << 4 << 0 << 3;
        QTest::newRow("handed over, a column past the line's end") << false << 30 << 99 << 29 << 8;
    }

    void caretGoesWhereAsked()
    {
        QFETCH(bool, atStart);
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, caretLine);
        QFETCH(int, caretColumn);
        startWorkspace();
        QByteArray text;
        for (int i = 1; i <= 500; ++i)
            text += "line " + QByteArray::number(i).rightJustified(3, '0') + '\n';
        const Handover h = asking({request(m_dir->write("long.txt", text), line, column)});
        if (atStart) {
            m_w = std::make_unique<TfrmMain>(QStringList{}, TfrmMain::Start::Nothing);
            m_w->resize(800, 600);
            // The requests go in before show(), since it is the first show that has to act on
            // them.
            m_w->setStartRequests(h);
            m_w->show();
        } else {
            openWindow(QSize(800, 600));
            m_w->acceptHandover(h);
        }
        QCOMPARE(tabs().documentCount(), 1);
        EditorView *v = tabs().CurrentView();
        QVERIFY(v);
        QCOMPARE(v->caretLine(), caretLine < 0 ? v->lineCount() - 1 : caretLine);
        QCOMPARE(v->caretColumn(), caretColumn);
        // Polled while events run, because how many lines fit depends on the view's size on
        // screen; the caret itself is checked without waiting.
        QTRY_VERIFY(lineInView(v, v->caretLine()));
    }

    // A file already open is not opened again; asked with a line, its caret goes there.
    void openFileGetsTheCaretAsked()
    {
        startWindow();
        const QString a = m_dir->write("a.txt", "1\n2\n3\n4\n");
        const QString b = m_dir->write("b.txt", "b\n");
        m_w->acceptHandover(asking({request(a), request(b)}));
        QCOMPARE(tabs().documentCount(), 2);
        // The same path again, now with a line: the count must stay at 2 and a.txt must become the
        // current tab.
        m_w->acceptHandover(asking({request(a, 3, 2)}));
        QCOMPARE(tabs().documentCount(), 2);
        QCOMPARE(tabs().CurrentTab()->fileName(), a);
        QCOMPARE(tabs().CurrentView()->caretLine(), 2);
        QCOMPARE(tabs().CurrentView()->caretColumn(), 1);
    }

    void encodingAsked_data()
    {
        QTest::addColumn<bool>("standardInput");
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text"); // as the view holds it
        // Compared as a number, hence the int() casts in the rows and in the test.
        QTest::addColumn<int>("read");        // the encoding the document has
        using E = Encodings::Encoding;
        // 0xC1 is "а" in KOI8-R, "Á" in the legacy default.
        QTest::newRow("file, asked") << false << "KOI8-R" << QByteArray("\xc1\n")
                                     << QByteArray("\xd0\xb0\n") << int(E::Koi8R);
        // With no encoding named, the same byte as in the row before is read as U+00C1, which is
        // C3 81 in UTF-8.
        QTest::newRow("file, detected") << false << "" << QByteArray("\xc1\n")
                                        << QByteArray("\xc3\x81\n") << int(E::Windows1252);
        QTest::newRow("standard input") << true << "" << QByteArray("from a pipe\r\n")
                                        << QByteArray("from a pipe\r\n") << int(E::Utf8);
        QTest::newRow("standard input, asked")
            << true << "koi8r" << QByteArray("\xc1") << QByteArray("\xd0\xb0") << int(E::Koi8R);
        QTest::newRow("file, asked in Shift_JIS")
            << false << "sjis" << QByteArray("\x93\xfa\x96\x7b\n") << QByteArray("日本\n")
            << int(E::ShiftJis);
        // ESC $ B switches to two-byte characters and ESC ( B back to ASCII before the newline;
        // none of the escape bytes may reach the text.
        QTest::newRow("file, asked in ISO-2022-JP")
            << false << "ISO-2022-JP" << QByteArray("\x1b$BF|K\\\x1b(B\n") << QByteArray("日本\n")
            << int(E::Iso2022Jp);
        // Covers a two-byte character followed by a four-byte one, which lies beyond U+FFFF and so
        // takes four bytes in UTF-8 as well.
        QTest::newRow("standard input, asked in GB18030")
            << true << "gb18030" << QByteArray("\xd6\xd0\x95\x32\x82\x36")
            << QByteArray("中\xf0\xa0\x80\x80") << int(E::Gb18030);
        // The length 6 is given because the data holds zero bytes; without it the array would end
        // after "h". FF FE is the byte order mark, which settles the encoding and is not part of
        // the expected text.
        QTest::newRow("standard input, UTF-16")
            << true << "" << QByteArray("\xff\xfeh\0i\0", 6) << QByteArray("hi") << int(E::Utf16LE);
    }

    void encodingAsked()
    {
        QFETCH(bool, standardInput);
        QFETCH(QString, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        QFETCH(int, read);
        startWindow();
        FileRequest r;
        if (standardInput) {
            r.standardInput = true;
            r.text = bytes;
        } else {
            r.name = m_dir->write("enc.txt", bytes);
        }
        // The result of fromName() is dereferenced unchecked, so a row may only use a name it
        // knows. Aliases such as "sjis" are turned into the name that Encodings::name() gives. An
        // empty name leaves the request's encoding unset.
        if (!encoding.isEmpty())
            r.encoding = Encodings::name(*Encodings::fromName(encoding));
        m_w->acceptHandover(asking({r}));
        QCOMPARE(tabs().documentCount(), 1);
        DocumentTab *tab = tabs().CurrentTab();
        QCOMPARE(QByteArray(tabs().CurrentView()->characters().data(),
                            qsizetype(tabs().CurrentView()->characters().size())),
                 text);
        QCOMPARE(int(tab->encoding()), read);
        if (standardInput) {
            // A new document whose text is nowhere else: closing it asks to save it.
            QCOMPARE(tab->kind(), DocumentTab::New);
            QCOMPARE(tab->fileName(), QStringLiteral("Untitled1"));
            QVERIFY(tabs().CurrentView()->isModified());
        }
    }

    void wordComesWhenEveryDocumentAskedClosed()
    {
        startWindow();
        const QString a = m_dir->write("a.txt", "a\n");
        const QString b = m_dir->write("b.txt", "b\n");
        const QString c = m_dir->write("c.txt", "c\n");
        m_w->acceptHandover(asking({request(c)}));
        DocumentTab *open = tabs().CurrentTab();
        int told = 0;
        FileRequest input;
        input.standardInput = true;
        // Five requests make four documents: c.txt is open already and a.txt is named twice. The
        // callback must still wait for c.txt, and must not wait for a second a.txt.
        m_w->acceptHandover(asking({request(a), request(c), input, request(b), request(a)}),
                            [&] { ++told; });
        QCOMPARE(tabs().documentCount(), 4);
        close(tabs().tabOfFile(a));
        close(open); // open before, asked again: it counts
        close(tabs().tabOfFile(b));
        QCOMPARE(told, 0);
        close(tabs().CurrentTab()); // standard input's document, the one left
        QCOMPARE(told, 1);

        // Nothing opened: at once.
        m_w->acceptHandover(asking({}), [&] { ++told; });
        QCOMPARE(told, 2);

        // The window closing takes its documents with it.
        m_w->acceptHandover(asking({request(a)}), [&] { ++told; });
        QCOMPARE(told, 2);
        QVERIFY(m_w->close());
        // Destroys the window before counting, so the last callback has to have come by then;
        // cleanup() afterwards finds m_w empty.
        m_w.reset();
        QCOMPARE(told, 3);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here for the Q_OBJECT
// parts to be defined.
VELLUMO_GUI_TEST_MAIN(TestCommandStart)
#include "tst_commandstart.moc"
