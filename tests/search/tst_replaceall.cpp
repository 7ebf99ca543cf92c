// Replace All and Delete Lines over a document's bytes: which matches are replaced, what the
// one edit of the text covers, and how the work stops when asked.

#include "app/core/workcontrol.h"
#include "search/core/replaceall.h"

#include "testenv.h"

#include <QtTest>

#include <algorithm>

namespace {

// The three bools sit side by side, so a swapped pair still compiles: the order is regex,
// matchCase, wholeWord. Fields not set here keep the defaults of SearchOptions.
SearchOptions options(bool regex, bool matchCase, bool wholeWord)
{
    SearchOptions o;
    o.searchType = regex ? SearchType::RegularExpression : SearchType::Literal;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    return o;
}

// Makes the edit as one splice: the bytes from e.start up to, but not including, e.end give way to
// e.text. The offsets count in the original text, and a start past its end makes
// std::string::replace throw.
std::string apply(std::string_view text, const TextEdit &e)
{
    std::string out(text);
    out.replace(e.start, e.end - e.start, e.text);
    return out;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The tests compare whole texts after the edit, so replaceAllIn and deleteMatchingLines may choose
// how much text their edit covers, as long as the outcome is the same.
class TestReplaceAll : public VellumoTest::TestCase
{
    Q_OBJECT

private slots:
    // Values in a row must follow the order and the types of the columns. A bare string literal is
    // stored as a QString, which suits "find"; the byte columns need their QByteArray spelled out,
    // or QFETCH stops on the type mismatch.
    void replaceAll_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QByteArray>("with");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: the end
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("count");
        // Inserted text is never searched again.
        QTest::newRow("a by aa on aaa") << QByteArray("aaa\n") << "a" << QByteArray("aa") << false
                                        << false << false << 0 << -1 << QByteArray("aaaaaa\n") << 3;
        QTest::newRow("no match") << QByteArray("one\ntwo\n") << "x" << QByteArray("y") << false
                                  << false << false << 0 << -1 << QByteArray("one\ntwo\n") << 0;
        QTest::newRow("match case")
            << QByteArray("Foo foo\n") << "Foo" << QByteArray("Bar") << false << true << false << 0
            << -1 << QByteArray("Bar foo\n") << 1;
        QTest::newRow("ignore case") << QByteArray("Foo foo\n") << "foo" << QByteArray("x") << false
                                     << false << false << 0 << -1 << QByteArray("x x\n") << 2;
        // The matches at bytes 0 and 11 stand alone, the second one with a full stop after it. The
        // "cat" at byte 7 has the "n" of "concat" before it and stays.
        QTest::newRow("whole word")
            << QByteArray("cat concat cat.\n") << "cat" << QByteArray("dog") << false << false
            << true << 0 << -1 << QByteArray("dog concat dog.\n") << 2;
        // Every match the engine reports, not the first match's text.
        QTest::newRow("regex each match")
            << QByteArray("abc axc abc\n") << "a.c" << QByteArray("-") << true << false << false
            << 0 << -1 << QByteArray("- - -\n") << 3;
        // With regex off the "." finds only the dot at byte 1, and the four bytes \1$& go in as
        // they are, with no group or whole match put in their place.
        QTest::newRow("replacement is literal")
            << QByteArray("a.b\n") << "." << QByteArray("\\1$&") << false << false << false << 0
            << -1 << QByteArray("a\\1$&b\n") << 1;
        // A pattern ending in "$" replaces only at each line's end, whatever the line ends.
        QTest::newRow("dollar LF") << QByteArray("xx\nxx\n") << "x$" << QByteArray("y") << true
                                   << false << false << 0 << -1 << QByteArray("xy\nxy\n") << 2;
        // The x at byte 1 stands before a CR LF and the x at byte 5 before the end of the text,
        // with no break after it. Both count as line ends, and the CR LF itself is kept.
        QTest::newRow("dollar CRLF") << QByteArray("xx\r\nxx") << "x$" << QByteArray("y") << true
                                     << false << false << 0 << -1 << QByteArray("xy\r\nxy") << 2;
        // An empty match replaces nothing and the search moves on.
        QTest::newRow("empty matches") << QByteArray("bab\n") << "a-" << QByteArray("X") << true
                                       << false << false << 0 << -1 << QByteArray("bXb\n") << 1;
        // From the caret: the text before it is context, never changed.
        QTest::newRow("from mid-line") << QByteArray("aXa aXa\n") << "a" << QByteArray("b") << false
                                       << false << false << 4 << -1 << QByteArray("aXa bXb\n") << 2;
        // The search starts at byte 2. The "ab" at 0 lies before it, and the one at 3 follows a
        // space, so "^" does not hold there and nothing is replaced.
        QTest::newRow("line start is context")
            << QByteArray("ab ab\n") << "^ab" << QByteArray("x") << true << false << false << 2
            << -1 << QByteArray("ab ab\n") << 0;
        // The selection only: a match that reaches past it, or begins one character before
        // it, stays.
        QTest::newRow("selection inside a line")
            << QByteArray("aa aa aa\n") << "aa" << QByteArray("b") << false << false << false << 1
            << 6 << QByteArray("aa b aa\n") << 1;
        // Each match is one character but two bytes, so the text shrinks from 6 bytes to 4. The
        // edit's offsets are bytes, not characters.
        QTest::newRow("utf-8") << QByteArray("\xc3\xa9t\xc3\xa9\n") << QString::fromUtf8("\xc3\xa9")
                               << QByteArray("e") << false << true << false << 0 << -1
                               << QByteArray("ete\n") << 2;
    }
    void replaceAll()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(QByteArray, with);
        QFETCH(bool, regex);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QByteArray, result);
        QFETCH(int, count);
        CompiledSearch c = compileSearch(find, options(regex, matchCase, wholeWord));
        QVERIFY(c.isValid());
        // The view borrows the bytes of text, which must outlive it and the calls below.
        const std::string_view t(text.constData(), size_t(text.size()));
        const TextEdit e = replaceAllIn(c, t, size_t(from), to < 0 ? t.size() : size_t(to),
                                        std::string_view(with.constData(), size_t(with.size())));
        QCOMPARE(e.count, count);
        QCOMPARE(QByteArray::fromStdString(apply(t, e)), result);
        // An edit that swapped some text for the same text would pass the comparison above; only
        // an empty range shows that nothing is touched.
        if (count == 0)
            QCOMPARE(e.start, e.end); // no change at all
    }

    // Line numbers start at 0 and last is included. A last of 99 on these short texts means every
    // line, so the function has to cope with a range that runs past the text.
    void deleteLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<int>("count");
        QTest::newRow("lines 2 and 3 of five")
            << QByteArray("one\nx two\nx three\nfour\nfive\n") << "x" << 0 << 99
            << QByteArray("one\nfour\nfive\n") << 2;
        // All three lines match, but first and last are both 1, so just the middle one goes. The
        // count of 1 shows that the other two were left out.
        QTest::newRow("only in the range")
            << QByteArray("x\nx\nx\n") << "x" << 1 << 1 << QByteArray("x\nx\n") << 1;
        // Both bytes of the break go with the line: a lone CR or LF left behind would show up in
        // the result.
        QTest::newRow("CR LF lines")
            << QByteArray("a\r\nx\r\nb") << "x" << 0 << 99 << QByteArray("a\r\nb") << 1;
        QTest::newRow("the empty last line is no line to delete")
            << QByteArray("a\n") << "^$" << 0 << 99 << QByteArray("a\n") << 0;
    }
    void deleteLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QByteArray, result);
        QFETCH(int, count);
        CompiledSearch c = compileSearch(find, options(true, false, false));
        const std::string_view t(text.constData(), size_t(text.size()));
        const TextEdit e = deleteMatchingLines(c, t, first, last);
        QCOMPARE(e.count, count);
        QCOMPARE(QByteArray::fromStdString(apply(t, e)), result);
    }

    // A literal matched case by case is found by a plain search of the bytes: it must replace
    // what the engine replaces, over every range of every kind of text.
    void literalAsTheEngine_data()
    {
        // There is no result column: what the engine does with the same text and range is the
        // expected value.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QByteArray>("with");
        QTest::newRow("empty text") << QByteArray() << "a" << QByteArray("b");
        // Matches do not overlap, so the start of the range decides which are found: from byte 0
        // they are at 0, 2 and 6, giving "bba\nba"; from byte 1 they are at 1, 3 and 6, giving
        // "abb\nba".
        QTest::newRow("overlapping") << QByteArray("aaaaa\naaa") << "aa" << QByteArray("b");
        QTest::newRow("no final break")
            << QByteArray("x compute\ncompute") << "compute" << QByteArray("calc");
        QTest::newRow("crlf") << QByteArray("ab\r\nab\r\n\r\nab") << "b" << QByteArray("");
        QTest::newRow("cr") << QByteArray("ab\rab\rb") << "ab" << QByteArray("xyz");
        // The find text is full of characters that are operators in a regular expression. The
        // engine has to take each as itself, and the shorter "a.b" at the end must stay.
        QTest::newRow("operators")
            << QByteArray("a.b$c^d[x]-\\|&*+ a.b") << "a.b$c^d[x]-\\|&*+" << QByteArray("!");
        // The ranges of the test cut characters apart here: the one from byte 1 starts inside the
        // first two-byte character, and the one ending at byte 10 of 11 stops inside the last.
        QTest::newRow("utf-8") << QByteArray("\xc3\xa9t\xc3\xa9\xe2\x82\xac\n\xc3\xa9")
                               << QString::fromUtf8("\xc3\xa9") << QByteArray("\xe2\x82\xac");
        // The literal is split because a hex escape takes in every hex digit after it: "\xc3abc"
        // would be read as one number too large for a byte.
        QTest::newRow("bytes not utf-8") << QByteArray("\xc3"
                                                       "abc\xff"
                                                       "abc\x80\xe2\x82"
                                                       "abc")
                                         << "abc" << QByteArray("Z");
        // The length is given because the constructor would otherwise stop at the first NUL and
        // keep only "a".
        QTest::newRow("nul bytes") << QByteArray("a\0b a\0b", 7) << "b" << QByteArray("c");
        // One line of 3 MiB with words at both ends and across the 1 MiB and 2 MiB marks. The word
        // at 1 MiB - 1 overwrites all but the first letter of the one at 1 MiB - 2, leaving
        // "wword", so four matches remain, not five.
        QByteArray longLine(3 << 20, 'x');
        for (qsizetype at : {qsizetype(0), qsizetype(1 << 20) - 2, qsizetype(1 << 20) - 1,
                             qsizetype(2 << 20) - 3, longLine.size() - 4})
            longLine.replace(at, 4, "word");
        QTest::newRow("huge line") << longLine << "word" << QByteArray("w");
        QTest::newRow("huge line, longer") << longLine << "word" << QByteArray("words");
    }
    void literalAsTheEngine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(QByteArray, with);
        CompiledSearch fast = compileSearch(find, options(false, true, false));
        // If the literal were empty here, both searches would run the same way and comparing them
        // would prove nothing.
        QVERIFY(!fast.literal.empty());
        CompiledSearch engine = compileSearch(find, options(false, true, false));
        // Without its literal the search has only the compiled pattern left to work with, which
        // makes it the reference for the other.
        engine.literal.clear();
        const std::string_view t(text.constData(), size_t(text.size()));
        const std::string_view w(with.constData(), size_t(with.size()));
        const size_t n = t.size();
        const size_t mid = n / 2;
        // The whole text, one byte less at either end, a few bytes around the middle, and nothing.
        // For 9 bytes the middle is 4 and the last two are 1 to 6 and 4 to 4. For the empty text
        // the second range starts at 1, past the end, and must still do no harm.
        const std::pair<size_t, size_t> ranges[] = {
            {0, n}, {1, n}, {0, n > 0 ? n - 1 : 0}, {mid > 3 ? mid - 3 : 0, mid + 2}, {mid, mid}};
        for (const auto &[from, to] : ranges) {
            // The end is clamped because mid + 2 passes the end of a very short text: for the
            // empty one it is 2.
            const TextEdit a = replaceAllIn(fast, t, from, std::min(to, n), w);
            const TextEdit b = replaceAllIn(engine, t, from, std::min(to, n), w);
            QCOMPARE(a.count, b.count);
            QCOMPARE(apply(t, a), apply(t, b));
        }
    }
    // Only a text the engine takes literally, case by case, goes the direct way.
    void literalOnlyWhereExact_data()
    {
        QTest::addColumn<QString>("find");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<bool>("direct");
        // This row is the one that goes direct; each row after it changes one thing. "ab" as a
        // regular expression has no operators, yet still goes to the engine.
        QTest::newRow("literal") << "ab" << false << true << false << true;
        QTest::newRow("ignoring case") << "ab" << false << false << false << false;
        QTest::newRow("whole word") << "ab" << false << true << true << false;
        QTest::newRow("regular expression") << "ab" << true << true << false << false;
        QTest::newRow("line break") << "a\nb" << false << true << false << false;
    }
    void literalOnlyWhereExact()
    {
        QFETCH(QString, find);
        QFETCH(bool, regex);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(bool, direct);
        QCOMPARE(!compileSearch(find, options(regex, matchCase, wholeWord)).literal.empty(),
                 direct);
    }
    // The stop is set before the call, so the outcome does not depend on timing. With no "z" in 3
    // MiB there is never a match to pause at: a search that looked at the stop only on a match
    // would run to the end and leave cancelled false.
    void literalStopsWithoutAMatch()
    {
        const std::string text(3 << 20, 'a');
        CompiledSearch c = compileSearch(QStringLiteral("zzz"), options(false, true, false));
        QVERIFY(!c.literal.empty());
        WorkControl control;
        control.stop();
        const TextEdit e = replaceAllIn(c, text, 0, text.size(), "b", &control);
        QVERIFY(e.cancelled);
        QCOMPARE(e.count, 0);
    }

    // Every byte matches here, yet the count must be 0: the stop is seen before the first
    // replacement is counted.
    void stopsWhenCancelled()
    {
        const std::string text(100000, 'a');
        CompiledSearch c = compileSearch(QStringLiteral("a"), options(false, false, false));
        WorkControl control;
        control.stop();
        const TextEdit e = replaceAllIn(c, text, 0, text.size(), "b", &control);
        QVERIFY(e.cancelled);
        QCOMPARE(e.count, 0);
    }

    // A pattern that finds nothing still stops: the scan looks at the stop between its
    // blocks, not only at the matches.
    void stopsWithoutAMatch_data()
    {
        QTest::addColumn<bool>("deleteLines");
        QTest::newRow("replace all") << false;
        QTest::newRow("delete lines") << true;
    }
    void stopsWithoutAMatch()
    {
        QFETCH(bool, deleteLines);
        std::string text;
        for (int i = 0; i < 20000; ++i)
            text += "no match on this line\n";
        // Ignoring case leaves the search without a literal, so this is the engine's scan, where
        // literalStopsWithoutAMatch covers the direct one.
        CompiledSearch c = compileSearch(QStringLiteral("zzz"), options(false, false, false));
        WorkControl control;
        control.stop();
        // 19999 is the last of the 20000 lines, counted from 0, so both calls are given all the
        // text there is to scan.
        const TextEdit e = deleteLines ? deleteMatchingLines(c, text, 0, 19999, &control)
                                       : replaceAllIn(c, text, 0, text.size(), "b", &control);
        QVERIFY(e.cancelled);
        QCOMPARE(e.count, 0);
    }
};

// The class is declared in a .cpp file, so the .moc file included after this must stay, or its
// meta-object code is missing at link time.
VELLUMO_TEST_MAIN(TestReplaceAll)
#include "tst_replaceall.moc"
