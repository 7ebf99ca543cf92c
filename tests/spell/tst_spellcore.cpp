/*
 * Checks the parts under the spelling commands without a window: the scanner that cuts a line into
 * words, the dictionary and the thesaurus. Scanner results are turned into one short string with
 * kinds and positions, so a row can state its expectation as text. Tests on the installed en_US
 * data are skipped when initTestCase does not find it, while the encoding test writes a tiny
 * dictionary of its own. Several tests open a second dictionary object to prove that learned words
 * come back from the file.
 */
#include "spell/core/spelldictionary.h"
#include "spell/core/thesaurus.h"
#include "spell/core/wordscanner.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets a whole set of scan options be one column of the test data.
Q_DECLARE_METATYPE(ScanOptions)

namespace {

// "word@start" for checked words, "R:word@start" repeated, "D:word@start" double capitals.
QString describe(const QList<ScannedWord> &words)
{
    QStringList out;
    for (const ScannedWord &w : words) {
        QString prefix;
        if (w.kind == ScannedWord::Kind::Repeated)
            prefix = QStringLiteral("R:");
        else if (w.kind == ScannedWord::Kind::DoubleCapitals)
            prefix = QStringLiteral("D:");
        // The length must equal the size of the text in UTF-16 units. A mismatch is written into
        // the string, so it fails the comparison in whichever row it happens.
        if (w.length != w.text.size())
            prefix += QStringLiteral("(bad length)");
        out.append(prefix + w.text + QLatin1Char('@') + QString::number(w.start));
    }
    return out.join(QLatin1Char(' '));
}

// A default ScanOptions has these five switches on, and the rows that use "on" depend on it. This
// is the opposite set.
ScanOptions allOff()
{
    ScanOptions o;
    o.skipNumbers = o.skipInternetAddresses = o.skipAbbreviations = false;
    o.repeatedWords = o.doubleCapitals = false;
    return o;
}

} // namespace

class TestSpellCore : public VellumoTest::TestCase
{
    Q_OBJECT

    bool m_haveDictionary = false;
    bool m_haveThesaurus = false;

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        // Looked up once for all tests, in the same folders that the program searches.
        m_haveDictionary =
            !SpellDictionary::findAffix(QStringLiteral("en_US"), spellingFolders()).isEmpty();
        m_haveThesaurus =
            !Thesaurus::findIndex(QStringLiteral("en_US"), Thesaurus::thesaurusFolders()).isEmpty();
    }

    void scanner_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<ScanOptions>("options");
        QTest::addColumn<QString>("words");
        const ScanOptions on;
        QTest::newRow("plain words") << "Hello,  world." << on << "Hello@0 world@8";
        // An apostrophe belongs to a word only between letters. The opening quote at 6 is left
        // out, so "quoted" starts at 7, and the one behind "dogs" is dropped.
        QTest::newRow("apostrophe inside")
            << "don't 'quoted' dogs'" << on << "don't@0 quoted@7 dogs@15";
        QTest::newRow("typographic apostrophe") << "it\u2019s" << on << "it\u2019s@0";
        QTest::newRow("hyphen splits") << "well-known" << on << "well@0 known@5";
        // One digit is enough to skip the whole word: "abc1", "2nd" and "42" all go, and only x at
        // 12 is left.
        QTest::newRow("digits skipped") << "abc1 2nd 42 x" << on << "x@12";
        QTest::newRow("digits checked when off") << "abc1 42" << allOff() << "abc1@0 42@5";
        // The address covers columns 4 to 29 and is skipped as one piece, including its hyphen and
        // question mark. The next word is at 31.
        QTest::newRow("url skipped")
            << "see http://example.com/a-b?q=1 now" << on << "see@0 now@31";
        QTest::newRow("www in brackets") << "(www.exmple.org) ok" << on << "ok@17";
        QTest::newRow("mail skipped") << "mail jo.doe@exmple.com, bye" << on << "mail@0 bye@24";
        // With the skipping off, the same kind of address falls apart at its punctuation into
        // "http", "x" and "io".
        QTest::newRow("url checked when off")
            << "a http://x.io" << allOff() << "a@0 http@2 x@9 io@11";
        // "HTML" and "NASA" are taken as abbreviations, but a single capital such as "I" is still
        // checked.
        QTest::newRow("caps skipped") << "The HTML and NASA I" << on << "The@0 and@9 I@18";
        QTest::newRow("caps checked when off") << "HTML" << allOff() << "HTML@0";
        QTest::newRow("repeated") << "the the cat" << on << "the@0 R:the@4 cat@8";
        QTest::newRow("repeated any case") << "The the" << on << "The@0 R:the@4";
        // Only white space may stand between the two words of a repetition; a comma, or the hyphen
        // in the next row, breaks it.
        QTest::newRow("comma breaks repetition") << "that, that" << on << "that@0 that@6";
        QTest::newRow("hyphen breaks repetition") << "bye-bye" << on << "bye@0 bye@4";
        QTest::newRow("repeated off") << "the the" << allOff() << "the@0 the@4";
        QTest::newRow("double capitals") << "THe cat" << on << "D:THe@0 cat@4";
        QTest::newRow("double capitals off") << "THe" << allOff() << "THe@0";
        // "OK" is skipped as an abbreviation. "Ok" is then an ordinary word, and it is not called
        // a repetition of the skipped one either.
        QTest::newRow("two letters are no double capitals") << "OK Ok" << on << "Ok@3";
        QTest::newRow("non-ascii") << "café naïve Zürich" << on << "café@0 naïve@5 Zürich@11";
        // The accent is a code unit of its own and stays in the word, which is therefore five
        // units long and puts x at 6.
        QTest::newRow("combining mark") << "cafe\u0301 x" << on << "cafe\u0301@0 x@6";
        // The emoji takes units 0 and 1, so "word" starts at 3. The letter at 8 is a surrogate
        // pair as well, but it belongs to its word.
        QTest::newRow("offsets after a surrogate pair")
            << "\U0001F600 word \U0001D49Cb" << on << "word@3 \U0001D49Cb@8";
        // A byte that is not UTF-8 reaches the scanner as one code unit U+DC80 + byte.
        QTest::newRow("raw bytes separate")
            << QStringLiteral("ab") + QChar(0xDCFF) + QStringLiteral("cd") << on << "ab@0 cd@3";
        QTest::newRow("empty") << "" << on << "";
    }
    void scanner()
    {
        QFETCH(QString, line);
        QFETCH(ScanOptions, options);
        QFETCH(QString, words);
        QCOMPARE(describe(WordScanner(options).scan(line)), words);
    }

    void repetitionAcrossLinesAndItsGap()
    {
        const WordScanner scanner;
        QString carry;
        // The carry takes the last word of a line to the next call, so a word repeated over a line
        // break is noticed. The caller must pass the same string for each line, in order.
        QCOMPARE(describe(scanner.scan(QStringLiteral("in the"), &carry)), "in@0 the@3");
        QCOMPARE(carry, QStringLiteral("the"));
        const QList<ScannedWord> next = scanner.scan(QStringLiteral("the end"), &carry);
        QCOMPARE(describe(next), "R:the@0 end@4");
        QCOMPARE(next.first().gapStart, 0); // nothing before it on its own line
        // The first "b" is at 3 and the second at 7, so the gap starts at 4. Deleting from there
        // to the end of the word removes the repetition together with the space before it.
        const QList<ScannedWord> same = scanner.scan(QStringLiteral("a  b \t b"));
        QCOMPARE(same.last().gapStart, 4); // from the end of the first "b"
        scanner.scan(QStringLiteral("end."), &carry);
        QVERIFY(carry.isEmpty()); // punctuation ends the chance of a repetition
    }

    void dictionaryChecksAndSuggests()
    {
        if (!m_haveDictionary)
            QSKIP("no en_US spelling dictionary on this machine");
        SpellDictionary d;
        QVERIFY(d.open(QStringLiteral("en_US")));
        QCOMPARE(d.encoding(), QStringLiteral("UTF-8"));
        QVERIFY(d.check(QStringLiteral("house")));
        QVERIFY(d.check(QStringLiteral("don't")));
        // Words that leave ASCII go through the dictionary's encoding both ways.
        QVERIFY(!d.check(QStringLiteral("café")));
        QVERIFY2(d.suggest(QStringLiteral("café")).contains(QStringLiteral("cafe")),
                 qPrintable(d.suggest(QStringLiteral("café")).join(',')));
        QVERIFY(!d.check(QStringLiteral("recieve")));
        QVERIFY(!d.check(QStringLiteral("THe")));
        QVERIFY2(d.suggest(QStringLiteral("recieve")).contains(QStringLiteral("receive")),
                 qPrintable(d.suggest(QStringLiteral("recieve")).join(',')));
        // An ignored word passes the check from now on, although the dictionary does not hold it.
        d.ignore(QStringLiteral("recieve"));
        QVERIFY(d.check(QStringLiteral("recieve")));
        // A failed open also closes the dictionary that was open before; the old words are not
        // kept.
        QVERIFY(!d.open(QStringLiteral("xx_NOPE")));
        QVERIFY(!d.isOpen());
        QVERIFY(!d.check(QStringLiteral("house"))); // closed: nothing is known, no crash
        QVERIFY(d.suggest(QStringLiteral("house")).isEmpty());
        // From a folder named hunspell this path leads back to the real en_US files. The empty
        // result shows that a name with a path in it is refused.
        QVERIFY(SpellDictionary::findAffix(QStringLiteral("../hunspell/en_US"), spellingFolders())
                    .isEmpty());
    }

    void personalWordsSurviveAReload()
    {
        if (!m_haveDictionary)
            QSKIP("no en_US spelling dictionary on this machine");
        const QString file = SpellDictionary::personalListPath();
        // This must hold before the remove below. Otherwise the test could delete a personal list
        // outside the test's home.
        QVERIFY2(file.startsWith(VellumoTest::testHome()), qPrintable(file));
        QFile::remove(file);
        {
            SpellDictionary d;
            QVERIFY(d.open(QStringLiteral("en_US")));
            QVERIFY(!d.check(QStringLiteral("Vellumoish")));
            QVERIFY(d.learn(QStringLiteral("Vellumoish")));
            QVERIFY(d.learn(QStringLiteral("grüßlich")));
            QVERIFY(d.check(QStringLiteral("Vellumoish")));
            // The list keeps one word per line, so a word with a line break would come back as
            // two. It is refused and leaves no trace in the file.
            QVERIFY(!d.learn(QStringLiteral("two\nlines")));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Words are appended in the order learned, in UTF-8, each with a line break.
        QCOMPARE(f.readAll(), QByteArray("Vellumoish\ngrüßlich\n"));
        SpellDictionary again;
        QVERIFY(again.open(QStringLiteral("en_US")));
        QVERIFY(again.check(QStringLiteral("Vellumoish")));
        QVERIFY(again.check(QStringLiteral("grüßlich")));
        // A learned word is accepted only as it was given; no endings are derived from it.
        QVERIFY(!again.check(QStringLiteral("Vellumoishes")));
    }

    // A dictionary in a single-byte encoding gets and gives its words in that encoding; a
    // word it cannot hold is never handed to it, and is still learned.
    void dictionaryInItsOwnEncoding()
    {
        QTemporaryDir dir;
        // The file is closed when the lambda returns, so both files are complete on disk before
        // the dictionary reads them.
        auto write = [&dir](const char *name, const QByteArray &bytes) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // In ISO 8859-1 the byte E9 is é. The TRY line names the letters Hunspell tries when it
        // makes suggestions, so é has to be in it for "cafe" to lead to "café".
        write("xx_XX.aff", "SET ISO8859-1\nTRY aefc\xe9\n");
        write("xx_XX.dic", "2\ncaf\xe9\nna\xefve\n");
        const QString personal = dir.filePath(QStringLiteral("words.dic"));
        SpellDictionary d;
        // The folder and the personal list are given explicitly, so neither the system's
        // dictionaries nor the usual list take part.
        QVERIFY(d.open(QStringLiteral("xx_XX"), {dir.path()}, personal));
        QCOMPARE(d.encoding(), QStringLiteral("ISO8859-1"));
        QVERIFY(d.check(QStringLiteral("café")));
        QVERIFY(d.check(QStringLiteral("naïve")));
        QVERIFY(!d.check(QStringLiteral("cafe")));
        QCOMPARE(d.suggest(QStringLiteral("cafe")), QStringList{QStringLiteral("café")});
        QVERIFY(!d.check(QStringLiteral("日本")));
        // ISO 8859-1 has no such characters, so this word can be known only through the personal
        // list. The second object below reads it back from there.
        QVERIFY(d.learn(QStringLiteral("日本")));
        QVERIFY(d.learn(QStringLiteral("crème")));
        SpellDictionary again;
        QVERIFY(again.open(QStringLiteral("xx_XX"), {dir.path()}, personal));
        QVERIFY(again.check(QStringLiteral("日本")));
        QVERIFY(again.check(QStringLiteral("crème")));
    }

    void dictionariesFoundThroughXdgDataDirs()
    {
        const QByteArray saved = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", "/opt/a:/opt/b/");
        const QStringList folders = spellingFolders();
        // Put back before the comparison, because a failing QCOMPARE leaves the function at once
        // and later tests would see the changed variable.
        qputenv("XDG_DATA_DIRS", saved);
        // All hunspell folders come before all myspell ones, and /usr/share leads each group
        // although the variable does not name it. The slash at the end of "/opt/b/" is not
        // doubled.
        QCOMPARE(folders, (QStringList{"/usr/share/hunspell", "/opt/a/hunspell", "/opt/b/hunspell",
                                       "/usr/share/myspell", "/opt/a/myspell", "/opt/b/myspell"}));
    }

    void thesaurusLooksUpAWord()
    {
        if (!m_haveThesaurus)
            QSKIP("no en_US thesaurus on this machine");
        Thesaurus t;
        QVERIFY(t.open(QStringLiteral("en_US")));
        // The capital is deliberate: the lookup has to find the entry whatever the case of the
        // first letter.
        const QList<ThesaurusMeaning> meanings = t.lookUp(QStringLiteral("Happy"));
        QVERIFY(!meanings.isEmpty());
        QStringList all;
        for (const ThesaurusMeaning &m : meanings) {
            QVERIFY(!m.definition.isEmpty());
            all += m.synonyms;
        }
        QVERIFY2(all.contains(QStringLiteral("felicitous")), qPrintable(all.join('|')));
        QVERIFY(t.lookUp(QStringLiteral("qzxqzxq")).isEmpty());
        QVERIFY(t.lookUp(QString()).isEmpty());
        // An overlong word gives an empty result like any unknown one.
        QVERIFY(t.lookUp(QString(300, QLatin1Char('a'))).isEmpty());
        QCOMPARE(Thesaurus::plainSynonym(QStringLiteral("city (generic term)")), "city");
        // As with the dictionary, a failed open leaves nothing loaded, so even a common word has
        // no meanings afterwards.
        QVERIFY(!t.open(QStringLiteral("xx_NOPE")));
        QVERIFY(t.lookUp(QStringLiteral("happy")).isEmpty());
    }
};

VELLUMO_TEST_MAIN(TestSpellCore)
#include "tst_spellcore.moc"
