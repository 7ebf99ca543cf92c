/*
 * Checks the document counts and the word list on raw bytes, without a window. Counting takes
 * UTF-8 bytes plus a line count from the caller, while the word list yields rows that carry a
 * word, its padded count text and the count as a number. Those rows can then be sorted by either
 * column or laid out as text for saving. The two features split words by different rules, so their
 * results for one text need not agree.
 */
#include "testenv.h"
#include "textcmd/core/statistics.h"

#include <QTest>

using Statistics::WordRow;

// Fills both forms of the count: the padded text that is shown and the number behind it.
static WordRow row(const char *word, qint64 count)
{
    return {QLatin1String(word), Statistics::countText(count), count};
}

// Joins word and count text with a bar, so the padding in front of the count is part of the
// comparison.
static QStringList rowTexts(const QList<WordRow> &rows)
{
    QStringList out;
    for (const WordRow &r : rows)
        out << r.word + QLatin1Char('|') + r.count;
    return out;
}

// Document Statistics and the word list.
class TestStatistics : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void documentStatistics_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<qint64>("words");
        QTest::addColumn<qint64>("characters");
        // The 13 and 6 characters of the two lines give 19: the line break is not counted. The CR
        // LF row has to give the same figure.
        QTest::newRow("two lines") << QByteArray("Hello, world!\n(a) b.") << 2 << 4LL << 19LL;
        QTest::newRow("CR LF lines") << QByteArray("Hello, world!\r\n(a) b.") << 2 << 4LL << 19LL;
        QTest::newRow("empty") << QByteArray() << 1 << 0LL << 0LL;
        // Delimiters form no word, but each of the 17, the tab included, counts as a character.
        QTest::newRow("delimiters only") << QByteArray(" ().;[]{}&<>!?:,\t") << 1 << 0LL << 17LL;
        QTest::newRow("hyphen and apostrophe join")
            << QByteArray("don't re-use it") << 1 << 3LL << 15LL;
        QTest::newRow("final line break") << QByteArray("one two\n") << 2 << 2LL << 7LL;
        // Ten bytes, five characters. The last one takes two UTF-16 units, so counting the length
        // of a QString would give six.
        QTest::newRow("characters, not bytes")
            << QByteArray("\xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80") << 1 << 2LL << 5LL;
        // The invalid byte counts once and stays part of the word "a".
        QTest::newRow("a byte outside UTF-8 is one character")
            << QByteArray("a\xff b") << 1 << 2LL << 4LL;
        QTest::newRow("blank lines") << QByteArray("\n\n\n") << 4 << 0LL << 0LL;
    }
    void documentStatistics()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, lines);
        QFETCH(qint64, words);
        QFETCH(qint64, characters);
        // The line count is handed in and returned unchanged; the text is not searched for it.
        const Statistics::Counts c = Statistics::documentStatistics(text, lines);
        QCOMPARE(c.words, words);
        QCOMPARE(c.lines, lines);
        QCOMPARE(c.characters, characters);
    }

    void message()
    {
        // The fields run words, lines, characters, in the order of the message.
        QCOMPARE(Statistics::statisticsMessage({4, 2, 19}),
                 QStringLiteral("Words: 4\nLines: 2\nCharacters: 19"));
    }

    void wordList_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QStringList>("rows");
        // A token that starts with an apostrophe is dropped whole, while a hyphen inside a word
        // keeps it together.
        QTest::newRow("case folded, apostrophe token dropped")
            << QByteArray("The cat; the CAT. the-end 'quoted") << false
            << QStringList{"cat|    2", "the|    2", "the-end|    1"};
        QTest::newRow("one word") << QByteArray("word") << false << QStringList{"word|    1"};
        QTest::newRow("digits start a kept token")
            << QByteArray("in 2024") << false << QStringList{"2024|    1", "in|    1"};
        // Only the first character decides: "-x" and "\x01y" vanish entirely instead of losing
        // their first character.
        QTest::newRow("hyphen and control characters start none")
            << QByteArray("-x \x01y z") << false << QStringList{"z|    1"};
        QTest::newRow("all delimiters")
            << QByteArray(" ,:;.!?@#$%^&*()+=[{]}/\\<>_`~|\"\t\n\r") << false << QStringList{};
        // The accented capital is not folded, so the two spellings stay separate rows.
        QTest::newRow("only A to Z lowered")
            << QByteArray("\xc3\x89t\xc3\xa9 \xc3\xa9t\xc3\xa9 \xc3\x89t\xc3\xa9") << false
            << QStringList{QString::fromUtf8("\xc3\x89t\xc3\xa9|    2"),
                           QString::fromUtf8("\xc3\xa9t\xc3\xa9|    1")};
        QTest::newRow("text view keeps line breaks")
            << QByteArray("ab\ncd") << false << QStringList{"ab|    1", "cd|    1"};
        // In binary mode line breaks vanish before splitting, so "ab", a break and "cd" read as
        // "abcd", twice here.
        QTest::newRow("binary view joins display lines")
            << QByteArray("ab\ncd ab\r\ncd") << true << QStringList{"abcd|    2"};
        QTest::newRow("empty") << QByteArray() << false << QStringList{};
    }
    void wordList()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, binary);
        QFETCH(QStringList, rows);
        QCOMPARE(rowTexts(Statistics::wordList(text, binary, QLocale(QLocale::English))), rows);
    }

    void countsAbove99999Widen()
    {
        // Counts are padded on the left to five columns; a longer one is shown in full, never cut.
        QCOMPARE(Statistics::countText(7), QStringLiteral("    7"));
        QCOMPARE(Statistics::countText(123456), QStringLiteral("123456"));
    }

    void sortRows_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("wide"); // with counts of six and seven digits
        QTest::addColumn<QStringList>("order");
        QTest::newRow("word descending")
            << 0 << true << false << QStringList{"zeta", "Beta", "alpha"};
        // Case is ignored: by character code "Beta" would come before "alpha".
        QTest::newRow("word ascending")
            << 0 << false << false << QStringList{"alpha", "Beta", "zeta"};
        QTest::newRow("count descending sorts numerically")
            << 1 << true << false << QStringList{"Beta", "alpha", "zeta"};
        QTest::newRow("count ascending")
            << 1 << false << false << QStringList{"zeta", "alpha", "Beta"};
        // As text "142858" sorts above "1000000", because 4 is greater than 0 in the second place.
        // The number has to decide.
        QTest::newRow("counts wider than five digits by value")
            << 1 << true << true << QStringList{"million", "big", "Beta", "alpha", "zeta"};
    }
    void sortRows()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(bool, wide);
        QFETCH(QStringList, order);
        // The starting order matches none of the expected ones, so a sort that does nothing fails
        // in each row.
        QList<WordRow> rows{row("alpha", 12), row("zeta", 9), row("Beta", 100)};
        if (wide)
            rows << row("big", 142858) << row("million", 1000000);
        Statistics::sortRows(rows, column, descending);
        QStringList words;
        for (const WordRow &r : rows)
            words << r.word;
        QCOMPARE(words, order);
    }

    void savedLayout()
    {
        const QString text =
            Statistics::savedWordList(QStringLiteral("Word List - a.txt"),
                                      {{"cat", Statistics::countText(2)},
                                       {"averyveryverylongwordindeed", Statistics::countText(1)}});
        // The word column is 25 wide. The second word has 27 letters, so it gets no padding and
        // its count text follows at once.
        QCOMPARE(text, QStringLiteral("Word List - a.txt\r\n\r\n"
                                      "cat                          2\r\n"
                                      "averyveryverylongwordindeed    1\r\n"));
        // Piece 2 is the first row, after the title and the blank line; the padding is spelled out
        // as a number here.
        QCOMPARE(text.split(QStringLiteral("\r\n")).at(2),
                 QStringLiteral("cat") + QString(22, QLatin1Char(' ')) + QStringLiteral("    2"));
    }
};

VELLUMO_TEST_MAIN(TestStatistics)
#include "tst_statistics.moc"
