/*
 * Tests an editor by opening real documents in its main window and reading the results back from
 * the views, the actions and the recorded prompts. Qt Test runs init() and cleanup() around each
 * test row, so a row gets a workspace and data folder of its own. A window test then goes through
 * start(), which stores settings and opens the window, and openView(), which writes a document and
 * hands back its view. Tests that only need the parsers or the settings leave the window out. The
 * order of writing a data file and calling start() matters, because the syntax table and keyboard
 * map are read at start, while a scheme file is read when a document first needs it.
 */
#include "app/core/datafile.h"
#include "app/core/keymap.h"
#include "app/core/schemes.h"
#include "app/core/settingsstore.h"
#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorconfig.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"
#include "workspace.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexermakefile.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// The editor set-up on real views, the view toggles, syntax schemes and the keyboard map.
class TestEditorConfig : public VellumoTest::WindowTest
{
    Q_OBJECT

    SettingsStore &store() { return SettingsStore::instance(); }
    // Writes into the test's temporary folder and returns the path that OpenDocument() takes. A
    // name may carry a subfolder that exists, such as data/SYNTAX, which init() makes. Writing a
    // name a second time replaces its content; several tests use this to swap a data file.
    QString file(const QString &name, const QByteArray &bytes = "int x;\n")
    {
        return m_dir->write(name, bytes);
    }
    // Settings written before the window reads them.
    void start(const std::function<void(SettingsStore &)> &values = {})
    {
        // The store is loaded first, so the test's values land on top of the loaded ones, and is
        // written back before the window opens. Setting values ahead of the load would risk having
        // them replaced by it.
        store().readMain();
        if (values)
            values(store());
        store().writeMain();
        openWindow(QSize(900, 600));
    }
    // The result is whatever view is current after opening, so this relies on a newly opened
    // document becoming the current tab. Keep the pointer if the view is needed after another
    // document is opened.
    EditorView *openView(const QString &name, const QByteArray &bytes = "text\n")
    {
        tabs().OpenDocument(file(name, bytes), false, false);
        return tabs().CurrentView();
    }

private slots:
    void init()
    {
        startWorkspace();
        // Data files of the test's own: a syntax table and two schemes.
        QDir().mkpath(m_dir->path(QStringLiteral("data/SYNTAX")));
        // The variable belongs to the whole process and has to be set before start(), since the
        // window reads its data files while it opens.
        qputenv("VELLUMO_DATA_DIR", QFile::encodeName(m_dir->path(QStringLiteral("data"))));
        // The rows mix upper and lower case, blanks and a doubled extension on purpose: p.HTML
        // still has to find HTML, and the first htm row wins over the second. There is no txt row,
        // so .txt documents stay plain in tests that keep this table.
        file(QStringLiteral("data/syntax.dat"), "c,C\ncpp, C\nhtm,HTML\nHTML, HTML \nhtm,XML\n");
        // Style 5 is the keyword style of the C++ lexer. Its colour here is what
        // viewSettingsKeepTheSyntaxColours() reads back for "int".
        file(QStringLiteral("data/SYNTAX/C.SYN"),
             "[Scheme]\nLexer=cpp\n[Keywords]\n1=int\n[Styles]\n5=#00007f bold\n");
        file(QStringLiteral("data/SYNTAX/HTML.SYN"), "[Scheme]\nLexer=html\n[Styles]\n1=#000080\n");
    }
    void cleanup()
    {
        // The window goes before the variable, so it never runs without the test's data folder.
        // Unsetting it keeps the folder's path from outliving the test.
        stopWindow();
        qunsetenv("VELLUMO_DATA_DIR");
    }

    void tabStops_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("3") << 3;
        QTest::newRow("4") << 4;
    }
    void tabStops()
    {
        QFETCH(int, width);
        start([&](SettingsStore &s) { s.setSpacesInTab(width); });
        EditorView *v = openView(QStringLiteral("t.txt"), "\tx\n");
        QCOMPARE(v->tabWidth(), width);
        // The caret stands behind one character, the tab, but SCI_GETCOLUMN counts screen columns.
        // With a width of 3 the answer is 3 and not 1, so the check sees the width Scintilla
        // really uses.
        v->setCaret(0, 1);
        QCOMPARE(v->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN,
                                  v->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)),
                 long(width));
    }

    void replaceTabs_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("tabs kept") << false;
        QTest::newRow("tabs become spaces") << true;
    }
    void replaceTabs()
    {
        QFETCH(bool, replace);
        start([&](SettingsStore &s) { s.setReplaceTabs(replace); });
        EditorView *v = openView(QStringLiteral("r.txt"), "");
        QTest::keyClick(v, Qt::Key_Tab);
        v->insertAtCaret(QStringLiteral("a\tb"));
        // The default tab width of 4 is assumed. The Tab key at column 0 gives four blanks; "a"
        // then takes column 4, and the inserted tab runs from column 5 to the stop at 8, which is
        // three blanks. Tabs in inserted text are therefore filled up to the next stop, not
        // swapped for a fixed four.
        const QString want = replace ? QStringLiteral("    a   b") : QStringLiteral("\ta\tb");
        QCOMPARE(v->line(0), want);
    }

    void overwriteBlocks_data()
    {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("typing replaces the selection") << true;
        QTest::newRow("typing keeps it") << false;
    }
    void overwriteBlocks()
    {
        QFETCH(bool, overwrite);
        start([&](SettingsStore &s) { s.setOverwriteBlocks(overwrite); });
        EditorView *v = openView(QStringLiteral("o.txt"), "abcdef");
        v->selectRange(1, 0, 4, 0, false);
        QTest::keyClick(v, Qt::Key_X);
        QCOMPARE(v->line(0), overwrite ? QStringLiteral("axef") : QStringLiteral("abcdxef"));
    }

    void wrapAtMarginOrEdge_data()
    {
        QTest::addColumn<int>("breakAt");
        QTest::newRow("at the margin") << 0;
        QTest::newRow("at the edge") << 1;
    }
    void wrapAtMarginOrEdge()
    {
        QFETCH(int, breakAt);
        start([&](SettingsStore &s) {
            s.setWordWrapBreak(breakAt);
            s.setRightMarginPos(20);
            s.setWordWrapOn(true);
        });
        QByteArray words;
        // Thirty words of five characters make 150. A 20-column margin holds four of them, so 30 /
        // 4 gives eight screen lines, and the bound of 7 below leaves one line of slack. The bound
        // of 3 for the other case depends on the 900-pixel width set in start().
        for (int i = 0; i < 30; ++i)
            words += "word ";
        EditorView *v = openView(QStringLiteral("w.txt"), words);
        // The control wraps in its idle time, after the text came in; the line is longer than
        // the view is wide.
        QTRY_VERIFY(v->displayLines(0) > 1);
        // 150 characters: at 20 columns about eight screen lines; at a 900-pixel edge two or three.
        if (breakAt == 0)
            QVERIFY2(v->displayLines(0) >= 7, qPrintable(QString::number(v->displayLines(0))));
        else
            QVERIFY2(v->displayLines(0) <= 3, qPrintable(QString::number(v->displayLines(0))));
    }

    void togglesReachEveryViewAndLaterOnes()
    {
        start();
        openView(QStringLiteral("a.txt"));
        m_w->action(QStringLiteral("actSplitHorizontal"))->trigger();
        // Taken while a.txt is still the current tab, because opening b.txt moves the current tab
        // on.
        EditorView *second = tabs().SecondView();
        EditorView *b = openView(QStringLiteral("b.txt"));
        m_w->action(QStringLiteral("actViewLineNumbers"))->trigger();
        QVERIFY(m_w->action(QStringLiteral("actViewLineNumbers"))->isChecked());
        // The views checked cover three cases: the second half of a split in a background tab, the
        // view that was current when the action ran, and below them a view opened only afterwards.
        QVERIFY(second->marginWidth(0) > 0);
        QVERIFY(b->marginWidth(0) > 0);
        EditorView *c = openView(QStringLiteral("c.txt"));
        QVERIFY(c->marginWidth(0) > 0);
        m_w->action(QStringLiteral("actViewRuler"))->trigger();
        QVERIFY(tabs().CurrentTab()->rulerPanel()->isVisibleTo(tabs().CurrentTab()));
        // Word wrap: the current first view only.
        m_w->page1()->setCurrentIndex(0);
        // Page 0 is a.txt, the tab that was split, so one document now has two views to tell
        // apart. The first one wraps and the second must not, unlike the line numbers, which
        // reached both.
        m_w->action(QStringLiteral("actToggleWordWrap"))->trigger();
        QVERIFY(tabs().CurrentView()->wordWrap());
        QVERIFY(!second->wordWrap());
    }

    // Sends keys to the focused view and expects the window's actions to fire, once each. The view
    // must neither swallow the keys nor change its text because of them.
    void windowKeysReachTheWindow()
    {
        start();
        EditorView *v = openView(QStringLiteral("k.txt"), "one\ntwo\n");
        m_w->activateWindow();
        // Activation is asynchronous and shortcuts are only matched in the active window, so keys
        // sent before this wait could miss the actions.
        QVERIFY(QTest::qWaitForWindowActive(m_w.get()));
        QSignalSpy bookmark(m_w->action(QStringLiteral("actGoToBookmark1")), &QAction::triggered);
        QSignalSpy findNext(m_w->action(QStringLiteral("actFindNext")), &QAction::triggered);
        v->setFocus();
        // Navigation and Find are not part of this program: their commands wait, disabled.
        m_w->action(QStringLiteral("actGoToBookmark1"))->setEnabled(true);
        m_w->action(QStringLiteral("actFindNext"))->setEnabled(true);
        QTest::keyClick(v, Qt::Key_1, Qt::ControlModifier);
        QTest::keyClick(v, Qt::Key_F3);
        QCOMPARE(bookmark.size(), 1);
        QCOMPARE(findNext.size(), 1);
        // The file was written with bare line feeds, but wholeText() gives CR LF line ends, so the
        // expected text differs from the bytes passed to openView().
        QCOMPARE(v->wholeText(), QStringLiteral("one\r\ntwo\r\n"));
    }

    void schemeLookup_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("htm,HTML") << "htm,HTML"
                                  << "index.HTM"
                                  << "HTML";
        QTest::newRow("blanks around the name") << "HTM, HTML "
                                                << "index.htm"
                                                << "HTML";
        QTest::newRow("first of two lines") << "htm,HTML\nhtm,XML"
                                            << "a.htm"
                                            << "HTML";
        // The quotes keep "a,b" together as one field, so the row names scheme X for it and the
        // next row is read as usual.
        QTest::newRow("quoted comma") << "\"a,b\",X\nc,C"
                                      << "f.c"
                                      << "C";
        QTest::newRow("no match") << "c,C"
                                  << "f.txt"
                                  << "";
        QTest::newRow("no extension") << "c,C"
                                      << "Makefile"
                                      << "";
        // Only the last part of the path is compared, so /src/app/Makefile is looked up as
        // Makefile. The file need not exist.
        QTest::newRow("a whole name") << "mk,MAKEFILE\nMakefile,MAKEFILE"
                                      << "/src/app/Makefile"
                                      << "MAKEFILE";
        QTest::newRow("a whole name in any case") << "Makefile,MAKEFILE"
                                                  << "makefile"
                                                  << "MAKEFILE";
        QTest::newRow("a whole name with a point") << "CMakeLists.txt,CMAKE"
                                                   << "CMakeLists.txt"
                                                   << "CMAKE";
        // The whole name beats the extension even though the txt row comes first in the table. Row
        // order only decides between matches of the same kind.
        QTest::newRow("a whole name before an extension") << "txt,TEXT\nCMakeLists.txt,CMAKE"
                                                          << "CMakeLists.txt"
                                                          << "CMAKE";
        QTest::newRow("a whole name is no extension") << "CMakeLists.txt,CMAKE"
                                                      << "notes.txt"
                                                      << "";
        QTest::newRow("only the whole name") << "Makefile,MAKEFILE"
                                             << "OldMakefile"
                                             << "";
        // A name row without a point also serves as an extension, so Dockerfile matches
        // build.dockerfile. In the next row the extension is txt and the whole name is
        // Dockerfile.txt, so the Dockerfile row matches neither way.
        QTest::newRow("a name row as an extension") << "Dockerfile,SHELL"
                                                    << "build.dockerfile"
                                                    << "SHELL";
        QTest::newRow("an extension after a name row") << "Dockerfile,SHELL\ntxt,TEXT"
                                                       << "Dockerfile.txt"
                                                       << "TEXT";
    }
    // Works on the table text alone, without a window or files. A lookup that finds nothing gives
    // an empty string, which is what the rows with an empty scheme expect.
    void schemeLookup()
    {
        QFETCH(QString, table);
        QFETCH(QString, file);
        QFETCH(QString, scheme);
        QCOMPARE(SyntaxTable::parse(table).schemeFor(file), scheme);
    }

    void shippedTableNamesWholeFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("lexer");
        QTest::newRow("Makefile") << "Makefile"
                                  << "MAKEFILE"
                                  << "makefile";
        QTest::newRow("GNUmakefile") << "GNUmakefile"
                                     << "MAKEFILE"
                                     << "makefile";
        QTest::newRow("CMakeLists.txt") << "CMakeLists.txt"
                                        << "CMAKE"
                                        << "cmake";
        QTest::newRow("*.cmake") << "deps.cmake"
                                 << "CMAKE"
                                 << "cmake";
        QTest::newRow("Dockerfile") << "Dockerfile"
                                    << "SHELL"
                                    << "bash";
        QTest::newRow("*.c") << "main.c"
                             << "CPP"
                             << "cpp";
    }
    // Follows the whole chain in the data the program ships: file name to scheme name by the
    // table, then scheme name to lexer by the file of that name, such as SYNTAX/MAKEFILE.SYN for
    // Makefile. It uses the source tree and not the folder set up in init().
    void shippedTableNamesWholeFiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, scheme);
        QFETCH(QString, lexer);
        const QString data = QFINDTESTDATA("../../data/syntax.dat");
        QVERIFY(!data.isEmpty());
        QCOMPARE(SyntaxTable::load(data).schemeFor(file), scheme);
        const auto s = loadScheme(QFileInfo(data).path() + QStringLiteral("/SYNTAX/") + scheme +
                                  QStringLiteral(".SYN"));
        QVERIFY(s);
        QCOMPARE(s->lexer, lexer);
    }

    void wholeFileNamesAreHighlighted()
    {
        // Both files are replaced before start(), since the table has to be in place when the
        // window opens. Neither name is in the table from init().
        file(QStringLiteral("data/syntax.dat"), "mk,MK\nMakefile,MK\n");
        file(QStringLiteral("data/SYNTAX/MK.SYN"), "[Scheme]\nLexer=makefile\n");
        start();
        QVERIFY(qobject_cast<QsciLexerMakefile *>(
            openView(QStringLiteral("Makefile"), "all:\n\tcc x.c\n")->syntaxLexer()));
    }

    void schemeFilesParse()
    {
        const auto s = parseScheme(QStringLiteral(
            "; c\n[Scheme]\nName=C\nLexer=cpp\n[Keywords]\n1=int  char\n[Styles]\n1=#008000 italic "
            "; comment\n5=#00007F bold back:#ffffe0\n"));
        QVERIFY(s);
        // The two blanks between the words shrink to one. The styles come in file order, so index
        // 0 holds style 1 and index 1 holds style 5, and the "; comment" behind a style is
        // dropped.
        QCOMPARE(s->keywords.value(1), QStringLiteral("int char"));
        QCOMPARE(s->styles.size(), 2);
        QVERIFY(s->styles[0].italic);
        QCOMPARE(s->styles[1].background, QStringLiteral("#ffffe0"));
        QVERIFY(!parseScheme(QStringLiteral("[Scheme]\nLexer=cobol\n")));
        // One bad style rejects the whole scheme, not just its line. A syntax table is more
        // lenient and goes on past a faulty row.
        QVERIFY(!parseScheme(QStringLiteral("[Scheme]\nLexer=cpp\n[Styles]\n1=red\n")));
    }

    void schemesAreSetOncePerDocument()
    {
        start();
        EditorView *c = openView(QStringLiteral("f.c"));
        QVERIFY(qobject_cast<QsciLexerCPP *>(c->syntaxLexer()));
        EditorView *h = openView(QStringLiteral("p.HTML"));
        QVERIFY(qobject_cast<QsciLexerHTML *>(h->syntaxLexer()));
        EditorView *t = openView(QStringLiteral("plain.txt"));
        QVERIFY(!t->syntaxLexer());
        // A tab switch neither reads the scheme again nor restyles the document.
        QsciLexer *lexer = c->syntaxLexer();
        // The file on disk now names a different lexer than the scheme in use. Any later reading
        // of it would show up as an HTML lexer on a C document, which is what the checks below
        // would catch.
        file(QStringLiteral("data/SYNTAX/C.SYN"), "[Scheme]\nLexer=html\n");
        m_w->page1()->setCurrentIndex(0);
        m_w->page1()->setCurrentIndex(2);
        m_w->page1()->setCurrentIndex(0);
        // The same pointer is expected, not just the same kind of lexer; setting the scheme again
        // with a new lexer would fail here even if the colours came out equal.
        QCOMPARE(c->syntaxLexer(), lexer);
        // A document opened later shares the scheme parsed the first time.
        EditorView *c2 = openView(QStringLiteral("g.c"));
        QVERIFY(qobject_cast<QsciLexerCPP *>(c2->syntaxLexer()));
        // Turning highlighting off and on applies at once to every open document.
        SettingsStore::instance().setSyntaxHighlighting(false);
        QVERIFY(!c->syntaxLexer());
        QVERIFY(!h->syntaxLexer());
        SettingsStore::instance().setSyntaxHighlighting(true);
        // The C++ lexer comes back although C.SYN on disk now says html, so switching highlighting
        // on reuses the scheme kept in memory.
        QVERIFY(qobject_cast<QsciLexerCPP *>(c->syntaxLexer()));
        QVERIFY(m_prompts->asked().isEmpty());
    }

    void viewSettingsKeepTheSyntaxColours()
    {
        start();
        EditorView *c = openView(QStringLiteral("k.c"), "int x;\n");
        using SB = QsciScintillaBase;
        const long keyword = c->SendScintilla(SB::SCI_STYLEGETFORE, QsciLexerCPP::Keyword);
        // Makes sure the scheme's colour differs from the default. If they were equal, the
        // comparison after the changes would pass even with the colours lost.
        QVERIFY(keyword != c->SendScintilla(SB::SCI_STYLEGETFORE, SB::STYLE_DEFAULT));
        m_w->action(QStringLiteral("actViewLineNumbers"))->trigger();
        SettingsStore::instance().setRightMarginPos(60);
        QCOMPARE(c->SendScintilla(SB::SCI_STYLEGETFORE, QsciLexerCPP::Keyword), keyword);
        // The toggle did reach this view, so the colours were kept through a real change of its
        // settings and not because nothing happened.
        QVERIFY(c->marginWidth(0) > 0);
    }

    void brokenSchemeGivesPlainText()
    {
        start();
        // Swapping the file after start() still works because no C document is open yet, and the
        // scheme is read only when the first one needs it.
        file(QStringLiteral("data/SYNTAX/C.SYN"), "garbage");
        EditorView *c = openView(QStringLiteral("f.c"));
        QVERIFY(!c->syntaxLexer());
        // A second document with the same broken scheme is plain as well, and it brings up no
        // message either.
        QVERIFY(!openView(QStringLiteral("g.c"))->syntaxLexer());
        // Its documents are plain, without a message; the file's fault is the reader's to name.
        QVERIFY(m_prompts->asked().isEmpty());
        QString error;
        QVERIFY(!loadScheme(m_dir->path(QStringLiteral("data/SYNTAX/C.SYN")), &error));
        QCOMPARE(error, QStringLiteral("C.SYN, line 1: 'garbage' is not a key and a value."));
    }

    void aMissingSchemeFileIsNoFault()
    {
        start();
        file(QStringLiteral("data/syntax.dat"), "txt,NOSUCH\n");
        QVERIFY(!openView(QStringLiteral("f.txt"))->syntaxLexer());
        QVERIFY(m_prompts->asked().isEmpty());
    }

    // Each data file as it is read, and the first line that is wrong in it.
    void dataFileFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("what");
        // A line of 0 with an empty text stands for a file without a fault. Lines are counted from
        // 1 and include comments and blank lines, so a fault behind a comment keeps the number an
        // editor would show.
        const auto row = [](const char *name, const char *kind, const QByteArray &text, int line,
                            const QString &what) {
            QTest::newRow(name) << QString::fromLatin1(kind) << text << line << what;
        };
        row("syntax: clean, comments and a quoted comma", "syntax",
            "; table\n#x\n\nc,CPP\n\"a,b\",CPP, more\n", 0, {});
        row("syntax: no comma", "syntax", "c,CPP\nhtm\npy\n", 2,
            "'htm' is not an extension, a comma and a scheme name.");
        row("syntax: no scheme name", "syntax", "c,CPP\n; note\npy, \n", 3,
            "'py, ' is not an extension, a comma and a scheme name.");
        // The literal is split after \x7f because a hex escape takes every hex digit that follows,
        // and the E of ELF is one. The faulty line does contain a comma, so it has to be refused
        // for its characters and not for its form.
        row("syntax: binary", "syntax",
            "c,CPP\n\x7f"
            "ELF\x02,\xff\n",
            2, "the line is not text.");
        // Sixty characters go in and the message quotes forty followed by three points, which
        // keeps a long line from filling the prompt.
        row("syntax: a long line is cut", "syntax", QByteArray(60, 'x'), 1,
            "'" + QString(40, QLatin1Char('x')) +
                "...' is not an extension, a comma and a scheme name.");
        row("scheme: clean", "scheme", "[Scheme]\nLexer=cpp\n[Keywords]\n1=int\n", 0, {});
        row("scheme: no key", "scheme", "[Scheme]\nLexer=cpp\ngarbage\n", 3,
            "'garbage' is not a key and a value.");
        row("scheme: keyword list", "scheme", "[Scheme]\nLexer=cpp\n[Keywords]\n10=x\n", 4,
            "'10' is not a keyword list from 1 to 9.");
        row("scheme: style", "scheme", "[Scheme]\nLexer=cpp\n[Styles]\n1=red\n", 4,
            "'1=red' is not a style.");
        row("scheme: dark style", "scheme", "[Scheme]\nLexer=cpp\n[DarkStyles]\nDefault=x\n", 4,
            "'Default=x' is not a style.");
        row("scheme: unknown lexer", "scheme", "[Scheme]\nName=X\nLexer=cobol\n", 3,
            "'cobol' is not a lexer this program has.");
        row("scheme: no lexer", "scheme", "[Scheme]\nName=X\n", 1,
            "the [Scheme] section names no Lexer.");
        row("scheme: binary", "scheme", "[Scheme]\nLexer=cpp\n\x01\x02=\xfe\n", 3,
            "the line is not text.");
        row("keys: clean", "keys", "; map\nFileSave,Ctrl+W\n", 0, {});
        row("keys: no comma", "keys", "FileSave,Ctrl+W\nFileNew\n", 2,
            "'FileNew' is not a command name, a comma and a shortcut.");
        row("keys: binary", "keys", "\xff\xfe\x01,x\n", 1, "the line is not text.");
    }
    void dataFileFaults()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QFETCH(QString, what);
        // Bytes that are not valid UTF-8 do not make the decoding fail; they turn into replacement
        // characters, and the parsers get to see those.
        const QString decoded = QString::fromUtf8(text);
        DataFileFault fault;
        if (kind == QLatin1String("syntax"))
            SyntaxTable::parse(decoded, &fault);
        else if (kind == QLatin1String("scheme"))
            QCOMPARE(parseScheme(decoded, &fault).has_value(), line == 0);
        else
            parseKeyMap(decoded, &fault);
        // The cast is needed because QCOMPARE wants both sides to have the same type.
        QCOMPARE(fault.line, qsizetype(line));
        QCOMPARE(fault.what, what);
    }

    void aFaultyTableIsReadAsBefore()
    {
        // The lines around a fault still count, and a line without a scheme still wins.
        const SyntaxTable t = SyntaxTable::parse(QStringLiteral("c,C\njunk\nh,C\nhtm\nhtm,HTML\n"));
        QCOMPARE(t.schemeFor(QStringLiteral("a.h")), QStringLiteral("C"));
        QCOMPARE(t.schemeFor(QStringLiteral("a.htm")), QString());
    }

    void theShippedDataFilesHaveNoFault()
    {
        start();
        const QString data = QStringLiteral(VELLUMO_SOURCE_DIR "/data/");
        QString error;
        SyntaxTable::load(data + QStringLiteral("syntax.dat"), &error);
        QCOMPARE(error, QString());
        const QDir schemes(data + QStringLiteral("SYNTAX"));
        for (const QString &name : schemes.entryList({QStringLiteral("*.SYN")}, QDir::Files)) {
            QVERIFY(loadScheme(schemes.filePath(name), &error));
            QCOMPARE(error, QString());
        }
        QFile example(data + QStringLiteral("keyboard.dat.example"));
        QVERIFY(example.open(QIODevice::ReadOnly));
        // Its examples, commented out, as a map of their own.
        static const QRegularExpression commented(QStringLiteral("^;(?=[A-Za-z]+,)"),
                                                  QRegularExpression::MultilineOption);
        // Drops the semicolon only where letters and a comma follow it directly:
        // ";FileSave,Ctrl+S" would become a row, while "; some note" stays a comment. The
        // multiline option lets the pattern match at the start of every line and not just the
        // first.
        const QString map = QString::fromUtf8(example.readAll()).replace(commented, QString());
        DataFileFault fault;
        const QList<KeyMapLine> lines = parseKeyMap(map, &fault);
        QVERIFY(lines.size() >= 3);
        // Two steps share one fault: parseKeyMap() judges the form of a line, and
        // applyKeyboardMap() then judges whether the command and the shortcut exist. An example
        // with a misspelt command is therefore only found here.
        m_w->commands().applyKeyboardMap(lines, &fault);
        QVERIFY2(fault.isEmpty(), qPrintable(fault.message(QStringLiteral("keyboard.dat"))));
    }

    void theMapNamesCommandsAndShortcuts_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("message");
        QTest::newRow("known commands, none and a one-character text")
            << "FileSave,Ctrl+W\nfilenew,None\nFileOpen,x\n"
            << QString();
        QTest::newRow("a command that is not one")
            << "FileSave,Ctrl+W\nFileSaev,Ctrl+S\n"
            << "keyboard.dat, line 2: 'FileSaev' is not a command.";
        QTest::newRow("a shortcut that names no key")
            << "FileSave,Ctrl+W\nFileNew,Ctrl+Bogus\n"
            << "keyboard.dat, line 2: 'Ctrl+Bogus' is not a shortcut.";
        QTest::newRow("the first of two faults") << "FileNew,Ctrl+Bogus\nNoSuch,Ctrl+Q\nx\n"
                                                 << "keyboard.dat, line 1: 'Ctrl+Bogus' is not "
                                                    "a shortcut.";
    }
    void theMapNamesCommandsAndShortcuts()
    {
        QFETCH(QString, map);
        QFETCH(QString, message);
        start();
        DataFileFault fault;
        // The inner call has finished before applyKeyboardMap() starts, so the fault handed on
        // already holds whatever the parser found. Without a fault the message is empty.
        m_w->commands().applyKeyboardMap(parseKeyMap(map, &fault), &fault);
        QCOMPARE(fault.message(QStringLiteral("keyboard.dat")), message);
    }

    void badDataFilesAreReportedOnceAtStart()
    {
        file(QStringLiteral("data/syntax.dat"), "c,C\n\x7f"
                                                "ELF\x01\x02\n");
        file(QStringLiteral("data/keyboard.dat"), "FileSave,Ctrl+W\nFileSaev,Ctrl+S\n");
        start();
        // Comparing the full list fixes three things at once: one message for each file, the
        // syntax table before the keyboard map, and nothing else asked or told.
        QCOMPARE(m_prompts->messages(),
                 QStringList({"syntax.dat, line 2: the line is not text.",
                              "keyboard.dat, line 2: 'FileSaev' is not a command."}));
        // What the files say right still counts.
        QCOMPARE(m_w->commands().action(QStringLiteral("actFileSave"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+W")));
        QVERIFY(qobject_cast<QsciLexerCPP *>(openView(QStringLiteral("f.c"))->syntaxLexer()));
    }

    void highlightingOffMeansNoScheme()
    {
        start([](SettingsStore &s) { s.setSyntaxHighlighting(false); });
        store().setSyntaxHighlighting(false);
        QVERIFY(!openView(QStringLiteral("g.c"))->syntaxLexer());
    }

    void keyboardMap()
    {
        start();
        CommandSet &c = m_w->commands();
        // The map leaves out the "act" prefix, so FileSave reaches actFileSave. The fault pointer
        // may be left out, as here.
        c.applyKeyboardMap(parseKeyMap(QStringLiteral("FileSave,Ctrl+W\nFileNew,x\n")));
        QCOMPARE(c.action(QStringLiteral("actFileSave"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+W")));
        QVERIFY(c.action(QStringLiteral("actToggleWordWrap"))->shortcut().isEmpty());
        // A lone "x" is not taken as a shortcut and leaves the command as it was, so New keeps
        // Ctrl+N. Only "none" takes a shortcut away, as the second map shows.
        QCOMPARE(c.action(QStringLiteral("actFileNew"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+N")));
        // This map goes on top of the first one. It also shows that command names match in any
        // case, and that Shift+Ctrl+PgDn means the same as Qt's Ctrl+Shift+PgDown.
        c.applyKeyboardMap(
            parseKeyMap(QStringLiteral("filenew,none\ngotobookmark1,Shift+Ctrl+PgDn")));
        QVERIFY(c.action(QStringLiteral("actFileNew"))->shortcut().isEmpty());
        QCOMPARE(c.action(QStringLiteral("actGoToBookmark1"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+PgDown")));
    }

    void shortcutNotation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("portable");
        QTest::newRow("letter") << "Ctrl+W"
                                << "Ctrl+W";
        QTest::newRow("shift first") << "Shift+Ctrl+z"
                                     << "Ctrl+Shift+Z";
        QTest::newRow("backspace") << "Ctrl+BkSp"
                                   << "Ctrl+Backspace";
        QTest::newRow("page down") << "Alt+PgDn"
                                   << "Alt+PgDown";
        QTest::newRow("function key") << "F12"
                                      << "F12";
        QTest::newRow("insert") << "Ins"
                                << "Ins";
        QTest::newRow("bracket") << "Ctrl+["
                                 << "Ctrl+[";
        QTest::newRow("none") << "none"
                              << "";
        QTest::newRow("F13") << "F13"
                             << "";
    }
    void shortcutNotation()
    {
        QFETCH(QString, text);
        QFETCH(QString, portable);
        const std::optional<QString> p = parseShortcutText(text);
        // A text that is refused and one that means no shortcut both end up as an empty string
        // here, so the rows "none" and "F13" look alike to this check.
        QCOMPARE(p.value_or(QString()), portable);
    }

    // Needs no window: the settings are read straight from the store. LoadFonts() returns a
    // snapshot, so it has to be called again after the store changes.
    void fontsFromSettings()
    {
        store().readMain();
        AppFonts f = LoadFonts();
        QCOMPARE(f.screen.family(), QStringLiteral("Courier New"));
        QCOMPARE(f.screen.pointSize(), 10);
        QCOMPARE(f.printer.pointSize(), 9);
        // QFontInfo describes the font really used, which may be a substitute where Courier New is
        // not installed. Whatever is chosen must still have a fixed pitch for columns to line up.
        QVERIFY(QFontInfo(f.screen).fixedPitch());
        store().setScreenFontName(QStringLiteral("DejaVu Sans Mono"));
        store().setScreenFontSize(13);
        // The stored number keeps red in its lowest byte, so 0x0000ff is pure red. Read in the
        // usual #rrggbb order it would come out as blue.
        store().setScreenFontColor(0x0000ff); // red, as stored
        f = LoadFonts();
        QCOMPARE(f.screen.pointSize(), 13);
        QCOMPARE(f.screenColor, QColor(Qt::red));
    }
};

// Because the Q_OBJECT class is defined in this source file, its moc output has to be included
// here, after the full class definition.
VELLUMO_GUI_TEST_MAIN(TestEditorConfig)
#include "tst_editorconfig.moc"
