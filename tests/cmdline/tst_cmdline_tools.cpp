/*
 * Starts the built vellumo-grep and vellumo-diff as child processes and checks that both treat
 * option errors, --version and help alike. The data functions fill tables of arguments and
 * expected output, and the matching test passes them through run(), which returns the exit status
 * and both output streams. The children work in one temporary folder, where initTestCase() puts
 * a.txt before the tests start.
 */
#include "app/core/product.h"

#include "testenv.h"

#include <QtTest>

// vellumo-grep and vellumo-diff side by side: what they share of the command line.
class TestCmdLineTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameWording_data();
    void sameWording();
    void versionAndHelp_data();
    void versionAndHelp();

private:
    struct Result
    {
        // Stays -1 when the program does not start, times out or crashes, so such a run can match
        // neither status 0 nor 2.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    Result run(const QString &program, const QStringList &args);

    QTemporaryDir m_dir;
};

void TestCmdLineTools::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile file(m_dir.filePath("a.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("alpha\n") == 6);
}

TestCmdLineTools::Result TestCmdLineTools::run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.setWorkingDirectory(m_dir.path());
    process.start(QStringLiteral(VELLUMO_RUNTIME_DIR "/") + program, args);
    // With its input closed, a program that reads it meets the end instead of waiting for the
    // timeout.
    process.closeWriteChannel();
    Result result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void TestCmdLineTools::sameWording_data()
{
    QTest::addColumn<QStringList>("args"); // before the two operands each program needs
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown short option") << QStringList{"-q"} << "unknown option -- 'q'";
    // The message names q, not the accepted i before it.
    QTest::newRow("unknown in a group") << QStringList{"-iq"} << "unknown option -- 'q'";
    QTest::newRow("unknown long option") << QStringList{"--bogus"} << "unknown option '--bogus'";
    QTest::newRow("flag given a value")
        << QStringList{"--version=2"} << "option '--version' takes no value";
    // A shortened name is matched first, then reported in full.
    QTest::newRow("shortened flag given a value")
        << QStringList{"--ignore-c=x"} << "option '--ignore-case' takes no value";
}

// The same mistake gets the same message, the same hint and status 2 from both programs.
void TestCmdLineTools::sameWording()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // The whole error text is compared, so a second complaint, say about the operand alpha, for
    // which no file is made, would fail the test.
    for (const QString program : {"vellumo-grep", "vellumo-diff"}) {
        const Result result = run(program, args + QStringList{"alpha", "a.txt"});
        QCOMPARE(result.exitCode, 2);
        QCOMPARE(result.out, QByteArray());
        QCOMPARE(QString::fromUtf8(result.err), program + ": " + message + "\nTry '" + program +
                                                    " --help' for more information.\n");
    }
}

void TestCmdLineTools::versionAndHelp_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("start"); // of the output

    const QByteArray version = QByteArray(" ") + Product::Version + "\n";
    for (const char *program : {"vellumo-grep", "vellumo-diff"}) {
        const QByteArray name = program;
        QTest::newRow(name + " --version")
            << QString::fromLatin1(name) << QStringList{"--version"} << name + version;
        // The operands name no files created here: --version has to win over them wherever it
        // stands.
        QTest::newRow(name + " --version with operands")
            << QString::fromLatin1(name) << QStringList{"x", "--version", "y"} << name + version;
        QTest::newRow(name + " -h")
            << QString::fromLatin1(name) << QStringList{"-h"} << "Usage: " + name + " [OPTION]";
        QTest::newRow(name + " --help")
            << QString::fromLatin1(name) << QStringList{"--help"} << "Usage: " + name + " [OPTION]";
        // A prefix as short as --he has to be enough to select --help.
        QTest::newRow(name + " --he")
            << QString::fromLatin1(name) << QStringList{"--he"} << "Usage: " + name + " [OPTION]";
    }
}

void TestCmdLineTools::versionAndHelp()
{
    QFETCH(QString, program);
    QFETCH(QStringList, args);
    QFETCH(QByteArray, start);
    const Result result = run(program, args);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    // The newline tells the two kinds of row apart: a version line is complete and must match
    // exactly, a usage line is just the beginning of a longer text.
    if (start.endsWith('\n'))
        QCOMPARE(result.out, start);
    else
        QVERIFY2(result.out.startsWith(start), result.out.constData());
    // Both help texts say what "--" does.
    if (!start.endsWith('\n'))
        QVERIFY(result.out.contains("After -- every argument is"));
}

VELLUMO_TEST_MAIN(TestCmdLineTools)
#include "tst_cmdline_tools.moc"
