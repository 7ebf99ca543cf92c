/*
 * Drives the editor view through its own calls, raw control messages and sent key or mouse events,
 * then compares the bytes, styles, selections, folds and layout it reports with expected values.
 * Qt runs a test once per row of the table its _data method fills, and QFETCH reads the row by
 * column name, so names and types must agree in both methods. Tests build their own views, and two
 * views joined by attachDocumentOf show what belongs to the document and what to a view.
 * PieceDevice feeds the loads that must cope with small or failing reads. Styles are read after
 * SCI_COLOURISE, because the control otherwise styles text when it needs it.
 */
#include "app/ui/documenttab.h"
#include "app/ui/editorview.h"
#include "app/ui/ruler.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "viewinput.h"

#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

using SB = QsciScintillaBase;
using VellumoTest::mouse;
using VellumoTest::pointOf;

namespace QTest {
// QCOMPARE finds this specialisation by type, so it has to be declared before the first comparison
// of two SelectionRect values; without it a failure would not show the values.
template <> char *toString(const SelectionRect &r)
{
    // QTest releases the returned text with delete[], which is why it is a qstrdup copy and not a
    // pointer into the temporary byte array.
    return qstrdup(QStringLiteral("lines %1-%2, columns %3-%4")
                       .arg(r.firstLine)
                       .arg(r.lastLine)
                       .arg(r.firstColumn)
                       .arg(r.lastColumn)
                       .toLatin1());
}
} // namespace QTest

// A device that hands out its bytes at most `piece` at a time, as a pipe or a decoding reader
// may, and fails once `failAt` bytes went (never when negative), as a file on a failing disk or
// a vanished network share does half-way through a read.
class PieceDevice : public QIODevice
{
public:
    // m_end is where delivery stops: the end of the data, or failAt when that is not negative.
    // Zero is a real failure point (the first read fails), so the test is for >= 0 and not for a
    // true value.
    PieceDevice(const QByteArray &data, qint64 piece, qint64 failAt = -1)
        : m_data(data), m_piece(piece), m_end(failAt < 0 ? data.size() : failAt),
          m_fails(failAt >= 0)
    {
        // Unbuffered keeps QIODevice from reading ahead into a buffer of its own, so the sizes the
        // reader asks for reach readData and the short pieces reach the reader.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A sequential device has no position that QIODevice tracks and cannot be rewound, so a reader
    // has to take the bytes in order; this is also why m_pos is kept here.
    bool isSequential() const override { return true; }

protected:
    // Gives the next bytes up to the smallest of three limits: the caller's buffer, the piece size
    // and what is left before the end. With 3,145,728 bytes, failAt 1,500,000 and reads of 1 MB,
    // the calls return 1,048,576, then 451,424, then -1.
    qint64 readData(char *data, qint64 max) override
    {
        // The failure comes on the call after the last good byte, never in place of bytes that
        // could still be given. Without a failure point the same position yields 0 bytes instead.
        if (m_fails && m_pos >= m_end)
            return -1;
        // The inner qMin with the data size keeps the copy inside m_data even if failAt lies
        // beyond it.
        const qint64 n = qMin(qMin(max, m_piece), qMin(m_end, qint64(m_data.size())) - m_pos);
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // QIODevice requires this override; the device is opened for reading, so it refuses to write.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_piece;
    // Offset at which reading stops, either as an ordinary end or as a failure; m_fails tells
    // which of the two it is.
    qint64 m_end;
    bool m_fails;
    qint64 m_pos = 0;
};

// Key presses as a keyboard sends them, with the text the key types.
static void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers mods, const QString &text = {})
{
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and their effect is complete when this returns.
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// Sends the chords of a comma-separated list such as "Shift+Right,Shift+Down" in order. No text
// goes with them, so they can run commands but not type characters, and the comma key itself
// cannot be named.
static void pressKeys(QWidget *w, const QString &keys)
{
    for (const QString &k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // A key sequence may hold several chords; the list has been split already, so the first
        // one is the whole of it.
        const QKeyCombination c = QKeySequence::fromString(k)[0];
        press(w, c.key(), c.keyboardModifiers());
    }
}

// The editing adapter on real text: bytes kept exactly, lines and columns in the program's
// terms, selections, one-step replacements, bookmarks shared by both views.
class TestEditorView : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    // The sample mixes CR LF, LF and CR line ends, a zero byte and bytes that are not UTF-8, so
    // any normalising or lossy decoding on load would show in the comparison.
    void bytesSurviveLoadAndRead()
    {
        EditorView v;
        // The array's size is used because a string length would stop at the zero byte; the 1
        // taken off is the literal's own terminator.
        static const char raw[] = "one\r\ntwo\0zero\nbad \xff\xfe end\rlast";
        const QByteArray bytes(raw, sizeof raw - 1);
        v.loadBytes(bytes);
        QCOMPARE(v.bytes(), bytes);
        QCOMPARE(v.lineCount(), 4);
        QCOMPARE(v.line(1), QString::fromLatin1("two\0zero", 8));
        // "bad " is 4 characters, the two bad bytes count as 2 and " end" as 4, which makes 10.
        QCOMPARE(v.line(2).size(), 10); // each bad byte is one character
        // Asking for a line past the last one gives an empty string and not an error.
        QCOMPARE(v.line(9), QString());
        QVERIFY(!v.isModified());
        QVERIFY(!v.canUndoEdit());
        // A line put back unchanged keeps its bytes.
        v.setLine(2, v.line(2));
        // This holds only if the bad bytes decode to characters that encode back to the same
        // bytes, and if replacing a line's text leaves its CR line end alone.
        QCOMPARE(v.bytes(), bytes);
    }

    // The limit counts UTF-16 units, as QString does, while the document stores UTF-8 bytes. The
    // rows place the cut where the two counts differ, at bad bytes and on empty or absent lines.
    void lineHeadsAreTheLinesFirstCharacters_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("maxChars");
        QTest::addColumn<int>("expected");
        // 40 letters, then 20 characters of two bytes. A limit of 41 ends at byte 42, while a cut
        // at byte 41 would split the first accented character.
        const QByteArray accents = QByteArray(40, 'a') + QByteArray("\xc3\xa9").repeated(20);
        QTest::newRow("short line whole") << QByteArray("abc\nlonger line") << 0 << 10 << 3;
        QTest::newRow("cut at the count") << QByteArray("abc\nlonger line") << 1 << 6 << 6;
        QTest::newRow("two-byte characters")
            << QByteArray("\xc3\xa9").repeated(30) << 0 << 25 << 25;
        QTest::newRow("cut inside a character") << accents << 0 << 41 << 41;
        // Five units are two whole characters and the first half of the third, so the expected
        // head ends in a lone surrogate, just as QString::left would give.
        QTest::newRow("four-byte characters")
            << QByteArray("\xf0\x9f\x98\x80").repeated(9) << 0 << 5 << 5; // counted in UTF-16 units
        QTest::newRow("bad bytes") << QByteArray("\xff\xfe\xfd\xfc") << 0 << 3 << 3;
        QTest::newRow("empty last line") << QByteArray("abc\n") << 1 << 1 << 0;
        QTest::newRow("past the end") << QByteArray("abc") << 4 << 5 << 0;
    }

    void lineHeadsAreTheLinesFirstCharacters()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, maxChars);
        QFETCH(int, expected);
        EditorView v;
        v.loadBytes(bytes);
        const QString head = v.lineHead(line, maxChars);
        QCOMPARE(head.size(), expected);
        // The length alone could be right with wrong text, so the head must also be a prefix of
        // what line() returns.
        QCOMPARE(head, v.line(line).left(head.size()));
    }

    // Without a lexer a long line is styled in runs of words and of spaces, in two styles that
    // look the same, so the control measures each word once; short lines stay one run.
    void longLinesAreStyledInRunsThatLookTheSame()
    {
        EditorView v;
        // The pattern is 12 bytes and is repeated 417 times, giving 5,004 bytes, which with the
        // line end is past the 4,096 from which runs are used.
        QByteArray longLine;
        while (longLine.size() < 5000)
            longLine += "word  other\t";
        v.loadBytes("short line here\n" + longLine + "\nend");
        // Nothing is painted here, so the control has to be told to style; the end -1 means to the
        // end of the document.
        v.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
        auto styleAt = [&v](long pos) {
            return int(v.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
        };
        // "short line here" and its line feed are 16 bytes, so this covers the first line exactly,
        // its spaces included.
        for (long pos = 0; pos < 16; ++pos)
            QCOMPARE(styleAt(pos), 0);
        // The offsets in the table are relative to the long line, which starts at byte 16 of the
        // document.
        const long start = v.SendScintilla(SB::SCI_POSITIONFROMLINE, 1);
        // "word  other\t": word, spaces, word, tab, then again.
        const int runs[] = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0};
        for (long i = 0; i < long(std::size(runs)); ++i)
            QVERIFY2(styleAt(start + i) == runs[i], qPrintable(QString::number(i)));
        // The two styles exist only to split the text for measuring, so a difference in any of
        // these attributes would become visible as a change of look between words and spaces.
        for (const unsigned msg : {SB::SCI_STYLEGETFORE, SB::SCI_STYLEGETBACK, SB::SCI_STYLEGETSIZE,
                                   SB::SCI_STYLEGETBOLD, SB::SCI_STYLEGETITALIC})
            QCOMPARE(v.SendScintilla(msg, 1UL), v.SendScintilla(msg, 0UL));
        // The control writes the font name with its terminator into the caller's buffer; both
        // buffers begin zeroed so that the comparison ends at the name.
        char font0[64] = {}, font1[64] = {};
        v.SendScintilla(SB::SCI_STYLEGETFONT, 0UL, font0);
        v.SendScintilla(SB::SCI_STYLEGETFONT, 1UL, font1);
        QCOMPARE(QByteArray(font1), QByteArray(font0));
    }

    // The styles a document without a lexer should have: in a line of over 4,096 bytes (with
    // its line end) spaces and tabs are 1, every other byte is 0 (the lines here are shorter
    // than the 8 MB the word runs reach).
    static long lineStartOf(EditorView &v, int line)
    {
        return v.SendScintilla(SB::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    }
    static long lineEndOf(EditorView &v, int line)
    {
        // This position is before the line end characters, so a length taken from it leaves them
        // out, unlike the distance between two line starts.
        return v.SendScintilla(SB::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line));
    }

    // Works out the styles from the text alone, as a second opinion on what the view sets.
    // Measuring from line start to line start makes the line end count: 4,095 bytes and a line
    // feed are 4,096 and stay plain, one byte more brings the runs.
    static QByteArray expectedRunStyles(EditorView &v)
    {
        const QByteArray text = v.bytes();
        QByteArray styles(text.size(), '\0');
        for (int l = 0; l < v.lineCount(); ++l) {
            const qsizetype a = lineStartOf(v, l);
            // The last line has no following start, so the end of the text closes it.
            const qsizetype b = l + 1 < v.lineCount() ? lineStartOf(v, l + 1) : text.size();
            if (b - a <= 4096)
                continue;
            // Line end bytes of a long line fall under "every other byte" and get 0.
            for (qsizetype i = a; i < b; ++i)
                styles[i] = text[i] == ' ' || text[i] == '\t' ? 1 : 0;
        }
        return styles;
    }

    // Reads the style of one byte at a time. A document kept without styles answers 0 for all
    // positions, so it compares equal to a text that has no long line.
    static QByteArray documentStyles(EditorView &v)
    {
        QByteArray styles(v.SendScintilla(SB::SCI_GETLENGTH), '\0');
        for (qsizetype i = 0; i < styles.size(); ++i)
            styles[i] = char(v.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
        return styles;
    }

    // The text is styled as the control asks for it: the first page, then the rest at once as
    // a jump to the end does; then again after a long line is cut into short ones.
    void runStylesWhereverTheLongLinesAre_data()
    {
        QTest::addColumn<QByteArray>("text");
        const QByteArray words = QByteArray("word  other\tcaf\xc3\xa9 ").repeated(400); // 8,800
        const QByteArray shortLines = QByteArray("a short line of text\n").repeated(300);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short lines, no final line end") << shortLines + "last";
        QTest::newRow("one long line, no final line end") << words;
        QTest::newRow("a long line among short ones") << shortLines + words + "\n" + shortLines;
        QTest::newRow("two long lines together") << shortLines + words + "\n" + words + "\n";
        // 2,048 + 1 + 2,047 letters and space are 4,096 bytes, and the line feed makes 4,097. It
        // follows a long line directly, so a styler that carries on from the line before must
        // still judge this one by its own length.
        QTest::newRow("a barely long line right after a long one")
            << words + "\n" + QByteArray(2048, 'a') + ' ' + QByteArray(2047, 'b') + "\nend";
        QTest::newRow("a long line last") << "x\n" + shortLines + words;
        QTest::newRow("CR LF") << QByteArray(shortLines).replace("\n", "\r\n") + words + "\r\nend";
        QTest::newRow("CR only") << QByteArray(shortLines).replace('\n', '\r') + words + "\r" +
                                        QByteArray(shortLines).replace('\n', '\r');
        // 2,047 + 1 + 2,047 and the line feed are exactly 4,096, the longest line still styled as
        // one run. The single space in the middle is the byte that would turn 1 if the limit were
        // off by one.
        QTest::newRow("4,096 bytes with the line end")
            << shortLines + QByteArray(2047, 'a') + ' ' + QByteArray(2047, 'b') + "\n" + shortLines;
        QTest::newRow("4,097 bytes with the line end")
            << shortLines + QByteArray(2048, 'a') + ' ' + QByteArray(2047, 'b') + "\n" + shortLines;
    }

    void runStylesWhereverTheLongLinesAre()
    {
        QFETCH(QByteArray, text);
        EditorView v;
        v.loadBytes(text);
        v.SendScintilla(SB::SCI_COLOURISE, 0UL, lineStartOf(v, std::min(v.lineCount() - 1, 20)));
        v.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
        QCOMPARE(documentStyles(v), expectedRunStyles(v));
        // A line end every 100 bytes of the first long line: none is long any more.
        for (int l = 0; l < v.lineCount(); ++l) {
            // Here the line end is not counted, so the loop looks for a line whose text alone
            // exceeds 4,096 bytes.
            if (lineEndOf(v, l) - lineStartOf(v, l) <= 4096)
                continue;
            // Goes from the end of the line towards its start: an insertion moves the bytes after
            // it, so the positions still to be cut stay valid.
            for (long at = lineEndOf(v, l) - 100; at > lineStartOf(v, l); at -= 100) {
                // An empty target makes the replacement a plain insertion and leaves the selection
                // out of it.
                v.SendScintilla(SB::SCI_SETTARGETRANGE, at, at);
                v.SendScintilla(SB::SCI_REPLACETARGET, 1UL, "\n");
            }
            // One long line is cut per row. Where a second one follows, it stays long and has to
            // keep its runs while the cut lines go back to style 0.
            break;
        }
        v.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
        // Bytes that had style 1 in the long line must now be 0, so the second check fails if old
        // styles are left behind when a line becomes short.
        QCOMPARE(documentStyles(v), expectedRunStyles(v));
    }

    // A document loaded for no lexer keeps no styles, unless a stretch with no line feed is
    // long enough to hold a line styled in runs: it then goes on in a document with styles,
    // with the same text, whether the device gives it at once or in pieces of any size.
    void unstyledLoadsKeepStylesOnlyForLongLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("styled");
        const QByteArray shortLines = QByteArray("a short line of text\n").repeated(300);
        // 18 bytes repeated 400 times are 7,200 bytes without a line feed, well past the limit.
        const QByteArray words = QByteArray("word  other\tcaf\xc3\xa9 ").repeated(400);
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("short lines") << shortLines + "last" << false;
        // 4,095 letters and the line feed are 4,096 bytes, which is still short; the next row has
        // one letter more and needs styles.
        QTest::newRow("4,096 bytes with the line end")
            << shortLines + QByteArray(4095, 'a') + "\n" + shortLines << false;
        QTest::newRow("4,097 bytes with the line end")
            << shortLines + QByteArray(4096, 'a') + "\n" + shortLines << true;
        QTest::newRow("a long line first") << words + "\n" + shortLines << true;
        QTest::newRow("a long line last, no line end") << shortLines + words << true;
        // The decision looks at line feeds alone. The 300 lines of 21 bytes are short, yet
        // together they are 6,300 bytes without a line feed, so the load keeps styles although no
        // line will need runs.
        QTest::newRow("CR line ends only") << QByteArray(shortLines).replace('\n', '\r') << true;
    }

    void unstyledLoadsKeepStylesOnlyForLongLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, styled);
        // One piece for the whole text, pieces of 1,000 bytes that cut through lines, and single
        // bytes. A long stretch then spans several reads, so its length must be carried from one
        // read to the next.
        for (const qint64 piece : {qint64(1) << 20, qint64(1000), qint64(1)}) {
            EditorView v;
            PieceDevice device(text, piece);
            QVERIFY(v.loadFrom(device, text.size(), true));
            QCOMPARE(v.bytes(), text);
            // The option bit says that styles are absent, hence the negation. It is read before
            // styling is asked for, so it reflects the choice made by the load itself.
            const long options = v.SendScintilla(SB::SCI_GETDOCUMENTOPTIONS);
            QCOMPARE(!(options & SB::SC_DOCUMENTOPTION_STYLES_NONE), styled);
            // Moving on to a document with styles half-way through a load must leave no trace in
            // the modified state or in the undo history.
            QVERIFY(!v.isModified());
            QVERIFY(!v.canUndoEdit());
            v.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
            QCOMPARE(documentStyles(v), expectedRunStyles(v));
        }
    }

    // Past 8 MB into a line the words are no longer runs of their own: a space here and there,
    // at least 1 KB apart and never more than 16 KB, starts another run. Each byte's style
    // follows from the text near it, so a letter typed keeps the style it is inserted with.
    void veryLongLinesAreStyledInBlocksThatStayWhenTyping()
    {
        // The line has over 200,000 bytes of words beyond the 8 MB mark and then 40,000 letters
        // without a space, so both ways of placing a mark occur.
        EditorView v;
        QByteArray line;
        const QByteArray words[] = {"alpha ", "beta ", "gamma12 ", "d\xc3\xa9lta ", "x\t"};
        // The index mixes i * 7 with i / 3 so that the words do not repeat in a short cycle that
        // could happen to agree with the block size.
        for (int i = 0; line.size() < (8 << 20) + 200000; ++i)
            line += words[(i * 7 + i / 3) % 5];
        line += QByteArray(40000, 'z'); // no space at all for a while
        v.loadBytes(line + "\n");
        v.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
        auto styleAt = [&v](long pos) {
            return int(v.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(pos)));
        };
        const long from = 8 << 20;
        // Collects where style 1 occurs past the 8 MB mark. Positions within 4 bytes of the last
        // mark are taken as part of it, because a marked character can be up to four bytes long.
        QList<long> marks;
        for (long pos = from; pos < line.size(); ++pos)
            if (styleAt(pos) == 1 && (marks.isEmpty() || pos > marks.last() + 4))
                marks.append(pos);
        // About 240,000 bytes follow the mark at 8 MB, and gaps of at most 16,388 bytes would give
        // at least 14 marks, so more than 10 is a loose lower bound.
        QVERIFY(marks.size() > 10);
        long previous = from;
        for (const long m : std::as_const(marks)) {
            const long gap = m - previous;
            // The first gap is measured from the 8 MB point itself. The 4 bytes on top of 16,384
            // leave room for the mark to fall on a whole character.
            QVERIFY2(gap >= 1024 && gap <= 16384 + 4, qPrintable(QString::number(m)));
            // A space, or a character when no space came for 16 KB.
            QVERIFY2(line.at(qsizetype(m)) == ' ' || line.at(qsizetype(m)) == '\t' || gap >= 16384,
                     qPrintable(QString::number(m)));
            previous = m;
        }
        QVERIFY(marks.last() > line.size() - 40000); // the run without a space has marks too
        // The end of the line's text, before its line feed, so the typed letter lengthens the very
        // long line.
        const long end = v.SendScintilla(SB::SCI_GETLINEENDPOSITION, 0);
        v.SendScintilla(SB::SCI_GOTOPOS, end);
        // Connected after the first styling, so it records just the changes caused by the letter
        // and by the styling request that follows it.
        QSignalSpy restyled(&v, &QsciScintillaBase::SCN_MODIFIED);
        v.SendScintilla(SB::SCI_ADDTEXT, 1UL, "q");
        v.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
        // The second argument of SCN_MODIFIED is the set of modification flags. A style change
        // here would mean that typing shifts the blocks, and the control would have to measure
        // text again.
        for (const QList<QVariant> &args : std::as_const(restyled))
            QVERIFY((args.at(1).toInt() & SB::SC_MOD_CHANGESTYLE) == 0);
        QCOMPARE(styleAt(end), 0);
    }

    // A document of a page of lines or fewer keeps a layout for each line, so that a long line
    // is not laid out again when the caret comes onto it or leaves it; a longer one the page's.
    void layoutsAreKeptPerLineInShortDocuments()
    {
        // The control's cache level shows which case the view has chosen. It has to follow each
        // way the number of lines can change: a load, an insertion, an undo and a replacement of
        // bytes.
        EditorView v;
        auto level = [&v] { return int(v.SendScintilla(SB::SCI_GETLAYOUTCACHE)); };
        v.loadBytes(QByteArray(10000, 'a') + "\n");
        QCOMPARE(level(), int(SB::SC_CACHE_DOCUMENT));
        // The loaded text has 2 lines and the 64 line feeds make 66, which is more than the page
        // allows for.
        v.SendScintilla(SB::SCI_ADDTEXT, 64UL, QByteArray(64, '\n').constData());
        QCOMPARE(level(), int(SB::SC_CACHE_PAGE));
        v.SendScintilla(SB::SCI_UNDO);
        QCOMPARE(level(), int(SB::SC_CACHE_DOCUMENT));
        v.loadBytes(QByteArray(100, '\n'));
        QCOMPARE(level(), int(SB::SC_CACHE_PAGE));
        // Replacing all 100 line feeds leaves one line, so the level must go back without a new
        // load.
        v.replaceBytes(0, 100, "one line");
        QCOMPARE(level(), int(SB::SC_CACHE_DOCUMENT));
    }

    // The view tells of each caret move the control makes, by key or by mouse, once painted.
    void caretMovesOfTheControlAreTold()
    {
        // The signal is sent with the painting and not with the key, so the test needs a window on
        // screen and a forced paint before it counts.
        EditorView v;
        v.loadBytes("abc\ndef\n");
        v.resize(400, 200);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QSignalSpy told(&v, &EditorView::stateChanged);
        // repaint() paints at once, and processEvents() then delivers whatever the painting has
        // queued.
        auto painted = [&v] {
            v.viewport()->repaint();
            QApplication::processEvents();
        };
        QTest::keyClick(&v, Qt::Key_Down);
        painted();
        QCOMPARE(v.caretLine(), 1);
        QCOMPARE(told.size(), 1);
        painted(); // no move, nothing told
        QCOMPARE(told.size(), 1);
        mouse(v, QEvent::MouseButtonPress, pointOf(v, 0, 2), Qt::NoModifier);
        mouse(v, QEvent::MouseButtonRelease, pointOf(v, 0, 2), Qt::NoModifier);
        painted();
        QCOMPARE(v.caretColumn(), 2);
        // A lower bound, because a press and its release may be told separately.
        QVERIFY(told.size() >= 2);
    }

    // wholeText() joins lines with CR LF whatever the document holds, while bytes() shows the
    // document's own line ends. The input mixes three kinds of line end to show that all of them
    // part lines.
    void wholeTextAndLineOperations()
    {
        EditorView v;
        v.setWholeText(QStringLiteral("a\r\nb\rc\nd"));
        QCOMPARE(v.lineCount(), 4);
        QCOMPARE(v.wholeText(), QStringLiteral("a\r\nb\r\nc\r\nd"));
        v.insertLine(1, QStringLiteral("new"));
        v.deleteLine(3);
        v.addLine(QStringLiteral("end"));
        QCOMPARE(v.wholeText(), QStringLiteral("a\r\nnew\r\nb\r\nd\r\nend"));
        // The last line has no line end after it, so the one before it must go too; otherwise an
        // empty fifth line would remain.
        v.deleteLine(4);
        QCOMPARE(v.wholeText(), QStringLiteral("a\r\nnew\r\nb\r\nd"));
        QCOMPARE(v.bytes(), QByteArray("a\nnew\nb\nd")); // joined with the document's line end
    }

    // The first line is 8 characters in 9 bytes: the accented letter takes two bytes and the bad
    // byte counts as one character. Column 5 is just before the bad byte and column 6 just after
    // it.
    void caretColumnsCountCharacters()
    {
        EditorView v;
        v.loadBytes("caf\xc3\xa9 \xff x\nsecond");
        v.setCaret(0, 5);
        QCOMPARE(v.caretColumn(), 5);
        v.setCaret(0, 6);
        QCOMPARE(v.caretColumn(), 6); // past the bad byte
        v.setCaret(0, 99);            // clamped to the line's end
        QCOMPARE(v.caretColumn(), 8);
        v.setCaretLine(1);
        QCOMPARE(v.caretLine(), 1);
        // The caret comes from column 8, and "second" has 6 characters, so it stands at the end of
        // the line.
        QCOMPARE(v.caretColumn(), 6);
        v.caretToStart();
        QCOMPARE(v.caretLine(), 0);
        v.caretToEnd();
        QCOMPARE(v.caretLine(), 1);
    }

    // Columns are counted on from the last one asked for: edits before it, after it and
    // through it, undone and redone, in both views of a document, never leave a stale count.
    void caretColumnsStayRightOnLongLines_data()
    {
        // The row holds a keyword and not the edit itself; the test of the same name turns it into
        // calls, and a keyword it does not know would leave the text unedited.
        QTest::addColumn<QString>("edit");
        QTest::newRow("typed before the caret") << "before";
        QTest::newRow("typed after the caret") << "after";
        QTest::newRow("deleted through the caret") << "through";
        QTest::newRow("undone and redone") << "undo";
        QTest::newRow("typed in the other view") << "other";
        QTest::newRow("replaced in bytes") << "bytes";
        QTest::newRow("line break before the caret") << "break";
        QTest::newRow("key typed before the caret") << "key";
        QTest::newRow("key typed in the other view") << "otherkey";
    }

    // Marks are set through one view and read through the other, which proves that they sit in the
    // shared document. Ranges are byte positions with the end left out.
    void diagnosticMarksLiveInTheDocument()
    {
        EditorView v, other;
        other.attachDocumentOf(&v);
        v.loadBytes(QByteArrayLiteral("int a;\r\n\xc3\xa9t\xc3\xa9 b;\nend"));
        auto underline = [&other](int indicator, long pos) {
            return other.SendScintilla(SB::SCI_INDICATORVALUEAT, indicator, pos) != 0;
        };
        auto markers = [&other](int line) {
            return other.SendScintilla(SB::SCI_MARKERGET, static_cast<unsigned long>(line));
        };
        const int error = EditorView::DiagnosticErrorIndicator;
        const int warning = EditorView::DiagnosticWarningIndicator;
        // An error over "a", an empty warning at the first line's end, a warning running
        // past the end of the text.
        v.setDiagnostics({{4, 5, true}, {6, 6, false}, {18, 99, false}});
        QVERIFY(!underline(error, 3));
        QVERIFY(underline(error, 4));
        QVERIFY(!underline(error, 5));
        QVERIFY(!underline(warning, 6) && !underline(warning, 7));
        // The range 18 to 99 is cut at the end of the text, so bytes 18 and 19 are underlined.
        QVERIFY(underline(warning, 18) && underline(warning, 19));
        // Markers of both kinds can stand on one line, each as one bit of the mask.
        QCOMPARE(markers(0), (1 << EditorView::DiagnosticErrorMarker) |
                                 (1 << EditorView::DiagnosticWarningMarker));
        QCOMPARE(markers(2), 1 << EditorView::DiagnosticWarningMarker);
        // The next list replaces the marks there were.
        v.setDiagnostics({{8, 10, false}});
        QVERIFY(!underline(error, 4) && !underline(warning, 18));
        // Bytes 8 and 9 are the first accented letter; position 10 is the end of the range and
        // stays clear.
        QVERIFY(underline(warning, 8) && underline(warning, 9) && !underline(warning, 10));
        QCOMPARE(markers(0), 0);
        QCOMPARE(markers(1), 1 << EditorView::DiagnosticWarningMarker);
        // The margin is each view's own.
        QVERIFY(!v.diagnosticMarginShown());
        other.setDiagnosticMarginShown(true);
        QVERIFY(other.diagnosticMarginShown() && !v.diagnosticMarginShown());
        QCOMPARE(other.marginWidth(EditorView::DiagnosticMargin),
                 EditorView::DiagnosticMarginWidth);
        // An empty list is how the marks are taken away.
        v.setDiagnostics({});
        QCOMPARE(markers(1), 0);
        QVERIFY(!underline(warning, 8));
    }

    void bytePositionsOfLines()
    {
        EditorView v;
        v.loadBytes(QByteArrayLiteral("int a;\r\n\xc3\xa9t\xc3\xa9\n"));
        QCOMPARE(v.lineCount(), 3);
        QCOMPARE(v.lineBytes(0), std::string_view("int a;"));
        QCOMPARE(v.lineBytes(1), std::string_view("\xc3\xa9t\xc3\xa9"));
        QCOMPARE(v.lineBytes(2), std::string_view());
        QCOMPARE(v.lineStartPosition(1), 8);
        // Position 7 is the line feed of the CR LF pair and still belongs to the line it ends.
        QCOMPARE(v.lineOfPosition(7), 0);
        QCOMPARE(v.lineOfPosition(8), 1);
        QCOMPARE(v.positionAfter(8), 10); // over a two-byte character
        QCOMPARE(v.byteAt(10), 't');
        v.setCaretPosition(10);
        QCOMPARE(v.caretPosition(), 10);
        // A position past the end is brought back to the length, 14.
        v.setCaretPosition(500);
        QCOMPARE(v.caretPosition(), 14);
    }

    void caretColumnsStayRightOnLongLines()
    {
        QFETCH(QString, edit);
        EditorView v, other;
        other.attachDocumentOf(&v);
        // The first 3,000 characters take two bytes and the rest one, so column 4,000 is byte
        // 6,000 + 1,000 = 7,000. Mixing both widths makes a stale count differ from the true one.
        v.setWholeText(QString(3000, QChar(0xe9)) + QString(3000, QLatin1Char('a')));
        v.setCaret(0, 4000);
        QCOMPARE(v.caretColumn(), 4000);
        // The view has just counted up to this byte, so this is the position a remembered count
        // would belong to.
        const long counted = v.SendScintilla(SB::SCI_GETCURRENTPOS);
        // Each edit leaves the counted position alone and asks for no column on the way.
        auto replace = [&v](int column1, int column2, const QString &with) {
            // Equal columns select nothing, so the replacement is then a plain insertion.
            v.selectRange(column1, 0, column2, 0, false);
            v.replaceSelection(with);
        };
        if (edit == QLatin1String("before")) {
            replace(10, 10, QStringLiteral("\u00e9\u00e9x"));
        } else if (edit == QLatin1String("after")) {
            replace(5000, 5000, QStringLiteral("zz"));
        } else if (edit == QLatin1String("through")) {
            // Removes columns 3,990 to 4,010, bytes 6,990 to 7,010, so the counted position 7,000
            // lies inside the deleted text.
            replace(3990, 4010, QString());
        } else if (edit == QLatin1String("undo")) {
            replace(0, 0, QStringLiteral("\u00e9\u00e9\u00e9"));
            // Undo and redo change the text without going through the view's editing calls, and
            // must put a remembered count right as well.
            v.undoEdit();
            v.redoEdit();
        } else if (edit == QLatin1String("other")) {
            // The edit is made in the second view while the count was made in the first, so the
            // first has to learn of it through the document.
            other.selectRange(5, 0, 5, 0, false);
            other.replaceSelection(QStringLiteral("\u00e9\u00e9\u00e9"));
        } else if (edit == QLatin1String("bytes")) {
            v.replaceBytes(0, 4, "xy"); // two characters of two bytes become two of one
        } else if (edit == QLatin1String("break")) {
            // The caret's text is now on the second line, so a count from the old line start would
            // be 1,000 or more too large.
            replace(1000, 1000, QStringLiteral("\n"));
        } else if (edit == QLatin1String("key") || edit == QLatin1String("otherkey")) {
            EditorView &typing = edit == QLatin1String("key") ? v : other;
            typing.setCaret(0, 10);
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier,
                          QStringLiteral("\u00e9"));
            QApplication::sendEvent(&typing, &key);
            QCOMPARE(v.line(0).left(12), QString(11, QChar(0xe9)) + QChar(0xe9));
        }
        // Near the counted position again, the column is the characters before it on its line.
        for (const long pos : {counted, counted - 7, counted + 5}) {
            v.SendScintilla(SB::SCI_GOTOPOS, pos);
            const long at = v.SendScintilla(SB::SCI_GETCURRENTPOS);
            const long start = v.SendScintilla(SB::SCI_POSITIONFROMLINE, v.caretLine());
            // The control counts the UTF-16 units from the line start afresh, which gives an
            // expected value that does not depend on anything the view remembers.
            QCOMPARE(v.caretColumn(), int(v.SendScintilla(SB::SCI_COUNTCODEUNITS, start, at)));
        }
    }

    void selectionsAndReplacement()
    {
        EditorView v;
        v.setWholeText(QStringLiteral("alpha beta\ngamma delta\nend"));
        // Empties the history, so that the undo below can reach back over the replacement and no
        // further.
        v.clearHistory();
        // The arguments are column, line, column, line, whereas setCaret and SelectionRect put the
        // line first.
        v.selectRange(6, 0, 5, 1, false);
        // The text is given with CR LF after each selected line, the last one included.
        QCOMPARE(v.selectedTextWithBreaks(), QStringLiteral("beta\r\ngamma\r\n"));
        QCOMPARE(v.selectionRect(), (SelectionRect{0, 6, 1, 5}));
        v.replaceSelection(QStringLiteral("X\nY"));
        QCOMPARE(v.wholeText(), QStringLiteral("alpha X\r\nY delta\r\nend"));
        v.undoEdit(); // one step undoes the whole replacement
        QCOMPARE(v.wholeText(), QStringLiteral("alpha beta\r\ngamma delta\r\nend"));
        // Columns 1 to 3 of both lines: "lp" out of "alpha" and "am" out of "gamma".
        v.selectRange(1, 0, 3, 1, true); // a column block
        QVERIFY(v.isBlockSelection());
        QCOMPARE(v.selectedTextWithBreaks(), QStringLiteral("lp\r\nam\r\n"));
        // Start and end are the same, so the call removes the block selection.
        v.selectRange(2, 1, 2, 1, false);
        QVERIFY(!v.hasSelection());
        QCOMPARE(v.selectedTextWithBreaks(), QString());
        v.setCaret(1, 2);
        v.selectWordAtCaret();
        QCOMPARE(v.selectedTextWithBreaks(), QStringLiteral("gamma\r\n"));
    }

    // The steps build on one another, so the text left by one is the input of the next.
    void editingCommands()
    {
        EditorView v;
        v.setWholeText(QStringLiteral("one two three\nsecond line"));
        v.setCaret(0, 5);
        // Column 5 is inside "two". The word goes but the spaces on either side stay, hence two
        // spaces in the result.
        v.deleteWordAtCaret();
        QCOMPARE(v.line(0), QStringLiteral("one  three"));
        v.setCaret(0, 3);
        v.deleteToLineEnd();
        QCOMPARE(v.line(0), QStringLiteral("one"));
        v.setCaret(1, 6);
        v.deleteToLineStart();
        QCOMPARE(v.line(1), QStringLiteral(" line"));
        v.deleteCaretLine();
        QCOMPARE(v.lineCount(), 1);
        // With tabs turned into spaces the tab fills up to the next stop: from column 3 with stops
        // every 4 that is a single space, so "one" becomes "one x".
        v.setKeepTabs(false);
        v.setTabWidth(4);
        v.setCaret(0, 3);
        v.insertAtCaret(QStringLiteral("\tx\ny"));
        QCOMPARE(v.wholeText(), QStringLiteral("one x\r\ny"));
    }

    // Inserting at the caret leaves a selection's text where it is.
    void insertAtCaretLeavesTheSelectedText_data()
    {
        QTest::addColumn<QList<int>>("selection"); // column, line to column, line
        QTest::addColumn<bool>("block");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("caret"); // line, column
        QTest::newRow("caret at the selection's end")
            << QList<int>{0, 0, 5, 0} << false << QStringLiteral("alphaX beta\r\ngamma")
            << QList<int>{0, 6};
        // The selection runs backwards, from column 5 to 0, so the caret is at its start and the
        // insertion goes in front of it.
        QTest::newRow("caret at the selection's start")
            << QList<int>{5, 0, 0, 0} << false << QStringLiteral("Xalpha beta\r\ngamma")
            << QList<int>{0, 1};
        QTest::newRow("across lines") << QList<int>{6, 0, 2, 1} << false
                                      << QStringLiteral("alpha beta\r\ngaXmma") << QList<int>{1, 3};
        QTest::newRow("a column block")
            << QList<int>{1, 0, 3, 1} << true << QStringLiteral("alpha beta\r\ngamXma")
            << QList<int>{1, 4};
    }
    void insertAtCaretLeavesTheSelectedText()
    {
        QFETCH(QList<int>, selection);
        QFETCH(bool, block);
        QFETCH(QString, text);
        QFETCH(QList<int>, caret);
        EditorView v;
        v.setWholeText(QStringLiteral("alpha beta\ngamma"));
        // Leaves the insertion as the one thing to undo, so that the last check tells a single
        // step from several.
        v.clearHistory();
        v.selectRange(selection[0], selection[1], selection[2], selection[3], block);
        QVERIFY(v.hasSelection());
        v.insertAtCaret(QStringLiteral("X"));
        QCOMPARE(v.wholeText(), text);
        QVERIFY(!v.hasSelection());
        QCOMPARE(QList<int>({v.caretLine(), v.caretColumn()}), caret);
        v.undoEdit(); // one step
        QCOMPARE(v.wholeText(), QStringLiteral("alpha beta\r\ngamma"));
    }

    // The brackets at columns 1 and 11 enclose others of different kinds, so the match has to
    // respect nesting. The angle brackets at 13 and 15 count as a pair too.
    void braceMatchingAndReadOnlyPaste()
    {
        EditorView v;
        v.setWholeText(QStringLiteral("f(a[1], {b}) <c>"));
        v.setCaret(0, 1);
        QVERIFY(v.matchBrace());
        QCOMPARE(v.caretColumn(), 11);
        v.setCaret(0, 13);
        QVERIFY(v.matchBrace());
        QCOMPARE(v.caretColumn(), 15);
        v.setCaret(0, 3);
        // Accepts either answer, but a reported match must have moved the caret.
        QVERIFY(!v.matchBrace() || v.caretColumn() != 3);
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        // The paste is a direct call and not a key press, so the view itself must refuse it.
        v.setReadOnly(true);
        v.pasteClipboard();
        QCOMPARE(v.line(0), QStringLiteral("f(a[1], {b}) <c>"));
    }

    // Bookmarks are numbered and sit in the document: set through one view, found through the
    // other. A number with no bookmark gives line -1, and going to it fails.
    void bookmarksAreSharedByBothViews()
    {
        EditorView first;
        first.setWholeText(QStringLiteral("0\n1\n2\n3\n4"));
        EditorView second;
        second.attachDocumentOf(&first);
        first.setCaret(3, 0);
        first.toggleBookmark(2);
        QCOMPARE(second.bookmarkLine(2), 3);
        QVERIFY(second.gotoBookmark(2));
        QCOMPARE(second.caretLine(), 3);
        first.toggleBookmark(2); // toggling on the same line removes it
        QCOMPARE(second.bookmarkLine(2), -1);
        QVERIFY(!second.gotoBookmark(5));
        // The text and the modified state are the document's.
        second.setCaret(0, 0);
        second.insertAtCaret(QStringLiteral("x"));
        QCOMPARE(first.line(0), QStringLiteral("x0"));
        QVERIFY(first.isModified());
    }

    void modifiedFlagCanBeSetAndCleared()
    {
        EditorView v;
        v.loadBytes("text");
        v.setModified(true);
        QVERIFY(v.isModified());
        v.setModified(false);
        QVERIFY(!v.isModified());
    }

    void windowKeysAreReleased()
    {
        EditorView v;
        const QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_L),
                                       QKeySequence(Qt::CTRL | Qt::Key_T),
                                       QKeySequence(Qt::Key_Insert)};
        QsciCommandSet *set = v.standardCommands();
        // Checks first that the control does bind Ctrl+L on its own; without that the null results
        // below would prove nothing.
        QVERIFY(set->boundTo((Qt::CTRL | Qt::Key_L).toCombined()) != nullptr);
        // A key the control still binds would be used up by the editor before a window's shortcut
        // for it could act.
        v.releaseKeys(keys);
        for (const QKeySequence &k : keys)
            QVERIFY2(set->boundTo(k[0].toCombined()) == nullptr, qPrintable(k.toString()));
    }

    // A width of 39 reads back as 1,000. A width of 10,000 is not cut to a maximum: the 6,500 set
    // before it stays.
    void scrollRangeLimits()
    {
        EditorView v;
        v.setScrollRangeColumns(39);
        QCOMPARE(v.scrollRangeColumns(), 1000);
        v.setScrollRangeColumns(6500);
        QCOMPARE(v.scrollRangeColumns(), 6500);
        v.setScrollRangeColumns(10000);
        QCOMPARE(v.scrollRangeColumns(), 6500);
    }

    void failedReloadKeepsTheDocument_data()
    {
        QTest::addColumn<qint64>("failAt");
        QTest::newRow("fails at once") << qint64(0);
        // The failure points are byte offsets into 3 MB of data: before any byte, after 1 MB, in
        // the middle of the second MB, and after the last byte.
        QTest::newRow("fails after a chunk") << qint64(1 << 20);
        QTest::newRow("fails half-way into a chunk") << qint64(1500000);
        // All the bytes have arrived when the error comes, so having received the promised size
        // must not count as success.
        QTest::newRow("fails instead of ending") << qint64(3 << 20);
    }
    void failedReloadKeepsTheDocument()
    {
        QFETCH(qint64, failAt);
        EditorView first;
        first.loadBytes("one\ntwo\nthree");
        EditorView second;
        second.attachDocumentOf(&first);
        first.setCaret(1, 0);
        // The document is made dirty first, because a clean one could not show whether the unsaved
        // edit, its undo step and the modified state outlive the failed load.
        first.insertAtCaret(QStringLiteral("x"));
        first.setCaret(2, 3);
        const QByteArray edited = first.bytes();

        // The piece size equals the data size, so the reads are shortened by the failure point and
        // not by the pieces.
        PieceDevice device(QByteArray(3 << 20, 'z'), 3 << 20, failAt);
        QVERIFY(!first.loadFrom(device, 3 << 20));
        QCOMPARE(first.bytes(), edited);
        QCOMPARE(second.bytes(), edited);
        QVERIFY(first.isModified());
        QCOMPARE(first.caretLine(), 2);
        QCOMPARE(first.caretColumn(), 3);
        // The history is whole: undoing the edit reaches the save point of the first load.
        QVERIFY(first.canUndoEdit());
        // The modified flag clears only if the undo arrives at the same save point as before, so
        // this catches a history that was rebuilt or shortened.
        first.undoEdit();
        QCOMPARE(first.bytes(), QByteArray("one\ntwo\nthree"));
        QVERIFY(!first.isModified());
        // And the views still share one document.
        second.setCaret(0, 0);
        second.insertAtCaret(QStringLiteral("y"));
        QCOMPARE(first.line(0), QStringLiteral("yone"));
    }

    void foldsBelongToEachViewAndNeverHideTextFromCommands()
    {
        // 0 f() {      block 0-6
        // 1   if (a) { block 1-3
        // 2     b;
        // 3   }
        // 4   c;
        // 5 }
        // 6
        // 7 g() {      block 7-9
        // 8   d;
        // 9 }
        const QString text =
            QStringLiteral("f() {\n  if (a) {\n    b;\n  }\n  c;\n}\n\ng() {\n  d;\n}\n");
        EditorView first;
        // Fold points come from the lexer, so both views need one, and the margin has to be shown.
        first.setSyntaxLexer(new QsciLexerCPP, {});
        first.setFoldingShown(true);
        first.setWholeText(text);
        EditorView second;
        second.attachDocumentOf(&first);
        second.setSyntaxLexer(new QsciLexerCPP, {});
        second.setFoldingShown(true);
        // Margin 2 is the fold margin: it has a width while folding is shown and none after it is
        // hidden.
        QVERIFY(first.marginWidth(2) > 0);

        first.foldAllBlocks();
        // Headers stay visible and the lines inside go: 0 and 7 are headers, 4 and 8 are inside.
        QVERIFY(first.isLineShown(0));
        QVERIFY(!first.isLineShown(4));
        QVERIFY(first.isLineShown(7));
        QVERIFY(!first.isLineShown(8));
        // The other pane of the document keeps its own folds.
        for (int l = 0; l < 10; ++l)
            QVERIFY(second.isLineShown(l));
        // Folded text is still the document's text.
        QCOMPARE(first.line(2), QStringLiteral("    b;"));
        // Ten lines of text and the empty one after the last line end; folded lines are counted.
        QCOMPARE(first.lineCount(), 11);

        // Placing the caret in a folded block unfolds it, nested blocks included.
        first.setCaret(2, 4);
        QVERIFY(first.isLineShown(2));
        QCOMPARE(first.caretLine(), 2);
        QVERIFY(!first.isLineShown(8)); // a block elsewhere stays folded

        first.unfoldAllBlocks();
        for (int l = 0; l < 10; ++l)
            QVERIFY(first.isLineShown(l));

        // Toggle at a line inside a block folds the innermost block around it; the caret
        // moves to its header, out of the hidden lines.
        second.setCaret(2, 2);
        QVERIFY(second.toggleFoldAtCaret());
        QVERIFY(!second.isLineShown(2));
        QVERIFY(second.isLineShown(4));
        QCOMPARE(second.caretLine(), 1);
        QVERIFY(second.toggleFoldAtCaret()); // on the header: unfolds
        QVERIFY(second.isLineShown(2));
        second.setCaret(6, 0); // the blank line between the blocks
        QVERIFY(!second.toggleFoldAtCaret());

        // Hiding the margin unfolds every block: nothing stays hidden without it.
        second.foldAllBlocks();
        QVERIFY(!second.isLineShown(8));
        second.setFoldingShown(false);
        QCOMPARE(second.marginWidth(2), 0);
        for (int l = 0; l < 10; ++l)
            QVERIFY(second.isLineShown(l));
    }

    // A block folded in one view loses its header to an edit in the other view of the
    // document, made with or without the control's notices: its lines are shown again.
    void foldOfAnEditedHeaderOpensInEveryView_data()
    {
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("header line deleted") << false;
        QTest::newRow("brace rewritten unheard") << true;
    }
    // The folded view makes no edit itself. A fold whose header is gone could no longer be opened
    // by the user, so its lines must come back by themselves.
    void foldOfAnEditedHeaderOpensInEveryView()
    {
        QFETCH(bool, rewritten);
        const QString text = QStringLiteral("f() {\n  if (a) {\n    b;\n  }\n  c;\n}\n");
        EditorView first;
        first.setSyntaxLexer(new QsciLexerCPP, {});
        first.setFoldingShown(true);
        first.setWholeText(text);
        EditorView second;
        second.attachDocumentOf(&first);
        second.setSyntaxLexer(new QsciLexerCPP, {});
        second.setFoldingShown(true);
        second.resize(300, 300);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        second.setCaret(2, 2);
        QVERIFY(second.toggleFoldAtCaret());
        QVERIFY(!second.isLineShown(2));
        if (rewritten) {
            const size_t brace = size_t(first.bytes().indexOf("{", 6));
            first.replaceBytes(brace, brace + 1, "");
        } else {
            first.deleteLine(1);
        }
        // Fold levels follow from styling, and grab() makes the view draw and so style the changed
        // text before the checks.
        second.grab(); // styled as drawn
        QVERIFY(second.isLineShown(1));
        QVERIFY(second.isLineShown(2));
        QVERIFY(second.isLineShown(3));
    }

    // Sets lexer, keywords, line end, tab and indent widths, delimiters, a bookmark and an unsaved
    // edit before the load, then tells apart what must survive it and what must not.
    void reloadReachesBothViewsAndKeepsTheDocumentsSettings()
    {
        EditorView first;
        QsciLexerCPP *cpp = new QsciLexerCPP;
        first.setSyntaxLexer(cpp, {{1, QStringLiteral("frob")}});
        first.loadBytes("a\r\nb\r\nc\r\n");
        first.setLineEnd("\r\n");
        first.setTabStopWidth(3);
        first.setIndentWidth(2);
        first.setWordDelimiters(" -");
        EditorView second;
        second.attachDocumentOf(&first);
        first.setCaret(1, 0);
        first.toggleBookmark(4);
        // An unsaved edit, so that the checks for a clean state and an empty history after the
        // load have something to clear.
        first.insertAtCaret(QStringLiteral("edit "));

        QByteArray text("frob x-y;\r\nint z;\r\nsecond\r\n");
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        QVERIFY(first.loadFrom(buffer, text.size()));
        QCOMPARE(first.bytes(), text);
        QCOMPARE(second.bytes(), text);
        QVERIFY(!first.isModified() && !second.isModified());
        QVERIFY(!first.canUndoEdit());
        QCOMPARE(first.lineEnd(), QByteArray("\r\n"));
        QCOMPARE(first.SendScintilla(SB::SCI_GETTABWIDTH), 3L);
        QCOMPARE(first.SendScintilla(SB::SCI_GETINDENT), 2L);
        // The bookmark keeps its line number, 1, though the text of that line is new.
        QCOMPARE(second.bookmarkLine(4), 1);
        // "-" still parts words; "frob" is still a keyword of the lexer, and styled.
        first.setCaret(0, 5);
        first.selectWordAtCaret();
        QCOMPARE(first.selectedTextWithBreaks(), QStringLiteral("x\r\n"));
        QCOMPARE(first.syntaxLexer(), cpp);
        QCOMPARE(first.SendScintilla(SB::SCI_GETLEXER), long(SB::SCLEX_CPP));
        // The control styles what it shows; this view is never shown, so ask it.
        first.SendScintilla(SB::SCI_COLOURISE, 0L, -1L);
        // Byte 1 is inside "frob", a keyword only through the set passed with the lexer, so the
        // style shows that the set reached the new text.
        QCOMPARE(first.SendScintilla(SB::SCI_GETSTYLEAT, 1), long(QsciLexerCPP::Keyword));
        // One document: an edit in either view is the other's too, and undoes in one step.
        second.setCaret(2, 0);
        second.insertAtCaret(QStringLiteral("new "));
        QCOMPARE(first.line(2), QStringLiteral("new second"));
        QVERIFY(first.isModified());
        // The edit was made in the second view and is undone from the first, which works because
        // the history belongs to the document.
        first.undoEdit();
        QCOMPARE(second.bytes(), text);
    }

    // The operation column is a keyword for the test to act on, and expected is the whole document
    // after it. Lengths are given explicitly because a zero byte would end a plain C string.
    void zeroBytesSurviveEveryTextPath_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray z("a\0b", 3);
        QTest::newRow("insertAtCaret") << "insertAtCaret"
                                       << "one" + z + "\ntwo";
        // The caret is at the end of "one". An inserted line brings its own line end, so with the
        // one already there an empty line follows.
        QTest::newRow("insertLinesAtCaret") << "insertLinesAtCaret"
                                            << "one" + z + "\n\ntwo";
        QTest::newRow("replaceSelection") << "replaceSelection"
                                          << "o" + z + "\ntwo";
        // The block is column 1 to 2 of both lines. It is removed from each, "one" to "oe" and
        // "two" to "to", and the text goes in once, on the last line.
        QTest::newRow("replaceSelection of a block") << "replaceBlock"
                                                     << "oe\nt" + z + "o";
        QTest::newRow("insertLine") << "insertLine"
                                    << "one\n" + z + "\ntwo";
        QTest::newRow("addLine") << "addLine"
                                 << "one\ntwo\n" + z;
        QTest::newRow("setLine") << "setLine"
                                 << "one\n" + z;
        QTest::newRow("setWholeText") << "setWholeText" << z + "\n" + z;
        QTest::newRow("transformSelections") << "transformSelections"
                                             << "o" + z + "e\ntwo";
    }
    void zeroBytesSurviveEveryTextPath()
    {
        QFETCH(QString, operation);
        QFETCH(QByteArray, expected);
        const QString z = QString::fromLatin1("a\0b", 3);
        EditorView v;
        v.loadBytes("one\ntwo");
        v.setCaret(0, 3);
        if (operation == QLatin1String("insertAtCaret")) {
            v.insertAtCaret(z);
        } else if (operation == QLatin1String("insertLinesAtCaret")) {
            v.insertLinesAtCaret({z});
        } else if (operation == QLatin1String("replaceSelection")) {
            v.selectRange(1, 0, 3, 0, false);
            v.replaceSelection(z);
        } else if (operation == QLatin1String("replaceBlock")) {
            v.selectRange(1, 0, 2, 1, true);
            v.replaceSelection(z);
        } else if (operation == QLatin1String("insertLine")) {
            v.insertLine(1, z);
        } else if (operation == QLatin1String("addLine")) {
            v.addLine(z);
        } else if (operation == QLatin1String("setLine")) {
            v.setLine(1, z);
        } else if (operation == QLatin1String("setWholeText")) {
            v.setWholeText(z + QLatin1Char('\n') + z);
        } else if (operation == QLatin1String("transformSelections")) {
            // Selects the "n" of "one"; the callback returns the text with the zero byte whatever
            // it is given.
            v.selectRange(1, 0, 2, 0, false);
            v.transformSelections([&](const QString &) { return z; });
        }
        QCOMPARE(v.bytes(), expected);
    }

    void zeroBytesSurviveCopyAndPaste()
    {
        EditorView v;
        v.loadBytes(QByteArray("x\0y\nend", 7));
        v.selectRange(0, 0, 3, 0, false);
        v.copySelection();
        v.setCaret(1, 3);
        v.pasteClipboard();
        // "x", zero and "y" are pasted behind "end", which makes 10 bytes; a copy cut off at the
        // zero would have added one.
        QCOMPARE(v.bytes(), QByteArray("x\0y\nendx\0y", 10));
        // A block copied keeps its zero bytes too, marked as a block.
        v.loadBytes(QByteArray("a\0c\nd\0f\n", 8));
        // The block is column 1 of both lines, so the zero bytes are all that is copied.
        v.selectRange(1, 0, 2, 1, true);
        v.copySelection();
        QCOMPARE(QApplication::clipboard()->text(), QString::fromLatin1("\0\n\0\n", 4));
        // QScintilla marks a rectangular copy by this format, and a later paste uses it to lay the
        // text out as a block again.
        QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(
            QStringLiteral("text/x-qscintilla-rectangular")));
    }

    void columnBlockModeSelectsBlocksFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("columnMode");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("block");
        QTest::addColumn<SelectionRect>("selection");
        QTest::addColumn<int>("caretLine");
        // Takes line and column pairs, first corner and then last, in the order SelectionRect is
        // filled.
        const auto rows = [](int l1, int c1, int l2, int c2) {
            return SelectionRect{l1, c1, l2, c2};
        };
        // The caret starts at line 1, column 2 of four lines of six letters.
        QTest::newRow("Shift+Right, Shift+Down")
            << true << "Shift+Right,Shift+Down" << true << rows(1, 2, 2, 3) << 2;
        QTest::newRow("Shift+Left, Shift+Up")
            << true << "Shift+Left,Shift+Up" << true << rows(0, 1, 1, 2) << 0;
        QTest::newRow("Shift+End")
            << true << "Shift+Down,Shift+End" << true << rows(1, 2, 2, 6) << 2;
        QTest::newRow("Shift+Home")
            << true << "Shift+Down,Shift+Home" << true << rows(1, 0, 2, 2) << 2;
        QTest::newRow("Shift+PgDown") << true << "Shift+PgDown" << true << rows(1, 2, 3, 6) << 3;
        // The row expects column 1 after one step to the right, so PgUp must have brought the
        // caret to column 0 of the first line.
        QTest::newRow("Shift+PgUp")
            << true << "Shift+PgUp,Shift+Right" << true << rows(0, 1, 1, 2) << 0;
        QTest::newRow("Ctrl+Shift+Right")
            << true << "Shift+Down,Ctrl+Shift+Right" << true << rows(1, 2, 2, 6) << 2;
        QTest::newRow("Ctrl+Shift+End")
            << true << "Ctrl+Shift+End" << true << rows(1, 2, 3, 6) << 3;
        QTest::newRow("plain moves select nothing")
            << true << "Right,Down" << false << rows(2, 3, 2, 3) << 2;
        QTest::newRow("a plain move leaves the block")
            << true << "Shift+Right,Shift+Down,Down,Right" << false << rows(3, 4, 3, 4) << 3;
        // The corners are the same as in the first row; what differs is the block flag, which
        // tells a stream from a block.
        QTest::newRow("off: Shift+Down is a stream")
            << false << "Shift+Right,Shift+Down" << false << rows(1, 2, 2, 3) << 2;
        QTest::newRow("off: plain moves")
            << false << "Right,Down" << false << rows(2, 3, 2, 3) << 2;
    }
    void columnBlockModeSelectsBlocksFromTheKeyboard()
    {
        QFETCH(bool, columnMode);
        QFETCH(QString, keys);
        QFETCH(bool, block);
        QFETCH(SelectionRect, selection);
        QFETCH(int, caretLine);
        EditorView v;
        v.resize(400, 300);
        v.loadBytes("abcdef\nghijkl\nmnopqr\nstuvwx");
        // Turned on first in all rows, so the rows with false test that switching off restores the
        // ordinary selection and not merely the default state.
        v.setColumnBlockMode(true);
        v.setColumnBlockMode(columnMode); // turned off again: streams come back
        v.setCaret(1, 2);
        pressKeys(&v, keys);
        QCOMPARE(v.isBlockSelection(), block);
        QCOMPARE(v.selectionRect(), selection);
        QCOMPARE(v.caretLine(), caretLine);
    }

    void columnBlockModeSelectsBlocksWithTheMouse_data()
    {
        QTest::addColumn<bool>("columnMode");
        QTest::addColumn<bool>("shiftClick");
        QTest::addColumn<bool>("block");
        QTest::addColumn<QString>("selected");
        QTest::newRow("drag") << true << false << true << "bcd\r\nhij\r\nnop\r\n";
        QTest::newRow("Shift+click") << true << true << true << "bcd\r\nhij\r\nnop\r\n";
        QTest::newRow("off: drag") << false << false << false << "bcdef\r\nghijkl\r\nmnop\r\n";
    }
    void columnBlockModeSelectsBlocksWithTheMouse()
    {
        QFETCH(bool, columnMode);
        QFETCH(bool, shiftClick);
        QFETCH(bool, block);
        QFETCH(QString, selected);
        EditorView v;
        v.resize(400, 300);
        v.loadBytes("abcdef\nghijkl\nmnopqr\nstuvwx");
        v.setColumnBlockMode(columnMode);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        if (shiftClick) {
            // A Shift+click extends from the caret, so the caret is the fixed corner here, as the
            // press point is in a drag.
            v.setCaret(0, 1);
            mouse(v, QEvent::MouseButtonPress, pointOf(v, 2, 4), Qt::ShiftModifier);
            mouse(v, QEvent::MouseButtonRelease, pointOf(v, 2, 4), Qt::ShiftModifier);
        } else {
            mouse(v, QEvent::MouseButtonPress, pointOf(v, 0, 1), Qt::NoModifier);
            // An intermediate move on the way, so that the pointer is dragged and does not jump
            // from the first corner to the last.
            mouse(v, QEvent::MouseMove, pointOf(v, 1, 3), Qt::NoModifier);
            mouse(v, QEvent::MouseMove, pointOf(v, 2, 4), Qt::NoModifier);
            // The control follows a drag at its own pace, on a timer.
            QTRY_COMPARE(v.selectedTextWithBreaks(), selected);
            mouse(v, QEvent::MouseButtonRelease, pointOf(v, 2, 4), Qt::NoModifier);
        }
        QCOMPARE(v.isBlockSelection(), block);
        QCOMPARE(v.selectedTextWithBreaks(), selected);
        // A plain move afterwards moves the caret and selects nothing.
        press(&v, Qt::Key_Down, Qt::NoModifier);
        QVERIFY(!v.hasSelection());
        QCOMPARE(v.caretLine(), 3);
    }

    // Rows pair a key event with the characters that may result. Alt chords carry text in the
    // event as well, and that text must not reach the document.
    void altChordsTypeNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typed");
        QTest::newRow("d") << int(Qt::Key_D) << int(Qt::NoModifier) << "d"
                           << "d";
        QTest::newRow("Alt+D") << int(Qt::Key_D) << int(Qt::AltModifier) << "d"
                               << "";
        QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << "q"
                               << "";
        QTest::newRow("Alt+Shift+D")
            << int(Qt::Key_D) << int(Qt::AltModifier | Qt::ShiftModifier) << "D"
            << "";
        QTest::newRow("Ctrl+Alt+D")
            << int(Qt::Key_D) << int(Qt::AltModifier | Qt::ControlModifier) << "d"
            << "";
        QTest::newRow("Alt+1") << int(Qt::Key_1) << int(Qt::AltModifier) << "1"
                               << "";
        // On X11 AltGr is no Alt: the character comes alone or with the group switch.
        QTest::newRow("AltGr+E") << 0x20ac << int(Qt::NoModifier) << "€"
                                 << "€";
        QTest::newRow("AltGr+E as group switch") << 0x20ac << int(Qt::GroupSwitchModifier) << "€"
                                                 << "€";
        QTest::newRow("AltGr+Q") << int(Qt::Key_At) << int(Qt::GroupSwitchModifier) << "@"
                                 << "@";
    }
    void altChordsTypeNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, typed);
        EditorView v;
        // The caret is at the start after the load, so whatever is typed stands before "end".
        v.loadBytes("end");
        press(&v, Qt::Key(key), Qt::KeyboardModifiers(modifiers), text);
        QCOMPARE(v.line(0), typed + QStringLiteral("end"));
        QVERIFY(!v.hasSelection());
    }

    void altChordsStillReachTheControlsCommands()
    {
        // Alt+Shift+Right is the control's own block extension: the chord is not swallowed.
        EditorView v;
        v.loadBytes("abc\ndef");
        press(&v, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
        press(&v, Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier);
        QVERIFY(v.isBlockSelection());
        // Right and then Down from the start make a block one column wide over two lines, hence
        // "a" and "d".
        QCOMPARE(v.selectedTextWithBreaks(), QStringLiteral("a\r\nd\r\n"));
    }

    // If a family is not installed, Qt uses another font in its place. The test measures with the
    // same QFont, so the row still holds.
    void linesHaveRoomForAccentedCapitals_data()
    {
        QTest::addColumn<QFont>("font");
        const auto font = [](const char *family, int size, bool bold = false) {
            QFont f(QString::fromLatin1(family), size);
            f.setBold(bold);
            return f;
        };
        QTest::newRow("Courier New 10 (the default)") << font("Courier New", 10);
        QTest::newRow("Courier New 10 bold") << font("Courier New", 10, true);
        QTest::newRow("Courier New 12") << font("Courier New", 12);
        QTest::newRow("Liberation Mono 9") << font("Liberation Mono", 9);
        QTest::newRow("DejaVu Sans Mono 10") << font("DejaVu Sans Mono", 10);
        QTest::newRow("DejaVu Sans Mono 13") << font("DejaVu Sans Mono", 13);
    }
    void linesHaveRoomForAccentedCapitals()
    {
        QFETCH(QFont, font);
        EditorView v;
        v.configureBasics(QFont(QStringLiteral("DejaVu Sans Mono"), 20)); // before: a taller one
        v.configureBasics(font);
        v.loadBytes("\xc3\x80\xc3\x89\xc3\x8e gjpq");
        const QFontMetrics fm(font, v.viewport());
        // The rectangle's top is negative above the baseline, so the sign is turned to get the
        // height of the tallest accented capital.
        const int accents = -fm.tightBoundingRect(QStringLiteral("ÀÉÎÅ")).top();
        const int height = int(v.SendScintilla(SB::SCI_TEXTHEIGHT, 0));
        QVERIFY2(
            height >= fm.ascent() + fm.descent(),
            qPrintable(
                QStringLiteral("%1 < %2 + %3").arg(height).arg(fm.ascent()).arg(fm.descent())));
        // The font's stated ascent can be less than what its accented capitals need, so the real
        // letters are checked as well as the ascent.
        QVERIFY2(
            height >= accents + fm.descent(),
            qPrintable(QStringLiteral("%1 < %2 + %3").arg(height).arg(accents).arg(fm.descent())));
        // Zoomed in, the room grows with the letters.
        v.SendScintilla(SB::SCI_SETZOOM, 4);
        // The control's zoom is added to the font size in points, so a font 4 points larger gives
        // the height to expect.
        QFont zoomed = font;
        zoomed.setPointSizeF(font.pointSizeF() + 4);
        const QFontMetrics zm(zoomed, v.viewport());
        QVERIFY(v.SendScintilla(SB::SCI_TEXTHEIGHT, 0) >= zm.ascent() + zm.descent());
    }

    void wrapColumnHoldsItsColumns_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("20") << 20;
        QTest::newRow("72") << 72;
    }
    // Exactly as many characters as the wrap column must fit on one display line, and one more
    // must break. Together they catch a column set too narrow or too wide.
    void wrapColumnHoldsItsColumns()
    {
        QFETCH(int, column);
        EditorView v;
        // Wide enough that it is the wrap column which breaks the line, and not the edge of the
        // view.
        v.resize(900, 300);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        v.loadBytes(QByteArray(column, 'x') + '\n' + QByteArray(column + 1, 'x'));
        v.setWordWrap(true);
        v.setWrapColumn(column);
        QTRY_COMPARE(v.displayLines(1), 2);
        QCOMPARE(v.displayLines(0), 1);
    }

    // Each row changes something that moves or scales the columns in the view: margins, horizontal
    // scrolling, font or zoom.
    void rulerColumnsAreTheViews_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("as opened") << "";
        QTest::newRow("line numbers shown") << "numbers";
        QTest::newRow("bookmark numbers shown") << "gutter";
        QTest::newRow("both, then line numbers hidden") << "both";
        QTest::newRow("scrolled right") << "scroll";
        QTest::newRow("a larger font") << "font";
        QTest::newRow("zoomed in") << "zoom";
    }
    void rulerColumnsAreTheViews()
    {
        QFETCH(QString, change);
        DocumentTab tab(1, QStringLiteral("r.txt"), DocumentTab::Regular);
        tab.resize(800, 300);
        tab.rulerPanel()->show();
        EditorView *v = tab.view1();
        v->loadBytes(QByteArray(300, 'x'));
        // A range wider than the window gives the scrolled row somewhere to scroll to.
        v->setScrollRangeColumns(400);
        tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tab));
        if (change == QLatin1String("numbers"))
            v->setLineNumbersShown(true);
        if (change == QLatin1String("gutter"))
            v->setGutterShown(true);
        // Shows both margins and then hides one, so the ruler has to follow a margin that becomes
        // narrower too.
        if (change == QLatin1String("both")) {
            v->setLineNumbersShown(true);
            v->setGutterShown(true);
            v->setLineNumbersShown(false);
        }
        if (change == QLatin1String("scroll"))
            v->SendScintilla(SB::SCI_SETXOFFSET, 333);
        if (change == QLatin1String("font"))
            v->configureBasics(QFont(QStringLiteral("DejaVu Sans Mono"), 13));
        if (change == QLatin1String("zoom"))
            v->SendScintilla(SB::SCI_ZOOMIN);
        const Ruler *ruler = tab.ruler();
        // The text is one line of single-byte letters from byte 0, so a column is also its byte
        // position. Both helpers map to the tab, which gives the two widgets one common origin.
        auto viewX = [&](int column) {
            const int x = int(v->SendScintilla(SB::SCI_POINTXFROMPOSITION, 0, column));
            return v->viewport()->mapTo(&tab, QPoint(x, 0)).x();
        };
        auto rulerX = [&](int column) {
            return ruler->mapTo(&tab, QPoint(int(ruler->xOfColumn(column)), 0)).x();
        };
        // A column at the start, one further on and one far to the right: an error in the column
        // width grows with the column, while a wrong origin shows at 0.
        for (int column : {0, 80, 250}) {
            // The ruler's position may be fractional and is cut to an integer, so one pixel of
            // difference is allowed. The retry gives the ruler time to follow the change.
            QTRY_VERIFY2(qAbs(rulerX(column) - viewX(column)) <= 1,
                         qPrintable(QStringLiteral("column %1: ruler %2, view %3")
                                        .arg(column)
                                        .arg(rulerX(column))
                                        .arg(viewX(column))));
        }
        // The ruler draws nothing over the margins.
        QCOMPARE(ruler->mapTo(&tab, QPoint(ruler->textLeft(), 0)).x(),
                 v->viewport()->mapTo(&tab, QPoint(v->textAreaLeft(), 0)).x());
    }
};

// The Q_OBJECT class is defined in this source and not in a header, so its generated meta-object
// code has to be included after it.
VELLUMO_GUI_TEST_MAIN(TestEditorView)
#include "tst_editorview.moc"
