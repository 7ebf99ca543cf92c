/*
 * Checks how the search boxes remember typed texts and which text a find box starts with.
 * AddToHistory keeps a list with the newest entry first, without duplicates and at most ten long,
 * and SearchHistory::shared() holds such lists for the whole process. SeedFindText then picks from
 * the selection, the word at the caret or the head of the find history, in that order. The seed
 * tests use plain input structs, so no editor or dialog is needed.
 */
#include "search/core/findseed.h"
#include "search/core/searchhistory.h"

#include "testenv.h"

#include <QtTest>

class SearchHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void addToHistory_data();
    void addToHistory();
    void sharedHistory();
    void seedFindText_data();
    void seedFindText();
    void seedFromHistory();
};

// The texts "from" .. "to", counting up or down.
static QStringList Numbered(int from, int to)
{
    QStringList list;
    // Both ends are included and the direction follows from their order: Numbered(11, 2) gives the
    // ten texts "11" down to "2". Equal ends give a single text.
    for (int i = from; from <= to ? i <= to : i >= to; i += from <= to ? 1 : -1)
        list << QString::number(i);
    return list;
}

void SearchHistoryTest::addToHistory_data()
{
    QTest::addColumn<QStringList>("added"); // in the order typed
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("most recent first") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
    QTest::newRow("third moves to the head")
        << QStringList{"a", "b", "c", "a"} << QStringList{"a", "c", "b"};
    QTest::newRow("head typed again") << QStringList{"a", "b", "b"} << QStringList{"b", "a"};
    // Case and trailing blanks count, so three entries exist before "Foo" is typed again. It then
    // moves from the oldest place to the head and the other two keep their order.
    QTest::newRow("exact comparison")
        << QStringList{"Foo", "foo", "foo ", "Foo"} << QStringList{"Foo", "foo ", "foo"};
    QTest::newRow("ten are kept") << Numbered(1, 10) << Numbered(10, 1);
    QTest::newRow("eleventh pushes the oldest out") << Numbered(1, 11) << Numbered(11, 2);
    // The full list runs from 10 down to 1. Typing "1" moves it from the tail to the head, so the
    // length stays ten and "2" is not pushed out.
    QTest::newRow("oldest typed again in a full list")
        << Numbered(1, 10) + QStringList{"1"} << QStringList{"1"} + Numbered(10, 2);
}

void SearchHistoryTest::addToHistory()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, expected);

    QStringList list;
    for (const QString &text : added)
        AddToHistory(list, text);
    QCOMPARE(list, expected);
}

void SearchHistoryTest::sharedHistory()
{
    SearchHistory &history = SearchHistory::shared();
    // Cleared before and after, since the lists are shared with whatever else runs in this
    // process.
    history.clear();
    AddToHistory(history.findTexts, QStringLiteral("needle"));
    AddToHistory(history.directories, QStringLiteral("src"));
    // Read through a new call of shared(), which shows that the entries went into the one common
    // object.
    QCOMPARE(SearchHistory::shared().findTexts, QStringList{"needle"});
    QCOMPARE(SearchHistory::shared().directories, QStringList{"src"});
    QVERIFY(SearchHistory::shared().replaceTexts.isEmpty());
    QVERIFY(SearchHistory::shared().fileMasks.isEmpty());
    history.clear();
}

void SearchHistoryTest::seedFindText_data()
{
    QTest::addColumn<bool>("hasSelection");
    QTest::addColumn<int>("firstLine");
    QTest::addColumn<int>("lastLine");
    QTest::addColumn<QString>("selectedText");
    QTest::addColumn<bool>("findWordAtCursor");
    QTest::addColumn<QString>("wordAtCaret");
    QTest::addColumn<QStringList>("history");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("usesWord");

    const QStringList history{"latest", "older"};
    // The selection wins although findWordAtCursor is on, so the word is not asked for.
    QTest::newRow("whole line with its line break") << true << 4 << 4 << "the line\r\n"
                                                    << true << "" << history << "the line" << false;
    QTest::newRow("part of one line") << true << 2 << 2 << "art\r\n"
                                      << false << "" << history << "art" << false;
    QTest::newRow("stray CR and LF removed") << true << 2 << 2 << "a\rb\nc\r\n"
                                             << false << "" << history << "abc" << false;
    // A selection over several lines is no useful find text; the box keeps what it holds.
    QTest::newRow("several lines keep the box") << true << 2 << 3 << "one\r\ntwo\r\n"
                                                << true << "" << history << "typed" << false;
    QTest::newRow("word at cursor trimmed")
        << false << 0 << 0 << "" << true << " \tword  " << history << "word" << true;
    // A blank at the caret gives an empty text. It does not fall back to the history, which has
    // "latest" to offer.
    QTest::newRow("word at cursor on a blank")
        << false << 0 << 0 << "" << true << " " << history << "" << true;
    QTest::newRow("setting off takes the latest find text")
        << false << 0 << 0 << "" << false << "" << history << "latest" << false;
    QTest::newRow("setting off with empty history")
        << false << 0 << 0 << "" << false << "" << QStringList() << "" << false;
}

void SearchHistoryTest::seedFindText()
{
    FindSeedInput input;
    QFETCH(bool, hasSelection);
    QFETCH(int, firstLine);
    QFETCH(int, lastLine);
    QFETCH(QString, selectedText);
    QFETCH(bool, findWordAtCursor);
    QFETCH(QString, wordAtCaret);
    QFETCH(QStringList, history);
    QFETCH(QString, expected);
    QFETCH(bool, usesWord);
    input.hasSelection = hasSelection;
    input.firstLine = firstLine;
    input.lastLine = lastLine;
    input.selectedText = selectedText;
    input.findWordAtCursor = findWordAtCursor;
    input.wordAtCaret = wordAtCaret;
    input.findHistory = history;
    // The same in all rows, so "typed" as a result can only mean that the box was left alone.
    input.currentText = QStringLiteral("typed");

    QCOMPARE(SeedFindText(input), expected);
    // Tells whether the word at the caret matters for this input, and so must agree with the
    // branch SeedFindText takes.
    QCOMPARE(SeedNeedsWordAtCaret(input), usesWord);
}

void SearchHistoryTest::seedFromHistory()
{
    QCOMPARE(SeedFromHistory({}), QString());
    QCOMPARE(SeedFromHistory({"*.cpp", "*.h"}), QStringLiteral("*.cpp"));
}

VELLUMO_TEST_MAIN(SearchHistoryTest)
#include "tst_searchhistory.moc"
