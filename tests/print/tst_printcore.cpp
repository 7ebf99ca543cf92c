/*
 * Checks the rules behind printing, exporting and mailing by calling them directly, without a
 * window, a printer or a mail server. Most tests come in pairs: a slot ending in _data fills a
 * table of rows, and the slot of the same name runs once for each row, fetches its columns by name
 * and compares. Page setups become print jobs, documents become slices and wrapped rows, styled
 * bytes become RTF, and messages become wire text or program arguments. The tests share no state,
 * so they can run in any order or alone.
 */
#include "print/core/exportrules.h"
#include "print/core/mailmessage.h"
#include "print/core/pagesetup.h"
#include "print/core/printplan.h"
#include "print/core/rtfwriter.h"
#include "print/core/smtpsender.h"
#include "rtfreader.h"
#include "testenv.h"

#include <QTest>
#include <QTimeZone>

using PrintPlan::Slice;
using Unit = PageSetup::Unit;

// QTest keeps table cells as QVariant, so a type used in addColumn() and QFETCH() has to be known
// to the meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(PageSetup)
Q_DECLARE_METATYPE(PrintJobSpec)
Q_DECLARE_METATYPE(PrintPlan::Source)
Q_DECLARE_METATYPE(QList<Slice>)
Q_DECLARE_METATYPE(Mail::Message)

namespace {

// The order is left, right, top, bottom. All other fields keep their defaults, so two setups built
// here differ only in unit and margins.
PageSetup margins(Unit unit, double l, double r, double t, double b)
{
    PageSetup s;
    s.unit = unit;
    s.left = l;
    s.right = r;
    s.top = t;
    s.bottom = b;
    return s;
}

// Writes a slice as line[from,to]#number, so that a failing row shows readable text. Lines count
// from 0 and printed numbers from 1; a to of -1 means the end of the line, and #0 means that no
// number is printed.
QString describe(const QList<Slice> &slices)
{
    QStringList out;
    for (const Slice &s : slices)
        out << QStringLiteral("%1[%2,%3]#%4").arg(s.line).arg(s.from).arg(s.to).arg(s.number);
    return out.join(QLatin1Char(' '));
}

// One unit per character: wrapping by columns.
double columns(int from, int to)
{
    // The range is half open: from 0 to 11 covers 11 characters and measures 11.
    return to - from;
}

// Passes the checks of both mail routes, so a row that changes one field shows what that field
// alone does.
Mail::Message plainMessage()
{
    Mail::Message m;
    m.senderName = QStringLiteral("Ann Author");
    m.senderAddress = QStringLiteral("ann@example.org");
    m.to = {QStringLiteral("bob@example.org")};
    m.subject = QStringLiteral("Report");
    m.body = QStringLiteral("Hello\r\n\r\ntext");
    return m;
}

} // namespace

class TestPrintCore : public VellumoTest::TestCase
{
    Q_OBJECT

private slots:
    // A margin keeps its number when the unit changes and is only brought into the range of the
    // new unit. The rows fix 0.8 as the lowest value in centimetres and 2.0 as the highest in
    // inches.
    void unitSwitchClampsWithoutConverting_data()
    {
        QTest::addColumn<PageSetup>("before");
        // The unit travels as an int because Unit has no meta-type declaration above; the test
        // casts it back.
        QTest::addColumn<int>("to");
        QTest::addColumn<PageSetup>("after");
        QTest::newRow("inches 0.5 to cm rises to 0.8")
            << margins(Unit::Inches, 0.5, 0.5, 0.5, 0.5) << int(Unit::Centimeters)
            << margins(Unit::Centimeters, 0.8, 0.8, 0.8, 0.8);
        // Switching there and back does not restore the old margin: 0.5 became 0.8, and 0.8 is
        // within range for inches.
        QTest::newRow("cm 0.8 back to inches stays 0.8")
            << margins(Unit::Centimeters, 0.8, 0.8, 0.8, 0.8) << int(Unit::Inches)
            << margins(Unit::Inches, 0.8, 0.8, 0.8, 0.8);
        QTest::newRow("cm 4.0 to inches lowers to 2.0")
            << margins(Unit::Centimeters, 4.0, 1.0, 5.0, 2.0) << int(Unit::Inches)
            << margins(Unit::Inches, 2.0, 1.0, 2.0, 2.0);
        // Each margin is treated on its own: 1.25 and 2.0 stay, while 0.3 and 0.75 are below the
        // centimetre minimum and rise to 0.8.
        QTest::newRow("in range stays")
            << margins(Unit::Inches, 1.25, 0.3, 2.0, 0.75) << int(Unit::Centimeters)
            << margins(Unit::Centimeters, 1.25, 0.8, 2.0, 0.8);
    }
    void unitSwitchClampsWithoutConverting()
    {
        QFETCH(PageSetup, before);
        QFETCH(int, to);
        QFETCH(PageSetup, after);
        QCOMPARE(PageRules::withUnit(before, Unit(to)), after);
    }

    void fullPathNeedsTheFileName()
    {
        PageSetup s;
        // A fresh setup has both the name and the path switched on, so this also shows that
        // dropping the name drops the path.
        s = PageRules::withFileName(s, false);
        QVERIFY(!s.fileName);
        QVERIFY(!s.fullPath);
        // Starts with both off, so asking for the path has to bring the name back as well.
        s = PageRules::withFullPath(s, true);
        QVERIFY(s.fileName);
        QVERIFY(s.fullPath);
        s = PageRules::withFullPath(s, false);
        QVERIFY(s.fileName); // unchecking the path leaves the name
    }

    // Expected lengths are in inches whatever the unit of the setup. Each expected job is copied
    // from an earlier one and changed only where the row differs, so an edit to the first job
    // reaches the later rows too.
    void printJob_data()
    {
        QTest::addColumn<PageSetup>("setup");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<PrintJobSpec>("expected");
        const QString doc = QStringLiteral("/home/u/src/main.c");

        PrintJobSpec header;
        header.left = header.right = 0.5;
        header.header = true;
        header.headerMargin = 0.5;
        // The header sits at the top margin of 0.5 and the body starts 0.4 below it, at 0.9.
        header.top = 0.9;
        header.bottom = 0.5;
        header.headerText = doc;
        header.pageNumText = QStringLiteral("Page");
        header.numberAt = PrintJobSpec::NumberAt::Top;
        header.title = doc;
        QTest::newRow("defaults: header with path and number") << PageSetup() << false << header;

        // A preview differs from the real job in its title alone.
        PrintJobSpec preview = header;
        preview.title = QStringLiteral("Print Preview - ") + doc;
        QTest::newRow("preview title") << PageSetup() << true << preview;

        PageSetup nothing;
        nothing.fileName = nothing.fullPath = nothing.pageNumber = false;
        // With name, path and number all off the header disappears although its location is still
        // chosen, and the room kept for it goes back to the body.
        PrintJobSpec bare = header;
        bare.header = false;
        bare.headerMargin = 0;
        bare.top = 0.5; // the body starts at the Top value itself
        bare.headerText.clear();
        bare.numberAt = PrintJobSpec::NumberAt::None;
        QTest::newRow("header, nothing checked: no header") << nothing << false << bare;

        PageSetup footer;
        footer.location = PageSetup::Location::Footer;
        footer.fileName = footer.fullPath = false;
        // The name is off but the page number is on, which is enough to keep the footer. Its text
        // stays empty and the number moves to the bottom.
        PrintJobSpec foot = header;
        foot.header = false;
        foot.headerMargin = 0;
        foot.headerText.clear();
        foot.top = 0.5;
        foot.footer = true;
        foot.footerMargin = 0.5;
        // The body ends 0.3 above the footer margin: 0.5 + 0.3 = 0.8. A header takes 0.4 instead.
        foot.bottom = 0.8;
        foot.numberAt = PrintJobSpec::NumberAt::Bottom;
        QTest::newRow("footer, number only, inches") << footer << false << foot;

        // 2.54 cm and 1.27 cm come out as exactly 1.0 and 0.5 in.
        PageSetup cm = margins(Unit::Centimeters, 2.54, 1.27, 1.0, 2.0);
        cm.fullPath = false;
        cm.portrait = false;
        PrintJobSpec metric = header;
        metric.portrait = false;
        metric.left = 1.0;
        metric.right = 0.5;
        metric.headerMargin = 1.0 / 2.54;
        // In centimetres the header takes 1.0 cm: a top margin of 1.0 puts the body at 2.0 cm, or
        // 2.0 / 2.54 in.
        metric.top = 2.0 / 2.54;
        metric.bottom = 2.0 / 2.54;
        metric.headerText = QStringLiteral("main.c");
        QTest::newRow("centimetres, name without folder, landscape") << cm << false << metric;
    }
    void printJob()
    {
        QFETCH(PageSetup, setup);
        QFETCH(bool, preview);
        QFETCH(PrintJobSpec, expected);
        // The path has to match doc in printJob_data(), as the expected titles and header texts
        // are made from it.
        const PrintJobSpec got = makePrintJob(setup, QStringLiteral("/home/u/src/main.c"), preview);
        // Lengths compared to a micro-inch.
        for (auto [a, b] : {std::pair{got.left, expected.left},
                            {got.right, expected.right},
                            {got.top, expected.top},
                            {got.bottom, expected.bottom},
                            {got.headerMargin, expected.headerMargin},
                            {got.footerMargin, expected.footerMargin}})
            QVERIFY2(qAbs(a - b) < 1e-6, qPrintable(QStringLiteral("%1 != %2").arg(a).arg(b)));
        QCOMPARE(got.portrait, expected.portrait);
        QCOMPARE(got.header, expected.header);
        QCOMPARE(got.footer, expected.footer);
        QCOMPARE(got.headerText, expected.headerText);
        QCOMPARE(got.footerText, expected.footerText);
        QCOMPARE(got.pageNumText, expected.pageNumText);
        QCOMPARE(int(got.numberAt), int(expected.numberAt));
        QCOMPARE(got.title, expected.title);
    }

    // The label is the user's text, one blank and the number. Per cent signs must come through
    // untouched, so the text can't serve as a format string.
    void pageNumberTextIsNoFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Page 3") << QStringLiteral("Page") << 3 << QStringLiteral("Page 3");
        QTest::newRow("per cent stays")
            << QStringLiteral("100% p.") << 2 << QStringLiteral("100% p. 2");
        QTest::newRow("format codes stay")
            << QStringLiteral("%d %s %%") << 12 << QStringLiteral("%d %s %% 12");
        // The blank is written even when there is no text before it.
        QTest::newRow("empty text") << QString() << 1 << QStringLiteral(" 1");
    }
    void pageNumberTextIsNoFormat()
    {
        QFETCH(QString, text);
        QFETCH(int, page);
        QFETCH(QString, expected);
        QCOMPARE(PageRules::pageNumberLabel(text, page), expected);
    }

    // The width column is the number of digits kept for line numbers, 0 when they are off. The
    // slices are given in the form that describe() writes.
    void plan_data()
    {
        QTest::addColumn<PrintPlan::Source>("source");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("slices");
        auto doc = [](int lines, bool numbers) {
            PrintPlan::Source s;
            s.lineCount = lines;
            s.lineNumbers = numbers;
            return s;
        };
        QTest::newRow("9 lines: one column") << doc(9, true) << 1
                                             << QStringLiteral("0[0,-1]#1 1[0,-1]#2 2[0,-1]#3 "
                                                               "3[0,-1]#4 4[0,-1]#5 5[0,-1]#6 "
                                                               "6[0,-1]#7 7[0,-1]#8 8[0,-1]#9");
        // A final line break leaves an empty eleventh line. It is not printed, so the last number
        // is 10 and two digits are enough.
        PrintPlan::Source ten = doc(11, true);
        ten.lastLineEmpty = true; // ten lines and a final break
        QTest::newRow("10 lines and a final break: two columns")
            << ten << 2
            << QStringLiteral("0[0,-1]#1 1[0,-1]#2 2[0,-1]#3 3[0,-1]#4 4[0,-1]#5 5[0,-1]#6 "
                              "6[0,-1]#7 7[0,-1]#8 8[0,-1]#9 9[0,-1]#10");
        QTest::newRow("no numbers") << doc(2, false) << 0 << QStringLiteral("0[0,-1]#0 1[0,-1]#0");
        // The rule that drops an empty last line stops at a single line, so an empty document
        // still prints one.
        PrintPlan::Source empty = doc(1, true);
        empty.lastLineEmpty = true;
        QTest::newRow("empty document: its one line") << empty << 1 << QStringLiteral("0[0,-1]#1");

        PrintPlan::Source sel = doc(20, true);
        sel.hasSelection = true;
        sel.firstLine = 4; // line 5, from its middle
        sel.firstColumn = 3;
        sel.lastLine = 7; // to the start of line 8
        sel.lastColumn = 0;
        QTest::newRow("numbers, selection to column 0: whole lines 5 to 7")
            << sel << 1 << QStringLiteral("4[0,-1]#5 5[0,-1]#6 6[0,-1]#7");
        // Without numbers the selection is kept to the character: the first slice starts at column
        // 3.
        PrintPlan::Source pieces = sel;
        pieces.lineNumbers = false;
        QTest::newRow("no numbers: the selected pieces")
            << pieces << 0 << QStringLiteral("4[3,-1]#0 5[0,-1]#0 6[0,-1]#0");
        PrintPlan::Source colored = sel;
        colored.colored = true;
        colored.lastColumn = 2;
        QTest::newRow("coloured with numbers: pieces numbered from the first line")
            << colored << 1 << QStringLiteral("4[3,-1]#5 5[0,-1]#6 6[0,-1]#7 7[0,2]#8");
        PrintPlan::Source wide = sel;
        wide.firstLine = 8;
        wide.lastLine = 10;
        wide.lastColumn = 4;
        QTest::newRow("numbers 9 to 11: two columns")
            << wide << 2 << QStringLiteral("8[0,-1]#9 9[0,-1]#10 10[0,-1]#11");
        // When the selection starts and ends on the same line, both limits fall on its one slice.
        PrintPlan::Source oneLine = pieces;
        oneLine.lastLine = 4;
        oneLine.lastColumn = 6;
        QTest::newRow("inside one line") << oneLine << 0 << QStringLiteral("4[3,6]#0");
        // In a block selection the two columns apply to each line from 4 to 7, and not just to the
        // first and last.
        PrintPlan::Source block = pieces;
        block.blockSelection = true;
        block.lastColumn = 5;
        QTest::newRow("block: its columns on each line")
            << block << 0 << QStringLiteral("4[3,5]#0 5[3,5]#0 6[3,5]#0 7[3,5]#0");
        PrintPlan::Source all = sel;
        all.ordinal = 2;
        all.lineCount = 3;
        QTest::newRow("print all: the whole document")
            << all << 1 << QStringLiteral("0[0,-1]#1 1[0,-1]#2 2[0,-1]#3");
        // Colour normally prints just the selected pieces; the ordinal overrides that too.
        PrintPlan::Source allColored = all;
        allColored.colored = true;
        QTest::newRow("print all in colour: the whole document too")
            << allColored << 1 << QStringLiteral("0[0,-1]#1 1[0,-1]#2 2[0,-1]#3");
    }
    void plan()
    {
        QFETCH(PrintPlan::Source, source);
        QFETCH(int, width);
        QFETCH(QString, slices);
        const PrintPlan::Plan p = PrintPlan::makePlan(source);
        QCOMPARE(describe(p.slices), slices);
        QCOMPARE(p.numberWidth, width);
    }

    void hundredLinesNumberInThreeColumns()
    {
        PrintPlan::Source s;
        s.lineCount = 100;
        s.lineNumbers = true;
        const PrintPlan::Plan p = PrintPlan::makePlan(s);
        QCOMPARE(p.numberWidth, 3);
        // Numbers are aligned to the right and followed by two blanks, so each prefix here takes 3
        // + 2 = 5 characters and the text starts in the same column.
        QCOMPARE(PrintPlan::numberPrefix(1, p.numberWidth), QStringLiteral("  1  "));
        QCOMPARE(PrintPlan::numberPrefix(42, p.numberWidth), QStringLiteral(" 42  "));
        QCOMPARE(PrintPlan::numberPrefix(100, p.numberWidth), QStringLiteral("100  "));
    }

    // The breaks are the indexes at which further rows start; the first row at 0 is not listed, so
    // an empty list means a single row.
    void wrap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<int>>("breaks");
        QTest::newRow("fits") << QStringLiteral("hello world") << 11.0 << QList<int>{};
        // "hello world" fills the 11 columns exactly. The blank at 11 stays behind on the first
        // row, and the next row starts with the word at 12.
        QTest::newRow("at the space")
            << QStringLiteral("hello world foo") << 11.0 << QList<int>{12};
        // Nine columns from 0 reach into "three", so the break goes back to just after the blank
        // at 7. From 8 they reach into "four", and the next row starts at 14.
        QTest::newRow("back to the last space")
            << QStringLiteral("one two three four") << 9.0 << QList<int>{8, 14};
        QTest::newRow("a long word is cut")
            << QStringLiteral("abcdefghij") << 4.0 << QList<int>{4, 8};
        // The break after the blank at 2 is used first. The long word then starts at 3 and is cut
        // after five letters, at 8.
        QTest::newRow("short word, then a long one")
            << QStringLiteral("aa bbbbbbbb") << 5.0 << QList<int>{3, 8};
        // Nine characters on a width of 3 still make one row, since blanks at the end never start
        // a new one.
        QTest::newRow("trailing blanks stay on the row")
            << QStringLiteral("abc      ") << 3.0 << QList<int>{};
        // A row takes at least one character even when none fits; otherwise wrapping could never
        // advance.
        QTest::newRow("narrower than a character: one per row")
            << QStringLiteral("abc") << 0.5 << QList<int>{1, 2};
    }
    void wrap()
    {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QList<int>, breaks);
        // The measuring function is passed in, so wrapping can be tested without fonts.
        QCOMPARE(PrintPlan::wrapPoints(text, width, &columns), breaks);
    }

    void expandTabsKeepsColumnsAndOrigins()
    {
        QList<int> origin;
        QCOMPARE(PrintPlan::expandTabs(u"a\tbc\td", 4, &origin), QStringLiteral("a   bc  d"));
        // origin gives, for each character of the result, the index of the source character it
        // came from. The first tab fills columns 1 to 3, so its index 1 appears three times; the
        // second fills columns 6 and 7 and appears twice.
        QCOMPARE(origin, (QList<int>{0, 1, 1, 1, 2, 3, 4, 4, 5}));
        // The origin list may be left out. A tab at column 0 takes the full tab width.
        QCOMPARE(PrintPlan::expandTabs(u"\t", 8), QString(8, QLatin1Char(' ')));
    }

    void lineSpansSplitAsTheEditor()
    {
        // CR LF counts as one break, and CR or LF alone as one each. The break at the end opens a
        // fourth, empty line.
        const std::vector<PrintPlan::Span> s = PrintPlan::lineSpans("a\r\nbb\rc\n");
        QCOMPARE(s.size(), size_t(4));
        QCOMPARE(s[0].start, size_t(0));
        QCOMPARE(s[0].length, size_t(1));
        // "a" and its CR LF take bytes 0 to 2, so the second line starts at 3.
        QCOMPARE(s[1].start, size_t(3));
        QCOMPARE(s[1].length, size_t(2));
        QCOMPARE(s[2].start, size_t(6));
        QCOMPARE(s[3].length, size_t(0));
    }

    void decodeStyledKeepsEveryByte()
    {
        QByteArray styles;
        // One ASCII letter, a two-byte letter, a byte that is not valid UTF-8 and a four-byte
        // character, with one style byte for each of the eight bytes.
        const std::string_view bytes("x\xC3\xA9\xFF\xF0\x9F\x98\x80", 8);
        const std::string_view st("\x01\x02\x02\x03\x04\x04\x04\x04", 8);
        const QString text = PrintPlan::decodeStyled(bytes, st, styles);
        // The invalid byte 0xFF becomes the lone surrogate 0xDCFF, so it stays distinct from valid
        // text and can be turned back into its byte.
        QCOMPARE(text, QString::fromUtf16(u"x\u00E9\xDCFF\U0001F600"));
        // The result has one style per UTF-16 unit: the two-byte letter keeps one entry, and the
        // four-byte character has two because it is a surrogate pair.
        QCOMPARE(styles, QByteArray("\x01\x02\x03\x04\x04"));
    }

    void rtfWriterGolden()
    {
        // Looks are a colour as 0xRRGGBB and flags for bold, italic and underline. Styles 0 and 6
        // share black, so the colour table must list it only once.
        QMap<int, Rtf::Look> looks;
        looks.insert(0, {0x000000, false, false, false});
        looks.insert(5, {0x0000FF, true, false, false});
        looks.insert(6, {0x000000, false, true, true});
        Rtf::Writer w(QStringLiteral("Liberation Mono"), 20, looks);
        QByteArray body;
        // "int" in style 5, the rest in 0 and 6; special characters, a tab, CR LF, a lone LF,
        // a non-ASCII letter and a byte that is not UTF-8; the text arrives in two pieces.
        const std::string_view text("int {a}\\\t\r\n\xC3\xA9\xFF\nz", 16);
        // The length has to be given, as the zero style bytes would otherwise end the string
        // early.
        const std::string_view styles("\x05\x05\x05\0\0\0\0\0\0\0\0\0\0\0\0\x06", 16);
        // The cut at 10 falls between CR and LF, so the writer has to remember the CR from one
        // call to the next and still write a single \par.
        w.write(text.substr(0, 10), styles.substr(0, 10), body);
        w.write(text.substr(10), styles.substr(10), body);
        const QByteArray rtf = w.begin() + body + w.end();
        // A group of format codes appears only where the style changes, and the blank after it
        // ends the last code; that is why two blanks stand before the escaped brace. The valid
        // letter is written by its number with a question mark as fallback, the invalid byte as a
        // hexadecimal escape.
        QCOMPARE(rtf, QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n"
                                 "{\\fonttbl{\\f0\\fmodern\\fcharset0 Liberation Mono;}}\r\n"
                                 "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                                 "\\pard\\plain\\f0\\fs20 "
                                 "\\cf2\\b\\i0\\ulnone int"
                                 "\\cf1\\b0\\i0\\ulnone  \\{a\\}\\\\\\tab \\par\r\n"
                                 "\\u233?\\'ff\\par\r\n"
                                 "\\cf1\\b0\\i\\ul z\r\n}\r\n"));
        const RtfDocument d = readRtf(rtf);
        QVERIFY(d.balanced);
        QCOMPARE(d.fonts, QStringList{QStringLiteral("Liberation Mono")});
        // Read back through code page 1252, the invalid byte shows as U+00FF.
        QCOMPARE(d.text, QString::fromUtf16(u"int {a}\\\t\n\u00E9\u00FF\nz"));
        QCOMPARE(d.colors.value(d.colorOf.value(0)), 0x0000FFu);
        QCOMPARE(d.fontSize, 20);
    }

    void rtfWritesAFontNameAndTextAsText()
    {
        // Text that looks like rich text, and the font's own name, come out as plain text.
        QMap<int, Rtf::Look> looks{{0, {}}};
        Rtf::Writer w(QStringLiteral("Courier New"), 18, looks);
        QByteArray body;
        const std::string_view text("\\fs20 Courier New {\\b x}");
        // The style view is empty here, so the writer also has to accept text that comes without
        // styles.
        w.write(text, std::string_view(), body);
        const RtfDocument d = readRtf(w.begin() + body + w.end());
        QCOMPARE(d.text, QStringLiteral("\\fs20 Courier New {\\b x}"));
        // Still 18: the \fs20 in the text was not read as a size.
        QCOMPARE(d.fontSize, 18);
    }

    // The folder is dropped, the rest is cut at its first dot and the new extension is added. The
    // last row shows that a dot in the folder's name does not count.
    void exportNames_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("suggested");
        QTest::newRow("cut at the first dot")
            << QStringLiteral("/tmp/x/report.final.txt") << QStringLiteral("report.rtf");
        QTest::newRow("a.b.txt") << QStringLiteral("a.b.txt") << QStringLiteral("a.rtf");
        QTest::newRow("untitled") << QStringLiteral("Untitled3") << QStringLiteral("Untitled3.rtf");
        QTest::newRow("dot in the folder only")
            << QStringLiteral("/home/u.v/notes") << QStringLiteral("notes.rtf");
    }
    void exportNames()
    {
        QFETCH(QString, document);
        QFETCH(QString, suggested);
        QCOMPARE(ExportRules::suggestedName(document, QStringLiteral(".rtf")), suggested);
    }

    // Only the end of the name counts, in any letter case, and something has to stand before the
    // dot: ".rtf" by itself is refused.
    void extensionTest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("lower") << QStringLiteral("/d/report.rtf") << true;
        QTest::newRow("upper") << QStringLiteral("/d/report.RTF") << true;
        QTest::newRow("other") << QStringLiteral("/d/report.txt") << false;
        QTest::newRow("inner only") << QStringLiteral("/d/report.rtf.txt") << false;
        QTest::newRow("no name") << QStringLiteral("/d/.rtf") << false;
        QTest::newRow("no dot") << QStringLiteral("/d/rtf") << false;
    }
    void extensionTest()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        QCOMPARE(ExportRules::hasExtension(name, QStringLiteral(".rtf")), ok);
    }

    void pdfBands()
    {
        ExportRules::PdfLayout l;
        l.fontSize = 24;
        // 24 points are 0.3333 in. The field is 1.1 times that, 0.3667, and the band 1.2 times,
        // 0.4.
        QVERIFY(qAbs(l.lineFieldHeight() - 0.3667) < 1e-3);
        QVERIFY(qAbs(l.bandHeight() - 0.4) < 1e-9);
        l.header = false;
        l.footer = true;
        l.fileName = l.pageNumber = false;
        // A band needs both its switch and some content. The header fails on the first, and the
        // footer on the second until the page number is turned on.
        QVERIFY(!l.headerShown());
        QVERIFY(!l.footerShown());
        l.pageNumber = true;
        QVERIFY(l.footerShown());
        QCOMPARE(ExportRules::pdfFontFamily(ExportRules::PdfLayout::Font::Serif),
                 QStringLiteral("Liberation Serif"));
    }

    // The two flags tell whether a message passes for direct SMTP and for the desktop's mail
    // program. The routes differ only where something is missing that the program can supply.
    void mailProblems_data()
    {
        QTest::addColumn<Mail::Message>("message");
        QTest::addColumn<bool>("smtpOk");
        QTest::addColumn<bool>("programOk");
        QTest::newRow("plain") << plainMessage() << true << true;
        Mail::Message m = plainMessage();
        // A line break in a header value would end that header and let the rest stand as a header
        // of its own.
        m.subject = QStringLiteral("Hi\r\nBcc: eve@example.org");
        QTest::newRow("line break in the subject") << m << false << false;
        m = plainMessage();
        m.senderName = QStringLiteral("Ann\nX-Evil: 1");
        QTest::newRow("line break in the name") << m << false << false;
        m = plainMessage();
        // Each entry of the list has to be a single address.
        m.to = {QStringLiteral("bob@example.org, eve@example.org")};
        QTest::newRow("two addresses on one line") << m << false << false;
        m = plainMessage();
        // Recipients are handed to the mail program as arguments, where leading dashes would make
        // an option of this one.
        m.to = {QStringLiteral("--attach=/etc/passwd@x")};
        QTest::newRow("an option for the mail program") << m << false << false;
        m = plainMessage();
        m.cc = {QStringLiteral("mailto:x@y?attach=/etc/passwd")};
        QTest::newRow("a mailto address with parameters") << m << false << false;
        m = plainMessage();
        m.to.clear();
        QTest::newRow("no recipient: the mail program asks") << m << false << true;
        m = plainMessage();
        m.senderAddress.clear();
        QTest::newRow("no sender: the mail program knows it") << m << false << true;
        m = plainMessage();
        m.bcc = {QStringLiteral("<eve@example.org>")};
        QTest::newRow("angle brackets") << m << false << false;
    }
    void mailProblems()
    {
        QFETCH(Mail::Message, message);
        QFETCH(bool, smtpOk);
        QFETCH(bool, programOk);
        // problem() returns an empty text when there is nothing to object to.
        QCOMPARE(Mail::problem(message, Mail::Route::Smtp).isEmpty(), smtpOk);
        QCOMPARE(Mail::problem(message, Mail::Route::MailProgram).isEmpty(), programOk);
    }

    // Date, message id and boundary are passed in, so the output can be compared byte for byte.
    void mailFormat()
    {
        Mail::Message m = plainMessage();
        m.senderName = QStringLiteral("Zoë \"Z\"");
        m.cc = {QStringLiteral("carl@example.org")};
        m.bcc = {QStringLiteral("hidden@example.org")};
        m.subject = QStringLiteral("Grüße");
        // The body gathers the special cases: a line with a lone dot, which would end the message
        // in SMTP, a line too long for the encoding, a blank before a break, an equals sign and a
        // missing final break.
        m.body = QStringLiteral("first\r\n.\r\n") + QString(100, QLatin1Char('x')) +
                 QStringLiteral(" \r\nlast=1");
        const QDateTime date(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(3600));
        const QByteArray wire = Mail::format(m, date, "id1@example.org", "b1");
        // The long line is cut after 75 characters so that the "=" of the soft break makes 76. The
        // other 25 follow, and the blank at the end becomes =20.
        QCOMPARE(wire, QByteArray("Date: Tue, 05 Mar 2024 14:07:09 +0100\r\n"
                                  "From: =?UTF-8?B?Wm/DqyAiWiI=?= <ann@example.org>\r\n"
                                  "To: bob@example.org\r\n"
                                  "Cc: carl@example.org\r\n"
                                  "Subject: =?UTF-8?B?R3LDvMOfZQ==?=\r\n"
                                  "Message-ID: <id1@example.org>\r\n"
                                  "MIME-Version: 1.0\r\n"
                                  "Content-Type: text/plain; charset=UTF-8\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                                  "first\r\n"
                                  "=2E\r\n" +
                                  QByteArray(75, 'x') + "=\r\n" + QByteArray(25, 'x') +
                                  "=20\r\n"
                                  "last=3D1\r\n"));
        // Bcc recipients must not show up in the message, since everyone who receives it could
        // read them there.
        QVERIFY(!wire.contains("hidden"));
    }

    void quotedPrintableLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("encoded");
        // Every encoded text ends with exactly one CR LF after its last line: one is added when
        // missing, and an existing one is not doubled.
        QTest::newRow("final break adds no line")
            << QByteArray("a\r\nb\r\n") << QByteArray("a\r\nb\r\n");
        QTest::newRow("no final break") << QByteArray("a\nb") << QByteArray("a\r\nb\r\n");
        QTest::newRow("empty line kept") << QByteArray("a\r\n\r\n") << QByteArray("a\r\n\r\n");
        QTest::newRow("lone CR") << QByteArray("a\rb") << QByteArray("a\r\nb\r\n");
        // Even an empty text gives one line break.
        QTest::newRow("empty") << QByteArray() << QByteArray("\r\n");
        // Only a dot at the start of a line is encoded; the second dot of ".." stays as it is.
        QTest::newRow("dot lines")
            << QByteArray(".\n..\n.a") << QByteArray("=2E\r\n=2E.\r\n=2Ea\r\n");
        QTest::newRow("blank at the end")
            << QByteArray("a \nb\t") << QByteArray("a=20\r\nb=09\r\n");
        // Encoding works byte by byte, so one letter of two bytes gives two escapes. The equals
        // sign is escaped because it introduces them.
        QTest::newRow("UTF-8") << QByteArray("\xC3\xA9=") << QByteArray("=C3=A9=3D\r\n");
    }
    void quotedPrintableLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(Mail::quotedPrintable(text), encoded);
    }

    void mailAttachment()
    {
        Mail::Message m = plainMessage();
        m.hasAttachment = true;
        // 100 bytes make 136 characters in base64, one full line of 76 and one of 60.
        m.attachment = {QStringLiteral("Bericht über.txt"), QByteArray(100, '\xFF')};
        const QByteArray wire = Mail::format(m, QDateTime::currentDateTime(), "i@x", "BOUND");
        QVERIFY(wire.contains("Content-Type: multipart/mixed; boundary=\"BOUND\"\r\n"));
        QVERIFY(wire.contains("Content-Disposition: attachment; "
                              "filename*=UTF-8''Bericht%20%C3%BCber.txt\r\n"));
        // The text part is quoted-printable, so the first "base64" belongs to the attachment. The
        // blank line after it ends the part's headers, and the + 4 steps over those two breaks.
        const qsizetype at = wire.indexOf("base64\r\n");
        QVERIFY(at > 0);
        const QByteArray tail = wire.mid(wire.indexOf("\r\n\r\n", at) + 4);
        const QList<QByteArray> lines = tail.split('\n');
        QCOMPARE(lines[0].size(), 77); // 76 characters and CR
        QCOMPARE(QByteArray::fromBase64(lines[0].trimmed() + lines[1].trimmed()),
                 QByteArray(100, '\xFF'));
        QVERIFY(wire.endsWith("--BOUND--\r\n"));
    }

    void mailProgramRecipients()
    {
        // An entry in the first list may carry a cc: or bcc: prefix, in any letter case and with
        // or without a blank after it. It moves to that list without the prefix, ahead of the
        // addresses given there directly.
        const Mail::Recipients r = Mail::sortRecipients(
            {QStringLiteral("a@x"), QStringLiteral("cc: b@x"), QStringLiteral("Bcc:c@x")},
            {QStringLiteral("d@x")}, {QStringLiteral("e@x")});
        QCOMPARE(r.to, QStringList{QStringLiteral("a@x")});
        QCOMPARE(r.cc, (QStringList{QStringLiteral("b@x"), QStringLiteral("d@x")}));
        QCOMPARE(r.bcc, (QStringList{QStringLiteral("c@x"), QStringLiteral("e@x")}));
        // Each value is an argument of its own right after its option, so a subject of "--body"
        // stays a plain value. Copies repeat their option for each address, and the main
        // recipients come last.
        QCOMPARE(
            Mail::xdgEmailArguments(r, QStringLiteral("--body"), QStringLiteral("$(x)"),
                                    QStringLiteral("/d/f.txt")),
            (QStringList{QStringLiteral("--subject"), QStringLiteral("--body"),
                         QStringLiteral("--body"), QStringLiteral("$(x)"), QStringLiteral("--cc"),
                         QStringLiteral("b@x"), QStringLiteral("--cc"), QStringLiteral("d@x"),
                         QStringLiteral("--bcc"), QStringLiteral("c@x"), QStringLiteral("--bcc"),
                         QStringLiteral("e@x"), QStringLiteral("--attach"),
                         QStringLiteral("/d/f.txt"), QStringLiteral("a@x")}));
    }

    // Port 25 is used when none is given. Text that is more than a host and a port, such as a
    // scheme, a path or an inner blank, leaves the host empty.
    void mailServer_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host") << QStringLiteral("mail.example.org") << "mail.example.org" << 25;
        QTest::newRow("host and port") << QStringLiteral(" smtp.x.org:587 ") << "smtp.x.org" << 587;
        QTest::newRow("v4") << QStringLiteral("127.0.0.1:2525") << "127.0.0.1" << 2525;
        // The brackets stay part of the host and keep its own colons apart from the one before the
        // port.
        QTest::newRow("v6") << QStringLiteral("[::1]:26") << "[::1]" << 26;
        QTest::newRow("scheme") << QStringLiteral("smtp://x.org") << "" << 25;
        QTest::newRow("path") << QStringLiteral("x.org/a") << "" << 25;
        QTest::newRow("blank inside") << QStringLiteral("x org") << "" << 25;
        // The number is kept as typed and the host is still read; it is valid() that turns the
        // server down.
        QTest::newRow("port too large") << QStringLiteral("x.org:70000") << "x.org" << 70000;
    }
    void mailServer()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        const Smtp::Server s = Smtp::parseServer(text);
        QCOMPARE(s.host, host);
        QCOMPARE(s.port, port);
        QCOMPARE(s.valid(), !host.isEmpty() && port < 65536);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated meta-object code has to
// be included below.
VELLUMO_TEST_MAIN(TestPrintCore)
#include "tst_printcore.moc"
