#include "app/ui/editorview.h"
#include "scriptedprompts.h"
#include "testenv.h"

#include <QApplication>
#include <QTest>

using Ranges = QList<std::pair<long, long>>;

// The marks a shown view keeps: bracket pairs at the caret, the caret's word elsewhere, and
// blanks at line ends, only in the visible lines.
class TestEditorMarks : public VellumoTest::TestCase
{
    Q_OBJECT

    std::unique_ptr<EditorView> m_v;

    EditorView *view(const QString &text)
    {
        m_v = std::make_unique<EditorView>();
        m_v->resize(600, 300);
        m_v->show();
        m_v->setWholeText(text);
        QCoreApplication::processEvents();
        return m_v.get();
    }

private slots:
    void cleanup() { m_v.reset(); }

    void bracketsAtTheCaret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("column");
        QTest::addColumn<long>("at");
        QTest::addColumn<long>("partner");
        QTest::newRow("at the caret") << "f(a[1]){x}" << 1 << 1L << 6L;
        QTest::newRow("before the caret") << "f(a[1]) x" << 7 << 6L << 1L;
        QTest::newRow("at wins") << "f(a[1]){x}" << 7 << 7L << 9L;
        QTest::newRow("unmatched") << "((x)" << 0 << 0L << -1L;
        QTest::newRow("none") << "abc" << 1 << -1L << -1L;
    }
    void bracketsAtTheCaret()
    {
        QFETCH(QString, text);
        QFETCH(int, column);
        QFETCH(long, at);
        QFETCH(long, partner);
        EditorView *v = view(text);
        v->setCaret(0, column);
        QCoreApplication::processEvents();
        QCOMPARE(v->braceMarks(), std::make_pair(at, partner));
    }

    void wordAndSelectionMarks()
    {
        EditorView *v = view(QStringLiteral("alpha beta alpha\nalphabet alpha\n"));
        v->setWordMarks(true);
        v->setCaret(0, 2);
        // After the pause: whole words, matching case, not the caret's own.
        QTRY_COMPARE(v->markedRanges(EditorView::Mark::Word), (Ranges{{11, 16}, {26, 31}}));
        v->setCaret(0, 7); // into "beta": the old marks go at once, the new wait
        QCoreApplication::processEvents();
        QCOMPARE(v->markedRanges(EditorView::Mark::Word), Ranges{});
        v->selectRange(2, 0, 5, 0, false); // "pha": any occurrence of the text
        QTRY_COMPARE(v->markedRanges(EditorView::Mark::Word),
                     (Ranges{{13, 16}, {19, 22}, {28, 31}}));
        v->setWordMarks(false);
        QCOMPARE(v->markedRanges(EditorView::Mark::Word), Ranges{});
    }

    // A long document is searched in its visible lines only, and again where it scrolls to.
    void onlyTheVisibleLines()
    {
        QString text;
        for (int i = 0; i < 5000; ++i)
            text += QStringLiteral("alpha beta\n");
        EditorView *v = view(text);
        v->setWordMarks(true);
        v->setCaret(0, 1);
        QTRY_VERIFY(!v->markedRanges(EditorView::Mark::Word).isEmpty());
        const Ranges top = v->markedRanges(EditorView::Mark::Word);
        QVERIFY(top.size() < 100);
        QVERIFY(top.last().second < 11 * 100);
        v->setFirstVisibleLine(4000);
        QTRY_VERIFY(v->markedRanges(EditorView::Mark::Word).value(0).first > 11 * 3900);
    }

    void trailingBlanks()
    {
        EditorView *v = view(QStringLiteral("a  \nb\t\nc\n \n"));
        v->setCaret(2, 1);
        v->setTrailingBlankMarks(true);
        QCOMPARE(v->markedRanges(EditorView::Mark::TrailingBlank),
                 (Ranges{{1, 3}, {5, 6}, {9, 10}}));
        v->setCaret(0, 3); // blanks being typed at the caret are left alone
        QCoreApplication::processEvents();
        QCOMPARE(v->markedRanges(EditorView::Mark::TrailingBlank), (Ranges{{5, 6}, {9, 10}}));
        v->setTrailingBlankMarks(false);
        QCOMPARE(v->markedRanges(EditorView::Mark::TrailingBlank), Ranges{});
    }
};

VELLUMO_GUI_TEST_MAIN(TestEditorMarks)
#include "tst_editormarks.moc"
