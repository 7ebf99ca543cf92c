// The rows of the compare window's panes, the merged rows and the focus blocks, from real
// comparisons of short line lists (one line per character).

#include "compare/core/comparison.h"

#include "testenv.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace Compare;

namespace {

// The views point into the strings of text, so text must stay as it is once the constructor has
// run, and a copy would hold views into the strings of the object it was copied from.
struct Lines
{
    std::vector<std::string> text;
    std::vector<std::string_view> views;

    explicit Lines(const QString &chars)
    {
        for (const QChar c : chars)
            text.emplace_back(1, c.toLatin1());
        // The views are taken only when text is complete: while it grows the vector may move its
        // strings, and a short string keeps its characters inside itself, so a view taken earlier
        // would dangle.
        views.assign(text.begin(), text.end());
    }
};

// Runs the real comparison once and keeps its change records next to the lines they refer to, so
// one object serves for filling the panes and for looking up the text of their rows.
struct Compared
{
    Lines a, b;
    std::vector<DiffChange> changes;

    Compared(const QString &first, const QString &second) : a(first), b(second)
    {
        TDiff diff;
        // Nothing is ignored here, so any differing character counts as a change. When
        // BuildComparison returns false, changes stays empty.
        if (BuildComparison(a.views, b.views, false, false, diff))
            changes = diff.changes();
    }
    PaneRows fill(bool differencesOnly) const
    {
        // Filling needs just the records and the two line counts; the text is looked up later,
        // through RowText.
        return FillPanes(changes, int(a.views.size()), int(b.views.size()), differencesOnly);
    }
};

// A row as its text ("_" for none), its number (left out when 0) and its colour: "b2M", "_A".
QString describe(std::span<const DiffRow> rows, const Compared &c)
{
    QStringList parts;
    for (const DiffRow &r : rows) {
        // Both lists are passed because a row itself tells where its text comes from; merged rows
        // mix lines of both files in one column.
        const std::string_view text = RowText(r, c.a.views, c.b.views);
        // One character is enough, since Lines makes every line one character long. An empty text
        // shows as "_".
        QString part = text.empty() ? QStringLiteral("_") : QString::fromLatin1(text.data(), 1);
        if (r.number != 0)
            part += QString::number(r.number);
        // The colour picks its letter by position: 0 is U, 1 is A, 2 is D and 3 is M. The mask
        // keeps the index within these four.
        part += QLatin1Char("UADM"[r.colour & 3]);
        parts << part;
    }
    return parts.join(' ');
}

} // namespace

class TestComparePanes : public QObject
{
    Q_OBJECT

private slots:
    void fillPanes_data();
    void fillPanes();
    void recordOutsideTheListsIsRefused();
    void matchingRowsOnly();
    void colourRun_data();
    void colourRun();
    void mergeBlockTakesTextAndNumber();
    void widestLine_data();
    void widestLine();
    void ignoreOptionsReachTheEngine();
};

void TestComparePanes::fillPanes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("differencesOnly");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");

    QTest::newRow("identical") << "abc"
                               << "abc" << false << "a1U b2U c3U"
                               << "a1U b2U c3U";
    QTest::newRow("identical, differences only") << "abc"
                                                 << "abc" << true << ""
                                                 << "";
    QTest::newRow("changed middle line") << "abc"
                                         << "axc" << false << "a1U b2M c3U"
                                         << "a1U x2M c3U";
    QTest::newRow("lines added at the end") << "ab"
                                            << "abxy" << false << "a1U b2U _A _A"
                                            << "a1U b2U x3A y4A";
    QTest::newRow("lines deleted at the start") << "xyab"
                                                << "ab" << false << "x1D y2D a3U b4U"
                                                << "_D _D a1U b2U";
    // The numbers of the changed rows stay those of their files, so they jump.
    QTest::newRow("differences only keep the numbers") << "abcdefg"
                                                       << "abXdeYgZ" << true << "c3M f6M _A"
                                                       << "X3M Y6M Z8A";
    QTest::newRow("added after a deletion, differences only") << "abcde"
                                                              << "acdXe" << true << "b2D _A"
                                                              << "_D X4A";
    // A row without a line still has the colour of its change, so the empty side reads "_A" and
    // not "_U".
    QTest::newRow("first file empty") << ""
                                      << "ab" << false << "_A _A"
                                      << "a1A b2A";
    QTest::newRow("second file empty") << "ab"
                                       << "" << false << "a1D b2D"
                                       << "_D _D";
    QTest::newRow("both empty") << ""
                                << "" << false << ""
                                << "";
}

void TestComparePanes::fillPanes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, differencesOnly);
    QFETCH(QString, left);
    QFETCH(QString, right);
    const Compared c(a, b);
    const PaneRows rows = c.fill(differencesOnly);
    QCOMPARE(describe(rows.left, c), left);
    QCOMPARE(describe(rows.right, c), right);
    // Row n on the left belongs beside row n on the right; a run found in one pane can be used in
    // the other only because of this.
    QCOMPARE(rows.left.size(), rows.right.size());
}

void TestComparePanes::recordOutsideTheListsIsRefused()
{
    // The record covers three lines from index 1 in both lists, so each must have at least 4
    // lines. The calls below make first one list, then the other, too short with 2.
    const std::vector<DiffChange> changes{{DiffKind::Modify, 1, 1, 3}};
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, FillPanes(changes, 2, 5, false));
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, FillPanes(changes, 5, 2, true));
}

// Matching Lines Only: the unchanged lines of file 1, an empty row for every other row, the
// numbers and colours kept.
void TestComparePanes::matchingRowsOnly()
{
    const Compared c(QStringLiteral("abcd"), QStringLiteral("axcey"));
    const PaneRows panes = c.fill(false);
    QCOMPARE(describe(panes.left, c), QStringLiteral("a1U b2M c3U d4M _A"));
    QCOMPARE(describe(MatchingRowsOnly(panes.left), c), QStringLiteral("a1U _2M c3U _4M _A"));
}

void TestComparePanes::colourRun_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");

    // Colours U M M U A A D.
    QTest::newRow("unchanged first row") << 0 << 0 << 1;
    // The run is searched in both directions: from row 2 it goes back to row 1, which is also M,
    // and ends before the U in row 3.
    QTest::newRow("inside a modified run") << 2 << 1 << 2;
    QTest::newRow("start of an added run") << 4 << 4 << 2;
    QTest::newRow("last row") << 6 << 6 << 1;
    // A row outside the list gives the empty run {0, 0}; 7 is the first index past the seven rows.
    QTest::newRow("past the end") << 7 << 0 << 0;
    QTest::newRow("before the start") << -1 << 0 << 0;
}

void TestComparePanes::colourRun()
{
    QFETCH(int, row);
    QFETCH(int, first);
    QFETCH(int, count);
    std::vector<DiffRow> rows;
    // The rows are alike in all but colour, so colour alone can end a run.
    for (const std::uint8_t colour : {0, 3, 3, 0, 1, 1, 2})
        rows.push_back(DiffRow{0, 1, 1, colour});
    QCOMPARE(ColourRunAt(rows, row), (RowRun{first, count}));
}

void TestComparePanes::mergeBlockTakesTextAndNumber()
{
    const Compared c(QStringLiteral("abcd"), QStringLiteral("axcey"));
    const PaneRows panes = c.fill(false);
    std::vector<DiffRow> merged = MatchingRowsOnly(panes.left);
    // Row 4 is the added "y". Row 3 above it is modified, not added, so the run is this one row.
    const RowRun block = ColourRunAt(panes.right, 4);
    QCOMPARE(block, (RowRun{4, 1}));
    MergeBlock(merged, panes.right, block);
    MergeBlock(merged, panes.left, ColourRunAt(panes.left, 1));
    // The rows keep their own colours; a block reaching past the rows stops at their end.
    MergeBlock(merged, panes.right, RowRun{3, 10});
    // Row 1 got "b" from the left pane and row 4 got "y" from the right. The last merge covers
    // rows 3 and 4, which fills row 3 with "e" from the right and writes "y" again.
    QCOMPARE(describe(merged, c), QStringLiteral("a1U b2M c3U e4M y5A"));
}

void TestComparePanes::widestLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("columns");

    QTest::newRow("none") << QStringList{} << 0;
    QTest::newRow("plain") << QStringList{"ab", "abcd", ""} << 4;
    // "a" takes column 0, the tab leads to column 8, and "b" makes the width 9.
    QTest::newRow("tab to the next stop") << QStringList{"a\tb"} << 9;
    QTest::newRow("two tabs") << QStringList{"\t\t"} << 16;
    // Eight characters end exactly at a stop, so the tab moves on a whole stop to 16 and "x" makes
    // 17.
    QTest::newRow("tab at a stop") << QStringList{"12345678\tx"} << 17;
}

void TestComparePanes::widestLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, columns);
    std::vector<std::string> text;
    for (const QString &l : lines)
        text.push_back(l.toStdString());
    // Built after the loop, as the views would not survive text growing.
    const std::vector<std::string_view> views(text.begin(), text.end());
    QCOMPARE(WidestLine(views, 8), columns);
}

void TestComparePanes::ignoreOptionsReachTheEngine()
{
    // The first pair differs only in its blanks, the second only in the case of a letter, so each
    // option can be seen to act on its own pair.
    const std::vector<std::string_view> a{"int x;", "Return"}, b{"  int  x;", "return"};
    TDiff diff;
    QVERIFY(BuildComparison(a, b, false, false, diff));
    // Both lines differ, but they are neighbours and form a single change.
    QCOMPARE(diff.ChangeCount(), 1);
    QVERIFY(BuildComparison(a, b, false, true, diff));
    QCOMPARE(diff.ChangeCount(), 1);
    // The count is 1 as before, so the record has to show what changed: it now starts at index 1
    // and covers one line, which means the pair differing in blanks matches.
    QCOMPARE(diff.GetChange(0), (DiffChange{DiffKind::Modify, 1, 1, 1}));
    // With case ignored as well, the second pair matches too and no change is left. The same diff
    // is used for all three calls, so each must replace the earlier result.
    QVERIFY(BuildComparison(a, b, true, true, diff));
    QCOMPARE(diff.ChangeCount(), 0);
}

VELLUMO_TEST_MAIN(TestComparePanes)
#include "tst_compare_panes.moc"
