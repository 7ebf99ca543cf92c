/*
 * Checks the functions behind the line commands, and the comparison of two line lists, without a
 * window: string lists go in and the returned lists are compared with expected ones. Many checks
 * are a pair of slots, where the one ending in _data adds named rows of input and expected output
 * and Qt Test runs its partner once per row. Sorted output is checked under a fixed English locale
 * and under the C locale, because the two order letters by different rules. The slots near the end
 * use no rows: they sort hundreds of thousands of lines and try a job that was stopped before the
 * call.
 */
#include "app/core/workcontrol.h"
#include "testenv.h"
#include "textcmd/core/lineops.h"
#include "textcmd/core/linetext.h"

#include <QCollator>
#include <QSet>
#include <QTest>

using namespace LineOps;

// Lets a QVariant hold the enum, because deleteByOccurrence_data puts it in a typed test column
// and QFETCH reads it back with the same type. The macro has to stand outside any namespace, hence
// the full name.
Q_DECLARE_METATYPE(LineOps::DeletePart)

namespace {

// Nine equal lines, one fewer than the count at which the numbers themselves reach two digits. The
// autoNumber rows use this to show that the number column is already two wide for 1 to 9.
QStringList nine()
{
    QStringList l;
    for (int i = 1; i <= 9; ++i)
        l << QStringLiteral("line");
    return l;
}

// Cuts the common text off the end of each numbered line, so that rows can list just the number
// part: " 1line" without the four characters of "line" gives " 1". Every entry has to be at least
// as long as the text, since chopped() accepts no length beyond the string's own.
QStringList heads(const QStringList &numbered, const QString &line)
{
    QStringList out;
    for (const QString &n : numbered)
        out << n.chopped(line.size());
    return out;
}

// A fixed language keeps the expected orders the same on every machine, whatever its system locale
// is.
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

class TestLineOps : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    // The start column counts from 1 and picks where the compared part of a line begins; the whole
    // line still moves. Column types here must match the types named in QFETCH, otherwise the test
    // aborts at run time.
    void sort_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<int>("start");
        QTest::addColumn<QStringList>("out");
        // From column 3 the compared parts are "b", "a" and nothing at all for "z", which has one
        // character. The empty part comes first, then "a", then "b", which gives z, yya, xxb.
        QTest::newRow("starting column 3, short line first")
            << QStringList{"xxb", "yya", "z"} << false << false << 3
            << QStringList{"z", "yya", "xxb"};
        QTest::newRow("descending")
            << QStringList{"a", "c", "b"} << true << false << 1 << QStringList{"c", "b", "a"};
        // With case ignored, b and B compare equal, so just the stability of the sort decides
        // between them. This row and the next feed both input orders, because one alone could pass
        // by luck.
        QTest::newRow("ignoring case, B and b are equal and keep their order")
            << QStringList{"b", "a", "B"} << false << false << 1 << QStringList{"a", "b", "B"};
        QTest::newRow("ignoring case, the other order kept too")
            << QStringList{"B", "a", "b"} << false << false << 1 << QStringList{"a", "B", "b"};
        // Under English collation lower case comes before upper case when the letters are
        // otherwise the same, so b precedes B. Character codes would say the opposite, as the C
        // locale rows show.
        QTest::newRow("case-sensitive puts lower case first")
            << QStringList{"B", "a", "b"} << false << true << 1 << QStringList{"a", "b", "B"};
        QTest::newRow("the language's order, not the code order")
            << QStringList{"zebra", "\u00c4b", "Ac", "ab"} << false << false << 1
            << QStringList{"ab", "\u00c4b", "Ac", "zebra"};
        // The parts compared are "1", an empty one and "2". Descending order turns the rule for
        // short lines round as well, so y comes last here while the short line came first in the
        // ascending row.
        QTest::newRow("descending from column 2")
            << QStringList{"x1", "y", "x2"} << true << false << 2 << QStringList{"x2", "x1", "y"};
        // No line reaches column 10, so all parts are empty and equal, and the input order has to
        // survive.
        QTest::newRow("column past every line keeps the order")
            << QStringList{"b", "a"} << false << false << 10 << QStringList{"b", "a"};
        QTest::newRow("empty lines sort first")
            << QStringList{"b", "", "a"} << false << false << 1 << QStringList{"", "a", "b"};
    }
    void sort()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, descending);
        QFETCH(bool, caseSensitive);
        QFETCH(int, start);
        QFETCH(QStringList, out);
        // The braces fill the options by position: descending, case-sensitive, start column. The
        // first two are both bool, so swapping them would still compile and just sort wrongly.
        QCOMPARE(sortLines(lines, {descending, caseSensitive, start}, english), out);
    }

    // In the C locale collation keys would ignore the case setting: there lines compare by
    // their code, case folded when case does not count.
    void sortInTheCLocale_data()
    {
        QTest::addColumn<bool>("caseSensitive");
        QTest::addColumn<QStringList>("out");
        // Folded to one case, the input c, b, B, a orders as a, then b and B as equals, then c. b
        // stays ahead of B because it came first in the input.
        QTest::newRow("ignoring case") << false << QStringList{"a", "b", "B", "c"};
        // Plain codes decide here: B is 66 and a is 97, so B goes to the front, unlike in the
        // English rows.
        QTest::newRow("case-sensitive") << true << QStringList{"B", "a", "b", "c"};
    }
    void sortInTheCLocale()
    {
        QFETCH(bool, caseSensitive);
        QFETCH(QStringList, out);
        QCOMPARE(sortLines({"c", "b", "B", "a"}, {false, caseSensitive, 1}, QLocale::c()), out);
    }

    // The expected order differs from both C locale sorts above: a comes before B, so case is
    // ignored at first, and B comes before b although b was first in the input, so the code
    // settles the tie. The second b is dropped as a repeat.
    void listInTheCLocale()
    {
        QCOMPARE(
            LineOps::listLines({"b", "B", "a", "b"}, 1, ListKind::Distinct, false, QLocale::c()),
            (QStringList{"a", "B", "b"}));
    }

    // Despite the name, the rows demand that blanks go from both ends of a line. Control
    // characters such as \x01 count as blanks too, and blanks between words stay.
    void removeLeadingSpaces_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("out");
        QTest::newRow("both ends") << "  abc  "
                                   << "abc";
        QTest::newRow("tabs and control characters") << "\t\x01 x y\t"
                                                     << "x y";
        QTest::newRow("blank line becomes empty") << " \t "
                                                  << "";
        QTest::newRow("nothing to remove") << "a b"
                                           << "a b";
    }
    void removeLeadingSpaces()
    {
        QFETCH(QString, line);
        QFETCH(QString, out);
        QCOMPARE(LineOps::removeLeadingSpaces({line}), QStringList{out});
    }

    // Narrower than the function tested above: it works at the right end alone and takes just
    // spaces and tabs. Indentation therefore stays, as in "  a b".
    void trimTrailingBlanks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("out");
        QTest::newRow("spaces and tabs") << "  a b \t \t"
                                         << "  a b";
        QTest::newRow("only blanks") << " \t "
                                     << "";
        // A no-break space or a control character at the end is content here, so the line has to
        // come back unchanged.
        QTest::newRow("other blanks stay") << "x\u00a0\x01"
                                           << "x\u00a0\x01";
        // The scan from the right removes the plain space and stops at the no-break space, which
        // it must not step over.
        QTest::newRow("blank inside a line stays") << "x\u00a0 "
                                                   << "x\u00a0";
        QTest::newRow("empty") << ""
                               << "";
    }
    void trimTrailingBlanks()
    {
        QFETCH(QString, line);
        QFETCH(QString, out);
        QCOMPARE(LineOps::trimTrailingBlanks({line}), QStringList{out});
    }

    void convertMultipleSpaces_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("out");
        // A run at either end shrinks to one space and is not removed, so indented lines keep one
        // space in front.
        QTest::newRow("runs become one space") << "   a    b "
                                               << " a b ";
        // A tab ends a run of spaces: "b", two spaces, tab, two spaces, "c" becomes one space on
        // each side of the tab, not one space for the whole stretch.
        QTest::newRow("tabs are not touched") << "a\t\tb  \t  c"
                                              << "a\t\tb \t c";
        QTest::newRow("single spaces stay") << "a b c"
                                            << "a b c";
    }
    void convertMultipleSpaces()
    {
        QFETCH(QString, line);
        QFETCH(QString, out);
        QCOMPARE(LineOps::convertMultipleSpaces({line}), QStringList{out});
    }

    // Positions count from 1 and name the character the text goes in front of. A line takes the
    // text if it has at least position minus one characters and is not empty. For position 3, "ab"
    // has the two it needs and gets the text appended, while "a" falls one short and stays as it
    // is.
    void insertText_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("endOfLine");
        QTest::addColumn<QString>("out");
        QTest::newRow("at 3 in abcd") << "abcd"
                                      << "XX" << 3 << false << "abXXcd";
        QTest::newRow("at 3 in ab appends") << "ab"
                                            << "XX" << 3 << false << "abXX";
        QTest::newRow("at 3 in a leaves it") << "a"
                                             << "XX" << 3 << false << "a";
        // By length alone an empty line would qualify for position 1, so this row pins the
        // separate rule that empty lines get nothing. A later row pins the same for insertion at
        // the line's end.
        QTest::newRow("empty line stays empty") << ""
                                                << "XX" << 1 << false << "";
        QTest::newRow("at 1 in front") << "ab"
                                       << "XX" << 1 << false << "XXab";
        // The end-of-line choice overrides the position: 1 is passed, yet the text goes behind
        // "ab" instead of in front.
        QTest::newRow("at the end of the line") << "ab"
                                                << "XX" << 1 << true << "abXX";
        QTest::newRow("empty line stays empty at the end") << ""
                                                           << "XX" << 1 << true << "";
        QTest::newRow("text used as typed") << "ab"
                                            << " X " << 2 << false << "a X b";
    }
    void insertText()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(bool, endOfLine);
        QFETCH(QString, out);
        QCOMPARE(LineOps::insertText({line}, {text, position, endOfLine}), QStringList{out});
    }

    // The start counts from 1, so start 2 and count 2 take "bc" out of "abcdef". With toEnd set
    // the count has no effect, and a start behind the last character leaves the line alone.
    void deleteByPosition_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("toEnd");
        QTest::addColumn<QString>("out");
        QTest::newRow("two from 2") << "abcdef" << qint64(2) << qint64(2) << false << "adef";
        QTest::newRow("to the end of the line")
            << "abcdef" << qint64(2) << qint64(2) << true << "a";
        QTest::newRow("start beyond the end") << "abc" << qint64(4) << qint64(1) << false << "abc";
        // A count far larger than the line has to be cut down to what is there: from position 3 of
        // "abcd" just "cd" goes.
        QTest::newRow("count past the end")
            << "abcd" << qint64(3) << qint64(2000000000) << false << "ab";
        QTest::newRow("start at the last character")
            << "abc" << qint64(3) << qint64(5) << false << "ab";
    }
    void deleteByPosition()
    {
        QFETCH(QString, line);
        QFETCH(qint64, start);
        QFETCH(qint64, count);
        QFETCH(bool, toEnd);
        QFETCH(QString, out);
        QCOMPARE(LineOps::deleteByPosition({line}, {start, count, toEnd}), QStringList{out});
    }

    // The text is searched without regard to case, and the part names what is deleted, not what is
    // kept. With last set, the occurrence number is ignored.
    void deleteByOccurrence_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<bool>("last");
        QTest::addColumn<DeletePart>("part");
        QTest::addColumn<QString>("out");
        // "ab" is found at index 1 as AB and at index 5. Cutting from the second match to the end
        // leaves "xABy " with its trailing space.
        QTest::newRow("second, to the end including it")
            << "xABy aby"
            << "ab" << 2 << false << DeletePart::TextAndAfter << "xABy ";
        // The matches are at index 1 and 4. Occurrence 1 is passed along with last, and if the
        // number won, the result would be "ab2ab3".
        QTest::newRow("last, from the start up to it")
            << "1ab2ab3"
            << "ab" << 1 << true << DeletePart::BeforeText << "ab3";
        QTest::newRow("first, from the start including it")
            << "1ab2ab3"
            << "AB" << 1 << false << DeletePart::BeforeAndText << "2ab3";
        QTest::newRow("first, to the end after it")
            << "1ab2ab3"
            << "ab" << 1 << false << DeletePart::AfterText << "1ab";
        // In "aaaa" the text "aa" is found at index 0, 1 and 2, so a third match exists and the
        // two characters before it go. A search that jumped over each match would find just two
        // and leave the line whole.
        QTest::newRow("occurrences overlap")
            << "aaaa"
            << "aa" << 3 << false << DeletePart::BeforeText << "aa";
        // A missing second match must not fall back to the first one; the line stays complete.
        QTest::newRow("no such occurrence leaves the line")
            << "1ab2"
            << "ab" << 2 << false << DeletePart::TextAndAfter << "1ab2";
        QTest::newRow("text not in the line")
            << "xyz"
            << "ab" << 1 << true << DeletePart::BeforeText << "xyz";
    }
    void deleteByOccurrence()
    {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QFETCH(int, occurrence);
        QFETCH(bool, last);
        QFETCH(DeletePart, part);
        QFETCH(QString, out);
        QCOMPARE(LineOps::deleteByOccurrence({line}, {text, occurrence, last, part}),
                 QStringList{out});
    }

    void autoNumber_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("increment");
        QTest::addColumn<int>("spaces");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("zeros");
        QTest::addColumn<QStringList>("heads");
        // The largest number is 9, yet the column is two wide. That fits a width taken from start
        // plus line count times increment, here 1 + 9 × 1 = 10, and the other rows agree with this
        // reckoning.
        QTest::newRow("nine lines right: width of 10")
            << nine() << qint64(1) << qint64(1) << 0 << "" << true << false
            << QStringList{" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9"};
        QTest::newRow("nine lines left")
            << nine() << qint64(1) << qint64(1) << 0 << "" << false << false
            << QStringList{"1 ", "2 ", "3 ", "4 ", "5 ", "6 ", "7 ", "8 ", "9 "};
        // With left alignment the padding follows the suffix, so the suffix sticks to its number:
        // "1) " and not "1 )".
        QTest::newRow("left with a suffix")
            << nine() << qint64(1) << qint64(1) << 0 << ")" << false << false
            << QStringList{"1) ", "2) ", "3) ", "4) ", "5) ", "6) ", "7) ", "8) ", "9) "};
        QTest::newRow("leading zeros, suffix and a space")
            << QStringList{"line", "line", "line"} << qint64(8) << qint64(1) << 1 << "." << true
            << true << QStringList{"08. ", "09. ", "10. "};
        // The suffix " - " is trimmed to "-" before use, so the gap behind it comes from the
        // spaces setting alone, which is 2 here.
        QTest::newRow("suffix loses its blanks")
            << QStringList{"line"} << qint64(1) << qint64(1) << 2 << " - " << true << false
            << QStringList{"1-  "};
        // The second number, 4000000000, is above 2147483647, the largest signed 32-bit value. The
        // sums therefore have to be made in 64 bits.
        QTest::newRow("beyond 32 bits")
            << QStringList{"line", "line"} << qint64(2000000000) << qint64(2000000000) << 1 << ""
            << true << true << QStringList{"2000000000 ", "4000000000 "};
        // The numbers are 0 and 50, but the next would be 0 + 2 × 50 = 100, so the column is three
        // wide and zeros fill it up.
        QTest::newRow("increment widens the numbers")
            << QStringList{"line", "line"} << qint64(0) << qint64(50) << 0 << "" << true << true
            << QStringList{"000", "050"};
    }
    void autoNumber()
    {
        QFETCH(QStringList, lines);
        QFETCH(qint64, start);
        QFETCH(qint64, increment);
        QFETCH(int, spaces);
        QFETCH(QString, suffix);
        QFETCH(bool, right);
        QFETCH(bool, zeros);
        QFETCH(QStringList, heads);
        const QStringList out =
            LineOps::autoNumber(lines, {start, increment, spaces, suffix, right, zeros});
        // QFETCH has declared a local variable named heads, which hides the helper function, so
        // the call needs the leading colons.
        QCOMPARE(::heads(out, QStringLiteral("line")), heads);
    }

    void autoNumberNumbersEmptyLines()
    {
        // An empty line uses up a number like any other and becomes "2 ", so b gets 3.
        QCOMPARE(LineOps::autoNumber({"a", "", "b"}, {1, 1, 1, QString(), true, false}),
                 (QStringList{"1 a", "2 ", "3 b"}));
    }

    void invertAndDeleteBlankLines()
    {
        QCOMPARE(invertLines({"1", "2", "3"}), (QStringList{"3", "2", "1"}));
        // Just lines of length zero count as blank here; the line holding one space stays. A list
        // of nothing but empty lines gives an empty list, not one empty line.
        QCOMPARE(deleteBlankLines({"", "", "a", "", "b", " "}), (QStringList{"a", "b", " "}));
        QCOMPARE(deleteBlankLines({"", ""}), QStringList());
    }

    void listLines_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("numbers");
        QTest::addColumn<QStringList>("out");
        // Numbers are set right in eight columns, followed by two spaces. A repeated line shows
        // the number of its first occurrence, so b carries 1 and not 3, and the line holding a
        // space is not listed.
        QTest::newRow("distinct with numbers")
            << QStringList{"b", "a", "b", " "} << int(ListKind::Distinct) << true
            << QStringList{"       2  a", "       1  b"};
        QTest::newRow("distinct without numbers")
            << QStringList{"b", "a", "b", ""} << int(ListKind::Distinct) << false
            << QStringList{"a", "b"};
        QTest::newRow("duplicate lists each occurrence")
            << QStringList{"x", "y", "x"} << int(ListKind::Duplicate) << true
            << QStringList{"       1  x", "       3  x"};
        QTest::newRow("lines differing in case are no duplicates")
            << QStringList{"Ab", "ab", "AB"} << int(ListKind::Duplicate) << false << QStringList();
        // If the order ignored case and nothing else, b, B, b, B would all be equal and stay as
        // they are, with identical lines apart. Ties have to be broken by the exact text, which
        // here puts B before b.
        QTest::newRow("identical lines stay together across case")
            << QStringList{"b", "B", "b", "B"} << int(ListKind::Distinct) << false
            << QStringList{"B", "b"};
        QTest::newRow("duplicates among lines equal but for case")
            << QStringList{"b", "B", "b"} << int(ListKind::Duplicate) << true
            << QStringList{"       1  b", "       3  b"};
        // Blank is wider here than in deleteBlankLines: a line of spaces or tabs is left out too,
        // even though " " occurs twice.
        QTest::newRow("blank lines are left out")
            << QStringList{" ", "\t", " "} << int(ListKind::Duplicate) << false << QStringList();
        QTest::newRow("lines keep their blanks")
            << QStringList{" a", " a"} << int(ListKind::Distinct) << false << QStringList{" a"};
    }
    void listLines()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, kind);
        QFETCH(bool, numbers);
        QFETCH(QStringList, out);
        // The kind travels as an int and is cast back here. The literal 1 is the number given to
        // the first line of the list.
        QCOMPARE(LineOps::listLines(lines, 1, ListKind(kind), numbers, english), out);
    }

    void listLinesCountFromTheRangeStart()
    {
        // Nine digits do not fit the eight columns; the width is a minimum, so the number is
        // printed in full. It also shows that numbering begins at the value passed and not at 1.
        QCOMPARE(LineOps::listLines({"a"}, 123456789, ListKind::Distinct, true, english),
                 QStringList{"123456789  a"});
    }

    void listReport()
    {
        // The report is a title, an empty line and then the entries, each closed by the line break
        // passed in. With no entries the title and the empty line remain, as the second comparison
        // shows.
        QCOMPARE(LineOps::listReport(ListKind::Duplicate, QStringLiteral("/tmp/a b.txt"),
                                     {"x", "x"}, u"\n"),
                 QStringLiteral("Duplicate lines in /tmp/a b.txt\n\nx\nx\n"));
        QCOMPARE(LineOps::listReport(ListKind::Distinct, QStringLiteral("Untitled3"), {}, u"\r\n"),
                 QStringLiteral("Distinct lines in Untitled3\r\n\r\n"));
    }

    void changeBetween_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QStringList>("inserted");
        QTest::newRow("no change")
            << QStringList{"a", "b"} << QStringList{"a", "b"} << 2 << 0 << QStringList();
        // The change is what lies between the equal lines at the start and the equal lines at the
        // end. Here a and c match, so one line at index 1 is replaced.
        QTest::newRow("a line in the middle")
            << QStringList{"a", "b", "c"} << QStringList{"a", "B", "c"} << 1 << 1
            << QStringList{"B"};
        QTest::newRow("lines at the end go")
            << QStringList{"a", "b", "c"} << QStringList{"a"} << 1 << 2 << QStringList();
        QTest::newRow("a line comes in")
            << QStringList{"a", "c"} << QStringList{"a", "b", "c"} << 1 << 0 << QStringList{"b"};
        QTest::newRow("everything")
            << QStringList{"a", "b"} << QStringList{"c"} << 0 << 2 << QStringList{"c"};
        // The first a matches from the start and must not be matched again from the end. Without
        // that limit the shared parts would overlap and the one removed line would be lost.
        QTest::newRow("repeated lines")
            << QStringList{"a", "a"} << QStringList{"a"} << 1 << 1 << QStringList();
    }
    void changeBetween()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, first);
        QFETCH(int, removed);
        QFETCH(QStringList, inserted);
        const LineText::LineChange c = LineText::changeBetween(before, after);
        // When nothing changed, just the emptiness of the change is checked. The position in such
        // a row is not compared, because an empty change has no place that matters.
        if (removed == 0 && inserted.isEmpty()) {
            QVERIFY(c.isEmpty());
            return;
        }
        QCOMPARE(c.first, qsizetype(first));
        QCOMPARE(c.removed, qsizetype(removed));
        QCOMPARE(c.inserted, inserted);
        // Replays the change on the old lines, which must give the new ones. The removal comes
        // first, so the insert positions refer to the shortened list, and inserting upwards from
        // the first index keeps the new lines in order.
        QStringList rebuilt = before;
        rebuilt.remove(c.first, c.removed);
        for (qsizetype i = 0; i < c.inserted.size(); ++i)
            rebuilt.insert(c.first + i, c.inserted[i]);
        QCOMPARE(rebuilt, after);
    }

    // Long inputs have their keys made on several threads; the order must be the one a
    // comparison of each pair gives, equal keys keeping their order.
    void longInputsSortAsPairsCompare()
    {
        QStringList lines;
        // A fixed seed gives the same lines on every run, so a failure can be repeated. The
        // unsigned type lets the multiplication wrap at 32 bits, as the language defines.
        quint32 seed = 12345;
        const QStringList syllables = {"ka", "Lo", "mi", "NE", "tu", "\u00e9r", "Se", "vo"};
        for (int i = 0; i < 300000; ++i) {
            QString l;
            for (int w = 0; w < 3; ++w) {
                seed = seed * 1103515245 + 12345;
                // The upper bits choose the syllable because the low bits of such a generator
                // repeat after a few steps. Three picks out of eight allow at most 512 different
                // lines, so 300000 lines contain many repeats.
                l += syllables[(seed >> 16) % syllables.size()];
            }
            lines << l;
        }
        const QStringList sorted = sortLines(lines, {}, english);
        QCOMPARE(sorted.size(), lines.size());
        QCollator c(english);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        // Comparing neighbours is enough, since the collation order carries over from pair to
        // pair.
        for (qsizetype i = 1; i < sorted.size(); ++i)
            QVERIFY2(c.compare(sorted[i - 1], sorted[i]) <= 0, qPrintable(sorted[i]));
        // An ordered result could still have lost or doubled lines. Sorting copies of the input
        // and the output by plain code shows that both hold the same lines equally often.
        QStringList a = sorted, b = lines;
        a.sort();
        b.sort();
        QCOMPARE(a, b);
        // Equal keys keep their order: lines differing only in case come out as they came.
        const QStringList twins = {"Ka", "kA", "KA", "ka"};
        QStringList many;
        for (int i = 0; i < 200000; ++i)
            many << twins[i % 4];
        // All 200000 lines are equal when case is ignored, so the output must match the input line
        // for line. If parts sorted apart were joined without care for equal keys, it would show
        // here.
        QCOMPARE(sortLines(many, {}, english), many);
        const QStringList distinct =
            LineOps::listLines(lines, 1, ListKind::Distinct, false, english);
        // QSet compares the exact text, so its size is the number of lines a distinct list has to
        // contain.
        QCOMPARE(distinct.size(), QSet<QString>(lines.begin(), lines.end()).size());
    }

    void aStoppedSortGivesNothing()
    {
        WorkControl job;
        job.stop();
        // The job is stopped before the call, so the expected empty list tells a stopped sort
        // apart from a finished one. The caller must not take it for a document without lines.
        QVERIFY(sortLines({"b", "a"}, {}, english, &job).isEmpty());
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp file,
// and the generated code needs the full class above it.
VELLUMO_TEST_MAIN(TestLineOps)
#include "tst_lineops.moc"
