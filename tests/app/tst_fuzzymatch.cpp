/*
 * Runs Fuzzy::match and Fuzzy::rank over small tables of patterns and names and compares the
 * results with answers written out by hand. The matching rows check the marked positions and the
 * word-start flag. The score test compares pairs of scores and not their values, so the weights
 * may change as long as the order holds. The ranking rows add recency and then check a limited
 * ranking against the full one.
 */
#include "app/core/fuzzymatch.h"
#include "testenv.h"

#include <QTest>

// The letters-in-order match of the pickers, its marks and its ranking.
class TestFuzzyMatch : public VellumoTest::TestCase
{
    Q_OBJECT

private slots:
    // The wordStarts column is also true for a run that begins at a word start and goes on inside
    // the word: "sav" in "Save As" marks 0, 1 and 2 and counts, while "ave" in "Save" begins at 1
    // and does not.
    void matches_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("wordStarts");
        QTest::addColumn<QList<int>>("positions");
        struct Row
        {
            const char *what, *pattern, *name;
            bool matches, wordStarts;
            QList<int> positions;
        };
        // In "path parts" the m at 11 and the c at 22 start words, but the w at 15 lies inside
        // "mainwindow", so the flag is false.
        const Row rows[] = {
            {"empty pattern", "", "Save", true, false, {}},
            {"prefix", "sav", "Save As", true, true, {0, 1, 2}},
            {"a run beats a jump to a word", "sa", "Save As", true, true, {0, 1}},
            {"word initials", "pp", "Print Preview", true, true, {0, 6}},
            {"blanks separate only", "p  p", "Print Preview", true, true, {0, 6}},
            {"case ignored", "FINDN", "Find Next", true, true, {0, 1, 2, 3, 5}},
            {"second word's start", "fn", "Find Next", true, true, {0, 5}},
            {"word starts over earlier letters", "fif", "Find In Files", true, true, {0, 5, 8}},
            {"camel case starts", "sf", "saveFile.cpp", true, true, {0, 4}},
            {"path parts", "mwc", "src/app/ui/mainwindow.cpp", true, false, {11, 15, 22}},
            {"inside words", "ave", "Save", true, false, {1, 2, 3}},
            {"out of order", "vas", "Save", false, false, {}},
            {"longer than the name", "saves", "Save", false, false, {}},
            {"letter missing", "sx", "Save As", false, false, {}},
            {"accented letters fold",
             "\xc3\x89",
             "\xc3\xa9"
             "dition",
             true,
             true,
             {0}},
        };
        for (const Row &r : rows)
            QTest::newRow(r.what) << QString::fromUtf8(r.pattern) << QString::fromUtf8(r.name)
                                  << r.matches << r.wordStarts << r.positions;
    }
    void matches()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QFETCH(bool, wordStarts);
        QFETCH(QList<int>, positions);
        const std::optional<Fuzzy::Match> m = Fuzzy::match(pattern, name);
        QCOMPARE(m.has_value(), matches);
        // Without a match there is no value to look into, and the flag and positions of the row
        // are not compared.
        if (!m)
            return;
        QCOMPARE(m->allAtWordStarts, wordStarts);
        QCOMPARE(m->positions, positions);
        // Positions index the name, while i indexes the pattern with its blanks removed: "p  p"
        // becomes "pp", whose letters meet name[0] and name[6] of "Print Preview".
        for (int i = 0; i < positions.size(); ++i)
            QCOMPARE(name[positions[i]].toCaseFolded(),
                     QString(pattern).remove(QLatin1Char(' '))[i].toCaseFolded());
    }

    // Runs of letters score above scattered ones, and word starts above the middles of words.
    void scoresOrderBetterMatches()
    {
        // The result is dereferenced at once, so each pair given here has to match.
        auto score = [](const char *p, const char *n) {
            return Fuzzy::match(QString::fromLatin1(p), QString::fromLatin1(n))->score;
        };
        QVERIFY(score("find", "Find") > score("find", "Fixed Indent"));
        QVERIFY(score("rep", "Replace") > score("rep", "Prepare"));
        QVERIFY(score("sa", "Save As") > score("sa", "Unsaved"));
        QVERIFY(score("ab", "ab") > score("ab", "a-------b"));
        QVERIFY(score("tstpal", "tests/app/tst_commandpalette.cpp") >
                score("tstpal", "tests/print/CMakeLists.txt"));
    }

    void ranking_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("recency");
        QTest::addColumn<QList<int>>("order");
        const QStringList names{"Print", "Replace", "Reformat Paragraph", "Print Preview",
                                "Go To Line"};
        // Recency 0 is the most recent, larger numbers are older and -1 is not recent: 3 and 1
        // lead, then 0, 2 and 4 keep their order.
        QTest::newRow("empty: recent first, then as given")
            << "" << names << QList<int>{-1, 1, -1, 0, -1} << QList<int>{3, 1, 0, 2, 4};
        // "Print Preview" is recent but takes its r from inside "Print", so it comes after
        // "Reformat Paragraph" and before "Replace".
        QTest::newRow("word starts before recent")
            << "rp" << names << QList<int>{-1, -1, -1, 0, -1} << QList<int>{2, 3, 1};
        QTest::newRow("recent among word-start matches")
            << "p" << names << QList<int>{-1, -1, 0, -1, -1} << QList<int>{2, 0, 3, 1};
        QTest::newRow("no match") << "xyz" << names << QList<int>{} << QList<int>{};
        // Four recency entries stand for five names, so the list may end early.
        QTest::newRow("recency shorter than names")
            << "pr" << names << QList<int>{-1, -1, -1, 0} << QList<int>{3, 0, 2};
    }
    void ranking()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, recency);
        QFETCH(QList<int>, order);
        QList<int> got;
        for (const Fuzzy::Ranked &r : Fuzzy::rank(pattern, names, recency))
            got << r.index;
        QCOMPARE(got, order);
        // Only the best in order: the same first, the same matches after it.
        QList<int> partly;
        // A limit of 1 settles only the first place; the other matches are still returned, in no
        // promised order, so both lists are sorted before they are compared.
        for (const Fuzzy::Ranked &r : Fuzzy::rank(pattern, names, recency, 1))
            partly << r.index;
        // The default of -1 lets the "no match" row, where both lists are empty, compare equal.
        QCOMPARE(partly.value(0, -1), order.value(0, -1));
        std::sort(partly.begin(), partly.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(partly, got);
    }
};

VELLUMO_TEST_MAIN(TestFuzzyMatch)
#include "tst_fuzzymatch.moc"
