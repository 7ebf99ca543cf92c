/*
 * Checks the column conversion functions on text lines and the LineBytes functions on raw document
 * bytes, using tables of small inputs and no window. Most tests come as a pair of slots: QtTest
 * calls the _data slot to build the rows, then runs the slot of the same name once per row. The
 * two halves are tied together by the column names and types, so a change to one needs the same
 * change in the other. The class holds no state between tests, so a row can be run alone.
 */
#include "app/core/workcontrol.h"
#include "testenv.h"
#include "textcmd/core/columns.h"
#include "textcmd/core/linebytes.h"

#include <QTest>

using namespace Columns;

// Columns:: is spelled out wherever a slot has the name of the function it tests, because the
// member would hide the name brought in by the using directive. ReadDelimiter, ReadWidths and
// scanWidths differ from the slot names and need no prefix.
class TestColumns : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    // Text that reads as a whole number is taken as a character code, so "9" gives a TAB and not
    // the digit 9. Anything else has to be one character; "9a" is no number and therefore gets the
    // single-character error, not the ASCII one.
    void readDelimiter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("delimiter"); // or the error
        const QString ascii = QStringLiteral("ASCII code must be between 1 and 255");
        const QString single = QStringLiteral("Delimiter can be only a single character");
        QTest::newRow("9 is TAB") << "9" << true << "\t";
        QTest::newRow("44 is a comma") << "44" << true << ",";
        QTest::newRow("a single digit is a code") << "1" << true << "\x01";
        QTest::newRow("255") << "255" << true << "\u00ff";
        QTest::newRow("a character") << ";" << true << ";";
        // Empty text is accepted and stays empty. splitFields then returns the line whole, as its
        // "empty delimiter" row shows.
        QTest::newRow("empty: found in no line") << "" << true << "";
        QTest::newRow("0") << "0" << false << ascii;
        QTest::newRow("300") << "300" << false << ascii;
        QTest::newRow("negative") << "-1" << false << ascii;
        QTest::newRow("two characters") << "ab" << false << single;
        QTest::newRow("digit and letter") << "9a" << false << single;
    }
    void readDelimiter()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QString, delimiter);
        const DelimiterResult r = ReadDelimiter(text);
        QCOMPARE(r.ok, ok);
        // The one column holds the delimiter for accepted text and the message for refused text.
        // ok is compared first, so a wrong outcome fails there and not as a puzzling string
        // mismatch.
        QCOMPARE(ok ? r.delimiter : r.error, delimiter);
    }

    void readWidths_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("widths"); // empty: refused
        QString many;
        QList<int> fiveHundred;
        // The text ends in a comma after MaxColumns entries, so it is still within the limit, and
        // appending "2" to it adds exactly one width too many.
        for (int i = 0; i < MaxColumns; ++i) {
            many += QStringLiteral("2,");
            fiveHundred << 2;
        }
        QTest::newRow("two widths") << "3,4" << QList<int>{3, 4};
        QTest::newRow("a trailing comma adds nothing") << "5," << QList<int>{5};
        QTest::newRow("blanks around widths") << " 5, 12 " << QList<int>{5, 12};
        QTest::newRow("not a number") << "5,x" << QList<int>();
        QTest::newRow("empty") << "" << QList<int>();
        QTest::newRow("empty piece") << "5,,3" << QList<int>();
        QTest::newRow("negative") << "-3" << QList<int>();
        // The value is above 2147483647, the largest 32-bit int, so it must be refused and not
        // wrap round to some other width.
        QTest::newRow("too large for a width") << "99999999999" << QList<int>();
        QTest::newRow("500 widths") << many << fiveHundred;
        QTest::newRow("501 widths") << many + "2" << QList<int>();
    }
    void readWidths()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, widths);
        const WidthsResult r = ReadWidths(text);
        // An empty expected list stands for a refusal. The widths are compared in both cases, so a
        // refused text must not hand back the ones read before the bad piece, such as the 5 of
        // "5,x".
        QCOMPARE(r.ok, !widths.isEmpty());
        QCOMPARE(r.widths, widths);
        if (!r.ok)
            QCOMPARE(r.error, QStringLiteral("Column widths missing or invalid"));
    }

    void splitFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QStringList>("fields");
        // A delimiter ends a field: "a,b," has two fields, not three, and "," has a single empty
        // one. An empty line still gives one empty field, so the result has at least one entry in
        // these rows.
        QTest::newRow("adjacent delimiters") << "a,,b"
                                             << "," << QStringList{"a", "", "b"};
        QTest::newRow("delimiter at the end") << "a,b,"
                                              << "," << QStringList{"a", "b"};
        QTest::newRow("no delimiter") << "ab"
                                      << "," << QStringList{"ab"};
        QTest::newRow("only a delimiter") << ","
                                          << "," << QStringList{""};
        QTest::newRow("empty line") << ""
                                    << "," << QStringList{""};
        QTest::newRow("empty delimiter") << "a,b"
                                         << "" << QStringList{"a,b"};
        QTest::newRow("tab") << "a\tb"
                             << "\t" << QStringList{"a", "b"};
    }
    void splitFields()
    {
        QFETCH(QString, line);
        QFETCH(QString, delimiter);
        QFETCH(QStringList, fields);
        QCOMPARE(Columns::splitFields(line, delimiter), fields);
    }

    void isNumber_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("number");
        QTest::newRow("digits") << "12"
                                << "." << true;
        QTest::newRow("negative with decimals") << "-3.5"
                                                << "." << true;
        // An empty field passes as a number, so a true result does not promise that the field can
        // be converted to a value.
        QTest::newRow("empty") << ""
                               << "." << true;
        QTest::newRow("blanks around") << " 7 "
                                       << "." << true;
        QTest::newRow("letters") << "a1"
                                 << "." << false;
        QTest::newRow("minus inside") << "1-2"
                                      << "." << false;
        QTest::newRow("the user's separator") << "1,5"
                                              << "," << true;
        QTest::newRow("another separator") << "1,5"
                                           << "." << false;
        // A digit has to come before the separator; ".5" therefore counts as text and would not be
        // right-justified as a number.
        QTest::newRow("separator first") << ".5"
                                         << "." << false;
    }
    void isNumber()
    {
        QFETCH(QString, field);
        QFETCH(QString, separator);
        QFETCH(bool, number);
        QCOMPARE(Columns::isNumber(field, separator), number);
    }

    void fixedToDelimited_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<bool>("quotes");
        QTest::addColumn<QStringList>("out");
        // The first three characters "ab " lose their blank, the next four are "cdef", and "gh"
        // lies beyond the widths and is lost. The quotes go on after the trimming.
        QTest::newRow("quoted, rest dropped") << QStringList{"ab cdefgh"} << "," << QList<int>{3, 4}
                                              << true << QStringList{"\"ab\",\"cdef\""};
        // The number of fields follows the widths and not the text: three widths give two
        // delimiters even for an empty line.
        QTest::newRow("short line gives empty fields")
            << QStringList{"ab", ""} << ";" << QList<int>{3, 4, 1} << false
            << QStringList{"ab;;", ";;"};
        // The first four characters are " 1  " and the next three are a TAB, 2 and a blank. The
        // TAB of the input is trimmed away like a blank; the one in the result is the delimiter.
        QTest::newRow("fields lose their blanks")
            << QStringList{" 1  \t2 x"} << "\t" << QList<int>{4, 3} << false << QStringList{"1\t2"};
    }
    void fixedToDelimited()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, delimiter);
        QFETCH(QList<int>, widths);
        QFETCH(bool, quotes);
        QFETCH(QStringList, out);
        QCOMPARE(Columns::fixedToDelimited(lines, {delimiter, widths, quotes}), out);
    }

    void delimitedToFixed_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QString>("options"); // q remove quotes, r right-justify, x exclude
        QTest::addColumn<QStringList>("out");
        QTest::newRow("padded on the right")
            << QStringList{"a,b"} << QList<int>{4, 3} << "" << QStringList{"a   b  "};
        QTest::newRow("numbers right-justified")
            << QStringList{"1,22"} << QList<int>{4, 3} << "r" << QStringList{"   1 22"};
        // Justifying is decided field by field: "ab" becomes "ab " and "-1.5" becomes " -1.5" in
        // the same line.
        QTest::newRow("words stay left when justifying")
            << QStringList{"ab,-1.5"} << QList<int>{3, 5} << "r" << QStringList{"ab  -1.5"};
        // The width is a minimum. "abcdef" is written whole, which pushes the rest of the line to
        // the right, and "g" is still padded to two.
        QTest::newRow("a long field is not cut")
            << QStringList{"abcdef,g"} << QList<int>{3, 2} << "" << QStringList{"abcdefg "};
        QTest::newRow("fields beyond the widths are copied")
            << QStringList{"a,b,c"} << QList<int>{2} << "" << QStringList{"a bc"};
        QTest::newRow("header excluded")
            << QStringList{"Header", "a,b"} << QList<int>{2, 2} << "x" << QStringList{"a b "};
        // Without the exclude option a line with no delimiter is padded to the first width alone;
        // the missing second field adds no blanks.
        QTest::newRow("header kept as one field") << QStringList{"Head", "a,b"} << QList<int>{6, 2}
                                                  << "" << QStringList{"Head  ", "a     b "};
        // Quotes come off as a pair. "ab" and the empty quoted field are padded to three after
        // losing theirs, while the third field keeps its lone opening quote.
        QTest::newRow("quotes removed") << QStringList{"\"ab\",\"\",\"c"} << QList<int>{3, 3, 3}
                                        << "q" << QStringList{"ab    \"c "};
        QTest::newRow("quotes kept")
            << QStringList{"\"ab\""} << QList<int>{5} << "" << QStringList{"\"ab\" "};
    }
    void delimitedToFixed()
    {
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, widths);
        QFETCH(QString, options);
        QFETCH(QStringList, out);
        ToFixedOptions o;
        o.delimiter = QStringLiteral(",");
        o.widths = widths;
        o.removeQuotes = options.contains(u'q');
        o.rightJustifyNumbers = options.contains(u'r');
        o.excludeNonDelimited = options.contains(u'x');
        QCOMPARE(Columns::delimitedToFixed(lines, o), out);
    }

    void scan_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("removeQuotes");
        QTest::addColumn<QString>("widths");
        // A proposed width is the longest field of its column: 2 and 3 give 3, then 1 and 2 give
        // 2. With the quotes counted, the 3 becomes 5.
        QTest::newRow("quotes counted off") << QStringList{"ab,c", "\"xyz\",de"} << true << "3,2";
        QTest::newRow("quotes counted") << QStringList{"ab,c", "\"xyz\",de"} << false << "5,2";
        QTest::newRow("lines without the delimiter do not count")
            << QStringList{"a long header", "a,b,c"} << false << "1,1,1";
        QTest::newRow("no line holds the delimiter") << QStringList{"abc"} << false << "";
    }
    void scan()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, removeQuotes);
        QFETCH(QString, widths);
        QCOMPARE(scanWidths(lines, u",", removeQuotes), widths);
    }

    // Lines with more fields than a layout can hold propose the widths a layout can hold.
    void scanStopsAtTheLayoutLimit()
    {
        // The fields before the x are empty and the x lies past the limit, yet a number must be
        // written for each column kept, since ReadWidths refuses an empty piece.
        const QString line = QString(MaxColumns + 20, u',') + QStringLiteral("x");
        const QString widths = scanWidths({line}, u",", false);
        QCOMPARE(widths.count(u',') + 1, MaxColumns);
        QVERIFY(ReadWidths(widths).ok);
    }

    // The width fits an int, so it is the limit of the job that stops the padding. No partial
    // result comes back, and tooLarge() tells this empty list from an ordinary one.
    void paddingPastTheLimitIsRefused()
    {
        WorkControl job(1000);
        ToFixedOptions o;
        o.delimiter = QStringLiteral(",");
        o.widths = {2000000000};
        QVERIFY(Columns::delimitedToFixed({"a", "b"}, o, &job).isEmpty());
        QVERIFY(job.tooLarge());
    }

    void linesSpan_data()
    {
        QTest::addColumn<QByteArray>("doc");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray mixed = "a\nbb\r\nccc\rd";
        QTest::newRow("middle lines, mixed breaks") << mixed << 1 << 2 << QByteArray("bb\r\nccc");
        QTest::newRow("first line") << mixed << 0 << 0 << QByteArray("a");
        QTest::newRow("last line") << mixed << 3 << 3 << QByteArray("d");
        QTest::newRow("everything") << mixed << 0 << 3 << mixed;
        QTest::newRow("the empty line after a final break")
            << QByteArray("a\n") << 1 << 1 << QByteArray();
        QTest::newRow("past the end") << QByteArray("a\nb") << 1 << 5 << QByteArray("b");
        QTest::newRow("empty lines") << QByteArray("\n\n\nx") << 1 << 2 << QByteArray("\n");
        QTest::newRow("CR then LF is one break")
            << QByteArray("a\r\n\nb") << 1 << 1 << QByteArray();
    }
    void linesSpan()
    {
        QFETCH(QByteArray, doc);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QByteArray, bytes);
        const std::string_view d(doc.constData(), size_t(doc.size()));
        const LineBytes::Span s = LineBytes::linesSpan(d, first, last);
        QCOMPARE(doc.mid(s.begin, s.end - s.begin), bytes);
    }

    void positionOf_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("offset");
        // Line 1 holds a, e-acute (2 bytes), a character outside the BMP (4 bytes, two code
        // units), a byte that is not UTF-8, and b.
        QTest::newRow("start of line 1") << 1 << 0 << 2;
        QTest::newRow("after a") << 1 << 1 << 3;
        QTest::newRow("after e-acute") << 1 << 2 << 5;
        // Columns count UTF-16 code units while offsets count bytes. The wide character takes the
        // column from 2 to 4 and the offset from 5 to 9.
        QTest::newRow("after the wide character") << 1 << 4 << 9;
        // A byte that is not UTF-8 counts as one column, so columns after it still lead to the
        // right byte.
        QTest::newRow("after the stray byte") << 1 << 5 << 10;
        QTest::newRow("past the end of the line") << 1 << 99 << 11;
    }
    void positionOf()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(int, offset);
        // The literal is split because b is a hex digit: written together, it would be read as
        // part of the \xff escape.
        const QByteArray doc = "x\na\xc3\xa9\xf0\x9f\x98\x80\xff"
                               "b\nz";
        QCOMPARE(LineBytes::positionOf(std::string_view(doc.constData(), size_t(doc.size())), line,
                                       column),
                 qsizetype(offset));
    }
};

VELLUMO_TEST_MAIN(TestColumns)
#include "tst_columns.moc"
