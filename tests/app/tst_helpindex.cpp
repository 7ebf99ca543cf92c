/*
 * Checks the help search from markup to ranked result. HelpIndex::parse turns the HTML of a page
 * into sections of lower-case plain text, add puts the page into an index, and search returns the
 * pages that hold the words of the query, with their hit counts and the sections hit. Most tests
 * parse SamplePage or one-line pages, so that the expected counts can be worked out by hand. The
 * last test loads the shipped help directory through HelpIndex::load and compares file names, not
 * counts.
 */
#include "app/core/helpindex.h"
#include "app/core/paths.h"
#include "testenv.h"

#include <QTest>

using PageHits = QList<HelpIndex::PageHit>;

// Keeps the order of the result, which moreHitsRankFirst needs to check the ranking. shippedPages
// sorts the names afterwards, because rank does not matter there.
static QStringList filesOf(const PageHits &hits)
{
    QStringList out;
    for (const HelpIndex::PageHit &h : hits)
        out << h.file;
    return out;
}

// A page as the help pages are written: head, navigation line, anchors before headings.
static const char *const SamplePage =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<html>\n"
    "<head>\n"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
    "<title>Sample page - Headword</title>\n"
    "<link rel=\"stylesheet\" type=\"text/css\" href=\"help.css\">\n"
    "<style type=\"text/css\">td.cell { padding: 2px; }</style>\n"
    "</head>\n"
    "<body>\n"
    "<p class=\"nav\"><a href=\"index.html\">Contents</a> | <b>Navline</b></p>\n"
    "<a name=\"top\"></a>\n"
    "<h1>Sample <i>page</i></h1>\n"
    "<p>Intro text &amp; more, a&lt;b&gt;c, caf&#233;; &unknown; stays.</p>\n"
    "<!-- a hidden remark -->\n"
    "<a name=\"first\"></a>\n"
    "<h2>First section</h2>\n"
    "<p class=\"notice\">Apple apple APPLE.</p>\n"
    "<h3><a name=\"inner\"></a>Inner heading</h3>\n"
    "<p>Banana<br>split, with <a href=\"other.html#target\">a link</a>.</p>\n"
    "</body>\n"
    "</html>\n";

// The help search: the plain text of the pages and the queries over it.
class TestHelpIndex : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void pageIsSplitAtHeadings()
    {
        const HelpIndex::Page page = HelpIndex::parse(QStringLiteral("s.html"), SamplePage);
        QCOMPARE(page.file, QStringLiteral("s.html"));
        // The head says "Sample page - Headword"; the part from the dash on is dropped, which is
        // why the query "headword" finds nothing further down.
        QCOMPARE(page.title, QStringLiteral("Sample page"));
        QCOMPARE(page.sections.size(), 3);
        QCOMPARE(page.sections[0].anchor, QStringLiteral("top"));
        QCOMPARE(page.sections[0].heading, QStringLiteral("Sample page"));
        // The text starts with the words of the heading, and inline tags vanish without splitting
        // anything. Escaped angle brackets become plain characters and are not taken for a tag,
        // while an unknown entity stays as written. The navigation line before the heading and the
        // HTML comment leave no trace.
        QCOMPARE(
            page.sections[0].text,
            QStringLiteral("sample page intro text & more, a<b>c, caf\u00e9; &unknown; stays."));
        QCOMPARE(page.sections[1].anchor, QStringLiteral("first"));
        QCOMPARE(page.sections[1].heading, QStringLiteral("First section"));
        QCOMPARE(page.sections[1].text, QStringLiteral("first section apple apple apple."));
        // An anchor inside the heading names its section too; a line break separates words.
        QCOMPARE(page.sections[2].anchor, QStringLiteral("inner"));
        QCOMPARE(page.sections[2].text, QStringLiteral("inner heading banana split, with a link."));
    }

    void sampleQueries_data()
    {
        QTest::addColumn<QString>("query");
        // The total over all words of the query and all sections of the page, not the number of
        // sections.
        QTest::addColumn<int>("hits");
        QTest::addColumn<QStringList>("sections"); // anchors of the sections hit, in page order
        const QStringList none;
        QTest::newRow("word in one section") << "banana" << 1 << QStringList{"inner"};
        QTest::newRow("every case counts") << "Apple" << 3 << QStringList{"first"};
        QTest::newRow("part of a word") << "nan" << 1 << QStringList{"inner"};
        // The words need not share a section, only the page: three hits for "apple" and one for
        // "split" make 4. The doubled space must not produce an empty word.
        QTest::newRow("words in two sections")
            << "apple  split" << 4 << QStringList{"first", "inner"};
        QTest::newRow("entity decoded") << "café" << 1 << QStringList{"top"};
        QTest::newRow("text across tags") << "a<b>c" << 1 << QStringList{"top"};
        // "apple" alone would give 3 hits, but a page counts only if it holds all the words.
        QTest::newRow("one word missing") << "apple cherry" << 0 << none;
        QTest::newRow("title of the head") << "headword" << 0 << none;
        QTest::newRow("style sheet") << "padding" << 0 << none;
        QTest::newRow("navigation line") << "navline" << 0 << none;
        QTest::newRow("comment") << "remark" << 0 << none;
        QTest::newRow("attribute value") << "notice" << 0 << none;
        QTest::newRow("link target") << "other.html" << 0 << none;
        // Two words are counted one by one, 1 + 1 = 2; a search for the phrase would give 1.
        QTest::newRow("heading words") << "inner heading" << 2 << QStringList{"inner"};
        QTest::newRow("white space only") << "  " << 0 << none;
    }
    void sampleQueries()
    {
        QFETCH(QString, query);
        QFETCH(int, hits);
        QFETCH(QStringList, sections);
        HelpIndex index;
        index.add(HelpIndex::parse(QStringLiteral("s.html"), SamplePage));
        const PageHits found = index.search(query);
        // front() needs a non-empty list, so the rows that expect nothing end here and their
        // sections column is not compared.
        if (!hits) {
            QVERIFY(found.isEmpty());
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.front().hits, hits);
        QStringList anchors;
        for (const HelpIndex::SectionHit &s : found.front().sections)
            anchors << s.anchor;
        QCOMPARE(anchors, sections);
    }

    // b.html has three hits and comes first. a.html and d.html tie with one each and keep the
    // order in which they were added; c.html has none and is left out.
    void moreHitsRankFirst()
    {
        HelpIndex index;
        index.add(HelpIndex::parse(QStringLiteral("a.html"), "<h1>A</h1><p>pear</p>"));
        index.add(HelpIndex::parse(QStringLiteral("b.html"), "<h1>B</h1><p>pear pear pear</p>"));
        index.add(HelpIndex::parse(QStringLiteral("c.html"), "<h1>C</h1><p>plum</p>"));
        index.add(HelpIndex::parse(QStringLiteral("d.html"), "<h1>D</h1><p>pear</p>"));
        QCOMPARE(filesOf(index.search(QStringLiteral("pear"))),
                 QStringList({"b.html", "a.html", "d.html"}));
    }

    // The pages the program ships: what a user finds typing into the search box.
    void shippedPages_data()
    {
        QTest::addColumn<QString>("query");
        // Must be written in sorted order, since the names found are sorted before they are
        // compared.
        QTest::addColumn<QStringList>("files");
        QTest::newRow("a word on one page") << "mythes" << QStringList{"tools.html"};
        QTest::newRow("case ignored") << "MyThEs" << QStringList{"tools.html"};
        QTest::newRow("two words on different pages") << "mythes untitled1" << QStringList{};
        QTest::newRow("a rare word and a common one")
            << "thesaurus mythes" << QStringList{"tools.html"};
        QTest::newRow("anchor name in markup") << "actFileNew" << QStringList{};
        QTest::newRow("style sheet link") << "stylesheet" << QStringList{};
        QTest::newRow("class name") << "notyet" << QStringList{};
    }
    void shippedPages()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, files);
        const HelpIndex index = HelpIndex::load(Paths::dataFile(QStringLiteral("help")));
        // Without this check an empty or missing help directory would let the rows that expect no
        // file pass.
        QVERIFY(index.pages().size() > 10);
        QStringList found = filesOf(index.search(query));
        found.sort();
        QCOMPARE(found, files);
    }
};

VELLUMO_TEST_MAIN(TestHelpIndex)
#include "tst_helpindex.moc"
