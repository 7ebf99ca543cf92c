/*
 * Tests command line parsing first as a function and then through the built program. The parse
 * rows turn the result into short strings, so that action, files and flags can each be compared
 * with plain text. Other rows check how display settings become one key, and the options in the
 * help text are compared with those in the man page's source. The last rows start the program
 * without a display and compare its output, error text and exit status exactly.
 */
#include "app/core/commandline.h"
#include "app/core/paths.h"
#include "app/core/product.h"
#include "testenv.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// The command line as the program reads it, the display its lock is named after, the help
// against the man page, and the program's own answers to a wrong command line.
class TestCommandLine : public VellumoTest::TestCase
{
    Q_OBJECT

    // A file as "name@line:column", with " [encoding]" when one is given; standard input is
    // "-" and its text.
    static QString shown(const FileRequest &r)
    {
        QString s = r.standardInput ? QStringLiteral("-") : r.name;
        // Zero means not given, so "+50" shows as "@50:0" and a file without a place shows its
        // name alone.
        if (r.line || r.column)
            s += QStringLiteral("@%1:%2").arg(r.line).arg(r.column);
        if (!r.encoding.isEmpty())
            s += QStringLiteral(" [%1]").arg(r.encoding);
        return s;
    }

    // The options a text names: "--word" and "-x", as words of their own.
    static QSet<QString> optionsIn(const QString &text)
    {
        // The look-behind keeps a hyphen inside a word from starting an option, so
        // "--new-instance" is found once and not again as "-instance". A letter must follow the
        // dashes, which leaves out a bare "-" or "--".
        static const QRegularExpression re(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
        QSet<QString> out;
        for (const QRegularExpressionMatch &m : re.globalMatch(text))
            out << m.captured(1);
        return out;
    }

private slots:
    void parse_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("existing");
        // The message is compared whole, so a change to its wording must be made here too.
        QTest::addColumn<QString>("outcome"); // the action, or "error: " and the message
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("flags"); // n: new instance, w: wait

        const QStringList none;
        QTest::newRow("plain files") << QStringList{"a.c", "b c.txt"} << none << "open"
                                     << QStringList{"a.c", "b c.txt"} << "";
        // A place is used up by the first file after it: b.c gets none.
        QTest::newRow("+LINE") << QStringList{"+50", "a.c", "b.c"} << none << "open"
                               << QStringList{"a.c@50:0", "b.c"} << "";
        QTest::newRow("+LINE:COL")
            << QStringList{"+7:3", "a.c"} << none << "open" << QStringList{"a.c@7:3"} << "";
        QTest::newRow("FILE:LINE of a missing name")
            << QStringList{"src/a.c:50"} << none << "open" << QStringList{"src/a.c@50:0"} << "";
        QTest::newRow("FILE:LINE:COL")
            << QStringList{"a.c:5:9"} << none << "open" << QStringList{"a.c@5:9"} << "";
        // The counterpart of the missing name above: the same form is kept whole when a file of
        // that name exists.
        QTest::newRow("FILE:LINE that exists by its whole name")
            << QStringList{"notes:12"} << QStringList{"notes:12"} << "open"
            << QStringList{"notes:12"} << "";
        // Lines count from 1, so ":0" is not taken as a place and stays part of the name. After a
        // "+" the same 0 is an error, as a later row shows.
        QTest::newRow("a colon without a number is a name")
            << QStringList{"a:b", "c:", "d:0"} << none << "open" << QStringList{"a:b", "c:", "d:0"}
            << "";
        // Line and column are gathered separately and both go to the next file; the value may
        // follow as its own argument or after "=".
        QTest::newRow("--line and --column, for the file that follows")
            << QStringList{"--line", "3", "--column=4", "a.c", "b.c"} << none << "open"
            << QStringList{"a.c@3:4", "b.c"} << "";
        // With no file left to take it, the place goes back to the last one named.
        QTest::newRow("an option after the last file is that file's")
            << QStringList{"file", "--line", "3"} << none << "open" << QStringList{"file@3:0"}
            << "";
        // Unlike a line, an encoding stays in force until another replaces it. It does not reach
        // back to "a", it covers standard input too, and the alias latin1 comes out as ISO-8859-1.
        QTest::newRow("--encoding for every file that follows")
            << QStringList{"a", "--encoding", "latin1", "b", "-", "--encoding=utf-8", "c"} << none
            << "open" << QStringList{"a", "b [ISO-8859-1]", "- [ISO-8859-1]", "c [UTF-8]"} << "";
        QTest::newRow("--encoding, multi-byte and iconv's names")
            << QStringList{"--encoding=sjis", "a", "--encoding", "EUC-KR",   "b", "--encoding",
                           "cp866",           "c", "--encoding", "utf-32be", "d"}
            << none << "open"
            << QStringList{"a [Shift_JIS]", "b [EUC-KR]", "c [CP866]", "d [UTF-32 BE BOM]"} << "";
        QTest::newRow("standard input")
            << QStringList{"-", "+2", "-"} << none << "open" << QStringList{"-", "-@2:0"} << "";
        // After "--" even "-" and "+3" are taken as names, and "-n" sets no flag.
        QTest::newRow("-- ends options") << QStringList{"--", "--wait", "-", "+3", "-n"} << none
                                         << "open" << QStringList{"--wait", "-", "+3", "-n"} << "";
        QTest::newRow("a + that is no place is a name")
            << QStringList{"+notes", "+"} << none << "open" << QStringList{"+notes", "+"} << "";
        // Short options may share one dash.
        QTest::newRow("-n, -w, together and long")
            << QStringList{"-nw", "a"} << none << "open" << QStringList{"a"} << "nw";
        QTest::newRow("--new-instance --wait after the file")
            << QStringList{"a", "--new-instance", "--wait"} << none << "open" << QStringList{"a"}
            << "nw";
        // Asking for the version does not drop the file: "extra" is still in the list, and the
        // action alone tells that it is not to be opened.
        QTest::newRow("--version extra")
            << QStringList{"--version", "extra"} << none << "version" << QStringList{"extra"} << "";
        QTest::newRow("--help after a file")
            << QStringList{"a", "--help"} << none << "help" << QStringList{"a"} << "";
        QTest::newRow("-h") << QStringList{"-h"} << none << "help" << none << "";
        QTest::newRow("--data-dir")
            << QStringList{"--data-dir"} << none << "data-dir" << none << "";
        QTest::newRow("unknown long option")
            << QStringList{"--new-window", "a"} << none
            << "error: vellumo: unknown option '--new-window'" << none << "";
        // An error wins over a question, so a mistyped option is reported even beside --version.
        QTest::newRow("unknown option beats --version")
            << QStringList{"--bogus", "--version"} << none
            << "error: vellumo: unknown option '--bogus'" << none << "";
        // The letters are read one by one: "n" is accepted and the message names only the "x".
        QTest::newRow("unknown short option")
            << QStringList{"-nx"} << none << "error: vellumo: unknown option '-x'" << none << "";
        QTest::newRow("--line without its value")
            << QStringList{"a", "--line"} << none << "error: vellumo: option '--line' needs a value"
            << none << "";
        QTest::newRow("--line that is no number")
            << QStringList{"--line", "x", "a"} << none
            << "error: vellumo: 'x' is not a line or column number" << none << "";
        QTest::newRow("line 0") << QStringList{"+0", "a"} << none
                                << "error: vellumo: '0' is not a line or column number" << none
                                << "";
        // A place may wait for a file or go back to one, but with no file at all it is an error.
        QTest::newRow("a line without any file")
            << QStringList{"+5"} << none
            << "error: vellumo: no file follows the line or column given" << none << "";
        QTest::newRow("unknown encoding")
            << QStringList{"--encoding", "klingon", "a"} << none
            << "error: vellumo: unknown encoding 'klingon'" << none << "";
    }

    void parse()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, existing);
        QFETCH(QString, outcome);
        QFETCH(QStringList, files);
        QFETCH(QString, flags);
        // The parser asks this callback whether a name exists, so the rows decide it and no files
        // need to be on disk.
        const CommandLine line =
            parseCommandLine(args, [&](const QString &name) { return existing.contains(name); });
        QString got;
        switch (line.action) {
        case CommandLine::Action::Open:
            got = QStringLiteral("open");
            break;
        case CommandLine::Action::Help:
            got = QStringLiteral("help");
            break;
        case CommandLine::Action::Version:
            got = QStringLiteral("version");
            break;
        case CommandLine::Action::DataDir:
            got = QStringLiteral("data-dir");
            break;
        case CommandLine::Action::Error:
            got = QStringLiteral("error: ") + line.error;
            break;
        }
        QCOMPARE(got, outcome);
        // After an error the files and flags mean nothing, so the empty values in those rows are
        // not compared.
        if (line.action == CommandLine::Action::Error)
            return;
        QStringList shownFiles;
        for (const FileRequest &r : line.files)
            shownFiles << shown(r);
        QCOMPARE(shownFiles, files);
        QString gotFlags;
        // The letters are added in a fixed order, so a row must write "nw" whatever order its
        // options came in.
        if (line.newInstance)
            gotFlags += QLatin1Char('n');
        if (line.wait)
            gotFlags += QLatin1Char('w');
        QCOMPARE(gotFlags, flags);
    }

    // Each row gives the four settings as plain strings, so the outcome does not depend on the
    // session the test runs in.
    void displayKey_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("session");
        QTest::addColumn<QString>("key");
        QTest::newRow("X11 display") << ""
                                     << ":0"
                                     << ""
                                     << "x11"
                                     << "x11-0";
        // The ".1" names a screen and is dropped, so all screens of display 0 share one key.
        QTest::newRow("a screen of it is the same display") << "xcb"
                                                            << ":0.1"
                                                            << ""
                                                            << ""
                                                            << "x11-0";
        QTest::newRow("another display") << ""
                                         << ":82"
                                         << ""
                                         << ""
                                         << "x11-82";
        QTest::newRow("unix: is the local display") << ""
                                                    << "unix:3"
                                                    << ""
                                                    << ""
                                                    << "x11-3";
        // The host stays in the key, which keeps display 10 there apart from a local display 10.
        // The colon becomes a dash and the screen number goes.
        QTest::newRow("a remote display") << ""
                                          << "host.example:10.0"
                                          << ""
                                          << ""
                                          << "x11-host.example-10";
        // The session type decides here although an X11 display is set as well. The doubled word
        // is the prefix followed by the display's own name.
        QTest::newRow("Wayland session") << ""
                                         << ":0"
                                         << "wayland-1"
                                         << "wayland"
                                         << "wayland-wayland-1";
        // A platform that is named outright counts for more than the session type.
        QTest::newRow("X11 forced in a Wayland session") << "xcb"
                                                         << ":1"
                                                         << "wayland-0"
                                                         << "wayland"
                                                         << "x11-1";
        QTest::newRow("Wayland display of an X session is not used") << ""
                                                                     << ":2"
                                                                     << "wayland-0"
                                                                     << "x11"
                                                                     << "x11-2";
        // Only the first entry of the list counts. The display is given as a path here, and its
        // slashes become underscores so that the key can be a file name.
        QTest::newRow("a list of platforms: the first") << "wayland;xcb"
                                                        << ":0"
                                                        << "/run/w/wayland-9"
                                                        << ""
                                                        << "wayland-_run_w_wayland-9";
        // What follows the colon is options and is cut off. The X11 display is ignored, since this
        // platform does not use one.
        QTest::newRow("offscreen, with options") << "offscreen:fontengine=freetype"
                                                 << ":0"
                                                 << ""
                                                 << ""
                                                 << "offscreen";
        // With nothing set the key falls back to X11 with a fixed word in place of the number.
        QTest::newRow("no display at all") << ""
                                           << ""
                                           << ""
                                           << ""
                                           << "x11-none";
        // Dots are kept but slashes are replaced, so the "../" parts can no longer lead to another
        // folder.
        QTest::newRow("a forged display stays one file name") << ""
                                                              << "../../x/:5"
                                                              << ""
                                                              << ""
                                                              << "x11-.._.._x_-5";
    }

    void displayKey()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QString, session);
        QFETCH(QString, key);
        QCOMPARE(Paths::displayKey(platform, display, wayland, session), key);
    }

    // Every option --help lists is in the man page's OPTIONS, and no other.
    void helpAndManPageListTheSameOptions()
    {
        // Read from the source tree, so the page need not be installed for the test.
        QFile page(QStringLiteral(VELLUMO_SOURCE_DIR "/data/man/vellumo.1"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QString man = QString::fromUtf8(page.readAll());
        const qsizetype from = man.indexOf(QLatin1String("\n.SH OPTIONS"));
        // The search starts one past the heading just found, or it would find that same heading
        // again. The section runs up to the next one.
        const qsizetype to = man.indexOf(QLatin1String("\n.SH "), from + 1);
        QVERIFY(from > 0 && to > from);
        // The page's source writes a hyphen as "\-" and switches fonts with marks such as "\fB".
        // Both are undone first, or the pattern for options would not match.
        man = man.mid(from, to - from)
                  .replace(QLatin1String("\\-"), QLatin1String("-"))
                  .remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
        QStringList manOptions;
        // Only lines set in bold by a macro such as .B or .BI are read, so an option merely
        // mentioned in running text does not count as listed.
        for (const QString &line : man.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String(".B")) && line.contains(QLatin1Char('-')))
                manOptions << optionsIn(line).values();
        const QSet<QString> fromMan(manOptions.begin(), manOptions.end());
        const QSet<QString> fromHelp = optionsIn(helpText());
        // Short and long forms count separately. The fixed number also keeps the next comparison
        // from passing with two empty sets; it must be changed when an option is added or removed.
        QCOMPARE(fromHelp.size(), 11);
        QCOMPARE(fromMan, fromHelp);
        // The forms that are no options are in both.
        for (const QString &form : {QStringLiteral("LINE[:COLUMN]"), QStringLiteral("FILE:LINE")})
            QVERIFY2(helpText().contains(form), qPrintable(form));
        // These two have no letter after the dash, so the option pattern skips them and they are
        // looked for as whole lines.
        QVERIFY(man.contains(QLatin1String(".B -\n")));
        QVERIFY(man.contains(QLatin1String(".B --\n")));
        QVERIFY(man.contains(QLatin1String(".BI + LINE[:")));
    }

    // The program itself: a wrong command line is refused before any window, and the
    // questions are answered wherever they stand.
    void programAnswersWithoutAWindow_data()
    {
        // Output and error text have a column each, so an answer sent to the wrong stream fails
        // the row.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        // The program adds the second line itself; the parser's message, checked in the rows
        // above, ends before it.
        QTest::newRow("unknown option")
            << QStringList{"--new-window"} << 2 << QByteArray()
            << QByteArray("vellumo: unknown option '--new-window'\n"
                          "Try 'vellumo --help' for more information.\n");
        // The extra file has no effect: the version is printed and the status is 0.
        QTest::newRow("--version extra") << QStringList{"--version", "extra"} << 0
                                         << QByteArray("vellumo ") + Product::Version + '\n'
                                         << QByteArray();
        QTest::newRow("--help after a file")
            << QStringList{"a.txt", "--help"} << 0 << helpText().toUtf8() << QByteArray();
        QTest::newRow("a value missing")
            << QStringList{"file", "--column"} << 2 << QByteArray()
            << QByteArray("vellumo: option '--column' needs a value\n"
                          "Try 'vellumo --help' for more information.\n");
    }

    void programAnswersWithoutAWindow()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QProcess p;
        // No display at all: a window tried would fail otherwise.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Forced, because a platform inherited from the test's own environment, such as offscreen,
        // could open a window without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        p.setProcessEnvironment(env);
        // Runs the built program, which must be in the runtime folder before this test starts.
        p.start(QStringLiteral(VELLUMO_RUNTIME_DIR "/vellumo"), args);
        // Also false when the program could not be started, so the comparisons below see only a
        // finished run.
        QVERIFY(p.waitForFinished(15000));
        // Checked before the exit code, which says nothing useful after a crash.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // The error text is compared before the status, so a failing row shows what the program
        // complained about and not just a number.
        QCOMPARE(p.readAllStandardError(), err);
        QCOMPARE(p.readAllStandardOutput(), out);
        QCOMPARE(p.exitCode(), status);
    }
};

// The class is declared in a source file and not in a header, so the moc output has to be included
// after it.
VELLUMO_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
