// The search core over a document's bytes: where Find selects from the caret, what Count
// counts, the lines a listing names, and the entries it shows.

#include "search/core/resultlist.h"
#include "search/core/textsearch.h"

#include "testenv.h"

#include <QtTest>

// Test data columns are stored through Qt's meta-type system, so the enum is registered before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(SearchType)

namespace {

// Both flags default to off, so a test that passes only a type also finds parts of words and
// ignores case. The counting and listing tests rely on that.
SearchOptions options(SearchType type, bool wholeWord = false, bool matchCase = false)
{
    SearchOptions o;
    o.searchType = type;
    o.wholeWord = wholeWord;
    o.matchCase = matchCase;
    return o;
}

// The view borrows the array's bytes without copying them, so the array must outlive it and stay
// unchanged. The fetched locals in the tests below do.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

const auto Lit = SearchType::Literal;
const auto Re = SearchType::RegularExpression;

} // namespace

// Qt Test runs each private slot as a test and first calls the slot of the same name ending in
// _data, which fills its rows. Three tests share their name with the free function they check,
// which is why those calls are written with a leading "::"; without it the member would be found
// instead.
class TextSearchTest : public QObject
{
    Q_OBJECT

private slots:
    void findFrom_data();
    void findFrom();
    void countMatchingLines_data();
    void countMatchingLines();
    void lineNumbers_data();
    void lineNumbers();
    void lineStartOffset_data();
    void lineStartOffset();
    void resultItems();
};

void TextSearchTest::findFrom_data()
{
    QTest::addColumn<SearchType>("type");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    // True means that the caret stands at the end of an earlier match, so an empty match right
    // there is passed over. With false it is taken.
    QTest::addColumn<bool>("afterMatch");
    QTest::addColumn<QString>("expected"); // line:first-last column, or "none"

    // The arguments come in another order than the columns, so that the rarely used flags can
    // default at the end. The stream below must keep the order of the addColumn calls.
    auto row = [](const char *name, SearchType type, const QString &pattern, const QByteArray &text,
                  int line, int column, const QString &expected, bool afterMatch = true,
                  bool wholeWord = false, bool matchCase = false) {
        QTest::newRow(name) << type << pattern << wholeWord << matchCase << text << line << column
                            << afterMatch << expected;
    };
    // The text from column 3 on reads "bar bar". A search that saw only that part would take
    // columns 3 to 6 as a whole word, so the "o" before the caret has to count.
    row("whole word from inside a word", Lit, "bar", "foobar bar", 0, 3, "0:7-0:10", true, true);
    row("whole word at its start", Lit, "bar", "foobar bar", 0, 7, "0:7-0:10", true, true);
    row("line start not mid-line", Re, "^b", "ab\nb", 0, 1, "1:0-1:1");
    row("line start at the caret", Re, "^b", "a\nb", 1, 0, "1:0-1:1");
    // The word ends between "b" and the space, exactly at the caret. The match " c" is found only
    // if the search can look back at column 1.
    row("word end at the caret", Re, R"(\> c)", "ab cd", 0, 2, "0:2-0:4");
    row("line end from the caret", Re, "x$", "ax bx\ncx", 0, 1, "0:4-0:5");
    row("line end at the caret", Re, "b$", "ab", 0, 1, "0:1-0:2");
    row("line end before CR LF", Re, "x$", "ax bx\r\ncx", 0, 5, "1:1-1:2");
    row("line end before CR", Re, "x$", "ax\rcx", 0, 0, "0:1-0:2");
    row("line end whole word", Re, "x$", "ax x\n", 0, 0, "0:3-0:4", true, true);
    row("a match before the caret is passed", Lit, "ab", "ab ab\nab", 0, 1, "0:3-0:5");
    row("nothing after the caret", Lit, "key", "x key\nkey\nzz\n", 2, 1, "none");
    row("ignore case", Lit, "BAR", "foo Bar", 0, 0, "0:4-0:7");
    row("match case", Lit, "BAR", "foo Bar", 0, 0, "none", true, false, true);
    // The pattern can match nothing. With the caret at 0 the empty match there is skipped and the
    // one at column 1 is found; without the skip, repeated searches would stay in one place.
    row("empty match at the caret is passed", Re, "x-", "a x", 0, 0, "0:1-0:1");
    row("empty match at the top is taken", Re, "x-", "a x", 0, 0, "0:0-0:0", false);
    row("empty match after the caret's match", Re, "x-", "a x", 0, 1, "0:2-0:3");
    row("empty match at a line end moves to the next line", Re, "a*", "ba\nb", 0, 2, "1:0-1:0");
    row("empty last line after the final break", Re, "x-", "a\n", 0, 1, "1:0-1:0");
    // The two letters before x take two bytes each, so x is byte 4 but column 2. Results are given
    // in columns, not bytes.
    row("columns count characters", Lit, "x", "\xc3\xa4\xc3\xb6x", 0, 0, "0:2-0:3");
    row("caret column after UTF-8", Lit, "x", "\xc3\xa4x\xc3\xb6x", 0, 2, "0:3-0:4");
    row("a kept byte is one column", Lit, "x", "\xffx", 0, 1, "0:1-0:2");
    // The character takes four bytes in UTF-8 but two UTF-16 units, and columns count those units,
    // so x stands at column 2.
    row("a surrogate pair is two columns", Lit, "x", "\xf0\x9f\x98\x80x", 0, 0, "0:2-0:3");
    // A pattern that names a line break sees every line end as CR LF, as it always did.
    row("typed CR LF on an LF document", Re, R"(a\r\n)", "ba\nca", 0, 0, "0:1-0:2");
    // The text is seen as "ba", CR, LF, "ca", so "a" is followed by CR and not by LF. In the row
    // above, the found place ends at column 2: the line break is matched but left out of the
    // result.
    row("typed LF alone never matches", Re, R"(a\n)", "ba\nca", 0, 0, "none");
    // "Robertson" begins before the caret and is passed. "Rupert" has the same Soundex code as
    // "Robert", R163, and starts at column 10.
    row("Soundex from inside a word", SearchType::Soundex, "Robert", "Robertson Rupert", 0, 2,
        "0:10-0:16");
}

void TextSearchTest::findFrom()
{
    QFETCH(SearchType, type);
    QFETCH(QString, pattern);
    QFETCH(bool, wholeWord);
    QFETCH(bool, matchCase);
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(bool, afterMatch);
    QFETCH(QString, expected);
    CompiledSearch c = compileSearch(pattern, options(type, wholeWord, matchCase));
    // A pattern that does not compile must stop the test here, or a row that expects "none" might
    // pass for the wrong reason.
    QVERIFY(c.isValid());
    const std::optional<MatchPlace> found = ::findFrom(c, view(text), line, column, afterMatch);
    const QString got = found ? QStringLiteral("%1:%2-%1:%3")
                                    .arg(found->line)
                                    .arg(found->startColumn)
                                    .arg(found->endColumn)
                              : QStringLiteral("none");
    QCOMPARE(got, expected);
}

void TextSearchTest::countMatchingLines_data()
{
    QTest::addColumn<SearchType>("type");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("count");

    QTest::newRow("from the caret") << Lit << "a" << QByteArray("a a\nb a\nb b a a") << 2 << 3 << 1;
    QTest::newRow("whole text") << Lit << "a" << QByteArray("a a\nb a\nb b a a") << 0 << 0 << 3;
    QTest::newRow("empty last line counts") << Re << "x-" << QByteArray("a\nb\n") << 0 << 0 << 3;
    QTest::newRow("empty text is one line") << Re << "x-" << QByteArray() << 0 << 0 << 1;
    QTest::newRow("CR line ends") << Lit << "a" << QByteArray("a\rb\ra") << 0 << 0 << 2;
    QTest::newRow("line end anchor, mixed line ends")
        << Re << "x$" << QByteArray("ax\r\nbx\rcx\nxd") << 0 << 0 << 3;
    // The typed break fits CR LF, a lone CR and a lone LF alike, so ax, bx and cx count. In the
    // last line x is followed by d.
    QTest::newRow("typed CR LF, mixed line ends")
        << Re << R"(x\r\n)" << QByteArray("ax\r\nbx\rcx\nxd") << 0 << 0 << 3;
    QTest::newRow("line start, CR LF") << Re << "^b" << QByteArray("b\r\nab\r\nb") << 0 << 0 << 2;
    QTest::newRow("approximate") << SearchType::Approximate << "Robertsen"
                                 << QByteArray("none\nsee Robertson here\n") << 0 << 0 << 1;
}

void TextSearchTest::countMatchingLines()
{
    QFETCH(SearchType, type);
    QFETCH(QString, pattern);
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, count);
    CompiledSearch c = compileSearch(pattern, options(type));
    QCOMPARE(::countMatchingLines(c, view(text), line, column), count);
}

// The lines a listing names, numbered as the editor numbers them.
void TextSearchTest::lineNumbers_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("lines"); // line number: text shown

    QTest::newRow("mixed line ends") << "a" << QByteArray("a\r\nb\rab\n\na") << "0:a 2:ab 4:a";
    QTest::newRow("far apart") << "k" << (QByteArray("k\n") + QByteArray(5000, '\n') + "xk")
                               << "0:k 5001:xk";
    // The last "b" has no line break after it and is listed all the same, so the end of the text
    // serves as a line end for this pattern.
    QTest::newRow("typed CR LF") << R"(b\r\n)" << QByteArray("ab\rb\nc\r\nb") << "0:ab 1:b 3:b";
}

void TextSearchTest::lineNumbers()
{
    QFETCH(QString, pattern);
    QFETCH(QByteArray, text);
    QFETCH(QString, lines);
    CompiledSearch c = compileSearch(pattern, options(Re));
    LineMatches matches(c, view(text));
    LineMatch m;
    QStringList got;
    // The bounds are byte offsets of the whole line without its line end, so the text is cut as
    // bytes and decoded afterwards.
    while (matches.next(m))
        got << QString::number(m.line) + QLatin1Char(':') +
                   QString::fromUtf8(text.mid(qsizetype(m.bounds.start),
                                              qsizetype(m.bounds.end - m.bounds.start)));
    QCOMPARE(got.join(QLatin1Char(' ')), lines);
}

void TextSearchTest::lineStartOffset_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("offset");

    // 120,001 bytes: the walk passes whole blocks of 65,536, and the first one ends between
    // the CR and the LF of line 16,383.
    QByteArray crlf = "x";
    for (int i = 0; i < 30000; ++i)
        crlf += "ab\r\n";
    QTest::newRow("first") << QByteArray("a\nb") << 0 << 0;
    QTest::newRow("LF") << QByteArray("a\nb") << 1 << 2;
    QTest::newRow("CR") << QByteArray("a\rb") << 1 << 2;
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << 1 << 3;
    QTest::newRow("empty last line") << QByteArray("a\n") << 1 << 2;
    // A line number beyond the text gives the size of the text, here 3, and not an error.
    QTest::newRow("past the last") << QByteArray("a\nb") << 5 << 3;
    QTest::newRow("blocks of CR LF") << crlf << 29999 << 119997;
    QTest::newRow("the line after a split CR LF") << crlf << 16384 << 65537;
}

void TextSearchTest::lineStartOffset()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(int, offset);
    QCOMPARE(int(::lineStartOffset(view(text), line)), offset);
}

void TextSearchTest::resultItems()
{
    // The name itself holds "  (2) ", the same shape as the line mark added behind it. Splitting
    // the text at the first such mark would give "/w/a" and 2, so the item must carry the name and
    // line separately.
    const SearchResultItem literal =
        findListItem(SearchType::Literal, QStringLiteral("/w/a  (2) b.txt"), 3, "three");
    QCOMPARE(literal.text, QStringLiteral("/w/a  (2) b.txt  (3): three"));
    QCOMPARE(literal.fileName, QStringLiteral("/w/a  (2) b.txt"));
    QCOMPARE(literal.line, 3);
    // These entries name no file in their text, and no place either.
    const SearchResultItem soundex =
        findListItem(SearchType::Soundex, QStringLiteral("/w/a.txt"), 12, "Rupert");
    QCOMPARE(soundex.text, QStringLiteral("    12: Rupert"));
    QCOMPARE(soundex.line, 0);
    QVERIFY(soundex.fileName.isEmpty());
}

VELLUMO_TEST_MAIN(TextSearchTest)
#include "tst_textsearch.moc"
