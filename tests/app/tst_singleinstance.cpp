#include "app/core/handover.h"
#include "app/ui/singleinstance.h"
#include "scriptedprompts.h"
#include "testenv.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The handover between two processes: this test serves as the running program, and the real
// program binary is started as the second instance.
class TestSingleInstance : public VellumoTest::TestCase
{
    Q_OBJECT

    static QString program() { return QStringLiteral(VELLUMO_RUNTIME_DIR "/vellumo"); }

    // Starts the program in dir with args; returns its exit code (-1 on a hang).
    static int secondStart(const QString &dir, const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(dir);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program(), args);
        if (!p.waitForStarted(5000))
            return -2;
        // Let the event loop serve the socket while the second process talks to it.
        QElapsedTimer t;
        t.start();
        while (p.state() != QProcess::NotRunning && t.elapsed() < 10000)
            QTest::qWait(10);
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitCode();
    }

private slots:
    void encodingKeepsArgumentsWhole()
    {
        const Handover h{QStringLiteral("/home/u/my dir"),
                         {QStringLiteral("a b.txt"), QStringLiteral("say \"hi\".txt"),
                          QString(600, QLatin1Char('x'))}};
        const auto back = decodeHandover(encodeHandover(h));
        QVERIFY(back);
        QCOMPARE(back->directory, h.directory);
        QCOMPARE(back->arguments, h.arguments);
        QVERIFY(!decodeHandover(QByteArray("garbage")));
        QVERIFY(!decodeHandover(encodeHandover(h).chopped(3)));
        QCOMPARE(handedOverFiles(
                     {QStringLiteral("/w"), {QStringLiteral("../x/./f"), QStringLiteral("/abs")}}),
                 (QStringList{QStringLiteral("/x/f"), QStringLiteral("/abs")}));
    }

    void secondStartHandsOverAndEnds()
    {
        SingleInstance first;
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QSignalSpy spy(&first, &SingleInstance::handedOver);

        QTemporaryDir work;
        QCOMPARE(
            secondStart(work.path(), {QStringLiteral("one.txt"), QStringLiteral("with space.txt")}),
            0);
        QTRY_COMPARE(spy.size(), 1);
        const Handover h = spy.at(0).at(0).value<Handover>();
        QCOMPARE(QDir(h.directory).canonicalPath(), QDir(work.path()).canonicalPath());
        QCOMPARE(h.arguments,
                 (QStringList{QStringLiteral("one.txt"), QStringLiteral("with space.txt")}));
        // Relative names resolve against the second start's directory, not ours.
        QCOMPARE(handedOverFiles(h).at(1), QDir::cleanPath(h.directory + "/with space.txt"));

        // A start without arguments hands over an empty list.
        QCOMPARE(secondStart(work.path(), {}), 0);
        QTRY_COMPARE(spy.size(), 2);
        QVERIFY(spy.at(1).at(0).value<Handover>().arguments.isEmpty());
    }

    void staleSocketDoesNotStopTheFirstStart()
    {
        QTemporaryDir dir;
        // A socket file left by a crashed run, with no lock held.
        QFile stale(dir.filePath(QStringLiteral("vellumo.sock")));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        SingleInstance first(dir.path());
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QVERIFY(first.isServing());
    }

    void unreachableFirstInstanceRunsAlone()
    {
        QTemporaryDir dir;
        // Someone holds the lock but serves no socket: the new process runs on its own.
        QLockFile lock(dir.filePath(QStringLiteral("vellumo.lock")));
        QVERIFY(lock.tryLock());
        SingleInstance second(dir.path());
        QCOMPARE(second.start({QStringLiteral("/"), {QStringLiteral("f")}}),
                 SingleInstance::Role::Alone);
    }
};

VELLUMO_GUI_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
