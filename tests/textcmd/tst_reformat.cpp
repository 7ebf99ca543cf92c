/*
 * Checks paragraph wrapping, the search for the paragraph around the caret and the alignment of
 * single lines, all on plain strings without an editor. Rows from the _data slots give text,
 * margin and alignment letter (L, C or R) together with the exact output, including trailing
 * spaces and line ends. The remaining slots check the line end that is passed in, and how a job
 * with a size limit or a stop request makes the functions return an empty result.
 */
#include "app/core/workcontrol.h"
#include "testenv.h"
#include "textcmd/core/reformat.h"

#include <QTest>

using namespace TextReformat;

// Lets an optional paragraph travel through a QVariant, so that a row can state that there is no
// paragraph at all.
Q_DECLARE_METATYPE(std::optional<TextReformat::Paragraph>)

class TestReformat : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void reformatText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<bool>("separate");
        QTest::addColumn<QString>("out");
        const QString fox = QStringLiteral("The quick brown fox jumps over\r\nthe lazy dog.\r\n");
        // Each word counts together with the space behind it: "The quick brown " is exactly 16
        // wide and fits. The final line break of the text turns into a space too, which is why the
        // last line ends in one.
        QTest::newRow("margin 16 left")
            << fox << qint64(16) << "L" << false
            << "The quick brown \r\nfox jumps over \r\nthe lazy dog. \r\n";
        // "fox jumps over " is 15 wide and leaves one column, which goes to the right. "the lazy
        // dog. " leaves two, one for each side.
        QTest::newRow("margin 16 center")
            << fox << qint64(16) << "C" << false
            << "The quick brown \r\nfox jumps over  \r\n the lazy dog.  \r\n";
        QTest::newRow("margin 16 right")
            << fox << qint64(16) << "R" << false
            << "The quick brown \r\n fox jumps over \r\n  the lazy dog. \r\n";
        QTest::newRow("margin 10 fits two words") << "aaaa\r\nbbbb\r\n"
                                                  << qint64(10) << "L" << false << "aaaa bbbb \r\n";
        // The visible text "aaaa bbbb" has nine characters, but the space behind the second word
        // counts as well, so ten columns are needed.
        QTest::newRow("margin 9 does not") << "aaaa\r\nbbbb\r\n"
                                           << qint64(9) << "L" << false << "aaaa \r\nbbbb \r\n";
        // With the separate flag each paragraph is followed by an empty line, the last one
        // included.
        QTest::newRow("one blank line between paragraphs")
            << "aa\r\nbb\r\n\r\ncc\r\n\r\n"
            << qint64(80) << "L" << true << "aa bb\r\n\r\ncc\r\n\r\n";
        QTest::newRow("two blank lines between paragraphs")
            << "aa\r\n\r\n\r\ncc\r\n\r\n"
            << qint64(80) << "L" << true << "aa\r\n\r\n\r\ncc\r\n\r\n";
        // The output has three paragraphs: aa, an empty one, and cc with a space in front. An
        // empty paragraph still prints its own line end.
        QTest::newRow("four breaks: two paragraph breaks and a space")
            << "aa\r\n\r\n\r\n\r\ncc" << qint64(80) << "L" << false << "aa\r\n\r\n cc\r\n";
        QTest::newRow("five breaks: three paragraph breaks")
            << "aa\r\n\r\n\r\n\r\n\r\ncc" << qint64(80) << "L" << false << "aa\r\n\r\n\r\ncc\r\n";
        QTest::newRow("break at the start: empty first paragraph")
            << "\r\n\r\naa" << qint64(80) << "L" << false << "\r\naa\r\n";
        // A break at the end closes the paragraph without opening another, whereas one at the
        // start does yield an empty first paragraph, as in the row before.
        QTest::newRow("break at the end: no empty last paragraph")
            << "aa\r\n\r\n"
            << qint64(80) << "L" << false << "aa\r\n";
        // A word wider than the margin is neither split nor padded. It takes a line of its own,
        // and no empty line comes before it.
        QTest::newRow("first word longer than the margin, left")
            << "abcdefghij kl" << qint64(5) << "L" << false << "abcdefghij \r\nkl\r\n";
        QTest::newRow("first word longer than the margin, right")
            << "abcdefghij kl" << qint64(5) << "R" << false << "abcdefghij \r\n   kl\r\n";
        QTest::newRow("long last word leaves no empty line")
            << "ab abcdefghij " << qint64(5) << "C" << false << " ab  \r\nabcdefghij \r\n";
        // Each extra space is a word of no letters plus its space. "a " and one such word fill the
        // three columns, and the next one moves down in front of b.
        QTest::newRow("a run of spaces gives one-space words")
            << "a   b" << qint64(3) << "L" << false << "a  \r\n b\r\n";
        // A tab is one character of its word and no place to break: "a", tab, "b" and the space
        // make four columns.
        QTest::newRow("tabs stay inside words")
            << "a\tb c" << qint64(4) << "L" << false << "a\tb \r\nc\r\n";
        // Joining uses the same function with a special width. Line breaks become single spaces,
        // while the double space already in the text stays.
        QTest::newRow("unformat joins the lines")
            << "one\r\ntwo  three\r\nfour\r\n"
            << UnformatWidth << "L" << false << "one two  three four \r\n";
        QTest::newRow("LF and CR alone are breaks too")
            << "aa\nbb\rcc\n\ndd" << qint64(80) << "L" << false << "aa bb cc\r\ndd\r\n";
        QTest::newRow("empty text") << "" << qint64(80) << "L" << true << "";
    }
    void reformatText()
    {
        QFETCH(QString, text);
        QFETCH(qint64, width);
        QFETCH(QString, alignment);
        QFETCH(bool, separate);
        QFETCH(QString, out);
        QCOMPARE(ReformatText(text, width, alignment.at(0), separate), out);
    }

    void reformatTextJoinsWithTheGivenLineEnd()
    {
        QCOMPARE(ReformatText(u"aa\r\n\r\nbb", 80, u'L', true, u"\n"),
                 QStringLiteral("aa\n\nbb\n\n"));
    }

    void paragraphAtCaret_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("caret");
        QTest::addColumn<std::optional<Paragraph>>("paragraph");
        // Lines count from 0, and a paragraph is given by its first and last line, both included.
        // Index 2 is empty and index 4 holds just blanks, so the paragraphs are 0 to 1, 3 to 3 and
        // 5 to 6.
        const QStringList doc = {"a", "b", "", "c", " \t", "d", "e"};
        QTest::newRow("caret on an empty line") << doc << 2 << std::optional<Paragraph>();
        QTest::newRow("caret on a line of blanks") << doc << 4 << std::optional<Paragraph>();
        QTest::newRow("paragraph from the first line")
            << doc << 1 << std::optional<Paragraph>(Paragraph{0, 1});
        QTest::newRow("paragraph to the last line")
            << doc << 5 << std::optional<Paragraph>(Paragraph{5, 6});
        QTest::newRow("one-line paragraph")
            << doc << 3 << std::optional<Paragraph>(Paragraph{3, 3});
        QTest::newRow("control characters are blank")
            << QStringList{"x", "\x01", "y"} << 2 << std::optional<Paragraph>(Paragraph{2, 2});
    }
    void paragraphAtCaret()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, caret);
        QFETCH(std::optional<Paragraph>, paragraph);
        const auto p =
            ParagraphAtCaret(caret, int(lines.size()), [&lines](int i) { return lines.at(i); });
        // QCOMPARE leaves the function on a mismatch. Past this line either both optionals hold a
        // value or neither does, so the expected one may be read as soon as p has one.
        QCOMPARE(p.has_value(), paragraph.has_value());
        if (p) {
            QCOMPARE(p->first, paragraph->first);
            QCOMPARE(p->last, paragraph->last);
        }
    }

    void alignLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<qint64>("width");
        QTest::addColumn<QString>("out");
        QTest::newRow("right, margin 20") << "  abc  "
                                          << "R" << qint64(20) << QString(17, u' ') + "abc";
        // Seven columns are left over: three go in front and four behind. In contrast to wrapping,
        // no space behind the text is counted, since the line is trimmed first.
        QTest::newRow("center, margin 10") << "abc"
                                           << "C" << qint64(10) << "   abc    ";
        QTest::newRow("left trims both ends") << " \tabc \t"
                                              << "L" << qint64(10) << "abc";
        QTest::newRow("longer than the margin is only trimmed")
            << "  abcdefghijkl "
            << "R" << qint64(5) << "abcdefghijkl";
        // A line that is empty after trimming gets no padding, so blank lines do not turn into
        // lines of spaces.
        QTest::newRow("an empty line stays empty") << "   "
                                                   << "C" << qint64(10) << "";
    }
    void alignLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, alignment);
        QFETCH(qint64, width);
        QFETCH(QString, out);
        QCOMPARE(AlignLines({line}, alignment.at(0), width), QStringList{out});
    }

    void alignOfAWholeDocument()
    {
        QCOMPARE(AlignLines({"a", " b", "ccc "}, u'R', 3), (QStringList{"  a", "  b", "ccc"}));
    }

    // Padding every line of a large document to a margin of two million columns would take
    // more memory than there is: the work refuses instead of building it.
    void aResultTooLargeIsRefused()
    {
        // Ten lines padded to 1000 columns make 10000 characters, above this limit of 5000 and
        // below the 20000 used further down. The same call has to fail with the first and succeed
        // with the second.
        WorkControl job(5000);
        const QStringList lines(10, QStringLiteral("x"));
        QVERIFY(AlignLines(lines, u'R', 1000, &job).isEmpty());
        QVERIFY(job.tooLarge());
        // Exceeding the size also counts as stopped, so code that just asks stopped() gives up as
        // well, and tooLarge() tells the reason.
        QVERIFY(job.stopped());
        WorkControl reformat(5000);
        // The empty lines between the pieces make each x a paragraph of its own, so each is
        // centred to the full width and the limit is passed here too.
        QVERIFY(ReformatText(lines.join(QLatin1String("\r\n\r\n")), 1000, u'C', false, u"\r\n",
                             &reformat)
                    .isEmpty());
        QVERIFY(reformat.tooLarge());
        WorkControl enough(20000);
        QCOMPARE(AlignLines(lines, u'R', 1000, &enough).size(), 10);
        QVERIFY(!enough.tooLarge());
    }

    void aStoppedJobGivesNothing()
    {
        WorkControl job;
        job.stop();
        QVERIFY(ReformatText(u"some text to wrap", 5, u'L', false, u"\r\n", &job).isEmpty());
    }
};

VELLUMO_TEST_MAIN(TestReformat)
#include "tst_reformat.moc"
