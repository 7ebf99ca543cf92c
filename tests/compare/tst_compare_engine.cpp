/*
 * Tests the comparison code directly, without starting a program: hashing and numbering of lines,
 * splitting, lower-casing, the search for changes in TDiff, and the listing. Fixed cases write
 * each line as one character, turn the strings into keys with keysOf() and compare the records in
 * the short form of describe(). Random cases have no expected records; apply() rebuilds the second
 * sequence from them, and editSize() must equal the result of editDistance(), an independent
 * calculation. The later tests follow the path of real text, from lines through MakeLineIds() and
 * run() to BuildDifferenceListing().
 */
#include "compare/core/diff.h"
#include "compare/core/linehash.h"
#include "compare/core/lineids.h"
#include "compare/core/lines.h"
#include "compare/core/listing.h"

#include "testenv.h"

#include <QtTest>

#include <algorithm>
#include <clocale>
#include <random>
#include <string>
#include <vector>

using namespace Compare;

namespace {

using Keys = std::vector<std::int32_t>;

// One key per character: "abc" is three lines a, b, c.
Keys keysOf(const QString &lines)
{
    // Equal characters give equal keys, which is all the search compares.
    Keys keys;
    for (const QChar c : lines)
        keys.push_back(c.unicode());
    return keys;
}

// Records written as "M1,1,1 A3,3,1" (kind, Line1, Line2, Count).
QString describe(const std::vector<DiffChange> &changes)
{
    QStringList parts;
    for (const DiffChange &c : changes) {
        // A kind other than Add and Delete is written as M.
        const char kind = c.Kind == DiffKind::Add ? 'A' : c.Kind == DiffKind::Delete ? 'D' : 'M';
        parts << QStringLiteral("%1%2,%3,%4").arg(kind).arg(c.Line1).arg(c.Line2).arg(c.Count);
    }
    return parts.join(' ');
}

// Rebuilds sequence 2 from sequence 1 and the records; fails the test on a record that does
// not fit the two sequences or the ordering rules.
Keys apply(const Keys &a, const Keys &b, const std::vector<DiffChange> &changes, bool &ok)
{
    // Stays false on each early return, so callers must look at ok before they use the partial
    // result.
    ok = false;
    Keys out;
    // The next line of a and of b not yet accounted for. For abcd to axyzd with M1,1,2 A3,3,1: the
    // first record copies a, takes x and y and moves both positions to 3; the second takes z and
    // moves p2 to 4; the rest of a adds d.
    long long p1 = 0, p2 = 0;
    for (const DiffChange &c : changes) {
        // Records must be non-empty, in order and without overlap. Line1 may equal the size of a,
        // which is where lines added at the end go.
        if (c.Count < 1 || c.Line1 < p1 || c.Line1 > static_cast<long long>(a.size()))
            return out;
        // Unchanged lines before the record are the same on both sides.
        const long long same = c.Line1 - p1;
        // Line2 is not free: it has to lie as far past p2 as Line1 lies past p1, since the lines
        // between are common to both.
        if (c.Kind != DiffKind::Delete && c.Line2 != p2 + same)
            return out;
        // A Delete has no place in the second sequence and carries 0 there.
        if (c.Kind == DiffKind::Delete && c.Line2 != 0)
            return out;
        out.insert(out.end(), a.begin() + p1, a.begin() + c.Line1);
        p2 += same;
        switch (c.Kind) {
        // An Add uses up no line of a, so p1 stops at the insertion point and a later record may
        // start there.
        case DiffKind::Add:
            if (c.Line2 + c.Count > static_cast<long long>(b.size()))
                return out;
            out.insert(out.end(), b.begin() + c.Line2, b.begin() + c.Line2 + c.Count);
            p1 = c.Line1;
            p2 = c.Line2 + c.Count;
            break;
        // Deleted lines are skipped in a and add nothing to the output, so p2 stays as it is.
        case DiffKind::Delete:
            if (c.Line1 + c.Count > static_cast<long long>(a.size()))
                return out;
            p1 = c.Line1 + c.Count;
            break;
        // Replaces Count lines by equally many, so both ranges have to fit and both positions move
        // on.
        case DiffKind::Modify:
            if (c.Line1 + c.Count > static_cast<long long>(a.size()) ||
                c.Line2 + c.Count > static_cast<long long>(b.size()))
                return out;
            out.insert(out.end(), b.begin() + c.Line2, b.begin() + c.Line2 + c.Count);
            p1 = c.Line1 + c.Count;
            p2 = c.Line2 + c.Count;
            break;
        }
    }
    // Copies the tail after the last record. Its agreement with b is not checked here; callers
    // compare the whole result.
    out.insert(out.end(), a.begin() + p1, a.end());
    ok = true;
    return out;
}

// Counts a modified line as one deletion and one insertion, to match editDistance(). M1,1,2 A3,3,1
// gives 4 + 1 = 5.
long long editSize(const std::vector<DiffChange> &changes)
{
    long long n = 0;
    for (const DiffChange &c : changes)
        n += c.Kind == DiffKind::Modify ? 2LL * c.Count : c.Count;
    return n;
}

// Fewest insertions and deletions turning a into b, by the textbook dynamic program.
long long editDistance(const Keys &a, const Keys &b)
{
    // Two rows are enough: row[j] is the cost of turning the lines of a handled so far into the
    // first j lines of b, and next is the same with one more line of a.
    std::vector<long long> row(b.size() + 1), next(b.size() + 1);
    // From an empty a, the first j lines of b take j insertions.
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = static_cast<long long>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Turning i lines into nothing takes i deletions.
        next[0] = static_cast<long long>(i);
        // Equal lines cost nothing and use the diagonal; otherwise a line is deleted or inserted
        // for 1. There is no replacement step, so a against b costs 2, not 1.
        for (std::size_t j = 1; j <= b.size(); ++j)
            next[j] = a[i - 1] == b[j - 1] ? row[j - 1] : 1 + std::min(row[j], next[j - 1]);
        // The finished row becomes the base for the next line of a, and the old one is
        // overwritten.
        row.swap(next);
    }
    return row[b.size()];
}

// A failed run gives an empty list, just like two equal sequences. Callers notice it because they
// compare the records or rebuild b from them.
std::vector<DiffChange> run(const Keys &a, const Keys &b)
{
    TDiff diff;
    if (!diff.Execute(a, b))
        return {};
    return diff.changes();
}

} // namespace

class TestCompareEngine : public QObject
{
    Q_OBJECT

private slots:
    void changes_data();
    void changes();
    void absentArrayFails();
    void randomAgainstEditDistance();
    void randomWithLinesOnOneSideOnly();
    void unrelatedSequencesAreOneModify();
    void stopFlagEndsTheRun();
    void moreThanAMillionLines();
    void secondRunRefusedWhileRunning();
    void progressRises();
    void lineHash_data();
    void lineHash();
    void crc32Standard();
    void lowerCase_data();
    void lowerCase();
    void crcCollisionStillAChange();
    void lineIdsFollowOptions();
    void splitLines_data();
    void splitLines();
    void listing_data();
    void listing();
    void listingWidensLargeNumbers();
};

void TestCompareEngine::changes_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("expected");

    QTest::newRow("identical") << "abcde"
                               << "abcde"
                               << "";
    QTest::newRow("both empty") << ""
                                << ""
                                << "";
    QTest::newRow("empty vs n lines") << ""
                                      << "abcd"
                                      << "A0,0,4";
    QTest::newRow("n lines vs empty") << "abcd"
                                      << ""
                                      << "D0,0,4";
    QTest::newRow("one line modified") << "abc"
                                       << "axc"
                                       << "M1,1,1";
    QTest::newRow("modify then add") << "abcd"
                                     << "axyzd"
                                     << "M1,1,2 A3,3,1";
    // The first deleted line pairs with x as a Modify; the two left over follow as a Delete.
    QTest::newRow("modify then delete") << "abcde"
                                        << "axe"
                                        << "M1,1,1 D2,0,2";
    QTest::newRow("added at end") << "ab"
                                  << "abxy"
                                  << "A2,2,2";
    QTest::newRow("deleted at start") << "xyab"
                                      << "ab"
                                      << "D0,0,2";
    QTest::newRow("single line replaced") << "a"
                                          << "b"
                                          << "M0,0,1";
    QTest::newRow("changes in two places") << "abcdefg"
                                           << "abXdeYg"
                                           << "M2,2,1 M5,5,1";
    // Lines of one side only (u, v, w, X) never reach the search; between two matches they
    // are added first and deleted after, so they pair up as modified lines.
    QTest::newRow("one-sided lines between matches") << "aubvc"
                                                     << "aXbc"
                                                     << "M1,1,1 D3,0,1";
    // The lines a and b have changed places, so just one of them can stay. b is added in front, a
    // is kept, b and u turn into v and w, and c matches again.
    QTest::newRow("one-sided lines beside a moved line") << "abuc"
                                                         << "bavwc"
                                                         << "A0,0,1 M1,2,2";
}

void TestCompareEngine::changes()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, expected);
    TDiff diff;
    QVERIFY(diff.Execute(keysOf(a), keysOf(b)));
    QCOMPARE(describe(diff.changes()), expected);
    // The three ways to read the result have to agree, and an index equal to the count must throw.
    QCOMPARE(diff.ChangeCount(), static_cast<int>(diff.changes().size()));
    if (diff.ChangeCount() > 0)
        QCOMPARE(diff.GetChange(0), diff.changes().front());
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, diff.GetChange(diff.ChangeCount()));
}

void TestCompareEngine::absentArrayFails()
{
    TDiff diff;
    const Keys a = keysOf("abc"), b = keysOf("axc");
    // Leaves one record behind, so the counts of 0 after the failed runs show that it was cleared.
    QVERIFY(diff.Execute(a, b));
    QCOMPARE(diff.ChangeCount(), 1);
    // A failed run leaves no stale result behind.
    QVERIFY(!diff.Execute(nullptr, b.data(), 0, 3));
    QCOMPARE(diff.ChangeCount(), 0);
    // A null pointer is refused for either side even with length 0, and a negative length is
    // refused although both arrays are there.
    QVERIFY(!diff.Execute(a.data(), nullptr, 3, 0));
    QVERIFY(!diff.Execute(a.data(), b.data(), -1, 3));
    QCOMPARE(diff.ChangeCount(), 0);
}

// The records must rebuild sequence 2 and be a shortest script, for any pair.
void TestCompareEngine::randomAgainstEditDistance()
{
    // A fixed seed repeats the same pairs in each run, so the round number in a failure message is
    // enough to find the pair again. The standard fixes the output of mt19937, and taking
    // remainders avoids the library's distributions, which may differ.
    std::mt19937 rng(20260101);
    for (int round = 0; round < 4000; ++round) {
        // From 2 to 7 different keys, few enough that lines repeat and many scripts compete for
        // the shortest.
        const int alphabet = 2 + static_cast<int>(rng() % 6);
        const auto randomKeys = [&](std::size_t maxLength) {
            // Lengths run from 0 to maxLength, so empty sequences occur too.
            Keys keys(rng() % (maxLength + 1));
            for (auto &k : keys)
                k = static_cast<std::int32_t>(rng() % alphabet);
            return keys;
        };
        // The last 200 rounds go up to 300 lines. They are kept few because editDistance() takes a
        // step for each pair of lines, up to 90,000 a round.
        const std::size_t maxLength = round < 3800 ? 24 : 300;
        const Keys a = randomKeys(maxLength);
        // Half of the pairs are edits of a, so that long common runs occur.
        Keys b;
        if (round % 2 == 0) {
            b = randomKeys(maxLength);
        } else {
            for (const auto k : a) {
                // Of ten equally likely values, 0 drops the line, 1 puts a random line before it,
                // 2 replaces it and the other seven keep it.
                const unsigned r = rng() % 10;
                if (r == 0)
                    continue;
                if (r == 1)
                    b.push_back(static_cast<std::int32_t>(rng() % alphabet));
                b.push_back(r == 2 ? static_cast<std::int32_t>(rng() % alphabet) : k);
            }
        }
        const std::vector<DiffChange> changes = run(a, b);
        bool ok = false;
        const Keys rebuilt = apply(a, b, changes, ok);
        const QByteArray context = QStringLiteral("round %1, %2 -> %3 lines: %4")
                                       .arg(round)
                                       .arg(a.size())
                                       .arg(b.size())
                                       .arg(describe(changes))
                                       .toUtf8();
        // In this order: a record that does not fit ends the rebuilding early, and comparing the
        // lengths means little until the script gives b.
        QVERIFY2(ok, context.constData());
        QVERIFY2(rebuilt == b, context.constData());
        QVERIFY2(editSize(changes) == editDistance(a, b), context.constData());
    }
}

// As above with keys that only one side has mixed in: the search runs without them and the
// script must stay a shortest one.
void TestCompareEngine::randomWithLinesOnOneSideOnly()
{
    std::mt19937 rng(20261222);
    // Far above the shared keys, which run from 0 to 4 at most. The counter goes on through the
    // rounds, so a new value has not been used before.
    std::int32_t unique = 1000;
    for (int round = 0; round < 3000; ++round) {
        // With an alphabet of 1 the shared lines are all equal, and only the mixed-in ones tell
        // places apart.
        const int alphabet = 1 + static_cast<int>(rng() % 5);
        // Drawn anew for each round, from 0 to 59, so some rounds have hardly any such lines and
        // others more than half.
        const int lonely = static_cast<int>(rng() % 60); // per cent of one-sided lines
        const auto randomKeys = [&](std::size_t maxLength) {
            Keys keys(rng() % (maxLength + 1));
            for (auto &k : keys)
                k = static_cast<int>(rng() % 100) < lonely
                        ? ++unique
                        : static_cast<std::int32_t>(rng() % alphabet);
            return keys;
        };
        const std::size_t maxLength = round < 2900 ? 30 : 400;
        const Keys a = randomKeys(maxLength);
        Keys b;
        if (round % 2 == 0) {
            b = randomKeys(maxLength);
        } else {
            for (const auto k : a) {
                // Of eight values, 0 drops the line, 1 puts a line before it that a does not have,
                // 2 replaces it by a shared key and the rest keep it. A kept line may be one of
                // the unique keys of a, which is then on both sides.
                const unsigned r = rng() % 8;
                if (r == 0)
                    continue;
                if (r == 1)
                    b.push_back(++unique);
                b.push_back(r == 2 ? static_cast<std::int32_t>(rng() % alphabet) : k);
            }
        }
        const std::vector<DiffChange> changes = run(a, b);
        bool ok = false;
        const Keys rebuilt = apply(a, b, changes, ok);
        const QByteArray context = QStringLiteral("round %1, %2 -> %3 lines: %4")
                                       .arg(round)
                                       .arg(a.size())
                                       .arg(b.size())
                                       .arg(describe(changes))
                                       .toUtf8();
        QVERIFY2(ok, context.constData());
        QVERIFY2(rebuilt == b, context.constData());
        QVERIFY2(editSize(changes) == editDistance(a, b), context.constData());
    }
}

// Two files with no line in common ("alpha line N" against "beta line N"): every line is
// replaced, one Modify over the whole length; keys far apart take the sorted path.
void TestCompareEngine::unrelatedSequencesAreOneModify()
{
    // With the larger step the last key of a is 79,999 * 25,000 = 1,999,975,000, still below the
    // 32-bit maximum of 2,147,483,647.
    for (const std::int32_t step : {1, 25000}) { // 80,000 keys of 25,000 apart stay in range
        Keys a(80'000), b(80'000);
        for (std::size_t i = 0; i < a.size(); ++i) {
            a[i] = static_cast<std::int32_t>(i) * step;
            // Negative throughout, while the keys of a start at 0, so the two sides can share
            // none.
            b[i] = -1 - static_cast<std::int32_t>(i) * step;
        }
        // Below the smallest key of b, -1,999,975,001, so it is new as well. As the one line
        // without a partner it becomes the Add after the Modify.
        b.push_back(-2'000'000'000);
        QCOMPARE(describe(run(a, b)), QStringLiteral("M0,0,80000 A80000,80000,1"));
    }
}

void TestCompareEngine::stopFlagEndsTheRun()
{
    // Long sequences of just seven different keys give the search enough work to call the hook at
    // least 20 times.
    std::mt19937 rng(3);
    Keys a(4000), b(4000);
    for (auto &k : a)
        k = static_cast<std::int32_t>(rng() % 7);
    for (auto &k : b)
        k = static_cast<std::int32_t>(rng() % 7);
    TDiff diff;
    std::atomic<bool> stop{false};
    diff.setStopFlag(&stop);
    QVERIFY(diff.Execute(a, b));
    QVERIFY(!diff.stopped());
    QVERIFY(diff.ChangeCount() > 0);
    // The flag is set from inside the run, on the 20th call of the hook. That steps is still 20
    // afterwards shows that the hook was not called again once the flag was up.
    int steps = 0;
    diff.setEventHook([&] {
        if (++steps == 20)
            stop = true;
    });
    QVERIFY(!diff.Execute(a, b));
    QVERIFY(diff.stopped());
    // The changes found before the stop are not handed out as a partial result.
    QCOMPARE(diff.ChangeCount(), 0);
    QCOMPARE(steps, 20);
    // Set before the run: nothing is searched at all, even when there is nothing to search.
    QVERIFY(!diff.Execute(a, a));
    QVERIFY(diff.stopped());
    QCOMPARE(steps, 20);
    // The run does not reset the flag; its owner has to do so before the next one can succeed.
    stop = false;
    QVERIFY(diff.Execute(a, a));
    QVERIFY(!diff.stopped());
    QCOMPARE(diff.ChangeCount(), 0);
}

// Files past 0xFFFFF lines compare like any others.
void TestCompareEngine::moreThanAMillionLines()
{
    // 0xFFFFF is 1,048,575, so these 1,200,000 lines go past it, and the last change lies past it
    // too.
    Keys a(1'200'000);
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<std::int32_t>(i);
    Keys b = a;
    b[10] = -1;
    b.erase(b.begin() + 600'000);
    b.insert(b.begin() + 1'100'000, -2);
    QCOMPARE(describe(run(a, b)), QStringLiteral("M10,10,1 D600000,0,1 A1100001,1100000,1"));
}

void TestCompareEngine::secondRunRefusedWhileRunning()
{
    TDiff diff;
    const Keys a = keysOf("abcdefgh"), b = keysOf("aXcdYfgZ");
    int hookCalls = 0;
    // Starts as true, so that only a refusal inside the hook can make it false.
    bool nestedResult = true;
    diff.setEventHook([&] {
        ++hookCalls;
        // On failure this leaves just the hook, not the test function; the test is still recorded
        // as failed.
        QVERIFY(diff.isRunning());
        nestedResult = diff.Execute(keysOf("a"), keysOf("b"));
    });
    // The outer run has to finish with its own records, undisturbed by the attempt to start
    // another on the same object.
    QVERIFY(diff.Execute(a, b));
    QVERIFY(hookCalls > 0);
    QVERIFY(!nestedResult);
    QVERIFY(!diff.isRunning());
    QCOMPARE(describe(diff.changes()), QStringLiteral("M1,1,1 M4,4,1 M7,7,1"));
}

void TestCompareEngine::progressRises()
{
    std::mt19937 rng(7);
    Keys a(3000), b;
    for (auto &k : a)
        k = static_cast<std::int32_t>(rng() % 50);
    // Drops about a quarter of the lines and redraws a fifth of the rest, so changes are spread
    // over the whole length and the search has much to do.
    for (const auto k : a)
        if (rng() % 4 != 0)
            b.push_back(rng() % 5 == 0 ? static_cast<std::int32_t>(rng() % 50) : k);
    TDiff diff;
    std::vector<int> reports;
    diff.setProgressHandler([&](int percent) { reports.push_back(percent); });
    // Without a pause between reports, a quick run still gives enough of them to judge their
    // order.
    diff.setProgressInterval(std::chrono::milliseconds(0));
    QVERIFY(diff.Execute(a, b));
    QVERIFY(reports.size() > 10);
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    QVERIFY(reports.front() >= 0 && reports.front() <= 46);
    // After the outermost search the estimate goes by time and starts at 46.
    QVERIFY(reports.back() >= 46);
    QCOMPARE(std::count(reports.begin(), reports.end(), 46) > 0, true);
}

void TestCompareEngine::lineHash_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("ignoreBlanks");
    QTest::addColumn<bool>("equal");

    // There is a blank before the last bracket in x and none in y. They can be equal only if
    // blanks are left out altogether, not just shortened to one.
    const QString x = "int Main( void )", y = "INT  main(\tvoid)";
    QTest::newRow("case and blanks, both ignored") << x << y << true << true << true;
    QTest::newRow("case and blanks, case only") << x << y << true << false << false;
    QTest::newRow("case and blanks, blanks only") << x << y << false << true << false;
    QTest::newRow("only case, case ignored") << "Hello"
                                             << "hELLO" << true << false << true;
    QTest::newRow("trailing spaces") << "end"
                                     << "end  " << false << false << false;
    QTest::newRow("trailing spaces, blanks ignored") << "end"
                                                     << "end  " << false << true << true;
    QTest::newRow("blanks vs empty, blanks ignored") << " \t "
                                                     << "" << false << true << true;
    QTest::newRow("blanks vs empty") << " \t "
                                     << "" << false << false << false;
}

void TestCompareEngine::lineHash()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, ignoreBlanks);
    QFETCH(bool, equal);
    // The views passed to MakeLineIds() below point into these strings, which therefore have to
    // outlive the call.
    const std::string a = first.toStdString(), b = second.toStdString();
    QCOMPARE(LineHash(a, ignoreCase, ignoreBlanks) == LineHash(b, ignoreCase, ignoreBlanks), equal);
    // The same pair goes through the ids as well, since the options have to act alike in the hash
    // and in the comparison of the texts.
    const LineIds ids = MakeLineIds(std::vector<std::string_view>{a},
                                    std::vector<std::string_view>{b}, ignoreCase, ignoreBlanks);
    QCOMPARE(ids.ids1[0] == ids.ids2[0], equal);
}

void TestCompareEngine::crc32Standard()
{
    // The customary check input for a CRC-32, which pins the polynomial, the bit order and the
    // final inversion at once.
    QCOMPARE(Crc32("123456789"), 0xCBF43926u);
    QCOMPARE(LineHash("", false, false), 0);
    // Once its blanks are ignored the line is empty, so it gets the hash of the empty line.
    QCOMPARE(LineHash("   ", false, true), 0);
    // The top bit is set, so the hash comes out negative: it is the CRC with the same bits, as a
    // signed number.
    QCOMPARE(LineHash("a", false, false), static_cast<std::int32_t>(0xE8B7BE43u));
}

void TestCompareEngine::lowerCase_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("ascii") << QByteArray("MiXeD 123 [Z]") << QByteArray("mixed 123 [z]");
    QTest::newRow("latin and cyrillic") << QByteArray("\xC3\x84R \xD0\x90") // ÄR А
                                        << QByteArray("\xC3\xA4r \xD0\xB0");
    // 0xC4 announces a second byte that does not follow. The stray bytes stay as they are, and the
    // Z after them is still lowered, so the scan goes on past an error.
    QTest::newRow("invalid bytes kept")
        << QByteArray("A\xC4\xFF\x80Z") << QByteArray("a\xC4\xFF\x80z");
    QTest::newRow("truncated sequence") << QByteArray("X\xE2\x82") << QByteArray("x\xE2\x82");
    // Decoded carelessly, these two bytes would give 0x41, the letter A. UTF-8 forbids the longer
    // form, so they must not turn into a small a.
    QTest::newRow("overlong form kept") << QByteArray("\xC1\x81") << QByteArray("\xC1\x81");
}

void TestCompareEngine::lowerCase()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    // Copied into a string because the next call of setlocale() may overwrite the text behind the
    // pointer.
    const std::string saved = std::setlocale(LC_CTYPE, nullptr);
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        QSKIP("no C.UTF-8 locale");
    const std::string lower = LowerCase(std::string_view(text.constData(), text.size()));
    // Restored before the comparison, since a failing QCOMPARE leaves the function at once and the
    // other tests would run with the changed locale.
    std::setlocale(LC_CTYPE, saved.c_str());
    QCOMPARE(QByteArray::fromStdString(lower), expected);
}

// "plumless" and "buckeroo" share their CRC-32; the comparison must still see them differ.
void TestCompareEngine::crcCollisionStillAChange()
{
    const std::vector<std::string_view> a{"same", "plumless", "same"};
    const std::vector<std::string_view> b{"same", "buckeroo", "same"};
    // Makes sure that the two words really collide; otherwise the check below would prove nothing.
    QCOMPARE(LineHash(a[1], false, false), LineHash(b[1], false, false));
    const LineIds ids = MakeLineIds(a, b, false, false);
    QCOMPARE(describe(run(ids.ids1, ids.ids2)), QStringLiteral("M1,1,1"));
}

void TestCompareEngine::lineIdsFollowOptions()
{
    const std::vector<std::string_view> a{"Alpha  beta", "gamma", "", "x"};
    const std::vector<std::string_view> b{"alpha beta", "GAMMA", " \t", "x"};
    const LineIds plain = MakeLineIds(a, b, false, false);
    // The first three lines differ in case or blanks and form one Modify; x matches.
    QCOMPARE(describe(run(plain.ids1, plain.ids2)), QStringLiteral("M0,0,3"));
    // One object numbers both sides, because equal lines get the same id only if the second call
    // knows the lines of the first. Taken in the same order, a before b, the ids equal those of
    // MakeLineIds().
    LineNumbering numbering;
    QCOMPARE(numbering.number(a, HashLines(a)), plain.ids1);
    QCOMPARE(numbering.number(b, HashLines(b)), plain.ids2);
    // Four lines without hashes: the two lists must have the same length.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, numbering.number(a, {}));
    const LineIds relaxed = MakeLineIds(a, b, true, true);
    QCOMPARE(relaxed.ids1, relaxed.ids2);
    // Equal texts on one side share one id too.
    const LineIds repeated = MakeLineIds(std::vector<std::string_view>{"q", "q"}, {}, false, false);
    QCOMPARE(repeated.ids1[0], repeated.ids1[1]);
}

void TestCompareEngine::splitLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("no final break") << QByteArray("a\nb") << QStringList{"a", "b"};
    QTest::newRow("final break") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    // A break ends a line and does not begin another, so a single one makes one empty line, not
    // two.
    QTest::newRow("only a break") << QByteArray("\n") << QStringList{""};
    QTest::newRow("cr lf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // The first CR ends a, CR LF ends an empty line, LF ends b, the next CR ends another empty
    // line, and c has no break.
    QTest::newRow("mixed") << QByteArray("a\r\r\nb\n\rc") << QStringList{"a", "", "b", "", "c"};
    QTest::newRow("lf cr is two breaks") << QByteArray("a\n\r") << QStringList{"a", ""};
    // The lengths are given because the literals would otherwise stop at the zero byte.
    QTest::newRow("zero byte kept")
        << QByteArray("a\0b\nc", 5) << QStringList{QString::fromLatin1("a\0b", 3), "c"};
}

void TestCompareEngine::splitLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QStringList got;
    // The lines are views into bytes, which stays alive through the loop. Latin-1 turns each byte
    // into one character, a zero byte included.
    for (const std::string_view line :
         SplitLines(std::string_view(bytes.constData(), bytes.size())))
        got << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    QCOMPARE(got, lines);
}

void TestCompareEngine::listing_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QStringList>("body");

    QTest::newRow("identical") << "abc"
                               << "abc" << QStringList{};
    QTest::newRow("modify then add") << "abcd"
                                     << "axyzd"
                                     << QStringList{"   1      2  b",
                                                    "   2      2  x",
                                                    "",
                                                    "   1      3  c",
                                                    "   2      3  y",
                                                    "",
                                                    "   2      4  z",
                                                    ""};
    // A deleted line without a partner gets an entry and a blank line of its own, even when two
    // follow each other.
    QTest::newRow("modify then delete")
        << "abcde"
        << "axe"
        << QStringList{
               "   1      2  b", "   2      2  x", "", "   1      3  c", "", "   1      4  d", ""};
    QTest::newRow("add and delete apart")
        << "abcd"
        << "xacd" << QStringList{"   2      1  x", "", "   1      2  b", ""};
}

void TestCompareEngine::listing()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QStringList, body);
    // Own the one-letter texts. The views are taken after both vectors are complete, because
    // growing a vector moves its strings and would leave earlier views pointing at freed memory.
    std::vector<std::string> text1, text2;
    for (const QChar c : a)
        text1.emplace_back(1, c.toLatin1());
    for (const QChar c : b)
        text2.emplace_back(1, c.toLatin1());
    const std::vector<std::string_view> lines1(text1.begin(), text1.end());
    const std::vector<std::string_view> lines2(text2.begin(), text2.end());
    const LineIds ids = MakeLineIds(lines1, lines2, false, false);
    const std::vector<std::string> listing =
        BuildDifferenceListing("one.txt", "two.txt", lines1, lines2, run(ids.ids1, ids.ids2));
    QStringList got;
    for (const std::string &line : listing)
        got << QString::fromStdString(line);
    const QStringList header{"Difference Report", "File 1: one.txt", "File 2: two.txt", "",
                             "File   Line"};
    QCOMPARE(got, header + body);
}

void TestCompareEngine::listingWidensLargeNumbers()
{
    std::vector<std::string_view> a(1'234'567, "same");
    std::vector<std::string_view> b = a;
    // Only the last line differs, so its number has seven digits.
    b.back() = "other";
    const LineIds ids = MakeLineIds(a, b, false, false);
    const std::vector<std::string> listing =
        BuildDifferenceListing("a", "b", a, b, run(ids.ids1, ids.ids2));
    // Five header lines, the two entries of the changed pair and the blank line after them.
    QCOMPARE(listing.size(), std::size_t(8));
    // A line number normally has six places after a space. 1,234,567 needs seven, so the column
    // grows and pushes the text one place to the right, where cutting the number would have made
    // it wrong.
    QCOMPARE(listing[5], std::string("   1 1234567  same"));
    QCOMPARE(listing[6], std::string("   2 1234567  other"));
    // A record outside the lists is refused, not read past the end.
    const std::vector<DiffChange> bad{{DiffKind::Delete, 5, 0, 1}};
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, BuildDifferenceListing("a", "b", {}, {}, bad));
}

VELLUMO_TEST_MAIN(TestCompareEngine)
#include "tst_compare_engine.moc"
