/*
 * Runs the language client against a scripted server process whose mode decides how it behaves or
 * misbehaves. Each test builds its own folder, client and log, so nothing carries over from one to
 * the next. A test opens documents through the client, then checks both ends: the client's
 * signals, diagnostics and answers, and the messages the server logged. The server works in
 * another process, so its effects are polled for with a timeout, while what the client must do at
 * once is checked directly.
 */
#include "lsp/core/lspclient.h"
#include "lsp/core/lspserver.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The client over the scripted server in one mode, with a project folder and the server's log.
struct Fixture
{
    explicit Fixture(const QString &mode)
    {
        // The .git folder makes proj the project root, which files in its subfolders share.
        QDir(dir.path()).mkpath(u"proj/.git"_s);
        // The arguments are the server's mode, its log and the mark file that only crashonce uses.
        client.setServers({{u"CPP"_s,
                            QStringLiteral(FAKE_LSP_SERVER),
                            {mode, log(), dir.filePath(u"crashed"_s)}}});
        // The client asks here for a document's present text, as when it opens it again in a
        // restarted server. The lambda holds this, so a Fixture must stay where it was built.
        client.setTextProvider([this](int doc) { return texts.value(doc); });
    }
    QString log() const { return dir.filePath(u"server.log"_s); }
    QString file(const QString &name) const { return dir.filePath(u"proj/"_s + name); }
    // Reads the file anew on each call, so it can be polled; before the server has made the log
    // the list is empty.
    QStringList logged() const
    {
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    QStringList methods() const
    {
        QStringList out;
        for (const QString &line : logged())
            out.append(line.section(u'\t', 0, 0));
        return out;
    }
    // The text is stored first so that the provider already agrees with what is opened. The result
    // is false when no server takes the document.
    bool open(int doc, const QString &name, const QString &text)
    {
        texts.insert(doc, text);
        return client.openDocument(doc, file(name), u"CPP"_s, text);
    }

    // Declared before the client so that it is destroyed after it: the folder still exists while
    // the client goes down.
    QTemporaryDir dir;
    LspClient client;
    QHash<int, QString> texts;
};

// Gives one string for each diagnostic, such as "0:4-0:9 found error", so that a failed comparison
// shows the positions. The message is the last argument, so a percent sign in it is not taken for
// a place to fill.
QStringList describe(const QList<LspDiagnostic> &list)
{
    QStringList out;
    for (const LspDiagnostic &d : list)
        out.append(u"%1:%2-%3:%4 %5"_s.arg(d.range.start.line)
                       .arg(d.range.start.character)
                       .arg(d.range.end.line)
                       .arg(d.range.end.character)
                       .arg(d.message));
    return out;
}

} // namespace

class TestLspClient : public QObject
{
    Q_OBJECT

private slots:
    // Lets a QSignalSpy record a signal argument of this pointer type.
    void initTestCase() { qRegisterMetaType<LspServer *>(); }
    void diagnosticsFollowTheText();
    void oneServerPerRootStoppedWithItsLastDocument();
    void movedPastRequestIsCancelled();
    void definitionAnswered();
    void crashedServerStartedAgain();
    void serverEndingTooOftenGivenUp();
    void silentServerCutOff();
    void badServerCutOff_data();
    void badServerCutOff();
    void missingServerIsOneNote();
};

// The server's view of the text, seen through its diagnostics, stays the control's through
// non-ASCII text, a surrogate pair and CR LF line ends.
void TestLspClient::diagnosticsFollowTheText()
{
    Fixture f(u"normal"_s);
    QSignalSpy changed(&f.client, &LspClient::diagnosticsChanged);
    // The é takes one UTF-16 unit, the emoji two and the blank one, so "error" covers 4 to 9.
    // Counting code points would give 3, counting UTF-8 bytes 7.
    QVERIFY(f.open(1, u"a.cpp"_s, u"\u00e9\U0001F600 error\r\nok"_s));
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(describe(f.client.diagnostics(1)), QStringList{u"0:4-0:9 found error"_s});

    // "xx" typed at the start, the line break deleted and "error" typed at the end.
    const QJsonArray changes{
        QJsonObject{{"range"_L1, toJson(LspRange{{0, 0}, {0, 0}})}, {"text"_L1, u"xx"_s}},
        QJsonObject{{"range"_L1, toJson(LspRange{{0, 11}, {1, 0}})}, {"text"_L1, QString()}},
        QJsonObject{{"range"_L1, toJson(LspRange{{0, 13}, {0, 13}})}, {"text"_L1, u"error"_s}}};
    // Each range counts in the text the change before it left. "xx" moves the first "error" to
    // 6-11; deleting from 0:11 to 1:0 joins "ok" to it, so the line ends at 13, where the new
    // "error" takes 13-18.
    f.client.changeDocument(1, changes);
    QTRY_COMPARE(changed.size(), 2);
    QCOMPARE(describe(f.client.diagnostics(1)),
             (QStringList{u"0:6-0:11 found error"_s, u"0:13-0:18 found error"_s}));
    QCOMPARE(f.client.version(1), 2);
    QVERIFY(f.logged().filter(u"textDocument/didChange"_s).first().contains("\"version\":2"_L1));
}

void TestLspClient::oneServerPerRootStoppedWithItsLastDocument()
{
    Fixture f(u"normal"_s);
    QVERIFY(f.open(1, u"a.cpp"_s, u"int a;"_s));
    QVERIFY(f.open(2, u"sub/b.cpp"_s, u"int b;"_s));
    // No server is set for TEXT, so the document is refused and no second server appears.
    QVERIFY(!f.client.openDocument(3, f.file(u"c.txt"_s), u"TEXT"_s, QString()));
    QCOMPARE(f.client.servers().size(), 1);
    LspServer *server = f.client.serverOf(1);
    QCOMPARE(f.client.serverOf(2), server);
    QCOMPARE(server->root(), f.dir.filePath(u"proj"_s));
    // Both documents must have reached the server before one is closed, or the log could not show
    // that it outlives the first.
    QTRY_COMPARE(f.methods().count(u"textDocument/didOpen"_s), 2);

    f.client.closeDocument(1);
    QTRY_VERIFY(f.methods().contains(u"textDocument/didClose"_s));
    QCOMPARE(server->state(), LspServer::State::Running);

    // The client drops the server from its list at once, but the object lives on until the
    // shutdown is through. The QPointer turns null then, and the log is complete enough to check
    // the order of the last three messages.
    QPointer<LspServer> watch(server);
    f.client.closeDocument(2);
    QVERIFY(f.client.servers().isEmpty());
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(f.methods().mid(f.methods().size() - 3),
             (QStringList{u"textDocument/didClose"_s, u"shutdown"_s, u"exit"_s}));
}

void TestLspClient::movedPastRequestIsCancelled()
{
    // In slow mode the definition is never answered, so the request is still open when it is
    // cancelled.
    Fixture f(u"slow"_s);
    QSignalSpy ready(&f.client, &LspClient::serverReady);
    QVERIFY(f.open(1, u"a.cpp"_s, u"target"_s));
    // Waiting until the server is ready lets the request go out at once.
    QVERIFY(ready.wait());
    bool answered = false;
    const int handle = f.client.requestLocations(
        1, u"textDocument/definition"_s, {0, 2},
        [&](const QList<LspLocation> &, const QString &) { answered = true; });
    QVERIFY(handle > 0);
    QTRY_VERIFY(f.methods().contains(u"textDocument/definition"_s));
    f.client.cancel(handle);
    QTRY_VERIFY(f.methods().contains(u"$/cancelRequest"_s));
    // The cancel message must name the id the server knows the request by: 2, the first after
    // initialize.
    QVERIFY(f.logged().filter(u"$/cancelRequest"_s).first().contains("\"id\":2"_L1));
    QVERIFY(!answered);
}

void TestLspClient::definitionAnswered()
{
    Fixture f(u"normal"_s);
    QVERIFY(f.open(1, u"a.cpp"_s, u"x\r\n\u00e9 target"_s));
    QList<LspLocation> got;
    // Asked before the server is initialised: it waits for it.
    QVERIFY(f.client.requestLocations(
                1, u"textDocument/definition"_s, {0, 0},
                [&](const QList<LspLocation> &l, const QString &) { got = l; }) != 0);
    QTRY_COMPARE(got.size(), 1);
    QCOMPARE(got[0].path, f.file(u"a.cpp"_s));
    QCOMPARE(got[0].range, (LspRange{{1, 2}, {1, 8}}));
}

// A server that ends on its own is started again with the documents open again, and the user
// is told once.
void TestLspClient::crashedServerStartedAgain()
{
    Fixture f(u"crashonce"_s);
    QSignalSpy notes(&f.client, &LspClient::statusNote);
    QSignalSpy changed(&f.client, &LspClient::diagnosticsChanged);
    QVERIFY(f.open(1, u"a.cpp"_s, u"an error"_s));
    // The first process ends on didOpen with the old text. Two diagnostics later on prove that the
    // second one was given the provider's text, as the old one holds a single "error".
    f.texts[1] = u"two error error"_s; // edited meanwhile
    QTRY_COMPARE(notes.size(), 1);
    QVERIFY(notes[0][0].toString().contains(u"started again"_s));
    QTRY_COMPARE(f.client.diagnostics(1).size(), 2);
    QCOMPARE(f.methods().count(u"initialize"_s), 2);
    QCOMPARE(notes.size(), 1);
}

void TestLspClient::serverEndingTooOftenGivenUp()
{
    Fixture f(u"crash"_s);
    QSignalSpy notes(&f.client, &LspClient::statusNote);
    QVERIFY(f.open(1, u"a.cpp"_s, u"x"_s));
    // The first note tells of the restart, the second that the client gives up. The long timeout
    // leaves room for several processes to start and end in turn.
    QTRY_COMPARE_WITH_TIMEOUT(notes.size(), 2, 20000);
    QVERIFY(notes[1][0].toString().contains(u"not started again"_s));
    // The first start plus each restart allowed; every process logs its own initialize before it
    // ends.
    QCOMPARE(f.methods().count(u"initialize"_s), LspClient::MaxRestarts + 1);
    QVERIFY(f.client.servers().isEmpty());
    // Opening another document of it does not start it again either.
    QVERIFY(!f.open(2, u"b.cpp"_s, u"y"_s));
}

// Requests that time out are answered with an error; a server leaving several in a row
// unanswered is cut off.
void TestLspClient::silentServerCutOff()
{
    Fixture f(u"slow"_s);
    // Short, so that the test need not wait long; initialize is answered in slow mode, so only the
    // definitions run into it.
    f.client.setRequestTimeout(50);
    QSignalSpy notes(&f.client, &LspClient::statusNote);
    QVERIFY(f.open(1, u"a.cpp"_s, u"target"_s));
    QPointer<LspServer> server = f.client.serverOf(1);
    QStringList errors;
    for (int i = 0; i < LspClient::MaxUnanswered; ++i) {
        // The server must survive until the last request of the row. Waiting for each error before
        // asking again makes the timeouts come one after another.
        QVERIFY(server);
        f.client.requestLocations(
            1, u"textDocument/definition"_s, {0, 0},
            [&](const QList<LspLocation> &, const QString &e) { errors.append(e); });
        QTRY_COMPARE(errors.size(), i + 1);
        QCOMPARE(errors.last(), u"The language server did not answer"_s);
    }
    QTRY_VERIFY(server.isNull());
    QCOMPARE(notes.size(), 1);
    QVERIFY(notes[0][0].toString().endsWith(u"was cut off: it does not answer"_s));
    // The last one may go unsent: the server is ended at once.
    QVERIFY(f.methods().count(u"$/cancelRequest"_s) >= LspClient::MaxUnanswered - 1);
    QVERIFY(f.client.servers().isEmpty());
}

// Each mode breaks the protocol or its bounds in another way: a length that is no number, a header
// without an end, and more notifications than a client should take.
void TestLspClient::badServerCutOff_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("garbage") << u"garbage"_s;
    QTest::newRow("endless header") << u"hugeheader"_s;
    QTest::newRow("flood") << u"flood"_s;
}

void TestLspClient::badServerCutOff()
{
    QFETCH(QString, mode);
    Fixture f(mode);
    QSignalSpy notes(&f.client, &LspClient::statusNote);
    QVERIFY(f.open(1, u"a.cpp"_s, u"error"_s));
    // Taken before the event loop runs again, so the server has not been cut off yet and the
    // pointer can be watched turning null.
    QPointer<LspServer> server = f.client.serverOf(1);
    QVERIFY(notes.wait(10000));
    QVERIFY(notes[0][0].toString().contains(u"cut off"_s));
    QTRY_VERIFY(server.isNull());
    QVERIFY(f.client.servers().isEmpty());
    // In flood mode the server did report an error; nothing of it may stay once the server is
    // gone.
    QVERIFY(f.client.diagnostics(1).isEmpty());
    QCOMPARE(notes.size(), 1);
}

void TestLspClient::missingServerIsOneNote()
{
    QTemporaryDir dir;
    LspClient client;
    // The path lies in an empty temporary folder, so the start is bound to fail. The failure is
    // reported later through the event loop, hence the wait below.
    client.setServers({{u"CPP"_s, dir.filePath(u"no-such-server"_s), {}}});
    QSignalSpy notes(&client, &LspClient::statusNote);
    client.openDocument(1, dir.filePath(u"a.cpp"_s), u"CPP"_s, u"x"_s);
    QVERIFY(notes.wait());
    QCOMPARE(notes[0][0].toString(),
             u"No language server: \"no-such-server\" could not be started"_s);
    // Neither closing the document nor opening others for the same missing server may bring a
    // second note; the later documents just end up without a server.
    client.closeDocument(1);
    client.openDocument(2, dir.filePath(u"b.cpp"_s), u"CPP"_s, u"x"_s);
    client.openDocument(3, dir.filePath(u"c.cpp"_s), u"CPP"_s, u"x"_s);
    QTRY_VERIFY(!client.serverOf(2) && !client.serverOf(3));
    QCOMPARE(notes.size(), 1);
}

VELLUMO_TEST_MAIN(TestLspClient)
#include "tst_lspclient.moc"
