// Find In Files and Replace In Files without a window, over temporary trees: the mask, the
// folder, the walk's order, the result lines, a stop midway, and the replacement written back.

#include "app/core/fspath.h"
#include "search/core/infiles.h"
#include "search/core/textsearch.h"

#include "../app/iconvbytes.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fields not named here keep the defaults of SearchOptions; resultLines() sets maxErrors itself
// for that reason.
SearchOptions optionsOf(SearchType type, bool matchCase = false, bool wholeWord = false)
{
    SearchOptions o;
    o.searchType = type;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    return o;
}

// Keeps the texts alone. The file and line behind an entry are lost here, so tests that care about
// them ask ResultLines directly.
QStringList textsOf(const ResultLines &lines)
{
    QStringList texts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        texts << lines.text(i);
    return texts;
}

// The entries, footer and empty line of a file with the given hits (number and listed text).
QStringList fileLines(const QString &path, const QList<QPair<int, QString>> &hits)
{
    QStringList lines;
    for (const auto &[number, text] : hits)
        lines << path + QStringLiteral("  (%1): ").arg(number) + text;
    // A file's block is its hits plus two lines, the footer and an empty one. Two hits make four
    // lines, the number cancelKeepsWhatWasFound() counts with.
    lines << findFilesFooter(hits.size(), path) << QString();
    return lines;
}

} // namespace

using Encodings::Encoding;

// Runs the search and replace functions directly on small trees. A test writes its files with
// write(), builds a request with request(), and compares the result with a list put together from
// header(), fileLines() and findFilesSummary(). Replace tests collect what the callback reports
// and then read the files back. The fixed wording of header, footer and summary comes from the
// same functions the search is built with, so these tests check order, numbers and texts more than
// wording.
class TestInFiles : public VellumoTest::TestCase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;

    // Ends in a slash, so that a relative name can be appended as it stands and the result can
    // serve as a search directory.
    QString root() const { return m_tmp->path() + QLatin1Char('/'); }
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString full = root() + name;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        // A short write ends the whole program, since checks on an incomplete tree would tell
        // nothing.
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(full));
        return full;
    }
    static QByteArray read(const QString &name)
    {
        QFile f(name);
        // The marker keeps a file that cannot be opened apart from an empty one, so a comparison
        // with an empty result does not pass by mistake.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    FindFilesRequest request(const QString &find, const QString &mask, bool subdirs,
                             SearchOptions options = optionsOf(SearchType::Literal),
                             int threads = 0) const
    {
        // threads stays 0 unless a test is about the number of threads. The legacy encoding is
        // left at its default too; inEveryLegacyEncoding() sets it on the scope afterwards.
        FindFilesRequest r;
        r.findText = find;
        r.options = options;
        r.scope.directory = root();
        r.scope.filesText = mask;
        r.scope.subdirs = subdirs;
        r.scope.threads = threads;
        return r;
    }
    QStringList list(const FindFilesRequest &r) const
    {
        // Nothing stops this control, so the list returned here is the one of a search that ran to
        // its end. Tests of a stop call runFindInFiles() with a control of their own.
        WorkControl control;
        return textsOf(findInFilesList(r, control));
    }
    // The two lines every list starts with, which is why the first entry has index 2 in the tests
    // below.
    QStringList header(const QString &find, const QString &mask) const
    {
        return {findFilesHeader(find, mask), QString()};
    }
    // A tree of folders and files in mixed case, each file holding "hit" once.
    void writeTree()
    {
        // The names are chosen so that byte order and the order ignoring case differ: by bytes
        // "Sub2" would come before "sub", ignoring case it comes after.
        for (const char *name : {"b.txt", "A.txt", "c.dat", "sub/x.txt", "sub/deeper/z.txt",
                                 "Sub2/y.txt", "sub/B.TXT"})
            write(QString::fromLatin1(name), "one hit here\n");
        // Never followed or opened: a link to a folder, a FIFO.
        QVERIFY(QFile::link(root() + QStringLiteral("sub"), root() + QStringLiteral("link")));
        // The name fits "*.txt", so only the file's type can keep it out. Opening a FIFO for
        // reading waits for a writer, and as there is none, a walk that tried it would hang the
        // test.
        QCOMPARE(::mkfifo(encodePath(root() + QStringLiteral("fifo.txt")).constData(), 0644), 0);
    }

private slots:
    // Qt Test calls init() before each data row as well as each test, so rows that all write f.txt
    // start from an empty folder.
    void init() { m_tmp = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_tmp.reset(); }

    void mask_data()
    {
        QTest::addColumn<QString>("filesText");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("extension") << "*.txt"
                                   << "a.txt" << true;
        QTest::newRow("either case") << "*.txt"
                                     << "NOTES.TXT" << true;
        QTest::newRow("other extension") << "*.txt"
                                         << "a.txt.bak" << false;
        QTest::newRow("star dot star, no dot") << "*.*"
                                               << "Makefile" << true;
        QTest::newRow("star dot star, hidden") << "*.*"
                                               << ".bashrc" << true;
        QTest::newRow("star") << "*"
                              << "x" << true;
        QTest::newRow("question mark") << "a?c.h"
                                       << "abc.h" << true;
        QTest::newRow("question mark is one") << "a?c.h"
                                              << "ac.h" << false;
        QTest::newRow("prefix of extension") << "*.c"
                                             << "x.cpp" << false;
        // A mask ending in ".*" takes a name without any extension too, but the part before the
        // dot must still fit exactly: "foo" passes, and "foox" two rows on does not.
        QTest::newRow("any extension, none") << "foo.*"
                                             << "foo" << true;
        QTest::newRow("any extension, one") << "foo.*"
                                            << "FOO.bar" << true;
        QTest::newRow("any extension, longer name") << "foo.*"
                                                    << "foox" << false;
        QTest::newRow("brackets are plain") << "[ab].txt"
                                            << "[AB].txt" << true;
        QTest::newRow("brackets are no class") << "[ab].txt"
                                               << "a.txt" << false;
        QTest::newRow("folder typed is dropped") << "/home/u/src/*.pas"
                                                 << "unit.pas" << true;
        // Once the folder is dropped the mask is "*.pas", so the folder's own name "src" does not
        // match.
        QTest::newRow("relative folder dropped") << "src/*.pas"
                                                 << "src" << false;
        // Dropping the folder leaves an empty mask, and an empty mask matches no name.
        QTest::newRow("nothing after the folder") << "src/"
                                                  << "a.txt" << false;
        QTest::newRow("letters beyond ASCII")
            << QStringLiteral("ÄRGER*") << QStringLiteral("ärger.txt") << true;
        // The first two bytes are not UTF-8. The name has to survive decodeText() here and
        // encodeText() in mask(), so that both forms of the test see the same file name.
        QTest::newRow("name that is not UTF-8")
            << "*.h" << decodeText(QByteArray("\xff\xfe.h")) << true;
        // "ü" is two bytes in UTF-8, so a question mark that took one byte would fail on the
        // second form of the check in mask().
        QTest::newRow("question mark takes a character not a byte")
            << "?.txt" << QStringLiteral("ü.txt") << true;
    }
    // Each row is checked twice, once with the name as a QString and once with its encoded bytes,
    // since FileMask has an overload for each and the two must agree.
    void mask()
    {
        QFETCH(QString, filesText);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        const FileMask mask(filesText);
        QCOMPARE(mask.matches(name), matches);
        const QByteArray bytes = encodeText(name);
        QCOMPARE(mask.matches(std::string_view(bytes.constData(), size_t(bytes.size()))), matches);
    }

    void directory_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("result");
        QTest::newRow("absolute") << "/a/b"
                                  << "/cur"
                                  << "/a/b/";
        QTest::newRow("one slash kept") << "/a/b/"
                                        << "/cur"
                                        << "/a/b/";
        QTest::newRow("slashes made one") << "/a/b///"
                                          << "/cur"
                                          << "/a/b/";
        QTest::newRow("relative") << "src/x"
                                  << "/cur"
                                  << "/cur/src/x/";
        // The current folder already ends in a slash here, so joining must not put in a second one
        // and give "//x/".
        QTest::newRow("relative from the root") << "x"
                                                << "/"
                                                << "/x/";
        QTest::newRow("root") << "/"
                              << "/cur"
                              << "/";
        // The home folder is handed in by directory() as "/home/u", so these rows do not depend on
        // the user who runs the tests.
        QTest::newRow("home") << "~"
                              << "/cur"
                              << "/home/u/";
        QTest::newRow("in home") << "~/src"
                                 << "/cur"
                                 << "/home/u/src/";
        QTest::newRow("tilde of a name is a name") << "~bob"
                                                   << "/cur"
                                                   << "/cur/~bob/";
    }
    void directory()
    {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(QString, result);
        // Whatever was typed, the result ends in exactly one slash, the form the search
        // directories in the other tests have.
        QCOMPARE(SearchDirectoryOf(typed, current, QStringLiteral("/home/u")), result);
    }

    // A folder's files by name ignoring case, then its subfolders in that order, depth first;
    // without subfolders only the folder itself. Links to folders and FIFOs are passed over.
    void walkOrder_data()
    {
        QTest::addColumn<bool>("subdirs");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("folder only") << false << QStringList{"A.txt", "b.txt"};
        // A folder's own files come before those of its subfolders, so sub/x.txt precedes
        // sub/deeper/z.txt. B.TXT is there because the mask ignores case, and c.dat is left out by
        // the mask.
        QTest::newRow("subfolders")
            << true
            << QStringList{"A.txt",     "b.txt", "sub/B.TXT", "sub/x.txt", "sub/deeper/z.txt",
                           "Sub2/y.txt"};
    }
    void walkOrder()
    {
        QFETCH(bool, subdirs);
        QFETCH(QStringList, files);
        writeTree();
        // The same expected list serves for one thread and for four, since the number of threads
        // must not show in the result.
        for (const int threads : {1, 4}) {
            QStringList expected = header(QStringLiteral("hit"), QStringLiteral("*.txt"));
            for (const QString &f : files)
                expected << fileLines(root() + f, {{1, QStringLiteral("one hit here")}});
            // Each file holds the text once, so the number of files is also the number of hits.
            expected << findFilesSummary(files.size(), files.size());
            QCOMPARE(list(request(QStringLiteral("hit"), QStringLiteral("*.txt"), subdirs,
                                  optionsOf(SearchType::Literal), threads)),
                     expected);
        }
    }

    // Find In Files lists a file under each name the walk reaches it by.
    void findListsEveryName()
    {
        // One file under three names: itself, a symbolic link and a hard link. Find lists all
        // three with a hit each, whereas replaceEachFileOnce() shows that a replacement treats
        // them as one.
        const QString a = write(QStringLiteral("a.txt"), "one hit here\n");
        QVERIFY(QFile::link(a, root() + QStringLiteral("zz.txt")));
        QCOMPARE(::link(encodePath(a).constData(), encodePath(root() + "zzhard.txt").constData()),
                 0);
        QStringList expected = header(QStringLiteral("hit"), QStringLiteral("*.txt"));
        for (const char *name : {"a.txt", "zz.txt", "zzhard.txt"})
            expected << fileLines(root() + name, {{1, QStringLiteral("one hit here")}});
        expected << findFilesSummary(3, 3);
        QCOMPARE(list(request(QStringLiteral("hit"), QStringLiteral("*.txt"), false)), expected);
    }

    // The folder part of the mask is dropped: the directory's own files are searched, and the
    // header names the mask as typed.
    void maskWithFolder()
    {
        write(QStringLiteral("a.pas"), "begin hit\n");
        // This file lies in a folder named like the last folder of the typed mask. It must not
        // turn up, as the search takes the folder from the directory alone and does not look below
        // it here.
        write(QStringLiteral("other/b.pas"), "hit\n");
        const QString typed = QStringLiteral("/elsewhere/other/*.pas");
        QCOMPARE(list(request(QStringLiteral("hit"), typed, false)),
                 header(QStringLiteral("hit"), typed)
                     << fileLines(root() + "a.pas", {{1, "begin hit"}})
                     << QStringLiteral("Found 1 time in 1 file"));
    }

    void resultLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QStringList>("listed"); // "number|text" of each entry
        QTest::newRow("three hits, any line ends")
            << QByteArray("a cat\r\nno\ncat b\rcat\n") << "cat" << int(SearchType::Literal) << false
            << false << QStringList{"1|a cat", "3|cat b", "4|cat"};
        // Each tab is taken out and a blank is added at the end for it: two tabs turn "\tx\tcat"
        // into "xcat" and two blanks.
        QTest::newRow("tabs out, blanks in")
            << QByteArray("\tx\tcat\n") << "cat" << int(SearchType::Literal) << false << false
            << QStringList{"1|xcat  "};
        QTest::newRow("literal dot")
            << QByteArray("axb\na.b\n") << "a.b" << int(SearchType::Literal) << false << false
            << QStringList{"2|a.b"};
        QTest::newRow("end$: lines that end in end")
            << QByteArray("the end\nend of it\nbend\nending\nEND\n") << "end$"
            << int(SearchType::RegularExpression) << false << false
            << QStringList{"1|the end", "3|bend", "5|END"};
        QTest::newRow("end$ matching case")
            << QByteArray("the end\nEND\n") << "end$" << int(SearchType::RegularExpression) << true
            << false << QStringList{"1|the end"};
        QTest::newRow("end$ as a whole word")
            << QByteArray("the end\nbend\n") << "end$" << int(SearchType::RegularExpression)
            << false << true << QStringList{"1|the end"};
        // The check looks at the line as listed, blanks at its ends trimmed.
        QTest::newRow("end$ after a tab and before blanks")
            << QByteArray("x\tend\nthe end  \n") << "end$" << int(SearchType::RegularExpression)
            << false << false << QStringList{"1|xend ", "2|the end  "};
        QTest::newRow("escaped dollar is a dollar")
            << QByteArray("cost 5$\ncost 5\n") << "5\\$" << int(SearchType::RegularExpression)
            << false << false << QStringList{"1|cost 5$"};
        QTest::newRow("whole word")
            << QByteArray("concat\ncat.\n") << "cat" << int(SearchType::Literal) << false << true
            << QStringList{"2|cat."};
        QTest::newRow("match case") << QByteArray("Cat\ncat\n") << "cat" << int(SearchType::Literal)
                                    << true << false << QStringList{"2|cat"};
        // "recieve" differs from "receive" in two letters that changed places, which is two
        // substitutions and just within the maxErrors of 2 that resultLines() sets.
        QTest::newRow("approximate, as a place")
            << QByteArray("recieve\nnothing\n") << "receive" << int(SearchType::Approximate)
            << false << false << QStringList{"1|recieve"};
        // Robert and Rupert share the Soundex code R163, while Alice is A420.
        QTest::newRow("soundex, as a place")
            << QByteArray("Robert\nRupert\nAlice\n") << "Rupert" << int(SearchType::Soundex)
            << false << false << QStringList{"1|Robert", "2|Rupert"};
        // The byte E9 followed by a blank is not valid UTF-8, so the whole file is read in the
        // legacy encoding of the request, where it is "é".
        QTest::newRow("a file that is not UTF-8 reads in the legacy encoding")
            << QByteArray("caf\xe9 cat\n") << "cat" << int(SearchType::Literal) << false << false
            << QStringList{QString::fromUtf8("1|caf\xc3\xa9 cat")};
        QTest::newRow("no match") << QByteArray("dog\n") << "cat" << int(SearchType::Literal)
                                  << false << false << QStringList{};
    }
    void resultLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(int, type);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QStringList, listed);
        const QString path = write(QStringLiteral("f.txt"), text);
        SearchOptions o = optionsOf(SearchType(type), matchCase, wholeWord);
        // Only the approximate row depends on this value; it is set for all rows because the
        // options are built in one place.
        o.maxErrors = 2;
        WorkControl control;
        const ResultLines lines =
            findInFilesList(request(find, QStringLiteral("*.txt"), false, o), control);
        QStringList expected = header(find, QStringLiteral("*.txt"));
        QList<QPair<int, QString>> hits;
        // Splits "3|cat b" into the line number 3 and the text "cat b". The second section runs to
        // the end of the string, so a further bar in the text would be kept.
        for (const QString &l : listed)
            hits << qMakePair(l.section(QLatin1Char('|'), 0, 0).toInt(),
                              l.section(QLatin1Char('|'), 1));
        // A file without a hit leaves no block at all, not even a footer, and the summary then
        // counts no file.
        if (!hits.isEmpty())
            expected << fileLines(path, hits);
        expected << findFilesSummary(hits.size(), hits.isEmpty() ? 0 : 1);
        QCOMPARE(textsOf(lines), expected);
        // Each entry names its file and line, for every matcher.
        for (int i = 0; i < hits.size(); ++i) {
            // Entries start at index 2, after the header and the empty line. Their stored file and
            // line are what a double click on an entry has to go by, so they are checked apart
            // from the text.
            QCOMPARE(lines.fileName(2 + i), path);
            QCOMPARE(lines.line(2 + i), hits[i].first);
        }
        QCOMPARE(lines.fileIndex(0), ResultLines::NoFile);
    }

    // Binary files (the rule of IsTextFile) and files that cannot be read leave no trace.
    void skippedFiles()
    {
        // The eight bytes include a zero byte, and the size is given so that the literal is not
        // cut there. Both halves hold the text, so a file taken as text would be listed.
        write(QStringLiteral("a.txt"), QByteArray("hit\0hit\n", 8));
        write(QStringLiteral("b.txt"), "hit\n");
        const QString locked = write(QStringLiteral("c.txt"), "hit\n");
        // With no permissions left the file cannot be opened; the folder further down cannot be
        // entered for the same reason.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        write(QStringLiteral("closed/d.txt"), "hit\n");
        const QString closed = root() + QStringLiteral("closed");
        QFile::setPermissions(closed, QFileDevice::Permissions());
        // Given back, so that the folder can be removed.
        const auto reopen = qScopeGuard([&] {
            QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        });
        // The superuser is not held back by permission bits, so run as root both locked files are
        // found and the count goes from 1 to 3. Without this the test would fail there for no
        // fault of the search.
        const bool superuser = ::geteuid() == 0; // reads whatever it likes
        QStringList expected = header(QStringLiteral("hit"), QStringLiteral("*.txt"));
        expected << fileLines(root() + "b.txt", {{1, "hit"}});
        if (superuser)
            expected << fileLines(locked, {{1, "hit"}})
                     << fileLines(root() + "closed/d.txt", {{1, "hit"}});
        expected << findFilesSummary(superuser ? 3 : 1, superuser ? 3 : 1);
        QCOMPARE(list(request(QStringLiteral("hit"), QStringLiteral("*.txt"), true)), expected);
    }

    // "Not found" is a line of the list; a folder that is missing finds nothing.
    void notFound()
    {
        write(QStringLiteral("a.txt"), "nothing\n");
        QCOMPARE(list(request(QStringLiteral("hit"), QStringLiteral("*.txt"), true)),
                 header(QStringLiteral("hit"), QStringLiteral("*.txt")) << "Not found");
        // The text searched for now is in a.txt, so a search that fell back on the folder above
        // would find it. "Not found" can only come from the missing folder.
        FindFilesRequest r = request(QStringLiteral("nothing"), QStringLiteral("*.txt"), true);
        r.scope.directory = root() + QStringLiteral("missing/");
        QCOMPARE(list(r), header(QStringLiteral("nothing"), QStringLiteral("*.txt"))
                              << "Not found");
    }

    // Many files on several threads come in the walk's order, as on one.
    void threadsKeepTheOrder()
    {
        // The files differ in length so that threads finish them at different times. File i has i
        // % 7 lines and every second one holds the text: remainders 0 and 1 give no hit, 4 gives
        // two, 6 gives three.
        for (int i = 0; i < 300; ++i) {
            QByteArray text;
            for (int line = 0; line < i % 7; ++line)
                text += (line % 2 ? "word here\n" : "other\n");
            write(QStringLiteral("d%1/f%2.txt").arg(i % 5).arg(i, 3, 10, QLatin1Char('0')), text);
        }
        const QStringList one = list(request(QStringLiteral("word"), QStringLiteral("*.txt"), true,
                                             optionsOf(SearchType::Literal), 1));
        // Makes sure there is something to compare, as two lists that were both nearly empty would
        // also be equal.
        QVERIFY(one.size() > 300);
        QCOMPARE(list(request(QStringLiteral("word"), QStringLiteral("*.txt"), true,
                              optionsOf(SearchType::Literal), 8)),
                 one);
    }

    // A stop midway keeps whole files, the first ones, and the list says it was stopped.
    void cancelKeepsWhatWasFound_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("four threads") << 4;
    }
    void cancelKeepsWhatWasFound()
    {
        QFETCH(int, threads);
        for (int i = 0; i < 40; ++i)
            write(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "a hit\nhit b\n");
        // Two hits in each of the 40 files, so each gives a block of four lines and a file cut in
        // the middle would show in the counts below.
        const FindFilesRequest r = request(QStringLiteral("hit"), QStringLiteral("*.txt"), false,
                                           optionsOf(SearchType::Literal), threads);
        const QStringList all = list(r);
        WorkControl control;
        ResultLines lines;
        // The list is put together by hand from header, results and closing lines, because list()
        // offers no point at which to stop midway.
        appendFindFilesHeader(lines, r);
        int files = 0;
        const FindFilesTotals t = runFindInFiles(r, control, [&](FileHits &&h) {
            lines.appendLines(std::move(h.lines));
            // The stop is asked for inside the callback for the second file, so that file's lines
            // are already in the list when it takes effect.
            if (++files == 2)
                control.stop();
        });
        QVERIFY(t.cancelled);
        QVERIFY(t.FilesWithHits >= 2);
        // One thread stops right at the next file; more may have taken up a few more by then.
        if (threads == 1)
            QCOMPARE(t.FilesWithHits, 2);
        // Holds only if whole files were kept: a file reported with one of its two hits would make
        // the total odd or too small.
        QCOMPARE(t.TotalHitCount, 2 * t.FilesWithHits);
        appendFindFilesEnd(lines, t.TotalHitCount, t.FilesWithHits, t.cancelled);
        const QStringList got = textsOf(lines);
        const qsizetype kept = 2 + 4 * t.FilesWithHits; // header, and four lines a file
        // What was kept has to be the beginning of the complete list, not just some files of it.
        // With two files these are the first 2 + 4 * 2 = 10 lines.
        QCOMPARE(got.mid(0, kept), all.mid(0, kept));
        QCOMPARE(got.mid(kept), (QStringList{"Search cancelled",
                                             findFilesSummary(t.TotalHitCount, t.FilesWithHits)}));
    }

    void sortByText()
    {
        ResultLines lines;
        const int a = lines.addFile(QStringLiteral("/a"));
        lines.append(QStringLiteral("b"), a, 2);
        lines.append(QStringLiteral("B"));
        lines.append(QStringLiteral("a"), a, 1);
        lines.append(QStringLiteral("b"), ResultLines::NoFile, 7); // equal texts keep their order
        lines.sortByText();
        QCOMPARE(textsOf(lines), (QStringList{"B", "a", "b", "b"}));
        QCOMPARE(lines.line(1), 1);
        QCOMPARE(lines.fileName(2), QStringLiteral("/a"));
        QCOMPARE(lines.line(2), 2);
        QCOMPARE(lines.line(3), 7);
        QCOMPARE(lines.fileIndex(0), ResultLines::NoFile);
    }

    // Lines well past one piece of storage, appended one by one and list by list, read back
    // whole at every boundary.
    void manyLines()
    {
        ResultLines all, batch;
        QStringList expected;
        const int file = batch.addFile(QStringLiteral("/f"));
        // Each line gets between 0 and 96 extra characters, so that the ends of the lines fall at
        // changing places relative to the ends of the storage pieces.
        for (int i = 0; i < 60000; ++i) {
            const QString text =
                QStringLiteral("line %1 ").arg(i) + QString(i % 97, QLatin1Char('x'));
            expected << text;
            // Every third line, starting with the first, has no file, so lines with and without
            // one alternate in each batch.
            batch.append(text, i % 3 ? file : ResultLines::NoFile, i + 1);
            // Eight batches of 7000 lines are moved over inside the loop; the remaining 4000 go
            // with the call after it.
            if (i % 7000 == 6999)
                all.appendLines(std::move(batch));
            // Moving the batch away empties its file table too. The file is added anew, so that
            // the index kept in file names "/f" again for the next batch.
            if (batch.isEmpty() && batch.files().isEmpty())
                batch.addFile(QStringLiteral("/f"));
        }
        all.appendLines(std::move(batch));
        // An empty text has no characters to show where it lies, so joined() has to bring it back
        // as a line break with nothing after it.
        all.append(QString()); // an empty last line
        expected << QString();
        QCOMPARE(textsOf(all), expected);
        for (int i = 0; i < 60000; ++i) {
            QCOMPARE(all.line(i), i + 1);
            QCOMPARE(all.fileName(i), i % 3 ? QStringLiteral("/f") : QString());
        }
        QCOMPARE(all.joined("\n"), expected.join(QLatin1Char('\n')).toUtf8());
    }

    void appendLinesKeepsFiles()
    {
        ResultLines first, second;
        // Both lists number their files on their own, so their first files can have the same
        // index. Appending has to renumber those of the second list, or "y" would be shown as a
        // line of /one.
        first.append(QStringLiteral("x"), first.addFile(QStringLiteral("/one")), 3);
        second.append(QStringLiteral("y"), second.addFile(QStringLiteral("/two")), 4);
        second.append(QStringLiteral("z"));
        first.appendLines(std::move(second));
        QCOMPARE(textsOf(first), (QStringList{"x", "y", "z"}));
        QCOMPARE(first.fileName(0), QStringLiteral("/one"));
        QCOMPARE(first.fileName(1), QStringLiteral("/two"));
        QCOMPARE(first.line(1), 4);
        QCOMPARE(first.fileName(2), QString());
        // The separator stands between lines only; there is none after the last.
        QCOMPARE(first.joined("\r\n"), QByteArray("x\r\ny\r\nz"));
    }

    // Each file keeps its own line ends and final line break; "$" holds at a line's end only.
    void replacedBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("find");
        QTest::addColumn<QByteArray>("with");
        QTest::addColumn<bool>("regex");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QByteArray>("result"); // empty: no match
        QTest::addColumn<int>("count");
        QTest::newRow("LF kept") << QByteArray("a cat\ncat\n") << "cat" << QByteArray("dog")
                                 << false << false << false << QByteArray("a dog\ndog\n") << 2;
        QTest::newRow("CR LF kept")
            << QByteArray("a cat\r\ncat\r\n") << "cat" << QByteArray("dog") << false << false
            << false << QByteArray("a dog\r\ndog\r\n") << 2;
        QTest::newRow("no final break") << QByteArray("cat") << "cat" << QByteArray("x") << false
                                        << false << false << QByteArray("x") << 1;
        // The first "end" is followed by a comma, so "$" does not hold there and it stays; the one
        // before LF and the one before CR LF are replaced, which makes two.
        QTest::newRow("end$ only at the end")
            << QByteArray("the end, then end\nend\r\n") << "end$" << QByteArray("END") << true
            << false << false << QByteArray("the end, then END\nEND\r\n") << 2;
        QTest::newRow("end everywhere")
            << QByteArray("the end, then end\n") << "end" << QByteArray("END") << true << false
            << false << QByteArray("the END, then END\n") << 2;
        QTest::newRow("literal a.b") << QByteArray("axb a.b\n") << "a.b" << QByteArray("-") << false
                                     << false << false << QByteArray("axb -\n") << 1;
        QTest::newRow("match case") << QByteArray("Cat cat\n") << "cat" << QByteArray("x") << false
                                    << true << false << QByteArray("Cat x\n") << 1;
        QTest::newRow("whole word") << QByteArray("cat concat\n") << "cat" << QByteArray("x")
                                    << false << false << true << QByteArray("x concat\n") << 1;
        // Each "a" becomes "aa" and the search goes on after the inserted text, so "aa" gives
        // "aaaa" with a count of 2. Looking at the inserted text again would find an "a" each time
        // and not come to an end.
        QTest::newRow("replacement never searched")
            << QByteArray("aa\n") << "a" << QByteArray("aa") << false << false << false
            << QByteArray("aaaa\n") << 2;
        // Without a match the result is empty rather than a copy of the text, so the count, not
        // the result, tells whether a file has changed.
        QTest::newRow("no match") << QByteArray("dog\n") << "cat" << QByteArray("x") << false
                                  << false << false << QByteArray() << 0;
    }
    void replacedBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, find);
        QFETCH(QByteArray, with);
        QFETCH(bool, regex);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(QByteArray, result);
        QFETCH(int, count);
        CompiledSearch c = compileSearch(
            find, optionsOf(regex ? SearchType::RegularExpression : SearchType::Literal, matchCase,
                            wholeWord));
        // Starts at a value no count can have, so the function has to write the count even when it
        // is 0.
        int replaced = -1;
        // The leading :: is needed because this test slot has the same name and would hide the
        // function under test.
        const std::string out =
            ::replacedBytes(c, std::string_view(text.constData(), size_t(text.size())),
                            std::string_view(with.constData(), size_t(with.size())), &replaced);
        QCOMPARE(replaced, count);
        QCOMPARE(QByteArray::fromStdString(out), result);
    }

    // Open files are left alone, read-only ones refused (their replacements counted, the file
    // not), binary and unmatched ones keep their bytes and times; the rest is written back in
    // the walk's order.
    void replaceInFiles()
    {
        const QString lf = write(QStringLiteral("a.txt"), "one cat\ncat two\n");
        const QString crlf = write(QStringLiteral("b.txt"), "cat\r\nno\r\n");
        const QString open = write(QStringLiteral("c.txt"), "cat\n");
        const QString readOnly = write(QStringLiteral("d.txt"), "cat cat\n");
        // The file can be read but not written, so its two matches are found and counted before
        // the writing is refused.
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const QString binary = write(QStringLiteral("e.txt"), QByteArray("cat\0", 4));
        const QString none = write(QStringLiteral("f.txt"), "dog\n");
        const QString deep = write(QStringLiteral("sub/g.txt"), "cat\n");
        // The request below lists the open file once, by the key of the file and not by its path,
        // so this link has to be recognised as the same file.
        QVERIFY(QFile::link(open, root() + QStringLiteral("h.txt"))); // the open file again
        // A time far in the past. Writing a file back, even with the same bytes, would set a new
        // time and show in the check further down.
        const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, encodePath(none).constData(), old, 0), 0);
        QCOMPARE(::utimensat(AT_FDCWD, encodePath(binary).constData(), old, 0), 0);
        // An unusual mode, to see that the file written back keeps the permissions of the old one.
        QCOMPARE(::chmod(encodePath(lf).constData(), 0640), 0);

        ReplaceFilesRequest r;
        r.findText = QStringLiteral("cat");
        r.replaceText = QStringLiteral("dog");
        r.scope.directory = root();
        r.scope.filesText = QStringLiteral("*.txt");
        r.scope.subdirs = false;
        r.openFiles.push_back(*fileKeyOf(open));
        WorkControl control;
        QStringList reported;
        const ReplaceFilesTotals t = runReplaceInFiles(r, control, [&](ReplaceFileResult &&f) {
            reported << QStringLiteral("%1 %2 %3")
                            .arg(QFileInfo(f.path).fileName())
                            .arg(int(f.outcome))
                            .arg(f.count);
        });
        using O = ReplaceFileResult::Outcome;
        // e.txt is binary and f.txt has no match, so neither is reported; sub/g.txt is out of
        // reach without subfolders. The open file is reported under both its names with a count of
        // 0.
        QCOMPARE(reported, (QStringList{QStringLiteral("a.txt %1 2").arg(int(O::Replaced)),
                                        QStringLiteral("b.txt %1 1").arg(int(O::Replaced)),
                                        QStringLiteral("c.txt %1 0").arg(int(O::Open)),
                                        QStringLiteral("d.txt %1 2").arg(int(O::WriteFailed)),
                                        QStringLiteral("h.txt %1 0").arg(int(O::Open))}));
        // 2 in a.txt, 1 in b.txt and 2 in d.txt: the replacements of the file that could not be
        // written are in the total, but the file is not in FilesChanged.
        QCOMPARE(t.TotalReplaceCount, 5);
        QCOMPARE(t.FilesChanged, 2);
        QCOMPARE(read(lf), QByteArray("one dog\ndog two\n"));
        struct stat st;
        QCOMPARE(::stat(encodePath(lf).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(read(crlf), QByteArray("dog\r\nno\r\n"));
        QCOMPARE(read(open), QByteArray("cat\n"));
        QCOMPARE(read(readOnly), QByteArray("cat cat\n"));
        QCOMPARE(read(binary), QByteArray("cat\0", 4));
        QCOMPARE(read(deep), QByteArray("cat\n")); // no subfolders asked for
        for (const QString &kept : {none, binary})
            QCOMPARE(QFileInfo(kept).lastModified().toSecsSinceEpoch(), 1000000000);
        QVERIFY(!QFileInfo::exists(root() + QStringLiteral("a.txt.bak"))); // no copies left
        // The six files a.txt to f.txt and the link h.txt. Hidden files are included, so a
        // temporary file left beside them would make eight.
        QCOMPARE(QDir(root()).entryList(QDir::Files | QDir::Hidden).size(), 7);
    }

    // Each file is searched in the encoding its bytes show: "café" is found in a Windows-1252
    // file, in UTF-16 with either byte order, after a UTF-8 BOM, and in plain UTF-8.
    void findInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::newRow("windows-1252") << QByteArray("first\r\nun caf\xe9 noir\r\n") << 2;
        // The size is given because of the zero bytes: 2 for the mark and 2 for each of 15
        // characters make 32. The literal is split because "f" is a hexadecimal digit and would be
        // read as part of \xfe.
        QTest::newRow("utf-16 le")
            << QByteArray("\xff\xfe"
                          "f\0\n\0u\0n\0 \0c\0a\0f\0\xe9\0 \0n\0o\0i\0r\0\n\0",
                          32)
            << 2;
        QTest::newRow("utf-16 be")
            << QByteArray("\xfe\xff\0u\0n\0 \0c\0a\0f\0\xe9\0 \0n\0o\0i\0r", 26) << 1;
        QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbfun caf\xc3\xa9 noir") << 1;
        QTest::newRow("utf-8") << QByteArray("x\ny\nun caf\xc3\xa9 noir\n") << 3;
        // The first 300000 bytes are plain ASCII and fit UTF-8. Only the byte E9 after them shows
        // that the file is in the legacy encoding, so a decision from the start of the file alone
        // would list a wrong text.
        QTest::newRow("utf-8 long before its first odd byte")
            << QByteArray(300000, 'a') + "\nun caf\xe9 noir\n"
            << 2;
    }
    void findInEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const QString path = write(QStringLiteral("f.txt"), bytes);
        // Written as UTF-8 bytes, but searched as characters: the same request has to match E9 in
        // one file and C3 A9 in another.
        const QString find = QString::fromUtf8("caf\xc3\xa9");
        QCOMPARE(list(request(find, QStringLiteral("*.txt"), false)),
                 header(find, QStringLiteral("*.txt")) +
                     fileLines(path, {{line, QString::fromUtf8("un caf\xc3\xa9 noir")}}) +
                     QStringList{findFilesSummary(1, 1)});
    }

    // Find and Replace in Files in each legacy encoding named by the setting, and in the one
    // detected with "Detect": the line is found as the encoding reads it, the replacement is
    // written in the file's encoding, and a character it cannot hold is refused. (ISO-2022-JP
    // is seven bits: a file in it reads as UTF-8.)
    void inEveryLegacyEncoding_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<bool>("detect");
        for (const Encoding e : Encodings::all())
            if (Encodings::isLegacy(e) && e != Encoding::Iso2022Jp)
                QTest::newRow(qPrintable(Encodings::name(e))) << e << false;
        // Only these three are tried with detection, and prose holds a sentence for each of them.
        for (const Encoding e : {Encoding::ShiftJis, Encoding::Gb18030, Encoding::EucKr})
            QTest::addRow("%s detected", qPrintable(Encodings::name(e))) << e << true;
    }
    void inEveryLegacyEncoding()
    {
        QFETCH(Encoding, encoding);
        QFETCH(bool, detect);
        static const QHash<Encoding, QByteArray> prose = {
            {Encoding::ShiftJis,
             "これは検出のためのテキストで、ひらがなとカタカナと漢字が混ざっています。"},
            {Encoding::Gb18030, "这是一个用于检测编码的中文文本，其中包含常用的汉字和标点符号。"},
            {Encoding::EucKr, "이것은 인코딩 감지를 위한 한국어 텍스트입니다. 한글과 문장 부호."},
        };
        // With detection a whole sentence takes the place of the short sample word, to give the
        // detector enough characters to go by.
        const QByteArray word = detect ? prose.value(encoding) : sampleWord(encoding);
        const QByteArray text =
            "first\n" + word + " cat\n" + (word + '\n').repeated(detect ? 6 : 1);
        const QString path = write(QStringLiteral("f.txt"), iconvBytes(encoding, text));
        FindFilesRequest find = request(QStringLiteral("cat"), QStringLiteral("*.txt"), false);
        find.scope.legacy = detect ? Encoding::Windows1252 : encoding;
        find.scope.detectLegacy = detect;
        QCOMPARE(list(find), header(QStringLiteral("cat"), QStringLiteral("*.txt")) +
                                 fileLines(path, {{2, QString::fromUtf8(word + " cat")}}) +
                                 QStringList{findFilesSummary(1, 1)});

        ReplaceFilesRequest r;
        r.findText = QStringLiteral("cat");
        r.replaceText = QStringLiteral("dog");
        r.scope = find.scope;
        WorkControl control;
        QList<ReplaceFileResult> results;
        runReplaceInFiles(r, control, [&](ReplaceFileResult &&f) { results << f; });
        // There is one file in the folder, so results[0] below is that file's result.
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].count, 1);
        QByteArray replaced = text;
        replaced.replace(" cat", " dog");
        // Compares all the bytes and not just the changed line, so a file written back in UTF-8 or
        // in another encoding would fail here.
        QCOMPARE(read(path), iconvBytes(encoding, replaced));
        if (encoding == Encoding::Gb18030)
            return; // it holds every character
        r.findText = QStringLiteral("dog");
        r.replaceText = QString::fromUtf8("\xf0\x9f\x98\x80");
        results.clear();
        runReplaceInFiles(r, control, [&](ReplaceFileResult &&f) { results << f; });
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].outcome, ReplaceFileResult::Outcome::WriteFailed);
        QCOMPARE(results[0].reason,
                 QString::fromUtf8("The character \"\xf0\x9f\x98\x80\" (U+1F600) on line 2 cannot "
                                   "be written in ") +
                     Encodings::name(encoding) + QStringLiteral(". The file was not saved."));
        // A refused file keeps the bytes of the replacement before it: none of the new text may
        // have been written.
        QCOMPARE(read(path), iconvBytes(encoding, replaced));
    }

    // A file up to the size read whole, and the same file made larger than that with lines
    // of no hit after it, which is read in blocks: the same entries, the same skipped files.
    void wholeFileOrBlocks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("padLine"); // a line of no hit in the file's encoding
        QTest::addColumn<int>("entries");
        const QByteArray ascii("xxxxxxxxxxxxxxx\n");
        QTest::newRow("empty") << QByteArray() << ascii << 0;
        QTest::newRow("no final break") << QByteArray("a cat\nno\ncat") << ascii << 2;
        QTest::newRow("CR LF and CR") << QByteArray("cat\r\ndog\rcat cat\r\n") << ascii << 2;
        QTest::newRow("every line") << QByteArray("cat\ncat\ncat\n") << ascii << 3;
        QTest::newRow("utf-8") << QByteArray("caf\xc3\xa9 cat\n\xe2\x82\xac cat") << ascii << 2;
        QTest::newRow("windows-1252") << QByteArray("caf\xe9 cat\r\n") << ascii << 1;
        QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf"
                                                 "cat\n")
                                   << ascii << 1;
        // The padding is in UTF-16 as well. ASCII lines after this text would be read as pairs of
        // bytes and give other characters.
        QTest::newRow("utf-16 le") << QByteArray("\xff\xfe"
                                                 "c\0a\0t\0\n\0",
                                                 10)
                                   << QByteArray("x\0x\0x\0x\0\n\0", 10) << 1;
        // The control byte is byte 2000 of the file, the last one within the first 2000, so the
        // file counts as binary and is skipped. In the next row it is byte 2001, and the file is
        // searched.
        QTest::newRow("binary at byte 1999")
            << QByteArray(1999, 'a') + QByteArray("\x01\ncat\n") << ascii << 0;
        QTest::newRow("a control byte past the first 2000")
            << QByteArray(2000, 'a') + QByteArray("\x01\ncat\n") << ascii << 1;
    }
    void wholeFileOrBlocks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, padLine);
        QFETCH(int, entries);
        QByteArray large = bytes;
        // Without a final break the first padding line would run on from the last line and change
        // its listed text: "cat" would become "catxxx". The UTF-16 row is left out, as a single
        // byte there would shift all the pairs after it.
        if (!bytes.isEmpty() && !bytes.endsWith('\n') && !padLine.contains('\0'))
            large += '\n';
        // The division rounds down, so one more line always takes the padding past the limit: for
        // a limit of 100 and lines of 16 bytes, 6 + 1 lines make 112.
        large += padLine.repeated(int(InFiles::WholeReadLimit / padLine.size()) + 1);
        QVERIFY(large.size() > InFiles::WholeReadLimit);
        write(QStringLiteral("whole/f.txt"), bytes);
        write(QStringLiteral("blocks/f.txt"), large);
        const auto listIn = [this](const QString &folder) {
            FindFilesRequest r = request(QStringLiteral("cat"), QStringLiteral("*.txt"), false);
            r.scope.directory = root() + folder + QLatin1Char('/');
            WorkControl control;
            const ResultLines lines = findInFilesList(r, control);
            QStringList texts = textsOf(lines);
            // The two copies lie in different folders. With the folder replaced by one fixed word,
            // the two lists can be compared as they are.
            texts.replaceInStrings(r.scope.directory, QStringLiteral("DIR/"));
            // Adds the stored line number to each text, so that the comparison covers it too.
            // Lines that are no entry do not get a number of 1 or more, which is how the entries
            // are counted below.
            for (qsizetype i = 0; i < lines.size(); ++i)
                texts[i] += QStringLiteral(" @%1").arg(lines.line(i));
            return texts;
        };
        const QStringList whole = listIn(QStringLiteral("whole"));
        QCOMPARE(whole.filter(QRegularExpression(QStringLiteral(" @[1-9][0-9]*$"))).size(),
                 entries);
        // The padding has no hit, so the large file must give the same list down to the summary.
        QCOMPARE(listIn(QStringLiteral("blocks")), whole);
    }

    // A file whose size says nothing (0, as the kernel's own files give) is read to its end.
    void fileOfNoSize()
    {
        const QString dir = QStringLiteral("/proc/self/");
        QFile f(dir + QStringLiteral("status"));
        // Elsewhere there may be no such file, or one with a size, and the case cannot be tried
        // then.
        if (!f.open(QIODevice::ReadOnly) || f.size() != 0)
            QSKIP("no kernel file of size 0 here");
        const QByteArray text = f.readAll();
        QVERIFY(text.size() > 100);
        // A mask without wildcards takes the one file of that name and leaves out the rest of the
        // folder.
        FindFilesRequest r = request(QStringLiteral("Name:"), QStringLiteral("status"), false);
        r.scope.directory = dir;
        WorkControl control;
        FindFilesTotals t = runFindInFiles(r, control, [](FileHits &&) {});
        QCOMPARE(t.TotalHitCount, 1);
        // A line far from the start, past any one read a small file would need.
        r.findText = QStringLiteral("voluntary_ctxt_switches");
        t = runFindInFiles(r, control, [](FileHits &&) {});
        // The expected count comes from the text read above and not from a fixed number, as the
        // kernel decides how many of its lines hold the word.
        QCOMPARE(t.TotalHitCount, text.count("voluntary_ctxt_switches"));
    }

    void fileEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << QByteArray() << "UTF-8";
        QTest::newRow("ascii") << QByteArray("plain\n") << "UTF-8";
        QTest::newRow("latin") << QByteArray("caf\xe9") << "KOI8-R";
        // The mark decides by itself: the byte E9 after it is not valid UTF-8, yet the file does
        // not fall back to the legacy encoding.
        QTest::newRow("bom") << QByteArray("\xef\xbb\xbf\xe9") << "UTF-8 BOM";
        QTest::newRow("utf-16 le") << QByteArray("\xff\xfe"
                                                 "a\0",
                                                 4)
                                   << "UTF-16 LE BOM";
        QTest::newRow("utf-32 be") << QByteArray("\0\0\xfe\xff\0\0\0a", 8) << "UTF-32 BE BOM";
        // Three bytes cannot be UTF-16, so the mark is not believed. As FF is not valid in UTF-8
        // either, the legacy encoding is left.
        QTest::newRow("utf-16 mark, odd size") << QByteArray("\xff\xfe"
                                                             "a")
                                               << "KOI8-R";
        // One byte short of 256 KiB, so the three bytes of the character after it lie on both
        // sides of that boundary. It must still be seen as one valid character.
        const QByteArray block(256 * 1024 - 1, 'x');
        QTest::newRow("character across blocks") << block + "\xe2\x82\xac"
                                                 << "UTF-8";
        // The file ends after two of the character's three bytes, which is not valid UTF-8. Bytes
        // held over for a next block must not be forgotten when there is none.
        QTest::newRow("cut at the very end") << block + "\xe2\x82"
                                             << "KOI8-R";
        // Two such pieces are 524286 bytes, so the odd byte falls near the end of the second 256
        // KiB and a check of the first alone would miss it.
        QTest::newRow("odd byte in the second block") << block + block + "\xe9"
                                                      << "KOI8-R";
    }
    void fileEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        write(QStringLiteral("f.txt"), bytes);
        // KOI8-R is handed in as the legacy encoding, so wherever a row expects that name, the
        // file was found to be neither marked nor UTF-8. The path is absolute, so the folder
        // argument plays no part.
        const std::optional<Encodings::Encoding> e =
            fileEncodingAt(AT_FDCWD, encodePath(root() + QStringLiteral("f.txt")).toStdString(),
                           Encodings::Encoding::Koi8R);
        QVERIFY(e);
        QCOMPARE(Encodings::name(*e), expected);
    }

    // Each file is written back in its own encoding and line ends; a file whose new text its
    // encoding cannot hold is left alone and says why.
    void replaceKeepsEachFilesEncoding()
    {
        const QString latin = write(QStringLiteral("a.txt"), "caf\xe9 au lait\r\ncaf\xe9\r\n");
        // Big-endian with lone CR line ends: 2 bytes for the mark and 2 for each of 10 characters
        // make 22. With "thé", one letter shorter, the two lines come to 18 bytes below.
        const QString utf16 =
            write(QStringLiteral("b.txt"),
                  QByteArray("\xfe\xff\0c\0a\0f\0\xe9\0\r\0c\0a\0f\0\xe9\0\r", 22));
        // The literal is split because "c" is a hexadecimal digit and would be read as part of
        // \xbf.
        const QString bom = write(QStringLiteral("c.txt"), "\xef\xbb\xbf"
                                                           "caf\xc3\xa9\n");
        ReplaceFilesRequest r;
        r.findText = QString::fromUtf8("caf\xc3\xa9");
        r.replaceText = QString::fromUtf8("th\xc3\xa9");
        r.scope.directory = root();
        r.scope.filesText = QStringLiteral("*.txt");
        WorkControl control;
        QStringList reported;
        runReplaceInFiles(r, control, [&](ReplaceFileResult &&f) {
            reported << QStringLiteral("%1 %2 %3")
                            .arg(QFileInfo(f.path).fileName())
                            .arg(int(f.outcome))
                            .arg(f.count);
        });
        using O = ReplaceFileResult::Outcome;
        QCOMPARE(reported, (QStringList{QStringLiteral("a.txt %1 2").arg(int(O::Replaced)),
                                        QStringLiteral("b.txt %1 2").arg(int(O::Replaced)),
                                        QStringLiteral("c.txt %1 1").arg(int(O::Replaced))}));
        // The new "é" is the single byte E9 here and two bytes in the other files: the replacement
        // is encoded anew for each file.
        QCOMPARE(read(latin), QByteArray("th\xe9 au lait\r\nth\xe9\r\n"));
        QCOMPARE(read(utf16), QByteArray("\xfe\xff\0t\0h\0\xe9\0\r\0t\0h\0\xe9\0\r", 18));
        QCOMPARE(read(bom), QByteArray("\xef\xbb\xbfth\xc3\xa9\n"));

        // Only a.txt contains "au". Windows-1252 has the euro sign but not the Cyrillic letter
        // after it, so the message has to name the second character of the replacement.
        r.findText = QStringLiteral("au");
        r.replaceText = QString::fromUtf8("\xe2\x82\xac\xd0\xb6");
        reported.clear();
        QString reason;
        runReplaceInFiles(r, control, [&](ReplaceFileResult &&f) {
            reported << QFileInfo(f.path).fileName() + QLatin1Char(' ') +
                            QString::number(int(f.outcome));
            reason = f.reason;
        });
        QCOMPARE(reported, QStringList{QStringLiteral("a.txt %1").arg(int(O::WriteFailed))});
        QCOMPARE(reason, QString::fromUtf8("The character \"\xd0\xb6\" (U+0436) on line 1 "
                                           "cannot be written in Windows-1252. The file was not "
                                           "saved."));
        // Still the result of the first replacement, so the refused one wrote nothing.
        QCOMPARE(read(latin), QByteArray("th\xe9 au lait\r\nth\xe9\r\n"));
    }

    // A file reached under several names (links, a hard link) is read and replaced once, under
    // its first name in the walk's order, be that a link, and whether it is rewritten in place
    // (it has hard links) or a new file takes its name; its other names are reported as that
    // file, those of a file with no match are not. Alike on one thread and on several.
    void replaceEachFileOnce_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("one thread") << 1;
        QTest::newRow("four threads") << 4;
    }
    void replaceEachFileOnce()
    {
        QFETCH(int, threads);
        const QString a = write(QStringLiteral("a.txt"), "foo\n");
        QVERIFY(QFile::link(a, root() + QStringLiteral("zz.txt")));
        QCOMPARE(::link(encodePath(a).constData(), encodePath(root() + "zzhard.txt").constData()),
                 0);
        // Two names for one file that may not be written: the failure is reported under the first
        // name, and the second is still reported as the same file.
        const QString readOnly = write(QStringLiteral("ro.txt"), "oo\n");
        QCOMPARE(
            ::link(encodePath(readOnly).constData(), encodePath(root() + "rolink.txt").constData()),
            0);
        QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner));
        const QString m = write(QStringLiteral("m.txt"), "o\n");
        // The link's name sorts before the file's, so the file is reached through the link first.
        // It is reported as l.txt, and m.txt becomes the other name.
        QVERIFY(QFile::link(m, root() + QStringLiteral("l.txt")));
        const QString single = write(QStringLiteral("s.txt"), "o\n");
        QVERIFY(QFile::link(single, root() + QStringLiteral("zs.txt")));
        // A file without a match: neither of its two names may be reported.
        const QString none = write(QStringLiteral("n1.txt"), "x\n");
        QVERIFY(QFile::link(none, root() + QStringLiteral("n2.txt")));
        // Gives several threads something to do between the named files. The callback leaves these
        // out of the report by their first letter, so no file of the cases above may begin with
        // "f".
        for (int i = 0; i < 20; ++i)
            write(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "o\n");

        ReplaceFilesRequest r;
        // The replacement contains the search text, so handling a file twice would show in its
        // bytes: once turns "foo" into "foooo", twice would give eight letters o.
        r.findText = QStringLiteral("o");
        r.replaceText = QStringLiteral("oo");
        r.scope.directory = root();
        r.scope.filesText = QStringLiteral("*.txt");
        r.scope.threads = threads;
        WorkControl control;
        QStringList reported;
        const ReplaceFilesTotals t = runReplaceInFiles(r, control, [&](ReplaceFileResult &&f) {
            if (!QFileInfo(f.path).fileName().startsWith(QLatin1Char('f')))
                reported << QStringLiteral("%1 %2 %3 %4")
                                .arg(QFileInfo(f.path).fileName())
                                .arg(int(f.outcome))
                                .arg(f.count)
                                .arg(QFileInfo(f.sameAs).fileName());
        });
        using O = ReplaceFileResult::Outcome;
        QCOMPARE(reported,
                 (QStringList{QStringLiteral("a.txt %1 2 ").arg(int(O::Replaced)),
                              QStringLiteral("l.txt %1 1 ").arg(int(O::Replaced)),
                              QStringLiteral("m.txt %1 0 l.txt").arg(int(O::SameFile)),
                              QStringLiteral("ro.txt %1 2 ").arg(int(O::WriteFailed)),
                              QStringLiteral("rolink.txt %1 0 ro.txt").arg(int(O::SameFile)),
                              QStringLiteral("s.txt %1 1 ").arg(int(O::Replaced)),
                              QStringLiteral("zs.txt %1 0 s.txt").arg(int(O::SameFile)),
                              QStringLiteral("zz.txt %1 0 a.txt").arg(int(O::SameFile)),
                              QStringLiteral("zzhard.txt %1 0 a.txt").arg(int(O::SameFile))}));
        // Read under the file's own name, although l.txt and the other links were in play: the
        // text has to have reached the files themselves and not have replaced a link.
        QCOMPARE(read(a), QByteArray("foooo\n"));
        QCOMPARE(read(m), QByteArray("oo\n"));
        QCOMPARE(read(single), QByteArray("oo\n"));
        QCOMPARE(read(readOnly), QByteArray("oo\n"));
        // a.txt 2, l.txt 1, ro.txt 2, s.txt 1 and the twenty f files 1 each. The two of ro.txt
        // count although it could not be written.
        QCOMPARE(t.TotalReplaceCount, 2 + 1 + 2 + 1 + 20);
        // a.txt, l.txt, s.txt and the twenty f files; ro.txt is missing because its writing
        // failed.
        QCOMPARE(t.FilesChanged, 23);
        // Each pair is the other name first and then the name the file was handled under, in the
        // order of the walk.
        QCOMPARE(t.otherNames, (std::vector<OtherName>{{m, root() + "l.txt"},
                                                       {root() + "rolink.txt", readOnly},
                                                       {root() + "zs.txt", single},
                                                       {root() + "zz.txt", a},
                                                       {root() + "zzhard.txt", a}}));
    }

    // The summary names the other names of the files it counts, up to a limit.
    void replaceSummary()
    {
        ReplaceFilesTotals t;
        t.TotalReplaceCount = 3;
        t.FilesChanged = 2;
        QCOMPARE(replaceFilesSummary(t), QStringLiteral("Replaced 3 occurrences in 2 files"));
        t.otherNames = {{"/t/b", "/t/a"}, {"/t/c", "/t/a"}, {"/t/e", "/t/d"}};
        // The limit of 2 cuts the list of names but not the number in the line above it, which
        // stays 3; the last line counts what was cut.
        QCOMPARE(replaceFilesSummary(t, 2),
                 QStringLiteral("Replaced 3 occurrences in 2 files\n\n"
                                "3 other names of these files were left alone:\n"
                                "/t/b is the same file as /t/a\n"
                                "/t/c is the same file as /t/a\n"
                                "and 1 more"));
        // Down to one other name, to check the singular wording, and this time with the default
        // limit.
        t.otherNames.resize(1);
        QCOMPARE(replaceFilesSummary(t),
                 QStringLiteral("Replaced 3 occurrences in 2 files\n\n"
                                "1 other name of these files was left alone:\n"
                                "/t/b is the same file as /t/a"));
    }

    // A stop keeps what was written and reports it; the files after it stay as they were.
    void replaceCancelled()
    {
        for (int i = 0; i < 30; ++i)
            write(QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0')), "cat\n");
        ReplaceFilesRequest r;
        r.findText = QStringLiteral("cat");
        r.replaceText = QStringLiteral("dog");
        r.scope.directory = root();
        r.scope.filesText = QStringLiteral("*.txt");
        // One thread makes the count exact: after a stop in the third report no other thread can
        // have taken up a fourth file.
        r.scope.threads = 1;
        WorkControl control;
        int reported = 0;
        const ReplaceFilesTotals t = runReplaceInFiles(r, control, [&](ReplaceFileResult &&) {
            if (++reported == 3)
                control.stop();
        });
        QVERIFY(t.cancelled);
        QCOMPARE(t.FilesChanged, 3);
        int changed = 0;
        // Counts the files on disk as well, so that a file written but not reported would show.
        for (int i = 0; i < 30; ++i)
            changed +=
                read(root() + QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'))) == "dog\n";
        QCOMPARE(changed, 3);
    }
};

// The .moc file has to be included here, as the Q_OBJECT class is defined in this source file.
VELLUMO_TEST_MAIN(TestInFiles)
#include "tst_infiles.moc"
