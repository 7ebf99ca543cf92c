#include "app/core/handover.h"
#include "app/ui/singleinstance.h"
#include "scriptedprompts.h"
#include "testenv.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <thread>

// The handover between two processes: this test serves as the running program, and the real
// program binary (or a socket of the test's own) is the second instance.
class TestSingleInstance : public VellumoTest::TestCase
{
    Q_OBJECT

    static QString program() { return QStringLiteral(VELLUMO_RUNTIME_DIR "/vellumo"); }

    // Waits for the started program to end without running this thread's event loop, as a
    // window busy loading a large file would; returns its exit code (-1 on a hang).
    static int finish(QProcess &p)
    {
        // The negative results keep failures of the run apart from exit codes: -2 means it did not
        // start, -1 that it hung and was killed, -3 that it crashed.
        if (!p.waitForStarted(5000))
            return -2;
        if (!p.waitForFinished(15000)) {
            p.kill();
            // Waits for the killed process to be gone, so that the QProcess is not destroyed while
            // its child still runs.
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
    }

    // Starts the program in dir with args and returns its exit code.
    static int secondStart(const QString &dir, const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(dir);
        // The program's output goes straight to the test's own output, so it can be read in the
        // log but not from p.
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(program(), args);
        return finish(p);
    }

    // Copies this process's environment and changes only the runtime folder, so that a started
    // program uses the same lock and socket paths as a SingleInstance built on dir.
    static QProcessEnvironment runtimeIn(const QString &dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        return env;
    }

    // QDataStream writes big-endian by default, so header(7) is the four bytes 00 00 00 07.
    // Building it by hand lets tests announce a length that does not fit what follows.
    static QByteArray header(quint32 length)
    {
        QByteArray bytes;
        QDataStream(&bytes, QIODevice::WriteOnly) << length;
        return bytes;
    }

    static Handover sample()
    {
        return Handover::ofNames(QStringLiteral("/home/u/my dir"),
                                 {QStringLiteral("a b.txt"), QStringLiteral("say \"hi\".txt")});
    }

    // Waits for both requests of a start with --wait: its own, which waits, and the empty one
    // of the window it launched, which found this test serving (and so never stays behind
    // as a window of its own). Returns the waiting one.
    static Handover waitingRequest(const QSignalSpy &spy)
    {
        Handover asked;
        bool launched = false;
        const auto both = [&] {
            for (const QList<QVariant> &call : spy) {
                const Handover h = call.at(0).value<Handover>();
                if (h.wait)
                    asked = h;
                else
                    launched = launched || h.files.isEmpty();
            }
            return asked.wait && launched;
        };
        QElapsedTimer waited;
        waited.start();
        while (!both() && waited.elapsed() < 15000)
            QTest::qWait(20);
        return asked;
    }

    static QStringList argumentsOf(const QSignalSpy &spy, int i)
    {
        return spy.at(i).at(0).value<Handover>().names();
    }

private slots:
    void encodingKeepsArgumentsWhole()
    {
        const Handover h =
            Handover::ofNames(QStringLiteral("/home/u/my dir"),
                              {QStringLiteral("a b.txt"), QStringLiteral("say \"hi\".txt"),
                               QString(600, QLatin1Char('x'))});
        const auto back = decodeHandover(encodeHandover(h));
        QVERIFY(back);
        QCOMPARE(back->directory, h.directory);
        QCOMPARE(back->names(), h.names());
        QVERIFY(!decodeHandover(QByteArray("garbage")));
        QVERIFY(!decodeHandover(encodeHandover(h).chopped(3)));
        const auto nullDirectory =
            decodeHandover(encodeHandover(Handover::ofNames(QString(), {QString()})));
        QVERIFY(nullDirectory && nullDirectory->directory.isNull());
        QCOMPARE(nullDirectory->names(), QStringList{QString()});
        QCOMPARE(handedOverFiles(Handover::ofNames(
                     QStringLiteral("/w"), {QStringLiteral("../x/./f"), QStringLiteral("/abs")})),
                 (QStringList{QStringLiteral("/x/f"), QStringLiteral("/abs")}));
    }

    void everyFieldTravels()
    {
        Handover h = Handover::ofNames(QStringLiteral("/w"), {QStringLiteral("a.c")});
        h.wait = true;
        h.files[0].line = 50;
        h.files[0].column = 7;
        h.files[0].encoding = QStringLiteral("ISO-8859-1");
        FileRequest input;
        input.standardInput = true;
        input.text = QByteArray("piped\0\xff text\n", 13);
        h.files << input;
        const auto back = decodeHandover(encodeHandover(h));
        QVERIFY(back);
        QCOMPARE(back->directory, h.directory);
        QVERIFY(back->wait);
        QCOMPARE(back->files.size(), 2);
        QVERIFY(back->files == h.files);
        // Standard input has no name to open; the file resolves against the directory.
        QCOMPARE(handedOverFiles(*back), QStringList{QStringLiteral("/w/a.c")});
        // A flag is 0 or 1 and a line never negative, so each request has one encoding.
        QByteArray bad = encodeHandover(h);
        const qsizetype waitAt = 4 + 4 + 2 * h.directory.size();
        QCOMPARE(bad.at(waitAt), char(1));
        bad[waitAt] = 2;
        QVERIFY(!decodeHandover(bad));
        bad = encodeHandover(Handover::ofNames(QStringLiteral("/w"), {QString()}));
        const qsizetype lineAt = 4 + 4 + 2 * 2 + 1 + 4 + 4;
        bad[lineAt] = char(0x80);
        QVERIFY(!decodeHandover(bad));
    }

    // A start with --wait ends only when the running program says its files were closed; the
    // window it launched (a process of its own) finds this one serving and hands over nothing.
    void waitingStartEndsWhenItsFilesClose()
    {
        SingleInstance first;
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QSignalSpy spy(&first, &SingleInstance::handedOver);
        QTemporaryDir work;
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.start(program(),
                {QStringLiteral("--wait"), QStringLiteral("+3"), QStringLiteral("m.txt")});
        const Handover asked = waitingRequest(spy);
        QVERIFY(asked.wait);
        QCOMPARE(asked.files.size(), 1);
        QCOMPARE(asked.files[0].name, QStringLiteral("m.txt"));
        QCOMPARE(asked.files[0].line, 3);
        QVERIFY(asked.ticket != 0);
        QVERIFY(!p.waitForFinished(500)); // still waiting
        first.filesClosed(asked.ticket);
        QCOMPARE(finish(p), 0);
    }

    // The running program goes away while a start waits on it: the start ends, and says so.
    void waitingStartEndsWhenTheProgramGoes()
    {
        auto first = std::make_unique<SingleInstance>();
        QCOMPARE(first->start({}), SingleInstance::Role::Primary);
        QSignalSpy spy(first.get(), &SingleInstance::handedOver);
        QTemporaryDir work;
        QProcess p;
        p.setWorkingDirectory(work.path());
        p.start(program(), {QStringLiteral("-w"), QStringLiteral("m.txt")});
        QVERIFY(waitingRequest(spy).wait);
        first.reset();
        QCOMPARE(finish(p), 1);
        const QByteArray errors = p.readAllStandardError();
        QVERIFY2(errors.contains("ended before the files were closed"), errors.constData());
    }

    void readerChecksTheWholeMessage_data()
    {
        QTest::addColumn<QByteArrayList>("chunks");
        QTest::addColumn<int>("state");
        using S = HandoverReader::State;
        const QByteArray frame = HandoverWire::frame(sample());
        const QByteArray payload = frame.mid(4);
        QByteArrayList bytes;
        for (char c : frame)
            bytes << QByteArray(1, c);

        QTest::newRow("whole") << QByteArrayList{frame} << int(S::Complete);
        QTest::newRow("byte by byte") << bytes << int(S::Complete);
        QTest::newRow("header only") << QByteArrayList{frame.left(4)} << int(S::Incomplete);
        QTest::newRow("cut short") << QByteArrayList{frame.chopped(1)} << int(S::Incomplete);
        QTest::newRow("length over the limit")
            << QByteArrayList{header(HandoverWire::MaxMessage + 1)} << int(S::Malformed);
        QTest::newRow("length at the limit, still coming")
            << QByteArrayList{header(HandoverWire::MaxMessage)} << int(S::Incomplete);
        QTest::newRow("empty message") << QByteArrayList{header(0)} << int(S::Malformed);
        QTest::newRow("not a handover")
            << QByteArrayList{header(7) + "garbage"} << int(S::Malformed);
        QTest::newRow("length one short of the payload")
            << QByteArrayList{header(payload.size() - 1) + payload} << int(S::Malformed);
        QTest::newRow("bytes past the message")
            << QByteArrayList{frame + HandoverWire::Confirmed} << int(S::Malformed);
        QTest::newRow("bytes past the message, later")
            << QByteArrayList{frame, QByteArray(1, HandoverWire::Confirmed)} << int(S::Malformed);
        QTest::newRow("a good message after a bad length")
            << QByteArrayList{header(HandoverWire::MaxMessage + 1), frame} << int(S::Malformed);
        // Counts and lengths that promise more than the message holds.
        const QByteArray noArguments = encodeHandover(Handover::ofNames(QStringLiteral("/w"), {}));
        const QByteArray hugeCount = noArguments.chopped(4) + header(0xffffffffu);
        // One file, as long as the least one is, whose name's length is past the message.
        const QByteArray hugeString =
            noArguments.chopped(4) + header(1) + header(0x7ffffffeu) + QByteArray(17, '\0');
        QTest::newRow("list count past the message")
            << QByteArrayList{header(hugeCount.size()) + hugeCount} << int(S::Malformed);
        QTest::newRow("string length past the message")
            << QByteArrayList{header(hugeString.size()) + hugeString} << int(S::Malformed);
    }

    void readerChecksTheWholeMessage()
    {
        QFETCH(QByteArrayList, chunks);
        QFETCH(int, state);
        HandoverReader reader;
        for (const QByteArray &chunk : chunks)
            reader.add(chunk);
        QCOMPARE(int(reader.state()), state);
        if (reader.state() == HandoverReader::State::Complete) {
            QCOMPARE(reader.handover().directory, sample().directory);
            QCOMPARE(reader.handover().names(), sample().names());
        }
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
        QCOMPARE(h.names(),
                 (QStringList{QStringLiteral("one.txt"), QStringLiteral("with space.txt")}));
        // Relative names resolve against the second start's directory, not ours.
        QCOMPARE(handedOverFiles(h).at(1), QDir::cleanPath(h.directory + "/with space.txt"));

        // A start without arguments hands over an empty list.
        QCOMPARE(secondStart(work.path(), {}), 0);
        QTRY_COMPARE(spy.size(), 2);
        QVERIFY(spy.at(1).at(0).value<Handover>().files.isEmpty());
    }

    void busyPrimaryTakesTheFilesOnce()
    {
        SingleInstance first;
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QSignalSpy spy(&first, &SingleInstance::handedOver);

        // Both later starts run to their end while this thread runs no event loop at all:
        // they are answered at once, and their files wait for the window.
        QTemporaryDir work;
        QCOMPARE(secondStart(work.path(), {QStringLiteral("big.txt")}), 0);
        QCOMPARE(secondStart(work.path(), {QStringLiteral("next.txt")}), 0);
        QCOMPARE(spy.size(), 0);

        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(argumentsOf(spy, 0), QStringList{QStringLiteral("big.txt")});
        QCOMPARE(argumentsOf(spy, 1), QStringList{QStringLiteral("next.txt")});
        // One more request marks the end: nothing of the first two comes again before it.
        SingleInstance marker;
        QCOMPARE(marker.start(Handover::ofNames(QStringLiteral("/"), {QStringLiteral("marker")})),
                 SingleInstance::Role::HandedOver);
        QTRY_COMPARE(spy.size(), 3);
        QCOMPARE(argumentsOf(spy, 2), QStringList{QStringLiteral("marker")});
    }

    void unconfirmedRequestIsDropped_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<char>("answer"); // 0: the sender does not wait for one
        QTest::addColumn<QByteArray>("afterAnswer");
        const QByteArray frame = HandoverWire::frame(sample());
        const char accepted = HandoverWire::Accepted;
        const char rejected = HandoverWire::Rejected;

        // With answer 0 the test closes the socket straight after sending, without reading what
        // the server may have replied.
        QTest::newRow("sender gone before the answer") << frame << char(0) << QByteArray();
        QTest::newRow("sender gone after the answer, unconfirmed")
            << frame << accepted << QByteArray();
        QTest::newRow("wrong confirmation") << frame << accepted << QByteArray("X");
        QTest::newRow("confirmation with stray bytes") << frame << accepted << QByteArray("CC");
        // The confirmation byte comes directly behind the frame, so the reader sees bytes past the
        // message and the server rejects it, just as in the reader test.
        QTest::newRow("confirmation before the answer")
            << frame + HandoverWire::Confirmed << rejected << QByteArray();
        // No answer is expected here, as the server would still be waiting for the last two bytes
        // when the sender leaves.
        QTest::newRow("message cut short") << frame.chopped(2) << char(0) << QByteArray();
        QTest::newRow("length over the limit")
            << header(HandoverWire::MaxMessage + 1) << rejected << QByteArray();
        QTest::newRow("not a handover") << header(7) + "garbage" << rejected << QByteArray();
    }

    void unconfirmedRequestIsDropped()
    {
        QFETCH(QByteArray, request);
        QFETCH(char, answer);
        QFETCH(QByteArray, afterAnswer);
        SingleInstance first;
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QSignalSpy spy(&first, &SingleInstance::handedOver);

        {
            QLocalSocket socket;
            socket.connectToServer(first.socketPath());
            QVERIFY(socket.waitForConnected(5000));
            socket.write(request);
            QVERIFY(socket.waitForBytesWritten(5000));
            if (answer) {
                // The server answers from its own thread while this one waits here.
                QVERIFY(socket.waitForReadyRead(5000));
                QCOMPARE(socket.read(1), QByteArray(1, answer));
            }
            if (!afterAnswer.isEmpty()) {
                socket.write(afterAnswer);
                QVERIFY(socket.waitForBytesWritten(5000));
            }
            socket.abort();
        }
        // Requests are taken in order: once the marker arrives, the one above had its chance.
        SingleInstance marker;
        QCOMPARE(marker.start(Handover::ofNames(QStringLiteral("/"), {QStringLiteral("marker")})),
                 SingleInstance::Role::HandedOver);
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(argumentsOf(spy, 0), QStringList{QStringLiteral("marker")});
    }

    // One runtime folder, two displays: each gets a program of its own; the same display
    // under another screen number reaches the first.
    void eachDisplayHasItsOwnProgram()
    {
        QTemporaryDir dir;
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM"), display = qgetenv("DISPLAY");
        const auto restore = [](const char *name, const QByteArray &value) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        };
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", ":1");
        SingleInstance first(dir.path());
        qputenv("DISPLAY", ":2");
        SingleInstance second(dir.path());
        qputenv("DISPLAY", ":1.1");
        SingleInstance sameDisplay(dir.path());
        restore("QT_QPA_PLATFORM", platform);
        restore("DISPLAY", display);
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QCOMPARE(second.start({}), SingleInstance::Role::Primary);
        QVERIFY(first.lockPath() != second.lockPath());
        QCOMPARE(sameDisplay.start({}), SingleInstance::Role::HandedOver);
    }

    void staleSocketDoesNotStopTheFirstStart()
    {
        QTemporaryDir dir;
        // A socket file left by a crashed run, with no lock held.
        SingleInstance first(dir.path());
        QFile stale(first.socketPath());
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        QCOMPARE(first.start({}), SingleInstance::Role::Primary);
        QVERIFY(first.isServing());
    }

    void staleLockIsTakenOver()
    {
        // A running program killed outright leaves its lock and socket behind.
        QTemporaryDir dir;
        QProcess killed;
        killed.setProcessEnvironment(runtimeIn(dir.path()));
        killed.start(program(), {});
        QVERIFY(killed.waitForStarted(5000));
        // Serves only to ask for the paths; it is never started and takes no lock.
        SingleInstance probe(dir.path());
        // Waits until the program is serving, since a kill before that might leave nothing behind
        // to take over.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(probe.socketPath()), 10000);
        killed.kill();
        // Until the process is really gone, its lock would still count as held by a living
        // program.
        QVERIFY(killed.waitForFinished(5000));
        QVERIFY(QFile::exists(probe.lockPath()));

        SingleInstance next(dir.path());
        QCOMPARE(next.start({}), SingleInstance::Role::Primary);
        QVERIFY(next.isServing());
    }

    void holderEndingWhileWaitedForIsTakenOver()
    {
        QTemporaryDir dir;
        SingleInstance paths(dir.path());
        auto lock = std::make_unique<QLockFile>(paths.lockPath());
        QVERIFY(lock->tryLock());
        // A holder on its way out: it still has the lock and a socket, but answers nothing.
        QLocalServer holder;
        QVERIFY(holder.listen(paths.socketPath()));
        QSignalSpy reached(&holder, &QLocalServer::newConnection);

        SingleInstance::Role role = SingleInstance::Role::Alone;
        bool served = false;
        std::thread second([&] {
            SingleInstance s(dir.path());
            s.setPatience(20000);
            role = s.start(Handover::ofNames(QStringLiteral("/"), {QStringLiteral("f")}));
            served = s.isServing();
        });
        const bool wasReached = reached.wait(10000);
        holder.close();
        lock.reset();
        second.join();
        QVERIFY(wasReached);
        QCOMPARE(role, SingleInstance::Role::Primary);
        QVERIFY(served);
    }

    void heldLockWithoutAnswerFails_data()
    {
        QTest::addColumn<bool>("listening");
        // In the first row there is no socket to connect to; in the second the connection succeeds
        // but no reply ever comes. Both must end as Failed.
        QTest::newRow("nothing serves") << false;
        QTest::newRow("the server never answers") << true;
    }

    void heldLockWithoutAnswerFails()
    {
        QFETCH(bool, listening);
        QTemporaryDir dir;
        SingleInstance second(dir.path());
        QLockFile lock(second.lockPath());
        QVERIFY(lock.tryLock());
        QLocalServer silent;
        if (listening)
            QVERIFY(silent.listen(second.socketPath()));
        // The lock is held: running alone would open the files in two processes.
        second.setPatience(300);
        QCOMPARE(second.start(Handover::ofNames(QStringLiteral("/"), {QStringLiteral("f")})),
                 SingleInstance::Role::Failed);
        QVERIFY(!second.errorString().isEmpty());
        QVERIFY(!second.isServing());
    }

    void secondStartThatCannotHandOverReportsAndEnds()
    {
        QTemporaryDir dir;
        // The temporary instance only supplies the lock path and is gone before the lock is taken.
        QLockFile lock(SingleInstance(dir.path()).lockPath());
        QVERIFY(lock.tryLock());
        QProcess p;
        p.setProcessEnvironment(runtimeIn(dir.path()));
        // Started directly and not through secondStart(), because that forwards the output and the
        // error text is needed here.
        p.start(program(), {QStringLiteral("f.txt")});
        // The program uses its own patience, which has to run out within the 15 seconds that
        // finish() allows; a hang would give -1 instead of 1.
        QCOMPARE(finish(p), 1);
        const QByteArray errors = p.readAllStandardError();
        QVERIFY2(errors.contains("did not answer"), errors.constData());
    }
};

VELLUMO_GUI_TEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
