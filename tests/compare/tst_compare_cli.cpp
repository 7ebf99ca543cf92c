#include "testenv.h"

#include <QtTest>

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

private:
    struct Result
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result runDiff(const QStringList &args, const QString &limitKb = {});
    QString writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
    QString m_program;
};

void TestCompareCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_program = QStringLiteral(VELLUMO_RUNTIME_DIR "/vellumo-diff");
    QVERIFY2(QFileInfo(m_program).isExecutable(), qPrintable(m_program));
}

// With limitKb the program runs under that much address space (ulimit -v).
TestCompareCli::Result TestCompareCli::runDiff(const QStringList &args, const QString &limitKb)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    if (limitKb.isEmpty())
        process.start(m_program, args);
    else
        process.start(
            "/bin/sh",
            QStringList{"-c", "ulimit -v " + limitKb + " && exec \"$0\" \"$@\"", m_program} + args);
    Result result;
    if (!process.waitForFinished(30000))
        return result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString TestCompareCli::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return name;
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
    QTest::newRow("line ends do not count")
        << QByteArray("a\r\nb\r\n") << QByteArray("a\rb") << QStringList{} << 0 << QByteArray();
    QTest::newRow("modify then add")
        << QByteArray("a\nb\nc\nd\n") << QByteArray("a\nx\ny\nz\nd\n") << QStringList{} << 1
        << QByteArray("   1      2  b\n   2      2  x\n\n"
                      "   1      3  c\n   2      3  y\n\n"
                      "   2      4  z\n\n");
    QTest::newRow("empty vs two lines") << QByteArray() << QByteArray("p\nq") << QStringList{} << 1
                                        << QByteArray("   2      1  p\n\n   2      2  q\n\n");
    QTest::newRow("bytes kept as they are")
        << QByteArray("\xFF\x00z\n", 4) << QByteArray("\xFE\n") << QStringList{} << 1
        << QByteArray("   1      1  \xFF\x00z\n   2      1  \xFE\n\n", 33);
    QTest::newRow("case and blanks ignored") << QByteArray("Foo  bar\n") << QByteArray("foo\tBAR\n")
                                             << QStringList{"-i", "-b"} << 0 << QByteArray();
    QTest::newRow("combined flags") << QByteArray("Foo  bar\n") << QByteArray("foo\tBAR\n")
                                    << QStringList{"-ib"} << 0 << QByteArray();
    QTest::newRow("case alone is not enough")
        << QByteArray("Foo  bar\n") << QByteArray("foo\tBAR\n") << QStringList{"-i"} << 1
        << QByteArray("   1      1  Foo  bar\n   2      1  foo\tBAR\n\n");
}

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
    for (const QByteArray &line : body.split('\n')) {
        changed1 += line.startsWith("   1 ");
        changed2 += line.startsWith("   2 ");
    }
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
    QTest::newRow("directory") << QStringList{"exists.txt", "."} << 2
                               << QByteArray(".: Is a directory");
    QTest::newRow("one operand") << QStringList{"exists.txt"} << 2
                                 << QByteArray("missing file operand");
    QTest::newRow("three operands")
        << QStringList{"exists.txt", "exists.txt", "x"} << 2 << QByteArray("extra operand 'x'");
    QTest::newRow("unknown option") << QStringList{"-q", "exists.txt", "exists.txt"} << 2
                                    << QByteArray("unknown option -- 'q'");
    QTest::newRow("dash dash") << QStringList{"--", "-b", "exists.txt"} << 2
                               << QByteArray("-b: No such file or directory");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray();
}

void TestCompareCli::trouble()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, message);
    QVERIFY(!writeFile("exists.txt", "x\n").isEmpty());
    const Result result = runDiff(args);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode == 0) {
        QVERIFY(result.out.startsWith("Usage: vellumo-diff"));
        return;
    }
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
    QVERIFY(!writeFile("many.txt", QByteArray("1\n").repeated(4'000'000)).isEmpty());
    const QString limit = "60000";
    QCOMPARE(runDiff({"small.txt", "small.txt"}, limit).exitCode, 0);
    const Result result = runDiff({"many.txt", "small.txt"}, limit);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains("out of memory"), result.err.constData());
}

VELLUMO_TEST_MAIN(TestCompareCli)
#include "tst_compare_cli.moc"
