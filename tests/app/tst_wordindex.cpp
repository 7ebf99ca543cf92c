/*
 * Checks the counting and the ranking of words without a window. The first table feeds a text to
 * WordIndex::build, reads the counts back through forPrefix as word=count strings and compares
 * them in order, then does the same with add on an empty index. The later cases change an index by
 * signed counts, merge a set of differences into it and ask best for the leading words of a
 * prefix. The last table hands ready-made candidates to rankCompletions, so it needs no index. No
 * case leaves state behind for the next.
 */
#include "app/core/wordindex.h"
#include "testenv.h"

#include <QTest>

// The words of a text with their counts, kept as the text changes, and the ranking of the
// completions drawn from them.
class TestWordIndex : public VellumoTest::TestCase
{
    Q_OBJECT

    static QStringList prefixed(const WordIndex &index, const QByteArray &prefix)
    {
        QStringList out;
        // The callback gets a view of UTF-8 bytes and copies it into a QString at once, so nothing
        // borrowed from the index is kept. The words stay in the order they are handed out, so the
        // comparisons check that order too.
        index.forPrefix(std::string_view(prefix.constData(), size_t(prefix.size())),
                        [&](std::string_view w, qint64 n) {
                            out << QString::fromUtf8(w.data(), qsizetype(w.size())) + u'=' +
                                       QString::number(n);
                        });
        return out;
    }
    // The view only borrows the array's bytes: the array must live, unchanged, as long as the view
    // is used.
    static std::string_view sv(const QByteArray &b) { return {b.constData(), size_t(b.size())}; }

private slots:
    void buildCounts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("counts") << QByteArray("foo bar foo\nfood foo") << QByteArray("fo")
                                << QStringList{"foo=3", "food=1"};
        // Case is ignored in matching but not in counting. The expected order is that of the
        // bytes, where capitals come before small letters: VALUE, Value, value, values.
        QTest::newRow("case apart, found together")
            << QByteArray("Value value VALUE values") << QByteArray("val")
            << QStringList{"VALUE=1", "Value=1", "value=1", "values=1"};
        QTest::newRow("prefix in capitals")
            << QByteArray("alpha Alpha") << QByteArray("AL") << QStringList{"Alpha=1", "alpha=1"};
        QTest::newRow("digits and underscores")
            << QByteArray("m_count2 m_count2+m_x") << QByteArray("m_")
            << QStringList{"m_count2=2", "m_x=1"};
        QTest::newRow("one letter is no word")
            << QByteArray("a b c ab") << QByteArray("a") << QStringList{"ab=1"};
        // The underscore belongs to the word and sorts before the letter y, so y_z comes ahead of
        // yy.
        QTest::newRow("punctuation and line ends split")
            << QByteArray("x.y_z\r\nyy(zz)") << QByteArray("y") << QStringList{"y_z=1", "yy=1"};
        // In UTF-8 the ö and the ß take two bytes each. If bytes outside ASCII ended a word, both
        // words would fall apart and the row would give gr=2.
        QTest::newRow("letters of any script")
            << QByteArray("größe größer") << QByteArray("gr") << QStringList{"größe=1", "größer=1"};
        QTest::newRow("no match") << QByteArray("one two") << QByteArray("three") << QStringList{};
        QTest::newRow("empty text") << QByteArray() << QByteArray("a") << QStringList{};
    }
    void buildCounts()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, prefix);
        QFETCH(QStringList, words);
        QCOMPARE(prefixed(WordIndex::build(sv(text)), prefix), words);
        // Counting at once and counting word by word agree.
        WordIndex added;
        added.add(sv(text));
        QCOMPARE(prefixed(added, prefix), words);
    }

    // Building in steps of a megabyte never cuts a word at a step's end.
    void buildAcrossSteps()
    {
        // abc fills bytes 1048573 to 1048575, the last of the first megabyte, and def starts at
        // 1048576. A cut there would count abc, def and ghi, three words instead of two.
        QByteArray text(1 << 20, ' ');
        text.replace((1 << 20) - 3, 3, "abc");
        text += "def ghi";
        const WordIndex index = WordIndex::build(sv(text));
        QCOMPARE(index.count("abcdef"), qint64(1));
        QCOMPARE(index.count("abc"), qint64(0));
        QCOMPARE(index.size(), size_t(2));
    }

    void stoppedBuildIsPartial()
    {
        // The control is stopped before the build starts, so not even the first word is counted. A
        // stopped build still returns an index, here an empty one.
        WorkControl control;
        control.stop();
        QCOMPARE(WordIndex::build("some words here", &control).size(), size_t(0));
    }

    // A change as the editor makes one: the lines it touches taken out before and put back
    // after; differences counted meanwhile merge into a count made from the copy.
    void incrementalUpdates()
    {
        WordIndex index = WordIndex::build("alpha beta\ngamma alpha\n");
        // The build gives alpha 2 and gamma 1. Taking out the old line leaves alpha 1 and gamma 0,
        // and the new line brings gamma back to 1. The text taken out must be the one counted
        // before, or the counts drift.
        index.add("gamma alpha", -1);
        index.add("gamma alphabet delta");
        QCOMPARE(index.count("alpha"), qint64(1));
        QCOMPARE(index.count("alphabet"), qint64(1));
        QCOMPARE(index.count("delta"), qint64(1));
        // This removes the last alpha and the last beta. A word at zero is no longer listed, while
        // alphabet, which shares the prefix, stays.
        index.add("alpha beta", -1);
        QCOMPARE(index.count("alpha"), qint64(0));
        QCOMPARE(index.count("beta"), qint64(0));
        QCOMPARE(prefixed(index, "al"), QStringList{"alphabet=1"});

        // Changes heard while a worker counted: they may take away words not yet counted.
        WordIndex delta;
        // A count may stand below zero until the merge: one goes to -1 and back to 0, two stays at
        // -1, three becomes 1.
        delta.add("one two", -1);
        delta.add("one three");
        QCOMPARE(prefixed(delta, "t"), QStringList{"three=1"}); // two=-1 is not offered
        WordIndex counted = WordIndex::build("one two\nfour");
        // The merge adds count to count: one 1+0, two 1-1, three 0+1, four 1+0. Words at zero do
        // not count towards the size, which leaves three.
        counted.merge(delta);
        QCOMPARE(prefixed(counted, "t"), QStringList{"three=1"});
        QCOMPARE(counted.count("one"), qint64(1));
        QCOMPARE(counted.count("two"), qint64(0));
        QCOMPARE(counted.size(), size_t(3));
    }

    void bestOfPrefix()
    {
        // Five different words: counter 3, count 2, and Count, counted and Counts once each. For
        // "cou" counted takes the third place, as it has the prefix in the same case and the two
        // capitalised words do not.
        const WordIndex index =
            WordIndex::build("Count count count counter counter counter counted Counts");
        std::vector<std::pair<std::string_view, qint64>> best = index.best("cou", 3);
        QCOMPARE(best.size(), size_t(3));
        QCOMPARE(QByteArray(best[0].first.data(), qsizetype(best[0].first.size())), "counter");
        QCOMPARE(QByteArray(best[1].first.data(), qsizetype(best[1].first.size())), "count");
        QCOMPARE(QByteArray(best[2].first.data(), qsizetype(best[2].first.size())), "counted");
        // With a capital in the prefix Count leads, although counter is three times as frequent.
        // The other case still matches, so all five words come back.
        best = index.best("Cou", 10);
        QCOMPARE(QByteArray(best[0].first.data(), qsizetype(best[0].first.size())), "Count");
        QCOMPARE(best.size(), size_t(5));
    }

    // A prefix shared by more words than are looked at: the frequent ones past them still
    // count, and stay in step with the changes.
    void manyWordsOfOnePrefix()
    {
        // The numbered words occur once each and sort before wzz, since digits precede letters.
        // That puts wzz behind more than ScanLimit words, where only its FrequentCount occurrences
        // can bring it to the front.
        QByteArray text;
        for (size_t i = 0; i < WordIndex::ScanLimit + 100; ++i)
            text += "w" + QByteArray::number(qulonglong(100000 + i)) + ' ';
        text += QByteArray("wzz ").repeated(int(WordIndex::FrequentCount));
        WordIndex index = WordIndex::build(sv(text));
        auto best = index.best("w", 1);
        QCOMPARE(best.size(), size_t(1));
        QCOMPARE(QByteArray(best[0].first.data(), qsizetype(best[0].first.size())), "wzz");
        // One occurrence less puts wzz below FrequentCount, so it is no longer found past the
        // limit and the best word left is one that occurs once.
        index.add("wzz", -1);
        QCOMPARE(index.best("w", 1)[0].second, qint64(1));
        // wzz rises to FrequentCount + 1 and wyy to 5. The order expected below holds only while
        // FrequentCount is at most 4; a larger value would put wzz first.
        index.add("wzz wzz wyy wyy wyy wyy wyy");
        best = index.best("w", 2);
        QCOMPARE(QByteArray(best[0].first.data(), qsizetype(best[0].first.size())), "wyy");
        QCOMPARE(QByteArray(best[1].first.data(), qsizetype(best[1].first.size())), "wzz");
        QCOMPARE(best[1].second, qint64(WordIndex::FrequentCount + 1));
    }

    void ranking_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QList<WordCandidate>>("candidates");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("ranked");
        using S = WordSource;
        // A candidate holds the word, its source, its count and, if given, whether it is near the
        // caret. Here matching case outweighs a count of 50 against 1.
        QTest::newRow("own case before other case")
            << "str"
            << QList<WordCandidate>{{"String", S::Document, 50}, {"strlen", S::Document, 1}} << 10
            << QStringList{"strlen", "String"};
        QTest::newRow("sources in order")
            << "pr"
            << QList<WordCandidate>{{"printf", S::Keywords, 0},
                                    {"prev", S::OtherDocs, 9},
                                    {"print", S::Document, 1},
                                    {"process", S::Server, 0}}
            << 10 << QStringList{"process", "print", "prev", "printf"};
        // itemCount leads with a count of 1 because it is near, then iter with 9. item and items
        // tie at 2, so the shorter goes first.
        QTest::newRow("near, then frequent, then short")
            << "it"
            << QList<WordCandidate>{{"items", S::Document, 2},
                                    {"iter", S::Document, 9},
                                    {"item", S::Document, 2},
                                    {"itemCount", S::Document, 1, true}}
            << 10 << QStringList{"itemCount", "iter", "item", "items"};
        // vector counts 5 + 1 = 6 and ranks as a Document word, ahead of vertex with 3. With its
        // Document count alone it would come second.
        QTest::newRow("one word once, from its best source, counts summed")
            << "ve"
            << QList<WordCandidate>{{"vector", S::OtherDocs, 5},
                                    {"vertex", S::Document, 3},
                                    {"vector", S::Document, 1}}
            << 10 << QStringList{"vector", "vertex"};
        QTest::newRow("the prefix itself and non-matches left out")
            << "ab"
            << QList<WordCandidate>{{"ab", S::Document, 9},
                                    {"xab", S::Keywords},
                                    {"abc", S::Keywords}}
            << 10 << QStringList{"abc"};
        // The limit cuts after the sorting: the first two as given would be aa and ab, but aa has
        // the lowest count.
        QTest::newRow("limit") << "a"
                               << QList<WordCandidate>{{"aa", S::Document, 1},
                                                       {"ab", S::Document, 3},
                                                       {"ac", S::Document, 2}}
                               << 2 << QStringList{"ab", "ac"};
        QTest::newRow("alphabetical last")
            << "b" << QList<WordCandidate>{{"bz", S::Keywords}, {"by", S::Keywords}} << 5
            << QStringList{"by", "bz"};
    }
    void ranking()
    {
        QFETCH(QString, prefix);
        QFETCH(QList<WordCandidate>, candidates);
        QFETCH(int, limit);
        QFETCH(QStringList, ranked);
        QCOMPARE(rankCompletions(prefix, candidates, limit), ranked);
    }
};

VELLUMO_TEST_MAIN(TestWordIndex)
#include "tst_wordindex.moc"
