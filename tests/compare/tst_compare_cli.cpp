/*
 * Runs vellumo-diff on text, binary, endless, piped and oversized inputs and checks its exit
 * status, output and error text. The status is 0 for equal inputs, 1 for a difference and 2 for
 * trouble. A test takes its row, writes its input files with writeFile(), starts the program
 * through runDiff() and compares the Result. RunOptions carries the memory limit, timeout and
 * standard input of a run; endlessGuard() and withInput() prepare it for inputs that might hang or
 * flood a faulty program. The tests share one temporary folder and reuse file names, so a test has
 * to write the contents it relies on.
 */
#include "compare/cli/inputfile.h"

#include "testenv.h"

#include <QtTest>

#include <sys/stat.h>

struct RunOptions
{
    QString limitKb;       // address space, as ulimit -v takes it; empty: none
    QByteArray input;      // written to the standard input, which is then closed
    int timeoutMs = 30000; // then the program is killed and the result is exitCode -1
};

// What a run that reads an endless input gets: an address space limit that a program reading
// such an input whole runs into at once, and a timeout, so that such a fault ends the test in
// seconds rather than filling the machine's memory or hanging.
static RunOptions endlessGuard()
{
    RunOptions run;
    // Shorter than the default of 30 seconds, since a correct run stops at the first difference or
    // at the end of a small input.
    run.timeoutMs = 10000;
#if defined(__SANITIZE_ADDRESS__)
    return run; // the address sanitizer's shadow memory needs more address space
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return run;
#endif
#endif
    // In units of 1024 bytes, so about 390 MiB: room for a normal run, but soon used up by reading
    // /dev/zero into memory.
    run.limitKb = "400000";
    return run;
}

// Runs the real vellumo-diff on files in a temporary folder.
class TestCompareCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void compare_data();
    void compare();
    void trouble_data();
    void trouble();
    void outOfMemoryIsTrouble();
    void binary_data();
    void binary();
    void endless_data();
    void endless();
    void fifo_data();
    void fifo();
    void standardInput_data();
    void standardInput();
    void tooLarge();

private:
    struct Result
    {
        // Keeps -1 for a run that timed out, failed to start or crashed; the tables expect 0, 1 or
        // 2, so it is never mistaken for a result.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result runDiff(const QStringList &args, const RunOptions &run = {});
    QString writeFile(const QString &name, const QByteArray &bytes);
    int blockSize();

    QTemporaryDir m_dir;
    QString m_program;
};

void TestCompareCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_program = QStringLiteral(VELLUMO_RUNTIME_DIR "/vellumo-diff");
    // Checked once here, because a missing program would otherwise show up as a bare -1 in the
    // later tests.
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

// Runs the program in the temporary folder, so that plain file names work as operands and appear
// unchanged in the output. The Result is filled in only after the process has ended; a timeout
// returns the default one with empty output.
TestCompareCli::Result TestCompareCli::runDiff(const QStringList &args, const RunOptions &run)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    // The shell limits itself and then execs the program, which inherits the limit and keeps the
    // process id, so kill() below reaches the program and not a shell around it. After -c and its
    // command, m_program becomes $0 and the arguments become $@, which spares them any quoting.
    // limitKb is pasted into the command and has to be a plain number.
    if (run.limitKb.isEmpty())
        process.start(m_program, args);
    else
        process.start(
            "/bin/sh",
            QStringList{"-c", "ulimit -v " + run.limitKb + " && exec \"$0\" \"$@\"", m_program} +
                args);
    if (!run.input.isEmpty())
        process.write(run.input);
    // The channel closes once the pending input is written, so this does not cut off the bytes
    // passed to write(); the sending goes on inside waitForFinished().
    process.closeWriteChannel();
    Result result;
    if (!process.waitForFinished(run.timeoutMs)) {
        process.kill();
        // The second wait collects the killed child; a QProcess should not be destroyed while its
        // program still runs.
        process.waitForFinished();
        return result;
    }
    // After a crash exitCode() means nothing, so it is replaced by -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Creates or overwrites a file in the temporary folder and returns the name as given, not the full
// path, for use as an operand. An empty string means failure, and callers check for it before they
// start the program.
QString TestCompareCli::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return name;
}

// The block that decides text or binary: the file system's block size.
int TestCompareCli::blockSize()
{
    // Asks stat() about a one-byte file made in the temporary folder, because the value belongs to
    // the file system that holds the test files. Gives -1 if the file cannot be written or
    // examined.
    struct stat st;
    const QString probe = writeFile("probe", "x");
    if (probe.isEmpty() || ::stat(QFile::encodeName(m_dir.filePath(probe)).constData(), &st) != 0)
        return -1;
    return int(st.st_blksize);
}

void TestCompareCli::compare_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("body"); // what follows the five header lines

    QTest::newRow("identical") << QByteArray("a\nb\n") << QByteArray("a\nb\n") << QStringList{} << 0
                               << QByteArray();
    // CR LF, a lone CR and a missing final break all come to the same two lines, a and b.
    QTest::newRow("line ends do not count")
        << QByteArray("a\r\nb\r\n") << QByteArray("a\rb") << QStringList{} << 0 << QByteArray();
    // Lines b and c pair up with x and y, each pair closed by a blank line; z has no partner and
    // stands alone. For the summary this makes 2 changed lines in file 1 and 3 in file 2.
    QTest::newRow("modify then add")
        << QByteArray("a\nb\nc\nd\n") << QByteArray("a\nx\ny\nz\nd\n") << QStringList{} << 1
        << QByteArray("   1      2  b\n   2      2  x\n\n"
                      "   1      3  c\n   2      3  y\n\n"
                      "   2      4  z\n\n");
    QTest::newRow("empty vs two lines") << QByteArray() << QByteArray("p\nq") << QStringList{} << 1
                                        << QByteArray("   2      1  p\n\n   2      2  q\n\n");
    // A zero byte past the first block leaves a file text.
    const int block = blockSize();
    // A failed blockSize() gives -1, which must not be used as the length of the line below.
    QVERIFY(block > 0);
    // Fills the first block with text. With blocks of 4096 bytes the newline is at offset 4096 and
    // the zero byte of the first file at 4098, beyond the part that decides.
    const QByteArray longLine = QByteArray(block, 'a') + "\n";
    // The lengths 4 and 33 are needed because a QByteArray made from a plain literal would end at
    // the zero byte. The 33 are 17 bytes for the first entry and 16 for the second with its blank
    // line.
    QTest::newRow("bytes kept as they are")
        << longLine + QByteArray("\xFF\x00z\n", 4) << longLine + "\xFE\n"
        << QStringList{} << 1 << QByteArray("   1      2  \xFF\x00z\n   2      2  \xFE\n\n", 33);
    QTest::newRow("case and blanks ignored") << QByteArray("Foo  bar\n") << QByteArray("foo\tBAR\n")
                                             << QStringList{"-i", "-b"} << 0 << QByteArray();
    QTest::newRow("combined flags") << QByteArray("Foo  bar\n") << QByteArray("foo\tBAR\n")
                                    << QStringList{"-ib"} << 0 << QByteArray();
    QTest::newRow("long options shortened")
        << QByteArray("Foo  bar\n") << QByteArray("foo\tBAR\n")
        << QStringList{"--ignore-c", "--ignore-b"} << 0 << QByteArray();
    // Two spaces against a tab still count without -b. The listing shows the lines as they are in
    // the files, not in the folded form used to compare them.
    QTest::newRow("case alone is not enough")
        << QByteArray("Foo  bar\n") << QByteArray("foo\tBAR\n") << QStringList{"-i"} << 1
        << QByteArray("   1      1  Foo  bar\n   2      1  foo\tBAR\n\n");
}

// Runs the program twice on the same pair, for the full listing and for --brief, and works out the
// expected summary from the expected listing. A new row therefore needs no summary of its own.
void TestCompareCli::compare()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, body);
    const QString one = writeFile("one.txt", first), two = writeFile("two.txt", second);
    QVERIFY(!one.isEmpty() && !two.isEmpty());

    const Result listing = runDiff(options + QStringList{one, two});
    QCOMPARE(listing.exitCode, exitCode);
    QCOMPARE(listing.err, QByteArray());
    const QByteArray header =
        "Difference Report\nFile 1: one.txt\nFile 2: two.txt\n\nFile   Line\n";
    QCOMPARE(listing.out, header + body);

    // The summary counts the changed lines of each side: "   1 " and "   2 " entries.
    const Result brief = runDiff(options + QStringList{"--brief", one, two});
    QCOMPARE(brief.exitCode, exitCode);
    int changed1 = 0, changed2 = 0;
    // An entry begins with three spaces, the file number and a space, and the comparison adds 1
    // when it holds. The blank lines between entries match neither prefix.
    for (const QByteArray &line : body.split('\n')) {
        changed1 += line.startsWith("   1 ");
        changed2 += line.startsWith("   2 ");
    }
    // Singular for exactly 1, so an unchanged side reads "0 lines".
    const auto count = [](int lines) {
        return QByteArray::number(lines) + (lines == 1 ? " line" : " lines");
    };
    const QByteArray summary =
        count(changed1) + " changed in file 1, " + count(changed2) + " changed in file 2\n";
    QCOMPARE(brief.out, summary);
}

void TestCompareCli::trouble_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("missing file") << QStringList{"exists.txt", "nowhere.txt"} << 2
                                  << QByteArray("nowhere.txt: No such file or directory");
    // The dot is the temporary folder itself, the working directory of the run.
    QTest::newRow("directory") << QStringList{"exists.txt", "."} << 2
                               << QByteArray(".: Is a directory");
    QTest::newRow("one operand") << QStringList{"exists.txt"} << 2
                                 << QByteArray("missing file operand");
    QTest::newRow("three operands")
        << QStringList{"exists.txt", "exists.txt", "x"} << 2 << QByteArray("extra operand 'x'");
    QTest::newRow("unknown option") << QStringList{"-q", "exists.txt", "exists.txt"} << 2
                                    << QByteArray("unknown option -- 'q'");
    // After -- the text -b is a file name. No test creates such a file, so the error shows that it
    // was not taken as the option.
    QTest::newRow("dash dash") << QStringList{"--", "-b", "exists.txt"} << 2
                               << QByteArray("-b: No such file or directory");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray();
    QTest::newRow("short help") << QStringList{"-h"} << 0 << QByteArray();
}

void TestCompareCli::trouble()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QVERIFY(!writeFile("exists.txt", "x\n").isEmpty());
    const Result result = runDiff(args);
    QCOMPARE(result.exitCode, exitCode);
    // The help rows check just the beginning of the text and have no message to look for.
    if (exitCode == 0) {
        QVERIFY(result.out.startsWith("Usage: vellumo-diff"));
        return;
    }
    // Trouble must leave the standard output empty, without even the header of a report.
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.contains(message), result.err.constData());
}

// Four million short lines need more memory than the limit gives: a message and status 2.
void TestCompareCli::outOfMemoryIsTrouble()
{
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("a memory limit and the address sanitizer's shadow memory do not mix");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("a memory limit and the address sanitizer's shadow memory do not mix");
#endif
#endif
    QVERIFY(!writeFile("small.txt", "a\nb\n").isEmpty());
    // The file has 8,000,000 bytes and the limit below is 61,440,000, which leaves about 13 bytes
    // a line for everything else the program holds.
    QVERIFY(!writeFile("many.txt", QByteArray("1\n").repeated(4'000'000)).isEmpty());
    RunOptions limited;
    limited.limitKb = "60000";
    // Shows that the program can start and work under this limit, so the failure that follows
    // comes from the number of lines.
    QCOMPARE(runDiff({"small.txt", "small.txt"}, limited).exitCode, 0);
    const Result result = runDiff({"many.txt", "small.txt"}, limited);
    // An uncaught exception would abort the program and give -1 here, so status 2 means that the
    // error was handled.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("out of memory"), result.err.constData());
}

// Binary inputs: "Binary files X and Y differ" and 1, or nothing and 0, with any options.
void TestCompareCli::binary_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");

    // The length keeps the zero byte and what follows it.
    const QByteArray bin("a\0b\n", 4);
    QTest::newRow("identical") << bin << bin << QStringList{} << 0;
    QTest::newRow("identical, brief") << bin << bin << QStringList{"--brief"} << 0;
    QTest::newRow("differ") << bin << QByteArray("a\0c\n", 4) << QStringList{} << 1;
    // Ignoring case applies to text lines; binary input is compared byte by byte, so A against a
    // is a difference.
    QTest::newRow("differ only in case, ignoring case")
        << bin << QByteArray("A\0b\n", 4) << QStringList{"-i"} << 1;
    // One binary side is enough for the binary message, whichever operand it is and even if the
    // other file is empty.
    QTest::newRow("text against binary") << QByteArray("a\n") << bin << QStringList{} << 1;
    QTest::newRow("binary against text") << bin << QByteArray("a\n") << QStringList{} << 1;
    QTest::newRow("binary against empty") << bin << QByteArray() << QStringList{} << 1;
    QTest::newRow("differ, brief") << bin << QByteArray("\0") << QStringList{"--brief"} << 1;
    // The leading zero byte makes the file binary in its first block. The copy has the same
    // 600,001 bytes and differs at offset 500000 alone, so neither the size nor the first block
    // can decide the result.
    const QByteArray large = QByteArray("\0", 1) + QByteArray(600000, 'q');
    QByteArray largeChanged = large;
    largeChanged[500000] = 'r';
    QTest::newRow("large, differing far in") << large << largeChanged << QStringList{} << 1;
    QTest::newRow("large, identical") << large << QByteArray(large) << QStringList{} << 0;
}

void TestCompareCli::binary()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QVERIFY(!writeFile("one.bin", first).isEmpty() && !writeFile("two.bin", second).isEmpty());
    const Result result = runDiff(options + QStringList{"one.bin", "two.bin"});
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.err, QByteArray());
    // Equal binary files print nothing, whereas equal text files still get the report header.
    QCOMPARE(result.out, exitCode == 0 ? QByteArray()
                                       : QByteArray("Binary files one.bin and two.bin differ\n"));
}

// /dev/zero has no end: the first block tells that it is binary, and the comparison stops
// at the first difference.
void TestCompareCli::endless_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("text against /dev/zero")
        << QStringList{"small.txt", "/dev/zero"} << 1
        << QByteArray("Binary files small.txt and /dev/zero differ\n");
    QTest::newRow("/dev/zero against text")
        << QStringList{"/dev/zero", "small.txt"} << 1
        << QByteArray("Binary files /dev/zero and small.txt differ\n");
    QTest::newRow("brief") << QStringList{"--brief", "small.txt", "/dev/zero"} << 1
                           << QByteArray("Binary files small.txt and /dev/zero differ\n");
    // A mebibyte of zeros agrees with /dev/zero until the file ends, so the end of one side has to
    // count as the difference.
    QTest::newRow("zeros against /dev/zero")
        << QStringList{"zeros.bin", "/dev/zero"} << 1
        << QByteArray("Binary files zeros.bin and /dev/zero differ\n");
    // Reading both sides would never find a difference or an end. The expected status 0 needs the
    // program to notice that both operands are one input.
    QTest::newRow("itself") << QStringList{"/dev/zero", "/dev/zero"} << 0 << QByteArray();
}

void TestCompareCli::endless()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QVERIFY(!writeFile("small.txt", "a\nb\n").isEmpty());
    QVERIFY(!writeFile("zeros.bin", QByteArray(1 << 20, '\0')).isEmpty());
    // The guard turns a program that reads on forever into a failed comparison of the exit status.
    const Result result = runDiff(args, endlessGuard());
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, QByteArray());
}

// A FIFO gives its bytes once and tells no size; its writer here is a shell.
void TestCompareCli::fifo_data()
{
    QTest::addColumn<QString>("writer"); // the shell's command; $0 is the FIFO
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    const QByteArray header = "Difference Report\nFile 1: small.txt\nFile 2: pipe\n\nFile   Line\n";
    // The doubled backslashes leave \n for the shell's printf, which turns it into the line break.
    QTest::newRow("text") << "printf 'a\\nc\\n' > \"$0\"" << QStringList{"small.txt", "pipe"} << 1
                          << header + "   1      2  b\n   2      2  c\n\n";
    QTest::newRow("endless zeros") << "cat /dev/zero > \"$0\"" << QStringList{"small.txt", "pipe"}
                                   << 1 << QByteArray("Binary files small.txt and pipe differ\n");
    // Opened twice, one FIFO would hand each reader part of its bytes: it is read once.
    QTest::newRow("named twice") << "seq 1 100000 > \"$0\"" << QStringList{"pipe", "pipe"} << 0
                                 << QByteArray("Difference Report\nFile 1: pipe\nFile 2: pipe\n\n"
                                               "File   Line\n");
}

void TestCompareCli::fifo()
{
    QFETCH(QString, writer);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QVERIFY(!writeFile("small.txt", "a\nb\n").isEmpty());
    const QString fifo = m_dir.filePath("pipe");
    // The row before has left its FIFO here, and mkfifo() fails if the path exists.
    QFile::remove(fifo);
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QProcess shell;
    // The path goes in as $0, so the writer's command needs no quoting of the folder name. Opening
    // a FIFO for writing blocks until a reader opens it, so the shell can be started first and
    // waits for the program.
    shell.start("/bin/sh", {"-c", writer, fifo});
    QVERIFY(shell.waitForStarted());
    const Result result = runDiff(args, endlessGuard());
    // The writer ends once the reader is gone, an endless one too.
    if (!shell.waitForFinished(10000)) {
        // Reached also if the program never opened the FIFO and the shell still hangs in its open.
        // It is killed before QFAIL leaves the function and destroys the QProcess.
        shell.kill();
        shell.waitForFinished();
        QFAIL("the writer did not end");
    }
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, QByteArray());
}

void TestCompareCli::standardInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("text") << QStringList{"small.txt", "/dev/stdin"} << QByteArray("a\n") << 1
                          << QByteArray("Difference Report\nFile 1: small.txt\nFile 2: /dev/stdin\n"
                                        "\nFile   Line\n   1      2  b\n\n");
    // The length 2 keeps the zero byte that makes this input binary.
    QTest::newRow("binary") << QStringList{"/dev/stdin", "small.txt"} << QByteArray("a\0", 2) << 1
                            << QByteArray("Binary files /dev/stdin and small.txt differ\n");
    // The header repeats the dash as it was given, without putting another name in its place.
    QTest::newRow("dash") << QStringList{"small.txt", "-"} << QByteArray("a\nc\nb\n") << 1
                          << QByteArray("Difference Report\nFile 1: small.txt\nFile 2: -\n"
                                        "\nFile   Line\n   2      2  c\n\n");
    // Two names for one pipe, whose bytes can be read just once: two separate readers would each
    // get a part and report differences. The 80,000 bytes are more than a Linux pipe holds by
    // default, so the input cannot arrive in a single piece.
    QTest::newRow("dash and /dev/stdin")
        << QStringList{"-", "/dev/stdin"} << QByteArray("x\ny\n").repeated(20000) << 0
        << QByteArray("Difference Report\nFile 1: -\n"
                      "File 2: /dev/stdin\n\nFile   Line\n");
    QTest::newRow("named twice") << QStringList{"/dev/stdin", "/dev/stdin"}
                                 << QByteArray("x\ny\n").repeated(20000) << 0
                                 << QByteArray("Difference Report\nFile 1: /dev/stdin\n"
                                               "File 2: /dev/stdin\n\nFile   Line\n");
}

// Builds on endlessGuard(), so a program that fails to see the end of its input is stopped after
// 10 seconds.
static RunOptions withInput(const QByteArray &input)
{
    RunOptions run = endlessGuard();
    run.input = input;
    return run;
}

void TestCompareCli::standardInput()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QVERIFY(!writeFile("small.txt", "a\nb\n").isEmpty());
    const Result result = runDiff(args, withInput(input));
    QCOMPARE(result.exitCode, exitCode);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, QByteArray());
}

// A file past the limit is refused from its size, before it is read: here a sparse one whose
// first block is text.
void TestCompareCli::tooLarge()
{
    QVERIFY(!writeFile("small.txt", "a\nb\n").isEmpty());
    QFile big(m_dir.filePath("big.txt"));
    QVERIFY(big.open(QIODevice::WriteOnly));
    // 20,000 bytes of text, so that the beginning does not look binary; the zeros added by
    // resize() come after them.
    QVERIFY(big.write(QByteArray("text line\n").repeated(2000)) > 0);
    // One byte past the limit is the smallest size to be refused. The cast makes the addition in
    // 64 bits, and growing the file this way writes no data for the added part.
    QVERIFY(big.resize(qint64(Compare::kMaxInputBytes) + 1));
    // Closed before the runs, so that the buffered text is in the file when the program opens it.
    big.close();
    // Built from the program's own constant and DescribeSize(), so the expected text follows a
    // change of the limit.
    const QByteArray message =
        "vellumo-diff: big.txt: too large (the limit is " +
        QByteArray::fromStdString(Compare::DescribeSize(Compare::kMaxInputBytes)) + ")\n";
    // The large file is tried as either operand, with and without --brief; the small file beside
    // it must not lead to any output.
    for (const QStringList &args :
         {QStringList{"small.txt", "big.txt"}, QStringList{"--brief", "big.txt", "small.txt"}}) {
        const Result result = runDiff(args, endlessGuard());
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(result.err, message);
    }
    big.remove();
}

VELLUMO_TEST_MAIN(TestCompareCli)
#include "tst_compare_cli.moc"
