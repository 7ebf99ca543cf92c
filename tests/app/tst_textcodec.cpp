/*
 * Tests the text layer piece by piece: decoding bytes to a QString and back without loss,
 * splitting and detecting line ends, telling text from binary with a printable view of the latter,
 * and writing and parsing session lists. The data-driven tests take their rows from the slot of
 * the same name ending in _data. The tests share no members, so none depends on what another one
 * left behind.
 */
#include "app/core/filetext.h"
#include "app/core/sessionlist.h"
#include "app/core/textcodec.h"
#include "testenv.h"

#include <QTemporaryDir>
#include <QTest>

class TestTextCodec : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void roundTripKeepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("units"); // QString length of the decoding
        QTest::newRow("ascii") << QByteArray("plain text") << 10;
        // A valid sequence counts as one character: c, a, f, é, a space and € make 6 units out of
        // 9 bytes.
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 \xe2\x82\xac") << 6;
        QTest::newRow("astral") << QByteArray("\xf0\x9f\x98\x80") << 2;
        // The explicit length keeps the bytes after the zero; without it the literal would end at
        // the a.
        QTest::newRow("zero byte") << QByteArray("a\0b", 3) << 3;
        QTest::newRow("lone high bytes") << QByteArray("\xff\xfe x \x80") << 6;
        QTest::newRow("truncated sequence") << QByteArray("\xe2\x82") << 2;
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << 2;
        // Read as UTF-8 these bytes would spell the lone surrogate U+D800. They count as three
        // invalid bytes of one unit each, so that encoding can give them back.
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << 3;
    }
    void roundTripKeepsEveryByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, units);
        const QString s = decodeText(bytes);
        QCOMPARE(s.size(), units);
        QCOMPARE(encodeText(s), bytes);
    }

    void everyByteValueSurvives()
    {
        QByteArray all;
        // In ascending order no byte from 0x80 up starts a valid sequence, so the upper 128 values
        // go through the decoder's handling of invalid bytes.
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QCOMPARE(encodeText(decodeText(all)), all);
    }

    void linesSplitAtEveryBreak()
    {
        QCOMPARE(splitLines(QStringLiteral("a\r\nb\rc\nd")), (QStringList{"a", "b", "c", "d"}));
        // A final break opens one more, empty line.
        QCOMPARE(splitLines(QStringLiteral("a\n")), (QStringList{"a", ""}));
        // With mixed ends the CRLF, which stands first, is the answer although an LF follows.
        QCOMPARE(detectLineEnd("x\r\ny\n"), LineEnd::CRLF);
        QCOMPARE(detectLineEnd("x\ry"), LineEnd::CR);
        QCOMPARE(detectLineEnd("none"), LineEnd::LF);
    }

    void textTestAndBinaryView()
    {
        // The space after \x1b also ends the escape; without it the c of "cr" would be read as a
        // further hex digit.
        QVERIFY(FileText::isTextBlock("tab\tff\x0c esc\x1b cr\r lf\n \xff"));
        QVERIFY(!FileText::isTextBlock(QByteArray("a\0b", 3)));
        QVERIFY(!FileText::isTextBlock("\x0b"));
        QTemporaryDir dir;
        const QString late = dir.filePath("late.txt");
        QFile f(late);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x') + QByteArray("\0tail", 5));
        f.close();
        QCOMPARE(FileText::IsTextFile(late), std::optional<bool>(true)); // zero only after 2000
        // The negation asks whether there is a value at all, so a contained false would fail here.
        QVERIFY(!FileText::IsTextFile(dir.filePath("missing")));

        const QByteArray view = FileText::binaryViewText(QByteArray(160, '\x01'));
        QCOMPARE(view.count('\n'), 2); // 80, 80 and an empty line
        QCOMPARE(view.left(3), QByteArray("..."));
        QCOMPARE(FileText::binaryViewText("A\x7f\xff"), QByteArray("A.."));
    }

    void scrollRange_data()
    {
        QTest::addColumn<int>("longest");
        QTest::addColumn<int>("range");
        QTest::newRow("short lines") << 80 << 1000;
        QTest::newRow("5000") << 5000 << 6500;
        QTest::newRow("9000 capped") << 9000 << 9999;
    }
    void scrollRange()
    {
        QFETCH(int, longest);
        QFETCH(int, range);
        // The longest line stands second, so a range taken from the first line alone would fail.
        QCOMPARE(FileText::scrollRangeFor({QString(10, 'a'), QString(longest, 'b')}), range);
    }

    void sessionListRoundTrip()
    {
        const QList<SessionEntry> entries{
            {QStringLiteral("/a.txt"), "0", "0", "RW"},
            {QStringLiteral("/b.txt"), "3", "7", "A"},
        };
        QCOMPARE(formatSessionList(entries), QStringLiteral("/a.txt?0?0?RW|/b.txt?3?7?A|"));
        // Names with the separators or quotes travel quoted and come back whole.
        const QList<SessionEntry> odd{{QStringLiteral("/x|y?.txt"), "1", "2", "A"},
                                      {QStringLiteral("/say \"hi\".txt"), "0", "0", ""}};
        const QString text = formatSessionList(odd);
        QCOMPARE(text, QStringLiteral("\"/x|y?.txt\"?1?2?A|\"/say \"\"hi\"\".txt\"?0?0?|"));
        const QList<SessionEntry> back = parseSessionList(text);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].fileName, odd[0].fileName);
        QCOMPARE(back[0].column, QStringLiteral("2"));
        QVERIFY(back[0].active());
        QCOMPARE(back[1].fileName, odd[1].fileName);
        // An unquoted "?" in a name cannot shift the fields: they are read from the right.
        const QList<SessionEntry> q = parseSessionList(QStringLiteral("/what?.txt?4?5?R|"));
        QCOMPARE(q[0].fileName, QStringLiteral("/what?.txt"));
        // Characters other than the three flags are dropped from the flags field.
        QCOMPARE(parseSessionList(QStringLiteral("/f?1?2?A\"Z|")).first().flags,
                 QStringLiteral("A"));
        // Taken from the right, R is the flags, 5 the column and 4 the line; what is left over is
        // the name with its question mark.
        QCOMPARE(q[0].line, QStringLiteral("4"));
        QVERIFY(q[0].readOnly());
    }
};

VELLUMO_TEST_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
