#include "app/core/settingsstore.h"
#include "app/ui/longwork.h"
#include "app/ui/wordcompletion.h"
#include "longworkwait.h"
#include "windowtest.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

// The completion list in a real view of the main window, offscreen: Ctrl+Space, the list
// opening by itself, filtering as one types, Enter, Tab and Esc, and the words it draws from.
class TestWordCompletion : public VellumoTest::WindowTest
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // With settle false the window handles no event after the opening: a count on a worker
    // can then not have applied yet.
    EditorView *open(const QString &name, const QByteArray &bytes, bool settle = true)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return nullptr;
        f.write(bytes);
        f.close();
        if (!tabs().OpenDocument(path, false, false))
            return nullptr;
        if (settle)
            QCoreApplication::processEvents();
        EditorView *v = tabs().CurrentTab()->view1();
        v->setFocus();
        return v;
    }
    WordCompletion &completion() { return WordCompletion::of(m_w->workspace()); }
    Document *document(EditorView *v) { return m_w->workspace().documentOf(v); }
    static void typeAtEnd(EditorView *v, const QString &text)
    {
        v->caretToEnd();
        QTest::keyClicks(v, text);
    }
    static void ctrlSpace(EditorView *v) { QTest::keyClick(v, Qt::Key_Space, Qt::ControlModifier); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        startWindow();
    }
    void cleanup()
    {
        LongWork::setThreshold(size_t(8) * 1024 * 1024);
        stopWindow();
    }

    void ctrlSpaceListsAndEnterInserts()
    {
        EditorView *v = open("a.txt", "alpha alphabet alpaca beta\nal");
        QVERIFY(v);
        QVERIFY(completion().isIndexed(document(v)));
        v->caretToEnd();
        ctrlSpace(v);
        // Near the caret all, each once: the shorter first.
        QCOMPARE(v->shownCompletions(), (QStringList{"alpha", "alpaca", "alphabet"}));
        QCOMPARE(v->line(1), QStringLiteral("al")); // Ctrl+Space typed no space
        QTest::keyClick(v, Qt::Key_Down);
        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(v->line(1), QStringLiteral("alpaca"));
        QCOMPARE(v->lineCount(), 2);
        QVERIFY(!v->completionsShown());
    }

    void opensAfterThreeLettersAndFilters()
    {
        EditorView *v = open("a.txt", "alpha alphabet alpaca beta\n");
        QVERIFY(v);
        typeAtEnd(v, "al");
        QCoreApplication::processEvents();
        QVERIFY(!v->completionsShown());
        QTest::keyClicks(v, "p");
        QTRY_COMPARE(v->shownCompletions(), (QStringList{"alpha", "alpaca", "alphabet"}));
        QTest::keyClicks(v, "h");
        QTRY_COMPARE(v->shownCompletions(), (QStringList{"alpha", "alphabet"}));
        QTest::keyClick(v, Qt::Key_Backspace);
        QTRY_COMPARE(v->shownCompletions(), (QStringList{"alpha", "alpaca", "alphabet"}));
        QTest::keyClick(v, Qt::Key_Tab);
        QCOMPARE(v->line(1), QStringLiteral("alpha"));
        QVERIFY(!v->completionsShown());

        // Esc closes the list and leaves the text; a word no other completes shows none.
        QTest::keyClicks(v, " bet");
        QTRY_COMPARE(v->shownCompletions(), QStringList{"beta"});
        QTest::keyClick(v, Qt::Key_Escape);
        QVERIFY(!v->completionsShown());
        QCOMPARE(v->line(1), QStringLiteral("alpha bet"));
        QTest::keyClicks(v, " xyz");
        QCoreApplication::processEvents();
        QVERIFY(!v->completionsShown());
        // A character that ends the word closes the list.
        QTest::keyClicks(v, " alp");
        QTRY_VERIFY(v->completionsShown());
        QTest::keyClicks(v, "(");
        QTRY_VERIFY(!v->completionsShown());
    }

    void settingOffLeavesOnlyTheCommand()
    {
        SettingsStore::instance().setAutoCompleteWords(false);
        EditorView *v = open("a.txt", "alpha alphabet\n");
        QVERIFY(v);
        typeAtEnd(v, "alph");
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!v->completionsShown());
        m_w->action(Cmd::actCompleteWord)->trigger();
        QCOMPARE(v->shownCompletions(), (QStringList{"alpha", "alphabet"}));
        SettingsStore::instance().setAutoCompleteWords(true);
    }

    // The document's words, then the other documents', then the scheme's keywords.
    void sourcesInOrder()
    {
        EditorView *other = open("b.txt", "voyage vowel\n");
        QVERIFY(other);
        EditorView *v = open("c.c", "int vowel;\n");
        QVERIFY(v);
        typeAtEnd(v, "vo");
        ctrlSpace(v);
        QCOMPARE(v->shownCompletions(), (QStringList{"vowel", "voyage", "void", "volatile"}));
        QTest::keyClick(v, Qt::Key_Escape);
        QVERIFY(!v->completionsShown());
    }

    // The index follows edits, undo and rewrites of the text.
    void indexFollowsChanges()
    {
        EditorView *v = open("a.txt", "one two\nthree\n");
        QVERIFY(v);
        Document *d = document(v);
        typeAtEnd(v, "zebra zebu");
        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(completion().wordCount(d, "zebra"), qint64(1));
        QCOMPARE(completion().wordCount(d, "zebu"), qint64(1));
        // A line split and joined again.
        v->setCaret(0, 2);
        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(completion().wordCount(d, "one"), qint64(0));
        QCOMPARE(completion().wordCount(d, "on"), qint64(1));
        QTest::keyClick(v, Qt::Key_Backspace);
        QCOMPARE(completion().wordCount(d, "one"), qint64(1));
        QCOMPARE(completion().wordCount(d, "on"), qint64(0));
        v->undoEdit();
        v->undoEdit();
        QCOMPARE(completion().wordCount(d, "one"), qint64(1));
        // A selection replaced across lines.
        v->selectRange(4, 0, 2, 1, false);
        v->replaceSelection(QStringLiteral("tw"));
        QCOMPARE(completion().wordCount(d, "two"), qint64(0));
        QCOMPARE(completion().wordCount(d, "three"), qint64(0));
        QCOMPARE(completion().wordCount(d, "twree"), qint64(1));
        // A rewrite in one step is counted again.
        v->replaceBytes(0, size_t(v->length()), "fresh words only");
        QTRY_VERIFY(completion().isIndexed(d));
        QCOMPARE(completion().wordCount(d, "fresh"), qint64(1));
        QCOMPARE(completion().wordCount(d, "zebra"), qint64(0));
    }

    // An edit in a line of megabytes takes out and counts again the words it touches only.
    void editInALongLine()
    {
        EditorView *v = open("long.txt", QByteArray("word ").repeated(400000));
        QVERIFY(v);
        Document *d = document(v);
        // Two megabytes: counted on a worker.
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QVERIFY(completion().isIndexed(d));
        QCOMPARE(completion().wordCount(d, "word"), qint64(400000));
        v->setCaret(0, 1000 * 5 + 4);
        QTest::keyClicks(v, "x");
        QVERIFY(completion().isIndexed(d));
        QCOMPARE(completion().wordCount(d, "wordx"), qint64(1));
        QCOMPARE(completion().wordCount(d, "word"), qint64(399999));
        QTest::keyClick(v, Qt::Key_Backspace);
        QTest::keyClick(v, Qt::Key_Backspace);
        QCOMPARE(completion().wordCount(d, "wor"), qint64(1));
        QTest::keyClick(v, Qt::Key_Delete);
        QCOMPARE(completion().wordCount(d, "wor"), qint64(0));
        QCOMPARE(completion().wordCount(d, "worword"), qint64(1));
        QVERIFY(completion().isIndexed(d));
    }

    // Near the caret in a long line only a stretch of it is read, and a word cut at its end
    // is not offered.
    void nearWordsOfALongLine()
    {
        const QByteArray half = QByteArray("abcdefgh ").repeated(150000);
        EditorView *v = open("long.txt", half + QByteArray(10, ' ') + half);
        QVERIFY(v);
        v->setCaret(0, int(half.size()) + 5);
        QTest::keyClicks(v, "abc");
        QTRY_COMPARE(v->shownCompletions(), QStringList{"abcdefgh"});
    }

    // Counted on a worker from a copy; the keys typed meanwhile are kept in the count.
    void countedOnAWorker()
    {
        LongWork::setThreshold(16);
        EditorView *v = open("big.txt", QByteArray("lorem ipsum dolor\n").repeated(2000), false);
        QVERIFY(v);
        Document *d = document(v);
        QVERIFY(!completion().isIndexed(d));
        typeAtEnd(v, "loremx");
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QTRY_VERIFY(completion().isIndexed(d));
        QCOMPARE(completion().wordCount(d, "lorem"), qint64(2000));
        QCOMPARE(completion().wordCount(d, "loremx"), qint64(1));
        QTest::keyClick(v, Qt::Key_Backspace);
        ctrlSpace(v);
        QCOMPARE(v->shownCompletions(), QStringList{}); // "lorem" itself is all there is
        QTest::keyClick(v, Qt::Key_Backspace);
        ctrlSpace(v);
        QCOMPARE(v->shownCompletions(), QStringList{"lorem"});
    }

    // While the words are counted the list offers what it has; Esc then closes the list and
    // leaves the count running: it is background work, which Esc never stops.
    void escClosesTheListBeforeTheCount()
    {
        LongWork::setThreshold(16);
        QByteArray text = QByteArray("lorem ipsum dolor\n").repeated(20000);
        text += "int volume;\nvo";
        EditorView *v = open("big.c", text, false);
        QVERIFY(v);
        Document *d = document(v);
        QVERIFY(!completion().isIndexed(d));
        QVERIFY(!LongWork::of(m_w->workspace()).isQuiet());
        QVERIFY(LongWork::of(m_w->workspace()).isIdle()); // a count nobody asked for
        v->caretToEnd();
        m_w->action(Cmd::actCompleteWord)->trigger(); // the window handled no event yet
        QCOMPARE(v->shownCompletions(), (QStringList{"volume", "void", "volatile"}));
        QTest::keyClick(v, Qt::Key_Escape);
        QVERIFY(!v->completionsShown());
        QVERIFY(VellumoTest::waitForLongWork(m_w->workspace()));
        QVERIFY(completion().isIndexed(d));
        QCOMPARE(completion().wordCount(d, "ipsum"), qint64(20000));
    }

    // The second pane of a split tab edits the same words, and lists them too.
    void secondPane()
    {
        EditorView *v = open("a.txt", "alpha\n");
        QVERIFY(v);
        m_w->action(Cmd::actSplitHorizontal)->trigger();
        EditorView *second = tabs().CurrentTab()->view2();
        QVERIFY(second);
        second->setFocus();
        QCoreApplication::processEvents();
        typeAtEnd(second, "alpine alp");
        QCOMPARE(completion().wordCount(document(v), "alpine"), qint64(1));
        QTRY_COMPARE(second->shownCompletions(), (QStringList{"alpha", "alpine"}));
        QTest::keyClick(second, Qt::Key_Escape);
        typeAtEnd(v, " alpaca");
        QCOMPARE(completion().wordCount(document(v), "alpaca"), qint64(1));
        QCOMPARE(completion().wordCount(document(v), "alpine"), qint64(1));
    }

    void everyCaretTakesTheWord()
    {
        EditorView *v = open("a.txt", "counter\nco\nco\n");
        QVERIFY(v);
        v->setCaret(1, 2);
        v->addCaret(2, 2);
        ctrlSpace(v);
        QCOMPARE(v->shownCompletions(), QStringList{"counter"});
        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(v->line(1), QStringLiteral("counter"));
        QCOMPARE(v->line(2), QStringLiteral("counter"));
        QCOMPARE(completion().wordCount(document(v), "counter"), qint64(3));
    }

    // A source of the language server's kind ranks first, also when it answers late.
    void sourceRanksFirst()
    {
        struct Late : CompletionSource
        {
            std::function<void(const QList<CompletionItem> &)> reply;
            CompletionQuery asked;
            bool serves(const QString &fileName) const override { return fileName.endsWith(".c"); }
            void complete(const CompletionQuery &q,
                          std::function<void(const QList<CompletionItem> &)> r) override
            {
                asked = q;
                reply = std::move(r);
            }
        } server;
        completion().addSource(&server);
        EditorView *v = open("a.c", "int pretty;\npr");
        QVERIFY(v);
        v->caretToEnd();
        ctrlSpace(v);
        QCOMPARE(v->shownCompletions().first(), QStringLiteral("pretty"));
        QCOMPARE(server.asked.prefix, QStringLiteral("pr"));
        QCOMPARE(server.asked.line, 1);
        QCOMPARE(server.asked.column, 2);
        QVERIFY(server.reply);
        server.reply({{QStringLiteral("printf"), QStringLiteral("int (const char *, ...)"), 3}});
        QCOMPARE(v->shownCompletions().mid(0, 2), (QStringList{"printf", "pretty"}));
        completion().removeSource(&server);
    }
};

VELLUMO_GUI_TEST_MAIN(TestWordCompletion)
#include "tst_wordcompletion.moc"
