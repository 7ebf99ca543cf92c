// A document search that may stop part-way: the walk over lines block by block gives the
// same lines as a test of each line on its own, and a search stopped and taken on over a copy
// of the bytes ends as one that ran through.

#include "app/core/workcontrol.h"
#include "search/core/documentsearch.h"
#include "search/core/textsearch.h"

#include "testenv.h"

#include <QtTest>

Q_DECLARE_METATYPE(DocumentSearch::Mode)

namespace {

SearchOptions regex()
{
    SearchOptions o;
    o.searchType = SearchType::RegularExpression;
    return o;
}

std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

QString describe(const LineMatch &m)
{
    return QStringLiteral("%1:%2-%3/%4-%5+%6")
        .arg(m.line)
        .arg(m.bounds.start)
        .arg(m.bounds.end)
        .arg(m.match.start)
        .arg(m.match.end)
        .arg(m.bounds.next);
}

// Every line tested on its own, from its start.
QStringList eachLine(CompiledSearch &c, std::string_view text)
{
    QStringList got;
    size_t start = 0;
    for (int line = 0;; ++line) {
        const TextLine l = lineAt(text, start);
        Grep::Span span;
        if (testLine(c, text, l, l.start, NoOffset, span))
            got << describe(LineMatch{line, l, span});
        if (l.isLast())
            return got;
        start = l.next;
    }
}

QStringList walk(LineMatches &matches, int limit = -1)
{
    QStringList got;
    LineMatch m;
    while (got.size() != limit && matches.next(m))
        got << describe(m);
    return got;
}

// About 300 KB of lines of 1 to 97 bytes, every seventh holding "hit", so that the walk's
// blocks end at lines of every length and some hits lie on a block's last line.
QByteArray lines(const QByteArray &eol, bool finalBreak)
{
    QByteArray text;
    for (int i = 0; text.size() < 300000; ++i) {
        QByteArray line(1 + (i * 37) % 97, 'a' + char(i % 26));
        if (i % 7 == 0)
            line.replace(line.size() / 2, 0, "hit");
        text += line;
        text += eol;
    }
    if (!finalBreak)
        text.chop(eol.size());
    return text;
}

// A first line that ends just before the 65,536th byte, so that the first block would end
// between its CR and its LF; the hits sit on the lines around it.
QByteArray splitCrLf()
{
    return "hit" + QByteArray(65532, 'x') + "\r\nhit\r\n" + QByteArray(70000, 'y') + "hit\r\nz";
}

} // namespace

class DocumentSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void blocksGiveEachLine_data();
    void blocksGiveEachLine();
    void stoppedWalkGoesOnOverACopy();
    void stoppedSearchEndsAsOneRun_data();
    void stoppedSearchEndsAsOneRun();
};

void DocumentSearchTest::blocksGiveEachLine_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("pattern");

    QTest::newRow("LF") << lines("\n", true) << "hit";
    QTest::newRow("CR LF") << lines("\r\n", true) << "hit";
    QTest::newRow("CR") << lines("\r", true) << "hit";
    QTest::newRow("no final break") << lines("\n", false) << "hit";
    QTest::newRow("every line") << lines("\r\n", false)
                                << "a|b|c|d|e|f|g|h|i|j|k|l|m|n|o|p|q|r|s|t|u|v|w|x|y|z";
    QTest::newRow("the empty last line") << lines("\n", true) << "^$";
    QTest::newRow("CR LF at the block's end") << splitCrLf() << "hit";
    QTest::newRow("a hit ends the block")
        << QByteArray(65530, 'x') + "hit\nhit\nhit\n" + QByteArray(100, 'y') + "hit"
        << "hit";
    QTest::newRow("a pattern naming a break") << lines("\r\n", true) << R"(hit.*\r\n)";
    // Count and the list take whole lines; these make the engine look for a line's match in
    // other ways than a plain literal's.
    QTest::newRow("an empty match on every line") << lines("\n", true) << "q*";
    QTest::newRow("a word before the literal") << lines("\r\n", true) << R"(\<[a-z]+hit)";
    QTest::newRow("an alternation") << lines("\n", false) << "hit|^aaa";
    QTest::newRow("a final $") << lines("\r\n", true) << "hit[a-z]+$";
}

void DocumentSearchTest::blocksGiveEachLine()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, pattern);
    CompiledSearch c = compileSearch(pattern, regex());
    QVERIFY(c.isValid());
    const QStringList expected = eachLine(c, view(text));
    QVERIFY(!expected.isEmpty());
    LineMatches matches(c, view(text));
    QCOMPARE(walk(matches), expected);
    // Count goes without line numbers: it counts the same lines.
    DocumentSearch count(c, view(text), DocumentSearch::Mode::Count);
    QVERIFY(count.run());
    QCOMPARE(count.lines(), expected.size());
    DocumentSearch list(c, view(text), DocumentSearch::Mode::List);
    QVERIFY(list.run());
    QCOMPARE(list.items().size(), expected.size());
    // Neither leaves the compiled search without the spans a later Find Next needs.
    LineMatches again(c, view(text));
    QCOMPARE(walk(again), expected);
}

// A stop between two hits, and the rest found over a copy: the same lines, at the same
// offsets, with the done count at the stop never past the text.
void DocumentSearchTest::stoppedWalkGoesOnOverACopy()
{
    const QByteArray text = lines("\r\n", true);
    CompiledSearch c = compileSearch(QStringLiteral("hit"), regex());
    const QStringList expected = eachLine(c, view(text));
    LineMatches matches(c, view(text));
    QStringList got = walk(matches, 100);
    WorkControl control;
    control.stop();
    matches.setControl(&control);
    // The walk looks at the stop once a block: it may give the rest of its block first.
    got << walk(matches);
    QVERIFY(matches.stopped());
    QVERIFY(got.size() < expected.size());
    QVERIFY(control.done() > 0 && control.done() <= qint64(text.size()));
    // A deep copy, with line breaks in place of what lies before the walk's position: they
    // would show if the walk read them again.
    QByteArray copy(text.constData(), text.size());
    QVERIFY(matches.position() > 65536);
    std::fill(copy.begin(), copy.begin() + qsizetype(matches.position()), '\n');
    matches.setControl(nullptr);
    matches.moveTo(view(copy));
    got << walk(matches);
    QCOMPARE(got, expected);
}

void DocumentSearchTest::stoppedSearchEndsAsOneRun_data()
{
    QTest::addColumn<DocumentSearch::Mode>("mode");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("byDeadline"); // a deadline passed, not a cancel

    QTest::newRow("select from the caret")
        << DocumentSearch::Mode::Select << "hit" << 500 << 3 << false;
    QTest::newRow("select, nothing after")
        << DocumentSearch::Mode::Select << "nohit" << 0 << 0 << false;
    QTest::newRow("count from the caret")
        << DocumentSearch::Mode::Count << "hit" << 20 << 0 << false;
    QTest::newRow("list") << DocumentSearch::Mode::List << "hit" << 0 << 0 << false;
    QTest::newRow("select past its deadline")
        << DocumentSearch::Mode::Select << "nohit" << 0 << 0 << true;
    QTest::newRow("count past its deadline")
        << DocumentSearch::Mode::Count << "hit" << 20 << 0 << true;
    QTest::newRow("list past its deadline")
        << DocumentSearch::Mode::List << "hit" << 0 << 0 << true;
}

void DocumentSearchTest::stoppedSearchEndsAsOneRun()
{
    QFETCH(DocumentSearch::Mode, mode);
    QFETCH(QString, pattern);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, byDeadline);
    const QByteArray text = lines("\n", true);
    CompiledSearch c1 = compileSearch(pattern, regex());
    DocumentSearch whole(c1, view(text), mode, line, column, true);
    whole.setListing(SearchType::Literal, QStringLiteral("a.txt"));
    QVERIFY(whole.run());

    CompiledSearch c2 = compileSearch(pattern, regex());
    DocumentSearch stopped(c2, view(text), mode, line, column, true);
    stopped.setListing(SearchType::Literal, QStringLiteral("a.txt"));
    WorkControl control;
    if (byDeadline)
        QVERIFY(!stopped.run(nullptr, std::chrono::steady_clock::now()));
    else {
        control.stop();
        QVERIFY(!stopped.run(&control));
    }
    QVERIFY(!stopped.finished());
    // The copy needs the bytes from the search's position on only: line breaks before it
    // would show if the search read them again.
    QByteArray copy(text.constData(), text.size());
    std::fill(copy.begin(), copy.begin() + qsizetype(stopped.position()), '\n');
    stopped.moveTo(view(copy));
    QVERIFY(stopped.run());

    QCOMPARE(stopped.lines(), whole.lines());
    QCOMPARE(stopped.found().has_value(), whole.found().has_value());
    if (whole.found()) {
        QCOMPARE(stopped.found()->line, whole.found()->line);
        QCOMPARE(stopped.found()->startColumn, whole.found()->startColumn);
        QCOMPARE(stopped.found()->endColumn, whole.found()->endColumn);
    }
    QCOMPARE(stopped.items().size(), whole.items().size());
    for (qsizetype i = 0; i < whole.items().size(); ++i)
        QCOMPARE(stopped.items()[i].text, whole.items()[i].text);
    if (mode == DocumentSearch::Mode::List)
        QVERIFY(!whole.items().isEmpty());
}

VELLUMO_TEST_MAIN(DocumentSearchTest)
#include "tst_documentsearch.moc"
