/*
 * Checks how cliplist text becomes captioned lists of clips, and how a clip is turned into text to
 * insert or to show. The parsing tests feed raw bytes to the parser and flatten the result to
 * strings, so a row can state a whole outcome in one line. Valid input must leave the error empty,
 * while a bad key must give both an error and the lists read before it.
 */
#include "testenv.h"
#include "textcmd/core/cliplist.h"

#include <QDir>
#include <QTest>

using ClipLists::ClipList;

Q_DECLARE_METATYPE(QList<ClipList>)

static QStringList describe(const QList<ClipList> &lists)
{
    // A list becomes "caption: clip | clip", with carriage returns made visible. A list with no
    // clips gives just "A: ", which differs from having no list at all.
    QStringList out;
    for (const ClipList &l : lists) {
        // Copied because replaceInStrings changes the list in place.
        QStringList clips = l.clips;
        clips.replaceInStrings(QStringLiteral("\r"), QStringLiteral("<CR>"));
        out << l.caption + QStringLiteral(": ") + clips.join(QLatin1String(" | "));
    }
    return out;
}

// cliplist.dat read in file order.
class TestClipList : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lists");
        // Keys 1 and 1.1 both truncate to 1, so their values form one clip joined by CR; 2 starts
        // another.
        QTest::newRow("whole numbers join entries")
            << QByteArray("[A]\n1=first line\n1.1=second line\n2=next clip\n")
            << QStringList{"A: first line<CR>second line | next clip"};
        // The second 3 is dropped, so d neither joins c nor starts a clip.
        QTest::newRow("a repeated key counts once")
            << QByteArray("[A]\n1=a\n1.5=b\n3=c\n3=d\n") << QStringList{"A: a<CR>b | c"};
        // 2.5 truncates to 2, but the entry just before it is 1, so z does not go back to join x.
        QTest::newRow("only the entry before decides")
            << QByteArray("[A]\n2=x\n1=y\n2.5=z\n") << QStringList{"A: x | y | z"};
        QTest::newRow("an empty value is skipped, the clip goes on")
            << QByteArray("[A]\n1=a\n1.2=\n1.4=b\n") << QStringList{"A: a<CR>b"};
        QTest::newRow("the first entry starts a clip")
            << QByteArray("[A]\n0=zero\n0.5=half\n") << QStringList{"A: zero<CR>half"};
        // -1.5 and -1 both become -1, while -0.5 becomes 0. Rounding down would give -2, -1, -1
        // and join n with o instead.
        QTest::newRow("negative keys truncate toward zero")
            << QByteArray("[A]\n-1.5=m\n-1=n\n-0.5=o\n") << QStringList{"A: m<CR>n | o"};
        QTest::newRow("sections in file order, comments, blanks")
            << QByteArray("; header\n[Zed]\n  1 =  z  \n\n[Alpha]\n;1=no\n1=a\n")
            << QStringList{"Zed: z", "Alpha: a"};
        // The mismatched quotes around a stay, and the doubled quotes around b lose their outer
        // pair alone.
        QTest::newRow("quotes stripped, one pair only")
            << QByteArray("[Q]\n1=\"  spaced  \"\n2='x'\n3=\"a'\n4=\"\"b\"\"\n")
            << QStringList{"Q:   spaced   | x | \"a' | \"b\""};
        QTest::newRow("quoted empty value is empty")
            << QByteArray("[Q]\n1=\"\"\n2=x\n") << QStringList{"Q: x"};
        QTest::newRow("equals sign in the value")
            << QByteArray("[E]\n1=a=b\n") << QStringList{"E: a=b"};
        QTest::newRow("a section with no entries")
            << QByteArray("[Empty]\n[B]\n1=b\n") << QStringList{"Empty: ", "B: b"};
        QTest::newRow("entries before any section are ignored")
            << QByteArray("1=x\n[A]\n1=a\n") << QStringList{"A: a"};
        // The name matches without regard to case: [a] adds to A, and the caption keeps its first
        // spelling.
        QTest::newRow("a section name again goes on with its list")
            << QByteArray("[A]\n1=a\n[B]\n1=b\n[a]\n2=c\n") << QStringList{"A: a | c", "B: b"};
        QTest::newRow("CR LF and CR lines")
            << QByteArray("[A]\r\n1=a\r1.1=b\r\n") << QStringList{"A: a<CR>b"};
        // 1e1 is 10 and 10.9 truncates to 10, so a and b join; +3 is read as 3.
        QTest::newRow("exponent and sign")
            << QByteArray("[A]\n1e1=a\n10.9=b\n+3=c\n") << QStringList{"A: a<CR>b | c"};
        QTest::newRow("lines without an equals sign are ignored")
            << QByteArray("[A]\n1=a\nstray\n1.5=b\n") << QStringList{"A: a<CR>b"};
        QTest::newRow("missing file contents") << QByteArray() << QStringList{};
    }
    void parse()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lists);
        const ClipLists::Loaded loaded = ClipLists::parse(file);
        QCOMPARE(describe(loaded.lists), lists);
        QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
    }

    void longValuesAreCapped()
    {
        // The cap is 2047 characters of text. The second value is 2049 long with its quotes and
        // must survive whole, so the quotes may not count towards the cap.
        const QByteArray file =
            "[L]\n1=" + QByteArray(3000, 'x') + "\n2=\"" + QByteArray(2047, 'y') + "\"\n";
        const ClipLists::Loaded loaded = ClipLists::parse(file);
        QCOMPARE(loaded.lists.at(0).clips.at(0), QString(2047, QLatin1Char('x')));
        QCOMPARE(loaded.lists.at(0).clips.at(1), QString(2047, QLatin1Char('y')));
    }

    void badKey_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("lists");
        QTest::addColumn<QString>("error");
        QTest::newRow("a word") << QByteArray("[A]\n1=a\n[B]\n1=b\n1.5=c\nabc=d\n2=e\n[C]\n1=f\n")
                                << QStringList{"A: a", "B: b<CR>c"}
                                << "cliplist.dat, line 6: 'abc' is not a valid number.";
        // The decimal point is a dot whatever the locale. A remains as a list without clips, since
        // its header came before the error.
        QTest::newRow("a comma decimal point")
            << QByteArray("[A]\n1,5=a\n") << QStringList{"A: "}
            << "cliplist.dat, line 2: '1,5' is not a valid number.";
        QTest::newRow("infinity") << QByteArray("[A]\n1=a\ninf=b\n") << QStringList{"A: a"}
                                  << "cliplist.dat, line 3: 'inf' is not a valid number.";
        QTest::newRow("an empty key") << QByteArray("[A]\n=a\n") << QStringList{"A: "}
                                      << "cliplist.dat, line 2: '' is not a valid number.";
    }
    void badKey()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, lists);
        QFETCH(QString, error);
        const ClipLists::Loaded loaded = ClipLists::parse(file);
        QCOMPARE(describe(loaded.lists), lists);
        QCOMPARE(loaded.error, error);
    }

    void missingFileGivesNoLists()
    {
        // A file that does not exist is a normal case: no lists and no error, unlike a file with a
        // bad key.
        const ClipLists::Loaded loaded =
            ClipLists::load(QDir::temp().filePath(QStringLiteral("no-such-dir/cliplist.dat")));
        QVERIFY(loaded.lists.isEmpty());
        QVERIFY(loaded.error.isEmpty());
    }

    void shippedFileLoads()
    {
        const ClipLists::Loaded loaded =
            ClipLists::load(QStringLiteral(VELLUMO_SOURCE_DIR "/data/cliplist.dat"));
        QVERIFY2(loaded.error.isEmpty(), qPrintable(loaded.error));
        // The count is a lower bound, so lists can be added to the shipped file without touching
        // this test.
        QVERIFY(loaded.lists.size() >= 5);
        for (const ClipList &l : loaded.lists)
            QVERIFY2(!l.clips.isEmpty(), qPrintable(l.caption));
    }

    void insertion()
    {
        // Clips hold a bare CR between lines. Insertion turns each into CR LF, the last one
        // included, while the shown form puts a return symbol with a blank on either side.
        QCOMPARE(ClipLists::insertionText(QStringLiteral("a\rb\r")), QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(ClipLists::shownText(QStringLiteral("a\rb")), QString::fromUtf8("a \u23CE b"));
    }
};

VELLUMO_TEST_MAIN(TestClipList)
#include "tst_cliplist.moc"
