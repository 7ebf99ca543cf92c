/*
 * Checks the option-handling core through its text formats: file type lists, tab stops, user
 * tools, console commands and their history, captured program output, and file associations. Most
 * tests are data-driven: Qt Test runs a slot once for each row that the slot with the same name
 * plus _data declares, and the slot fetches the columns by name. The association tests work on
 * real files instead, in a temporary data and config folder, and read them back after adding and
 * removing. No state passes from one test to the next, so they can run in any order.
 */
#include "options/core/associations.h"
#include "options/core/consolecapture.h"
#include "options/core/optionsdata.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace OptionsData;
using FileTypes = QList<FileType>;
// FileType has to be known to Qt's meta-type system, because test columns of type FileTypes carry
// their values through it.
Q_DECLARE_METATYPE(FileType)

class TestOptionsCore : public VellumoTest::TestCase
{
    Q_OBJECT

    static QByteArray read(const QString &name)
    {
        // The marker tells an unreadable file from an empty one. It also means that a check of the
        // form !read(x).contains(y) holds when the file does not exist, so the marker must not
        // contain text that a test looks for.
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString &name, const QByteArray &bytes)
    {
        // QFile does not create folders, so the parent is made first. This is how the config and
        // package folders come into being before the class under test sees them.
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        // A failing QVERIFY leaves this helper and not the test that called it; the failure is
        // recorded, but the caller's next lines still run.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private slots:
    void fileTypesStoreAndFilter_data()
    {
        QTest::addColumn<FileTypes>("rows");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("filters");
        QTest::newRow("text and web pages")
            << FileTypes{{"Text files", "*.txt"}, {"Web pages", "*.htm;*.html"}}
            << "Text files/*.txt|Web pages/*.htm;*.html|"
            << "Text files|*.txt|Web pages|*.htm;*.html|";
        // The row with an empty description leaves no trace, not even a bar, so the next row opens
        // the string.
        QTest::newRow("specification without description dropped")
            << FileTypes{{"", "*.c"}, {"C files", "*.c"}} << "C files/*.c|"
            << "C files|*.c|";
        // Blanks count as empty when deciding whether to drop a row, but a kept row is not
        // trimmed: "Doc " and " *.doc" join to "Doc / *.doc|". Trimming the output would break
        // this row.
        QTest::newRow("blank fields dropped, others kept untrimmed")
            << FileTypes{{"  ", "*.c"}, {"Doc ", " *.doc"}, {"x", " "}} << "Doc / *.doc|"
            << "Doc | *.doc|";
        QTest::newRow("nothing") << FileTypes{} << ""
                                 << "";
    }
    void fileTypesStoreAndFilter()
    {
        QFETCH(FileTypes, rows);
        QFETCH(QString, stored);
        QFETCH(QString, filters);
        QCOMPARE(joinFileTypes(rows), stored);
        // The expected string goes in here, not the result of the join; both are equal once the
        // line above has passed.
        QCOMPARE(fileFiltersOf(stored), filters);
    }

    void fileTypeSeparatorsRefused_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("specification");
        QTest::addColumn<bool>("refused");
        // The description holds a slash, yet there is no problem to report: a row with an empty
        // specification is dropped when joining, so its slash never reaches the stored string.
        QTest::newRow("plain") << "C/C++ files"
                               << "" << false; // left out, not refused
        QTest::newRow("plain row") << "Text files"
                                   << "*.txt;*.text" << false;
        // A slash here would move the split when the string is read back, as the "first slash
        // splits" row of fileTypesRead shows.
        QTest::newRow("slash in description") << "Text/plain files"
                                              << "*.txt" << true;
        // A bar ends a row in the stored string, so in either field it would cut the row in two.
        QTest::newRow("bar in description") << "A|B"
                                            << "*.ab" << true;
        QTest::newRow("bar in specification") << "Text"
                                              << "*.txt|*.x" << true;
        QTest::newRow("slash in specification") << "Text"
                                                << "sub/*.txt" << true;
    }
    void fileTypeSeparatorsRefused()
    {
        QFETCH(QString, description);
        QFETCH(QString, specification);
        QFETCH(bool, refused);
        const QString problem = fileTypeProblem({description, specification});
        // An empty string stands for "no problem"; any other text is the message for the user.
        QCOMPARE(!problem.isEmpty(), refused);
        // The message has to quote the field at fault. The specification is looked at first: for
        // "Text" and "*.txt|*.x" the message must hold "*.txt|*.x", while for "A|B" and "*.ab" the
        // specification has no separator, so "A|B" is expected.
        if (refused)
            QVERIFY(problem.contains(specification.contains(QLatin1Char('/')) ||
                                             specification.contains(QLatin1Char('|'))
                                         ? specification
                                         : description));
    }

    void fileTypesRead_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<FileTypes>("rows");
        // The closing bar ends the second row and does not open an empty third one.
        QTest::newRow("two") << "Text files/*.txt|Web pages/*.htm;*.html|"
                             << FileTypes{{"Text files", "*.txt"}, {"Web pages", "*.htm;*.html"}};
        QTest::newRow("first slash splits") << "C/C++/*.c|" << FileTypes{{"C", "C++/*.c"}};
        // A lone bar is a row end with nothing before it and must not turn into a row of two empty
        // fields.
        QTest::newRow("one character holds nothing") << "|" << FileTypes{};
        QTest::newRow("empty") << "" << FileTypes{};
    }
    void fileTypesRead()
    {
        QFETCH(QString, value);
        QFETCH(FileTypes, rows);
        QCOMPARE(parseFileTypes(value), rows);
    }

    void tabStops_data()
    {
        QTest::addColumn<int>("spaces");
        QTest::addColumn<QString>("stops");
        // The list has twenty stops at multiples of the width, here 3 up to 20 * 3 = 60.
        QTest::newRow("3") << 3 << "3,6,9,12,15,18,21,24,27,30,33,36,39,42,45,48,51,54,57,60";
        // A width of 0 cannot give rising stops, so 4 takes its place and the list runs to 80.
        QTest::newRow("below 1") << 0
                                 << "4,8,12,16,20,24,28,32,36,40,44,48,52,56,60,64,68,72,76,80";
        // The number of stops does not shrink for wide tabs: 20 * 16 = 320.
        QTest::newRow("16") << 16
                            << "16,32,48,64,80,96,112,128,144,160,176,192,208,224,240,256,272,"
                               "288,304,320";
    }
    void tabStops()
    {
        QFETCH(int, spaces);
        QFETCH(QString, stops);
        // The qualifier is needed: inside the class the slot tabStops() hides the function of the
        // same name, and the using directive does not bring it back.
        QCOMPARE(OptionsData::tabStops(spaces), stops);
    }

    void fontLabel()
    {
        QCOMPARE(fontLabelText("Courier New", 10), QString("Courier New, 10 points"));
    }

    void userToolValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        // A stored tool is description, backspace character, command. The caption puts the slot
        // number, 3 in this test, behind an ampersand, which Qt menus take as the mark of the
        // shortcut key.
        QTest::newRow("tool") << "Edit\bgedit %f"
                              << "Edit"
                              << "gedit %f"
                              << "&3 Edit";
        // This is the form an unused slot is stored in. Its caption is empty, without even the
        // number, which tells it from a tool that has no description.
        QTest::newRow("separator alone is empty") << "\b"
                                                  << ""
                                                  << ""
                                                  << "";
        // Without a separator the text goes to the command and the description stays empty. The
        // caption then ends in the blank after the number.
        QTest::newRow("no separator: all command") << "xterm"
                                                   << ""
                                                   << "xterm"
                                                   << "&3 ";
        // Later backspaces belong to the command, so "a\bb\bc" gives "a" and "b\bc".
        QTest::newRow("split at the first separator") << "a\bb\bc"
                                                      << "a"
                                                      << "b\bc"
                                                      << "&3 a";
        // The length is what decides here: "xterm" without a separator is a command, but a value
        // of a single character counts as an empty slot whatever that character is.
        QTest::newRow("one character is empty") << "x"
                                                << ""
                                                << ""
                                                << "";
    }
    void userToolValues()
    {
        QFETCH(QString, value);
        QFETCH(QString, description);
        QFETCH(QString, command);
        QFETCH(QString, caption);
        const UserTool tool = parseUserTool(value);
        QCOMPARE(tool.description, description);
        QCOMPARE(tool.command, command);
        // The caption is made from the stored value, not from the parsed tool, so userToolCaption
        // has to agree with parseUserTool on what is empty.
        QCOMPARE(userToolCaption(3, value), caption);
    }
    void userToolEmptySlotIsTheSeparator()
    {
        // An empty tool is written as the bare separator, character 8, and parseUserTool reads
        // that back as an empty slot. The two directions must stay in step.
        QCOMPARE(userToolValue({}), QString(QChar(8)));
        QCOMPARE(userToolValue({"Edit", "gedit"}), QString("Edit\bgedit"));
    }

    void userToolLaunch_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("parameter");
        QTest::addColumn<QString>("remaining");
        // The placeholder is cut out of the command and its value is handed over apart from it, so
        // the blank in "a b.txt" needs no quoting. The program is the trimmed rest, "notepad",
        // while the remaining command keeps its trailing blank.
        QTest::newRow("full name") << "notepad %f"
                                   << "/home/u/a b.txt"
                                   << "notepad"
                                   << "/home/u/a b.txt"
                                   << "notepad ";
        // An untitled document has no folder, and its bare name is passed as it stands.
        QTest::newRow("untitled") << "notepad %f"
                                  << "Untitled1"
                                  << "notepad"
                                  << "Untitled1"
                                  << "notepad ";
        // A launch fills one kind of placeholder. With %f present, %n is left as plain text and
        // even becomes part of the program name, "tool%n".
        QTest::newRow("%f wins, %n stays") << "tool%n %f"
                                           << "/d/x.c"
                                           << "tool%n"
                                           << "/d/x.c"
                                           << "tool%n ";
        // Once a lower-case %f is found, the upper-case ones go too: "a%F%fb" shrinks to "ab". The
        // file name is still passed a single time.
        QTest::newRow("every %f in either case") << "a%F%fb"
                                                 << "/d/x.c"
                                                 << "ab"
                                                 << "/d/x.c"
                                                 << "ab";
        // The search that decides whether there is a placeholder minds the case, so %F by itself
        // stays in the program text and the parameter is empty. The console expansion below
        // differs in this.
        QTest::newRow("upper case alone is no placeholder") << "a %F"
                                                            << "/d/x.c"
                                                            << "a %F"
                                                            << ""
                                                            << "a %F";
        QTest::newRow("name") << "ls %n"
                              << "/d/x.c"
                              << "ls"
                              << "x.c"
                              << "ls ";
        // The folder keeps its final slash: "/d/e/x.c" gives "/d/e/".
        QTest::newRow("folder with its slash") << "nautilus %p"
                                               << "/d/e/x.c"
                                               << "nautilus"
                                               << "/d/e/"
                                               << "nautilus ";
        // No slash in the name means no folder. The placeholder is still removed, which leaves the
        // program with an empty parameter and not with a literal %p.
        QTest::newRow("folder of untitled is empty") << "nautilus %p"
                                                     << "Untitled2"
                                                     << "nautilus"
                                                     << ""
                                                     << "nautilus ";
        // Blanks around the command are trimmed from the program but stay in the remaining
        // command.
        QTest::newRow("none") << " xterm "
                              << "/d/x.c"
                              << "xterm"
                              << ""
                              << " xterm ";
    }
    void userToolLaunch()
    {
        QFETCH(QString, command);
        QFETCH(QString, fileName);
        QFETCH(QString, program);
        QFETCH(QString, parameter);
        QFETCH(QString, remaining);
        // Qualified for the same reason as tabStops: the slot of this name hides the function.
        const ToolLaunch l = OptionsData::userToolLaunch(command, fileName);
        QCOMPARE(l.program, program);
        QCOMPARE(l.parameter, parameter);
        QCOMPARE(l.command, remaining);
    }

    void consoleExpansion_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expanded");
        // Unlike a tool launch, a console command has all three placeholders filled in place, each
        // value in single quotes, since the result is one line for a shell.
        QTest::newRow("all three") << "wc %f %n %p"
                                   << "/d/x.c"
                                   << "wc '/d/x.c' 'x.c' '/d/'";
        QTest::newRow("either case") << "cat %F"
                                     << "/d/x"
                                     << "cat '/d/x'";
        // Within single quotes a shell reads the semicolon, the blanks and the tilde as plain
        // characters, so the whole name remains one argument of cat.
        QTest::newRow("semicolon stays in the name") << "cat %f"
                                                     << "/d/a;rm -rf ~"
                                                     << "cat '/d/a;rm -rf ~'";
        // Nothing can be escaped within single quotes. The quote in "it's" therefore closes the
        // quoted text, adds an escaped quote and opens it again, which gives 'it'\''s'.
        QTest::newRow("quote in the name") << "cat %n"
                                           << "/d/it's"
                                           << "cat 'it'\\''s'";
        // The replacement has to be a single pass over the command. Replacing %f first and %n
        // afterwards would find the %n inside the file name and put a second quoted name there.
        QTest::newRow("a name holding a placeholder is not expanded again") << "cat %f"
                                                                            << "/d/a%nb"
                                                                            << "cat '/d/a%nb'";
        // A percent sign followed by another letter, or by nothing, is copied unchanged, so
        // formats such as that of date keep working.
        QTest::newRow("other percent signs stay") << "date +%Y %"
                                                  << "/d/x"
                                                  << "date +%Y %";
    }
    void consoleExpansion()
    {
        QFETCH(QString, command);
        QFETCH(QString, fileName);
        QFETCH(QString, expanded);
        QCOMPARE(expandConsoleCommand(command, fileName), expanded);
    }

    void history()
    {
        QStringList h = updateHistory({}, "ls");
        h = updateHistory(h, "pwd");
        // Running "ls" again moves it to the front and adds no second entry.
        h = updateHistory(h, "ls");
        QCOMPARE(h, QStringList({"ls", "pwd"}));
        // Commands are compared with their case, so "LS" is a new entry next to "ls".
        QCOMPARE(updateHistory(h, "LS"), QStringList({"LS", "ls", "pwd"}));
        QStringList many;
        // Eleven different commands go in and ten are kept. The newest stands first, so "cmd1"
        // falls off the end and "cmd2" becomes the last.
        for (int i = 1; i <= 11; ++i)
            many = updateHistory(many, QString("cmd%1").arg(i));
        QCOMPARE(many.size(), 10);
        QCOMPARE(many.first(), QString("cmd11"));
        QCOMPARE(many.last(), QString("cmd2"));
    }

    // Each case goes in as one block per channel and again a byte at a time: where the blocks
    // end never changes the text.
    void consoleCapture_data()
    {
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("noOutput");
        // The break is written between lines and not after the last one, so the final line feed of
        // the output is gone from the text. The empty line in the middle stays.
        QTest::newRow("lines, no break after the last")
            << QByteArray("one\n\ntwo\n") << QByteArray() << QByteArray("\n")
            << QByteArray("one\n\ntwo") << false;
        // The line end given to the capture is what gets written, whichever of the two forms was
        // read; the next case turns mixed input into plain line feeds.
        QTest::newRow("CR LF read, the document's line end written")
            << QByteArray("a\r\nb\r\n") << QByteArray() << QByteArray("\r\n")
            << QByteArray("a\r\nb") << false;
        QTest::newRow("CR LF read into LF lines")
            << QByteArray("a\r\nb\nc\r\nd\n") << QByteArray() << QByteArray("\n")
            << QByteArray("a\nb\nc\nd") << false;
        // A CR counts as part of a line end only with a line feed right after it. When bytes come
        // one at a time, that is not known until the next byte is there.
        QTest::newRow("a CR inside a line stays")
            << QByteArray("a\rb\n") << QByteArray() << QByteArray("\n") << QByteArray("a\rb")
            << false;
        QTest::newRow("last line without a break")
            << QByteArray("a\nlast") << QByteArray() << QByteArray("\n") << QByteArray("a\nlast")
            << false;
        // Leading empty lines must not be lost, although nothing has been written yet when they
        // arrive.
        QTest::newRow("empty first lines") << QByteArray("\n\nx\n") << QByteArray()
                                           << QByteArray("\n") << QByteArray("\n\nx") << false;
        // The bytes pass through undecoded. A conversion to text and back would replace 0xE9, 0xFF
        // and 0xFE, which form no valid UTF-8 here.
        QTest::newRow("bytes that are not UTF-8")
            << QByteArray("caf\xe9\n\xff\xfe\n") << QByteArray() << QByteArray("\n")
            << QByteArray("caf\xe9\n\xff\xfe") << false;
        // The mark goes before every error line, including "worse", which has no break of its own
        // and comes out with finish().
        QTest::newRow("standard error marked, after the output")
            << QByteArray("out\n") << QByteArray("bad\nworse") << QByteArray("\n")
            << QByteArray("out\n[stderr] bad\n[stderr] worse") << false;
        QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray("\n") << QByteArray()
                                 << true;
        // One empty line gives an empty text, because no break follows the last line, and so it
        // counts as no output.
        QTest::newRow("one empty line")
            << QByteArray("\n") << QByteArray() << QByteArray("\n") << QByteArray() << true;
        // The text is delivered, but a single character is still too little to count as output;
        // two are enough, as a case below shows.
        QTest::newRow("one character")
            << QByteArray("x") << QByteArray() << QByteArray("\n") << QByteArray("x") << true;
        // The count is in characters: the two bytes 0xC3 0xA9 are one character in UTF-8. Counting
        // bytes would turn this result around.
        QTest::newRow("one character of two bytes")
            << QByteArray("\xc3\xa9\n") << QByteArray() << QByteArray("\n")
            << QByteArray("\xc3\xa9") << true;
        QTest::newRow("two characters")
            << QByteArray("xy") << QByteArray() << QByteArray("\n") << QByteArray("xy") << false;
        // The text is one byte long, like the "x" above, yet it counts as output: a break between
        // two lines is enough.
        QTest::newRow("two empty lines make a line break")
            << QByteArray("\n\n") << QByteArray() << QByteArray("\n") << QByteArray("\n") << false;
        // The written text is ten characters long, but nine of them are the mark and its blank.
        // Just the "x" is counted.
        QTest::newRow("the error mark is not output")
            << QByteArray() << QByteArray("x\n") << QByteArray("\n") << QByteArray("[stderr] x")
            << true;
    }
    void consoleCapture()
    {
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(QByteArray, lineEnd);
        QFETCH(QByteArray, text);
        QFETCH(bool, noOutput);
        // The first size is larger than any case, so a channel goes in whole; the second splits
        // every pair of CR and LF and every multi-byte character.
        for (const qsizetype block : {qsizetype(1 << 20), qsizetype(1)}) {
            ConsoleCapture capture(lineEnd);
            QByteArray got;
            // All of the output is fed before the errors, which fixes the order of the expected
            // text. The last block is cut to the bytes that are left, and an empty channel makes
            // no call at all.
            for (const auto &[channel, bytes] :
                 {std::pair{ConsoleCapture::Output, out}, {ConsoleCapture::Error, err}})
                for (qsizetype i = 0; i < bytes.size(); i += block)
                    got += capture.take(channel, QByteArrayView(bytes).sliced(i).first(
                                                     qMin(block, bytes.size() - i)));
            // A line without a break is still held back at this point, so finish() has to come
            // before the text is compared.
            got += capture.finish();
            QCOMPARE(got, text);
            QCOMPARE(capture.noOutput(), noOutput);
        }
    }

    void consoleCaptureInterleaves()
    {
        // A line of one channel waits for its end while the other channel's lines go out.
        ConsoleCapture capture;
        QByteArray got = capture.take(ConsoleCapture::Output, "part");
        got += capture.take(ConsoleCapture::Output, QByteArrayView()); // a read of nothing
        // The error line is complete and goes out at once, ahead of "part", which is still waiting
        // for its end.
        got += capture.take(ConsoleCapture::Error, "oops\n");
        // This completes "part two" from two reads; joining the reads must not put a break or a
        // mark between them.
        got += capture.take(ConsoleCapture::Output, " two\nnext\n");
        got += capture.finish();
        QCOMPARE(got, QByteArray("[stderr] oops\npart two\nnext"));
        // Lines of both channels are counted together: "[stderr] oops", "part two" and "next".
        QCOMPARE(capture.lines(), 3);
    }

    void extensionText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("valid");
        QTest::newRow("with dot") << ".txt"
                                  << "txt" << true;
        QTest::newRow("without dot") << "txt"
                                     << "txt" << true;
        // All dots are removed, not just a leading one, so "tar.gz" becomes "targz".
        QTest::newRow("dots inside") << "tar.gz"
                                     << "targz" << true;
        // Besides ASCII letters and digits, plus, dash and underscore are accepted.
        QTest::newRow("c++ and dash") << "c++-x_1"
                                      << "c++-x_1" << true;
        // Cleaning leaves characters other than dots alone; refusing them is the task of the
        // validity check. The blank and the quote below go the same way.
        QTest::newRow("slash") << "a/b"
                               << "a/b" << false;
        QTest::newRow("space") << "a b"
                               << "a b" << false;
        QTest::newRow("quote") << "a\""
                               << "a\"" << false;
        // Cleaning can leave nothing at all, and an empty extension has to be refused.
        QTest::newRow("only dots") << ".."
                                   << "" << false;
        QTest::newRow("not ascii") << "\u00e9t\u00e9"
                                   << "\u00e9t\u00e9" << false;
    }
    void extensionText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, extension);
        QFETCH(bool, valid);
        QCOMPARE(FileAssociations::cleanExtension(typed), extension);
        // The check is given the cleaned text. That is the order to keep, since the dots are taken
        // out before the characters are judged.
        QCOMPARE(FileAssociations::isValidExtension(extension), valid);
    }

    // In a private data and config folder: what is added is listed and written, what is
    // removed goes, and another program's entries stay byte for byte.
    void associationsAddListRemove()
    {
        QTemporaryDir dir;
        // The program path holds a blank on purpose, to show that the Exec line of the desktop
        // file is quoted.
        const FileAssociations::Places places{dir.filePath("data"), dir.filePath("config"),
                                              "/opt/ve llumo/bin/vellumo"};
        // The entry x/y names our own desktop file but was not made by add(), so it must neither
        // be listed as an extension nor go away with a removal.
        const QByteArray otherApps = "# mine\n[Default Applications]\ntext/x-other=other.desktop;\n"
                                     "[Added Associations]\nx/y=vellumo.desktop;\n";
        write(dir.filePath("config/mimeapps.list"), otherApps);
        const QByteArray otherPackage = "<mime-info/>\n";
        write(dir.filePath("data/mime/packages/other.xml"), otherPackage);

        FileAssociations assoc(places);
        QVERIFY(assoc.extensions().isEmpty());
        QVERIFY2(assoc.add("zqvx"), qPrintable(assoc.error()));
        QVERIFY2(assoc.add("Abcq"), qPrintable(assoc.error()));
        // The list is not in the order of adding: "Abcq" went in second and comes first. Its
        // capital letter is kept.
        QCOMPARE(assoc.extensions(), QStringList({"Abcq", "zqvx"}));

        const QByteArray package = read(assoc.packageFile());
        QVERIFY(package.contains("<glob pattern=\"*.zqvx\"/>"));
        // An extension that the system has no type for gets a type of its own, named after the
        // extension, and the glob in the same package file ties the two together.
        QVERIFY(package.contains("type=\"application/x-vellumo-zqvx\""));
        const QByteArray apps = read(assoc.mimeAppsFile());
        QVERIFY2(apps.contains("application/x-vellumo-zqvx=vellumo.desktop"), apps.constData());
        QVERIFY(apps.contains("text/x-other=other.desktop;"));
        const QByteArray desktop = read(assoc.desktopFile());
        // The quotes hold the path with its blank together as one word. %F stands outside them,
        // because the launcher replaces it with the list of files.
        QVERIFY2(desktop.contains("Exec=\"/opt/ve llumo/bin/vellumo\" %F"), desktop.constData());

        // The other extension is still there, so the files are rewritten without "zqvx" and not
        // deleted.
        QVERIFY2(assoc.remove("zqvx"), qPrintable(assoc.error()));
        QCOMPARE(assoc.extensions(), QStringList({"Abcq"}));
        QVERIFY(!read(assoc.packageFile()).contains("zqvx"));
        QVERIFY(!read(assoc.mimeAppsFile()).contains("zqvx"));

        // Added as "Abcq" and removed as "abcq": removal does not mind the case.
        QVERIFY(assoc.remove("abcq"));
        QVERIFY(assoc.extensions().isEmpty());
        // With the last extension gone the package file is deleted, not left behind empty.
        QVERIFY(!QFile::exists(assoc.packageFile()));
        // Only our own lines went: the other program's entries, and a line of ours it did not
        // write through us, are as they were.
        const QByteArray after = read(assoc.mimeAppsFile());
        QVERIFY2(after.contains("# mine\n[Default Applications]\ntext/x-other=other.desktop;\n"),
                 after.constData());
        QVERIFY(after.contains("[Added Associations]\nx/y=vellumo.desktop;\n"));
        QCOMPARE(read(dir.filePath("data/mime/packages/other.xml")), otherPackage);
    }

    void associationKnownTypeGetsNoGlob()
    {
        QTemporaryDir dir;
        FileAssociations assoc({dir.filePath("data"), dir.filePath("config"), "/usr/bin/vellumo"});
        QVERIFY2(assoc.add("txt"), qPrintable(assoc.error()));
        QCOMPARE(assoc.extensions(), QStringList({"txt"}));
        // The extension txt already belongs to text/plain, so a glob of our own would be a second
        // claim on it. What is written is the default program for the known type.
        QVERIFY(!read(assoc.packageFile()).contains("*.txt"));
        QVERIFY(read(assoc.mimeAppsFile()).contains("text/plain=vellumo.desktop"));
        QVERIFY(assoc.remove("txt"));
        QVERIFY(!read(assoc.mimeAppsFile()).contains("vellumo.desktop"));
    }

    // The user's earlier default for a known type comes back when the last of our extensions
    // of that type goes, whatever order they were added in.
    void associationRemovalRestoresTheEarlierDefault()
    {
        QTemporaryDir dir;
        write(dir.filePath("config/mimeapps.list"),
              "[Default Applications]\ntext/plain=other.desktop;\n");
        FileAssociations assoc({dir.filePath("data"), dir.filePath("config"), "/usr/bin/vellumo"});
        QVERIFY2(assoc.add("txt"), qPrintable(assoc.error()));
        QVERIFY2(assoc.add("asc"), qPrintable(assoc.error()));
        QVERIFY(read(assoc.mimeAppsFile()).contains("text/plain=vellumo.desktop"));
        // The earlier default is replaced and not kept next to ours, so it has to be remembered
        // elsewhere to come back later.
        QVERIFY(!read(assoc.mimeAppsFile()).contains("other.desktop"));
        // Both extensions belong to text/plain. While asc remains, the type must stay with us,
        // although txt was the one that took it over.
        QVERIFY(assoc.remove("txt"));
        QVERIFY(read(assoc.mimeAppsFile()).contains("text/plain=vellumo.desktop"));
        QVERIFY(assoc.remove("asc"));
        // The whole file is compared, so no empty section, leftover line or changed spacing may
        // remain from the two additions.
        QCOMPARE(read(assoc.mimeAppsFile()),
                 QByteArray("[Default Applications]\ntext/plain=other.desktop;\n"));
    }

    void associationFailureLeavesTheListAlone()
    {
        QTemporaryDir dir;
        // The data folder is a file: nothing can be written under it.
        write(dir.filePath("data"), "x");
        FileAssociations assoc({dir.filePath("data"), dir.filePath("config"), "/usr/bin/vellumo"});
        // The config folder could be written, so an add that began there would leave an
        // association without its type. The failure must give an error text and leave no extension
        // listed.
        QVERIFY(!assoc.add("zqvx"));
        QVERIFY(!assoc.error().isEmpty());
        QVERIFY(assoc.extensions().isEmpty());
    }
};

VELLUMO_TEST_MAIN(TestOptionsCore)
#include "tst_optionscore.moc"
