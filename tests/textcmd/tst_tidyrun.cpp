/*
 * Feeds small HTML and XML inputs to TidyRun and checks the markup, the message lines and the
 * fixed texts that come back. The tests that run libtidy each make a Document, call run with a set
 * of Choices, the bytes and an XML flag, and look for fragments in the output and whole entries in
 * the messages, so the rest of the layout stays open. The option table moves one setting at a time
 * away from the defaults. One test runs the same Document twice, because a run must not pass its
 * choices on to the next.
 */
#include "testenv.h"
#include "textcmd/core/tidyrun.h"

#include <QTest>

// The accented letter is stored as its two UTF-8 bytes, C3 A9. Finding a single &eacute; in the
// output therefore shows that the input was decoded as UTF-8; read byte by byte it would give two
// other characters.
static const QByteArray wellFormed =
    "<!DOCTYPE html>\n<html>\n<head>\n<title>Page</title>\n</head>\n<body>\n"
    "<p>Caf\xc3\xa9 &amp; more</p>\n</body>\n</html>\n";

// HTML Tidy through libtidy: options, XML input, the report and the refusal.
class TestTidyRun : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void wellFormedPage()
    {
        TidyRun::Document tidy;
        const TidyRun::Result r = tidy.run(TidyRun::Choices::defaults(), wellFormed, false);
        QVERIFY2(r.output.contains("<title>Page</title>"), r.output.constData());
        // ASCII output: characters outside it become entities; no generator mark.
        QVERIFY2(r.output.contains("Caf&eacute;"), r.output.constData());
        QVERIFY(!r.output.contains("generator"));
        // An empty list passes too: the loop fixes the form of whatever messages there are, not
        // their number.
        for (const QString &m : r.messages)
            QVERIFY2(m.startsWith(QLatin1String("Line ")), qPrintable(m));
    }

    void messagesGiveTheirPlaceOnce()
    {
        TidyRun::Document tidy;
        const TidyRun::Result r =
            tidy.run(TidyRun::Choices::defaults(), "<p>unclosed <b>bold", false);
        // contains() on the list compares whole entries, so a message with its place written twice
        // would not match. Columns count from 1 and point at the opening tag: <p> takes 1 to 3,
        // "unclosed " 4 to 12, and <b> starts at 13.
        QVERIFY(r.messages.contains(QStringLiteral("Line 1, Col 13: Warning: missing </b>")));
        QVERIFY(r.messages.contains(
            QStringLiteral("Line 1, Col 1: Warning: missing <!DOCTYPE> declaration")));
    }

    void brokenPageGivesNoOutput()
    {
        TidyRun::Document tidy;
        const TidyRun::Result r = tidy.run(TidyRun::Choices::defaults(),
                                           "<table><tr><td>x</tr></table></body><xyz", false);
        // The bound is under three bytes rather than zero, so a result that holds just a line
        // break still counts as no output.
        QVERIFY(r.output.size() < 3);
        QVERIFY(!r.messages.isEmpty());
        QCOMPARE(TidyRun::refusalMessage(),
                 QStringLiteral("This document has errors that must be fixed before\n"
                                "using HTML Tidy to generate a clean version."));
    }

    void xmlInput()
    {
        TidyRun::Document tidy;
        const QByteArray xml = "<?xml version=\"1.0\"?><notes><note id=\"1\">t</note></notes>";
        const TidyRun::Result asXml = tidy.run(TidyRun::Choices::defaults(), xml, true);
        // The input is one single line, so the line breaks in the expected text come from
        // libtidy's own layout.
        QVERIFY2(asXml.output.contains("<notes>\n<note id=\"1\">t</note>\n</notes>"),
                 asXml.output.constData());
        QVERIFY(!asXml.output.contains("<html"));
        // The same text as HTML has unknown elements: refused.
        const TidyRun::Result asHtml = tidy.run(TidyRun::Choices::defaults(), xml, false);
        QVERIFY(asHtml.output.size() < 3);
        // The XML declaration takes the first 21 characters, which puts <notes> at column 22.
        QVERIFY(asHtml.messages.contains(
            QStringLiteral("Line 1, Col 22: Error: <notes> is not recognized!")));
    }

    void xmlByExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("xml");
        QTest::newRow("lower case") << "/d/notes.xml" << true;
        QTest::newRow("upper case") << "/d/NOTES.XML" << true;
        QTest::newRow("mixed case") << "/d/a.b.Xml" << true;
        QTest::newRow("html") << "/d/page.html" << false;
        QTest::newRow("xml in the middle") << "/d/a.xml.bak" << false;
        QTest::newRow("untitled") << "Untitled4" << false;
        // The suffix has to come from the file name. A search of the whole path would find ".xml"
        // in the folder here, and in the middle of "a.xml.bak" above.
        QTest::newRow("folder named xml") << "/d.xml/page" << false;
    }
    void xmlByExtension()
    {
        QFETCH(QString, name);
        QFETCH(bool, xml);
        QCOMPARE(TidyRun::parsesAsXml(name), xml);
    }

    // Each row sets one control and names a fragment that must be in the output and one that must
    // not. The byte \x01 fills a column that has nothing to check: as "present" it skips the test,
    // as "absent" it is looked for but occurs in none of the inputs.
    void optionsReachLibtidy_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("value"); // check boxes 0 or 1
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("present");
        QTest::addColumn<QByteArray>("absent");
        const QByteArray page = "<html><head><title>t</title></head><body>";
        QTest::newRow("upper case tags")
            << "chkUpperCaseTags" << 1 << page + "<p>x</p></body></html>" << QByteArray("<TITLE>")
            << QByteArray("<title>");
        // The line break straight after x shows that the paragraph ended without its end tag.
        QTest::newRow("hide end tags omits optional ones")
            << "chkHideEndTags" << 1 << page + "<p>x</p><p>y</p></body></html>"
            << QByteArray("<p>x\n") << QByteArray("</p>");
        QTest::newRow("hide comments")
            << "chkHideComments" << 1 << page + "<!-- note --><p>x</p></body></html>"
            << QByteArray("<p>x</p>") << QByteArray("note");
        QTest::newRow("logical emphasis")
            << "chkLogicalEmphasis" << 1 << page + "<p><b>x</b></p></body></html>"
            << QByteArray("<strong>x</strong>") << QByteArray("<b>");
        QTest::newRow("drop empty paragraphs")
            << "chkDropEmptyParas" << 1 << page + "<p></p><p>x</p></body></html>"
            << QByteArray("<p>x</p>") << QByteArray("<p></p>");
        QTest::newRow("empty paragraphs kept by default")
            << "chkDropEmptyParas" << 0 << page + "<p></p><p>x</p></body></html>"
            << QByteArray("<p></p>") << QByteArray("\x01");
        QTest::newRow("indent content")
            << "chkIndentContent" << 1 << page + "<div><p>x</p></div></body></html>"
            << QByteArray("\n  <div>") << QByteArray("\x01");
        QTest::newRow("indent spaces")
            << "spnIndentSpaces" << 5 << page + "<div><p>x</p></div></body></html>"
            << QByteArray("\x01") << QByteArray("\n     <div>"); // only with Indent content
        // "<p>aaaa bbbb cccc" is 17 characters long; " dddd" would make it 22, past the 20
        // allowed, so the line breaks before it.
        QTest::newRow("wrap length")
            << "spnWrapLength" << 20 << page + "<p>aaaa bbbb cccc dddd eeee ffff</p></body></html>"
            << QByteArray("<p>aaaa bbbb cccc\n") << QByteArray("\x01");
        // The paragraph holds 200 characters. A long unbroken stretch of it shows that 0 means no
        // limit, not a width of nothing.
        QTest::newRow("no wrapping with 0")
            << "spnWrapLength" << 0
            << page + "<p>" + QByteArray("word ").repeated(40) + "</p></body></html>"
            << QByteArray("word word word word word word word word word word word word word "
                          "word word word word word word word")
            << QByteArray("\x01");
    }
    void optionsReachLibtidy()
    {
        QFETCH(QString, control);
        QFETCH(int, value);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, present);
        QFETCH(QByteArray, absent);
        TidyRun::Choices c = TidyRun::Choices::defaults();
        // The name's prefix picks the container: "chk" names are check boxes and take a bool, the
        // others are numbers.
        if (control.startsWith(QLatin1String("chk")))
            c.checked[control] = value != 0;
        else
            c.values[control] = value;
        TidyRun::Document tidy;
        const TidyRun::Result r = tidy.run(c, input, false);
        QVERIFY2(present == "\x01" || r.output.contains(present), r.output.constData());
        QVERIFY2(!r.output.contains(absent), r.output.constData());
    }

    void aDocumentKeepsItsConfigurationAfterARun()
    {
        TidyRun::Document tidy;
        TidyRun::Choices c = TidyRun::Choices::defaults();
        c.checked[QStringLiteral("chkUpperCaseTags")] = true;
        const TidyRun::Result first = tidy.run(c, wellFormed, false);
        // The fixed options (ASCII output, no generator mark) survive the fresh document.
        const TidyRun::Result second = tidy.run(TidyRun::Choices::defaults(), wellFormed, false);
        QVERIFY(first.output.contains("<TITLE>"));
        // Lower-case tags here show that the first run's choice did not stay with the Document.
        QVERIFY(second.output.contains("<title>"));
        QVERIFY(second.output.contains("Caf&eacute;"));
        QVERIFY(!second.output.contains("generator"));
        // Equal counts also show that the first run's messages are not carried over into the
        // second result.
        QCOMPARE(second.messages.size(), first.messages.size());
    }

    void aZeroByteDoesNotEndTheInput()
    {
        TidyRun::Document tidy;
        QByteArray text = wellFormed;
        // The length is passed because a QByteArray made from a plain C string would end at the
        // zero byte.
        text.replace("<p>", QByteArray("<p>a\0b ", 6));
        const TidyRun::Result r = tidy.run(TidyRun::Choices::defaults(), text, false);
        QVERIFY2(r.output.contains("</html>"), r.output.constData());
    }

    void unavailableOptionsAreMarked()
    {
        for (const TidyRun::CheckOption &o : TidyRun::checkOptions()) {
            QVERIFY2(!o.tooltip.isEmpty(), qPrintable(o.control));
            // This compares both ways: chkDropFontTags has to be unavailable, and each other
            // option has to be available.
            QCOMPARE(o.available, o.control != QLatin1String("chkDropFontTags"));
        }
    }

    void report()
    {
        const QStringList lines = TidyRun::reportLines(
            QStringLiteral("/home/u/page.html"), {QStringLiteral("Line 1, Col 1: Warning: x")});
        // The rule is as long as the heading above it: 21 characters of "HTML Tidy Report for "
        // and 17 of the path make 38.
        QCOMPARE(lines, (QStringList{"HTML Tidy Report for /home/u/page.html",
                                     QString(38, QLatin1Char('-')), QString(),
                                     "Line 1, Col 1: Warning: x"}));
    }
};

// A class with Q_OBJECT in a source file needs its generated .moc included below the class, or the
// meta-object code would not see the full definition.
VELLUMO_TEST_MAIN(TestTidyRun)
#include "tst_tidyrun.moc"
