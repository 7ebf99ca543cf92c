/*
 * Tests the HTML export, tag removal and address extraction of HtmlText in two ways. Fixed tables
 * pair an input with its exact expected output: a slot ending in _data adds the rows, and Qt Test
 * runs the slot of the same name once per row. A randomized test then compares tag removal and
 * both extractions with the slow regex versions in Reference, so a change in behaviour has to be
 * made in both places. A last test checks what the commands return when their WorkControl is
 * already stopped.
 */
#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "grep/matcher.h"
#include "testenv.h"
#include "textcmd/core/htmltext.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

using HtmlText::Look;

// The commands as the engine gives them over the whole text, one search after another, each
// starting where the previous match ended: what the faster scans must agree with.
namespace Reference {

// Case is ignored for every reference pattern, so "\.[a-z][a-z]" takes ".DE" as well as ".de".
// With shortest set, a repeat ends at the first place the pattern can finish; otherwise it runs as
// far as it can.
static std::unique_ptr<Grep::Matcher> compile(const QByteArray &pattern, bool shortest)
{
    Grep::CompileOptions o;
    o.ignoreCase = true;
    o.shortest = shortest;
    return Grep::compileRegex(pattern.toStdString(), o);
}

static QList<QByteArray> matches(const QByteArray &pattern, const QByteArray &text,
                                 bool shortest = false)
{
    auto m = compile(pattern, shortest);
    // The copy holds the same bytes as the text, so the span offsets found in it can cut pieces
    // out of the QByteArray.
    const std::string s = text.toStdString();
    Grep::MatchIterator it(*m, s);
    Grep::Span span;
    QList<QByteArray> out;
    while (it.next(span))
        out << text.mid(qsizetype(span.start), qsizetype(span.end - span.start));
    return out;
}

// Works on bytes first and decodes only what is left. Entities are therefore replaced after the
// tags are gone: "&lt;b&gt;" becomes "<b>" and stays, while "&am<b>p;" closes up to "&amp;" and
// then becomes "&".
static QString removeTags(const QByteArray &text)
{
    // Shortest matching ends a tag at the first ">" that has at least one character before it; the
    // longest match would swallow "<b>bold</b>" whole.
    auto m = compile("<.+>", true);
    const std::string s = text.toStdString();
    Grep::MatchIterator it(*m, s);
    Grep::Span span;
    QByteArray kept;
    size_t from = 0;
    while (it.next(span)) {
        // Keeps the gap between the previous tag and this one; the tail after the last tag is
        // added once the loop ends.
        kept += text.mid(qsizetype(from), qsizetype(span.start - from));
        from = span.end;
    }
    kept += text.mid(qsizetype(from));
    QString out = decodeText(kept);
    // The order matters. "&amp;" comes before "&lt;", so "&amp;lt;" ends as "<", but after
    // "&nbsp;", so "&amp;nbsp;" ends as the literal text "&nbsp;". Each replacement is a single
    // pass that does not look again at what it has put in.
    for (const auto &[entity, c] :
         {std::pair{"&nbsp;", " "}, std::pair{"&amp;", "&"}, std::pair{"&quot;", "\""},
          std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"}})
        out.replace(QLatin1String(entity), QLatin1String(c), Qt::CaseInsensitive);
    // CR LF has to go first, or its two characters would turn into two line breaks.
    return out.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
}

// The document text with CR LF breaks, quotes made blanks, a blank after every comma and one
// in front, and one at the end.
static QByteArray prepared(const QByteArray &text)
{
    QByteArray t = text;
    // Everything is brought to LF before it is widened to CR LF; widening directly would turn an
    // existing CR LF into CR CR LF. The two-byte break also lets one match end on the CR and the
    // next begin on the LF, so addresses on neighbouring lines are both found.
    t.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    // The blank after a comma separates an address from the word before it. Without it the part
    // before the at sign in "to:x,joe" would include the comma, and clean() would leave "to:xjoe".
    t.replace('"', ' ').replace(",", ", ");
    // The extract patterns need a delimiter on both sides, so without these blanks nothing could
    // match at the very start or end of the text.
    return ' ' + t + ' ';
}

// Drops the listed characters wherever they stand in the match, not just at its ends. Blanks are
// not in the list; trimmed() takes off the outer ones that the pattern matched as delimiters.
static QString clean(const QByteArray &span)
{
    QString t = decodeText(span);
    t.removeIf([](QChar c) { return QStringLiteral("<>;,()\t\r\n").contains(c); });
    return t.trimmed();
}

// Lists addresses in the order found, comparing whole strings, so an address that is only the tail
// of a longer one is still listed.
static QStringList emails(const QByteArray &text)
{
    QStringList out;
    for (const QByteArray &m :
         matches(R"([ ,<(\r\n][^ \r\n]+@[^ \r\n]+\.[^ \r\n]+[ \.,)>\r\n])", prepared(text))) {
        QString a = clean(m);
        // The pattern takes as much as it can, so a period that ends the sentence is part of the
        // match when a blank follows it. One period is removed.
        if (a.endsWith(QLatin1Char('.')))
            a.chop(1);
        // The comparison respects case, so "MAILTO:" stays. It works only after clean() has
        // removed a leading "<".
        if (a.startsWith(QLatin1String("mailto:")))
            a.remove(0, 7);
        if (!out.contains(a))
            out << a;
    }
    return out;
}

// Runs one search for each of the ten suffixes and two tails, twenty in all. Results are thus
// ordered by suffix, then with a path before without, and only then by position. An at sign is
// excluded before the suffix, which keeps the domain of an e-mail address out.
static QStringList urls(const QByteArray &text)
{
    QStringList out;
    // The two-letter pattern comes last and stands for country codes; what an earlier suffix has
    // already listed is skipped by the duplicate check.
    for (const char *d : {"\\.com", "\\.net", "\\.org", "\\.edu", "\\.gov", "\\.mil", "\\.biz",
                          "\\.info", "\\.ws", "\\.[a-z][a-z]"})
        for (const char *tail : {R"(/[^ \r\n]+[ \.,)>"\r\n])", R"([ \.,)>"\r\n])"})
            for (const QByteArray &m :
                 matches(QByteArray(R"([ ,"<(\r\n][^ @\r\n]+)") + d + tail, prepared(text))) {
                QString u = clean(m);
                // Exactly two apostrophes are taken as attribute quotes and only the text between
                // them is kept. From "href='x.org/page'link/a" the first is at 5 and the second at
                // 16, so 10 characters from 6 give "x.org/page".
                if (u.count(QLatin1Char('\'')) == 2) {
                    const qsizetype a = u.indexOf(QLatin1Char('\''));
                    u = u.mid(a + 1, u.indexOf(QLatin1Char('\''), a + 1) - a - 1);
                }
                // The period goes before the slash, so that "docs/." loses both and becomes
                // "docs".
                if (u.endsWith(QLatin1Char('.')))
                    u.chop(1);
                if (u.endsWith(QLatin1Char('/')))
                    u.chop(1);
                // Text such as "''.com" has nothing between its apostrophes and would otherwise
                // add an empty entry. The e-mail list needs no such check, as its at sign always
                // remains.
                if (!u.isEmpty() && !out.contains(u))
                    out << u;
            }
    return out;
}

// Takes the entries out of a report made of a title, an empty line and one entry per line. Two
// entries split into five parts, the last one empty after the final CR LF, and mid(2, 2) keeps the
// two. With no entries there are three parts and the result is empty.
static QStringList listed(const QString &report)
{
    QStringList lines = report.split(QStringLiteral("\r\n"));
    return lines.mid(2, lines.size() - 3);
}

// A text of pieces that the patterns care about, in random order.
static QByteArray randomText(QRandomGenerator &rng, int pieces)
{
    // Mixes whole addresses with lone delimiters, all three line breaks, half-open tags and
    // entities, so that joined pieces form overlapping and broken cases. "\xc3\xa9" is one valid
    // UTF-8 character, while "\xff" can never occur in UTF-8.
    static const char *const alphabet[] = {"a@x.com",
                                           "joe.b@mail.example.org",
                                           "mailto:",
                                           "<",
                                           ">",
                                           "(",
                                           ")",
                                           ",",
                                           ".",
                                           " ",
                                           "  ",
                                           "\r\n",
                                           "\n",
                                           "\r",
                                           "\"",
                                           "'",
                                           "www.site.net",
                                           "http://h.info/p/",
                                           "/",
                                           "x",
                                           "word",
                                           "\t",
                                           "b@c.de",
                                           ";",
                                           "@",
                                           "\xc3\xa9",
                                           "\xff",
                                           "<b>",
                                           "</p>",
                                           "<a href='",
                                           "q.ws",
                                           ".uk",
                                           "&amp;",
                                           "&LT;",
                                           "&nbsp;"};
    QByteArray t;
    for (int i = 0; i < pieces; ++i)
        t += alphabet[rng.bounded(int(std::size(alphabet)))];
    return t;
}

} // namespace Reference

// Convert To HTML, Remove HTML Tags and the two extract commands over document bytes.
class TestHtmlText : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void pageOfAnEmptyDocumentIsHeadAndTail()
    {
        const QString page = HtmlText::htmlPage(HtmlText::htmlFragment({}, {}, {}, 8));
        QCOMPARE(page, QStringLiteral("<HTML>\r\n<HEAD>\r\n<STYLE TYPE=\"text/css\">\r\n"
                                      "  body {font-family: Monospace}\r\n</STYLE>\r\n"
                                      "</HEAD>\r\n<BODY>\r\n<P>\r\n</BODY>\r\n</HTML>"));
    }

    void fragment_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("styles"); // one digit per byte; empty: all style 0
        QTest::addColumn<QString>("html");
        QTest::newRow("special characters")
            << QByteArray("a<b & \"c\">") << QByteArray() << "a&lt;b &amp; &quot;c&quot;&gt;";
        // A blank at a line start or after another blank becomes "&nbsp;"; a single one after a
        // character stays plain so the line can still wrap.
        QTest::newRow("blanks a browser would fold")
            << QByteArray("  x  y ") << QByteArray() << "&nbsp;&nbsp;x &nbsp;y ";
        // With stops every 4 columns, the tab after "a" starts at column 1 and fills 3 columns;
        // "b" is at 4, so the next tab fills 3 again.
        QTest::newRow("tab to the next stop")
            << QByteArray("a\tb\tc") << QByteArray() << "a &nbsp;&nbsp;b &nbsp;&nbsp;c";
        QTest::newRow("every kind of line break")
            << QByteArray("a\r\nb\nc\rd") << QByteArray() << "a<BR>\r\nb<BR>\r\nc<BR>\r\nd";
        QTest::newRow("blank at a line start")
            << QByteArray("a\n b") << QByteArray() << "a<BR>\r\n&nbsp;b";
        // The tab starts at column 0 and fills 4. Had the count gone on from "abc", it would fill
        // only 1.
        QTest::newRow("tab column restarts on each line")
            << QByteArray("abc\n\tx") << QByteArray() << "abc<BR>\r\n&nbsp;&nbsp;&nbsp;&nbsp;x";
        // The second character takes four bytes in UTF-8 and two QChars in a QString, yet must
        // give one reference with its full code point.
        QTest::newRow("characters outside ASCII")
            << QByteArray("\xc3\xa9\xf0\x9f\x98\x80") << QByteArray() << "&#233;&#128512;";
        // The byte 0xFF is carried as the lone surrogate 0xDCFF and is not written as a numeric
        // reference.
        QTest::newRow("a byte that is not UTF-8 is kept")
            << QByteArray("a\xff") << QByteArray() << QString(QLatin1Char('a') + QChar(0xDCFF));
        QTest::newRow("styled run") << QByteArray("int x;") << QByteArray("111000")
                                    << "<SPAN style=\"color: #00007F; font-weight: bold\">int"
                                       "</SPAN> x;";
        // Styles 1 and 2 have equal looks in fragment(), so runs are joined by look and not by
        // style number.
        QTest::newRow("styles that look alike make one run") << QByteArray("ab") << QByteArray("12")
                                                             << "<SPAN style=\"color: #00007F; "
                                                                "font-weight: bold\">ab</SPAN>";
        QTest::newRow("all attributes")
            << QByteArray("q") << QByteArray("3")
            << "<SPAN style=\"color: #800000; background-color: #FFFF00; font-style: italic; "
               "text-decoration: underline\">q</SPAN>";
        // The CR has style 1 and the LF style 3. The break belongs to the run of the CR, which
        // leaves the run of style 3 open and closed with nothing in it.
        QTest::newRow("CR LF split between two styles is one break")
            << QByteArray("a\r\nb") << QByteArray("1130")
            << "<SPAN style=\"color: #00007F; "
               "font-weight: bold\">a<BR>\r\n"
               "</SPAN><SPAN style=\"color: "
               "#800000; background-color: "
               "#FFFF00; font-style: italic; "
               "text-decoration: underline\">"
               "</SPAN>b";
    }
    void fragment()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, styles);
        QFETCH(QString, html);
        QByteArray styleBytes;
        for (char c : styles)
            styleBytes.append(char(c - '0'));
        // Style 0 has no entry, so its text gets no SPAN. The white background of styles 1 and 2
        // is left out of the expected HTML, whereas the yellow one of style 3 is written.
        QHash<int, Look> looks;
        looks.insert(1, Look{0x00007F, 0xFFFFFF, true, false, false});
        looks.insert(2, Look{0x00007F, 0xFFFFFF, true, false, false});
        looks.insert(3, Look{0x800000, 0xFFFF00, false, true, true});
        QCOMPARE(HtmlText::htmlFragment(text, styleBytes, looks, 4), html);
    }

    void removeTags_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("lineEnd");
        QTest::addColumn<QString>("out");
        QTest::newRow("ampersand entity decoded before less-than")
            << QByteArray("a &amp;lt; b") << "\n"
            << "a < b";
        QTest::newRow("entities ignore case") << QByteArray("&NBSP;&Quot;&GT;") << "\n"
                                              << " \">";
        QTest::newRow("each tag, never the text between")
            << QByteArray("<p><b>bold</b> and <i>it</i></p>") << "\n"
            << "bold and it";
        QTest::newRow("attributes") << QByteArray("<a href=\"x.html\">link</a>") << "\n"
                                    << "link";
        // The match starts at the first "<" and ends at the first ">", removing "<<b>" and leaving
        // "b>".
        QTest::newRow("a tag inside a tag") << QByteArray("<<b>b>") << "\n"
                                            << "b>";
        QTest::newRow("less-than to greater-than is a tag") << QByteArray("a < b > c") << "\n"
                                                            << "a  c";
        QTest::newRow("a tag does not span lines") << QByteArray("<p\n>text") << "\n"
                                                   << "<p\n>text";
        QTest::newRow("decoded tags are kept") << QByteArray("&lt;b&gt;x") << "\n"
                                               << "<b>x";
        QTest::newRow("one pass of each entity") << QByteArray("&amp;amp;") << "\n"
                                                 << "&amp;";
        // CR LF, LF and a lone CR all come out as the requested line end, one for one.
        QTest::newRow("line breaks become the document's")
            << QByteArray("a<br>\r\nb\nc\r") << "\r\n"
            << "a\r\nb\r\nc\r\n";
        QTest::newRow("bytes that are not UTF-8 are kept") << QByteArray("\xff<b>x</b>") << "\n"
                                                           << decodeText(QByteArray("\xffx"));
        QTest::newRow("no tags") << QByteArray("plain") << "\n"
                                 << "plain";
        QTest::newRow("empty") << QByteArray() << "\n"
                               << "";
    }
    void removeTags()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, lineEnd);
        QFETCH(QString, out);
        QCOMPARE(HtmlText::removeHtmlTags(text, lineEnd), out);
    }

    void emails_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("mailto in angle brackets")
            << QByteArray("Write to <mailto:joe@example.com> today")
            << QStringList{"joe@example.com"};
        QTest::newRow("sentence-ending period")
            << QByteArray("Mail joe@example.com. Thanks") << QStringList{"joe@example.com"};
        QTest::newRow("twice listed once")
            << QByteArray("a@x.com\nand again a@x.com") << QStringList{"a@x.com"};
        QTest::newRow("in the order found")
            << QByteArray("zed@z.org\nann@a.org") << QStringList{"zed@z.org", "ann@a.org"};
        QTest::newRow("tail of a longer address") << QByteArray("john.smith@x.com, smith@x.com")
                                                  << QStringList{"john.smith@x.com", "smith@x.com"};
        // The first match uses up the blank after it, so the second address has no delimiter to
        // start with and is passed over; the blank in front of the third is still free.
        QTest::newRow("three on one line, another after")
            << QByteArray("a@x.com b@y.com c@z.com\nnext line")
            << QStringList{"a@x.com", "c@z.com"};
        QTest::newRow("at the end of the document")
            << QByteArray("contact: joe@example.com") << QStringList{"joe@example.com"};
        QTest::newRow("at the start of the document")
            << QByteArray("joe@example.com wrote") << QStringList{"joe@example.com"};
        QTest::newRow("in a quoted attribute")
            << QByteArray("<a href=\"mailto:joe@x.com\">joe</a>") << QStringList{"joe@x.com"};
        QTest::newRow("mailto in capitals stays")
            << QByteArray("MAILTO:joe@x.com") << QStringList{"MAILTO:joe@x.com"};
        QTest::newRow("in parentheses")
            << QByteArray("(joe@x.com) wrote") << QStringList{"joe@x.com"};
        // The blank put after each comma ends the first match, so it cannot begin the next.
        QTest::newRow("comma-separated: the next is passed over")
            << QByteArray("joe@x.com,ann@y.net, bob@z.org")
            << QStringList{"joe@x.com", "bob@z.org"};
        QTest::newRow("after a comma without blank")
            << QByteArray("to:x,joe@x.com") << QStringList{"joe@x.com"};
        QTest::newRow("no dot after the at sign")
            << QByteArray("joe@localhost here") << QStringList{};
        QTest::newRow("other line ends") << QByteArray("a@x.com\rb@y.com\r\nc@z.com")
                                         << QStringList{"a@x.com", "b@y.com", "c@z.com"};
    }
    void emails()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, found);
        QString expected = QStringLiteral("E-mail addresses extracted from /home/u/a.txt\r\n\r\n");
        for (const QString &a : found)
            expected += a + QStringLiteral("\r\n");
        QCOMPARE(HtmlText::extractEmailAddresses(text, QStringLiteral("/home/u/a.txt")), expected);
    }

    void urls_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("final slash dropped") << QByteArray("see http://www.example.com/docs/ here")
                                             << QStringList{"http://www.example.com/docs"};
        QTest::newRow("with a path before without, same suffix")
            << QByteArray("www.a.com and http://b.com/x")
            << QStringList{"http://b.com/x", "www.a.com"};
        QTest::newRow("suffixes in their order") << QByteArray("site.org\nsite.net\nsite.com")
                                                 << QStringList{"site.com", "site.net", "site.org"};
        QTest::newRow("domain of an e-mail address is no URL")
            << QByteArray("write to joe@example.com") << QStringList{};
        QTest::newRow("between two apostrophes in an attribute")
            << QByteArray("<a href='http://x.org/page'>link</a>")
            << QStringList{"http://x.org/page"};
        QTest::newRow("in a quoted attribute")
            << QByteArray("<a href=\"http://x.org/page\">link</a>")
            << QStringList{"http://x.org/page"};
        QTest::newRow("country code")
            << QByteArray("visit www.example.de today") << QStringList{"www.example.de"};
        QTest::newRow("at the end of the document")
            << QByteArray("visit www.example.com") << QStringList{"www.example.com"};
        QTest::newRow("sentence end")
            << QByteArray("Go to example.info.") << QStringList{"example.info"};
        QTest::newRow("sentence end after a path") << QByteArray("Read http://x.com/a/b.html. Then")
                                                   << QStringList{"http://x.com/a/b.html"};
        QTest::newRow("listed once")
            << QByteArray("www.a.com\nwww.a.com") << QStringList{"www.a.com"};
        QTest::newRow("none") << QByteArray("nothing to see") << QStringList{};
    }
    void urls()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, found);
        QString expected = QStringLiteral("URLs extracted from Untitled2\r\n\r\n");
        for (const QString &a : found)
            expected += a + QStringLiteral("\r\n");
        QCOMPARE(HtmlText::extractUrls(text, QStringLiteral("Untitled2")), expected);
    }

    // The direct tag scan and the piecewise extract scans find what the engine finds over the
    // whole text.
    void scansAgreeWithTheEngine()
    {
        // The fixed seed gives the same texts on every run, so a failure can be repeated.
        QRandomGenerator rng(20240611);
        for (int round = 0; round < 400; ++round) {
            // The number of pieces goes from 1 to 60 and starts over, so short texts, where the
            // edges matter most, come up throughout.
            const QByteArray text = Reference::randomText(rng, 1 + round % 60);
            // Serves as the failure message: line breaks and bytes outside ASCII appear as percent
            // codes, while the characters that matter to the patterns stay readable.
            const QByteArray shown = text.toPercentEncoding(" <>@.,/:'()");
            // The line end is LF because the reference version produces LF.
            QVERIFY2(HtmlText::removeHtmlTags(text, QStringLiteral("\n")) ==
                         Reference::removeTags(text),
                     shown.constData());
            QVERIFY2(Reference::listed(HtmlText::extractEmailAddresses(
                         text, QStringLiteral("n"))) == Reference::emails(text),
                     shown.constData());
            QVERIFY2(Reference::listed(HtmlText::extractUrls(text, QStringLiteral("n"))) ==
                         Reference::urls(text),
                     shown.constData());
        }
    }

    // The stop is set before the calls, so the outcome does not depend on timing. Tag removal
    // returns an empty string, not a partial text, while extraction still returns its title and
    // the empty line, with no entries although the text is full of addresses.
    void stoppedWorkEndsEarly()
    {
        WorkControl control;
        control.stop();
        const QByteArray text = QByteArray("<b>x</b> a@x.com\n").repeated(20000);
        QVERIFY(HtmlText::removeHtmlTags(text, QStringLiteral("\n"), &control).isEmpty());
        QCOMPARE(HtmlText::extractEmailAddresses(text, QStringLiteral("n"), &control),
                 QStringLiteral("E-mail addresses extracted from n\r\n\r\n"));
    }
};

// The moc output included below needs the complete class, because a Q_OBJECT class defined in a
// .cpp has no header for it to include.
VELLUMO_TEST_MAIN(TestHtmlText)
#include "tst_htmltext.moc"
