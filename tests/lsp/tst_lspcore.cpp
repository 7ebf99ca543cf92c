/*
 * Exercises the language-server core without a server process or an editor: frames, JSON-RPC
 * messages, position conversion, queued text changes, the server table, project roots and
 * completion items. Most cases are table-driven, while the connection tests capture outgoing bytes
 * in a list and hand-feed the replies. For the change tests, ByteLines stands in for the editor
 * control and applyChanges for the server. Bytes are edited while an LspChangeQueue is told of it,
 * the queue's JSON is replayed on a UTF-16 copy, and both texts must agree. That makes the order
 * of telling and editing part of what is tested.
 */
#include "lsp/core/lspclient.h"
#include "lsp/core/lspconfig.h"
#include "lsp/core/lspframing.h"
#include "lsp/core/lsprpc.h"
#include "lsp/core/lsptext.h"
#include "testenv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets the enum be a column type, so that addColumn and QFETCH in the frameErrors pair can store
// it in a QVariant.
Q_DECLARE_METATYPE(LspFrameReader::Error)

namespace {

// The control's lines over a byte string: ended by CR LF, CR or LF, as the control splits them.
class ByteLines : public LspLineSource
{
public:
    // Keeps the pointer and copies nothing, so later edits to the array show through at once. The
    // array must outlive this object.
    explicit ByteLines(QByteArray *bytes) : m_bytes(bytes) {}

    // At least 1, since starts() begins with 0 even for empty text. Text that ends in a line break
    // has one more, empty line after it.
    int lineCount() const override { return static_cast<int>(starts().size()); }
    int lineOf(qsizetype pos) const override
    {
        const QList<qsizetype> s = starts();
        int line = 0;
        while (line + 1 < s.size() && s[line + 1] <= pos)
            ++line;
        return line;
    }
    // A line number out of range gives 0 here, whereas lineText() indexes directly and needs a
    // valid line.
    qsizetype lineStart(int line) const override { return starts().value(line); }
    std::string_view lineText(int line) const override
    {
        const QList<qsizetype> s = starts();
        const qsizetype from = s[line];
        qsizetype to = line + 1 < s.size() ? s[line + 1] : m_bytes->size();
        // Drops the line's own ending, be it one byte or two. It can't eat into a neighbouring
        // empty line, because starts() already cuts after each break. The view returned points
        // into the array and is good only until the bytes change.
        while (to > from && ((*m_bytes)[to - 1] == '\n' || (*m_bytes)[to - 1] == '\r'))
            --to;
        return {m_bytes->constData() + from, static_cast<std::size_t>(to - from)};
    }
    char byteAt(qsizetype pos) const override
    {
        // Reading at or past the end gives 0, so a caller may look one byte ahead at the end of
        // the text. A negative position is not caught.
        return pos < m_bytes->size() ? m_bytes->at(pos) : 0;
    }

private:
    // Scans the whole text on each call. With nothing cached, there is nothing to refresh when the
    // bytes are edited between calls.
    QList<qsizetype> starts() const
    {
        QList<qsizetype> s{0};
        const QByteArray &b = *m_bytes;
        for (qsizetype i = 0; i < b.size(); ++i) {
            // Steps from the CR to its LF so that the pair makes one start, after the LF. For
            // "a\r\nb\rc" the starts are 0, 3 and 5.
            if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n')
                ++i;
            if (b[i] == '\n' || b[i] == '\r')
                s.append(i + 1);
        }
        return s;
    }
    // Not owned.
    QByteArray *m_bytes;
};

// What a server does with a didChange: each range in UTF-16 units of the text so far.
qsizetype offsetOf(const QString &text, LspPosition p)
{
    qsizetype i = 0;
    for (int l = 0; l < p.line && i < text.size(); ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++l;
    }
    qsizetype end = i;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    return qMin(i + p.character, end);
}

// Takes the text by value and works on that copy. The changes must be applied in array order,
// since each range is measured in the text the earlier ones left.
QString applyChanges(QString text, const QJsonArray &changes)
{
    for (const QJsonValue &v : changes) {
        const LspRange r = rangeFromJson(v.toObject().value("range"_L1));
        // Both offsets are worked out before the replacement, which would shift the text the end
        // is counted in.
        const qsizetype from = offsetOf(text, r.start);
        const qsizetype to = offsetOf(text, r.end);
        text.replace(from, to - from, v.toObject().value("text"_L1).toString());
    }
    return text;
}

// A position at a character's start; the control's commands may put one inside a CR LF.
qsizetype boundary(const QByteArray &b, qsizetype p)
{
    // UTF-8 continuation bytes have the form 10xxxxxx, so this backs up to the lead byte: position
    // 2 in "a\xc3\xa9" becomes 1. The end of the text is returned as it is, there being no byte to
    // look at.
    while (p > 0 && p < b.size() && (static_cast<unsigned char>(b[p]) & 0xC0) == 0x80)
        --p;
    return p;
}

// One replacement: the deletion comes first, then the insertion at the same place. Either half may
// be empty.
struct Edit
{
    // A byte offset in the text as the earlier edits of the list left it, not in the original
    // text.
    qsizetype pos;
    qsizetype deleted;
    QByteArray inserted;
};

// Makes the edits on bytes as the control would, with the queue told as the control tells.
QJsonArray edit(QByteArray &bytes, const QList<Edit> &edits)
{
    // Reads the same array that is edited below, so the queue sees the text as it stands at each
    // notice.
    ByteLines lines(&bytes);
    LspChangeQueue queue;
    for (const Edit &e : edits) {
        if (e.deleted > 0) {
            // Told while the bytes are still there, because the end of the range can only be
            // turned into a line and column in the old text. Insertions are told the other way
            // round, once the bytes are in.
            queue.aboutToDelete(lines, e.pos, e.pos + e.deleted);
            bytes.remove(e.pos, e.deleted);
        }
        if (!e.inserted.isEmpty()) {
            bytes.insert(e.pos, e.inserted);
            queue.inserted(lines, e.pos,
                           std::string_view(e.inserted.constData(),
                                            static_cast<std::size_t>(e.inserted.size())));
        }
    }
    return queue.take();
}

} // namespace

// The macro has to stand outside any namespace and before the QList<Edit> column is used.
Q_DECLARE_METATYPE(Edit)

class TestLspCore : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs a slot with the _data suffix first, then its partner once for each row. The
    // names must match for the rows to be found.
    void frameRoundTrip_data();
    void frameRoundTrip();
    void frameErrors_data();
    void frameErrors();
    void rpcParse_data();
    void rpcParse();
    void connectionMatchesAndCancels();
    void connectionAnswersServerRequests();
    void connectionCutsOffFlood();
    void columns_data();
    void columns();
    void positionsAcrossLines();
    void changes_data();
    void changes();
    void randomChangesKeepServerInStep();
    void typingMergesIntoOneChange();
    void serverTable();
    void projectRoot();
    void completionItems_data();
    void completionItems();
};

void TestLspCore::frameRoundTrip_data()
{
    QTest::addColumn<int>("chunk");
    // Larger than the whole stream, so everything arrives in a single feed.
    QTest::newRow("whole") << 100000;
    // Puts a split at every place, including inside the CR LF CR LF that ends a header and between
    // the bytes of one character.
    QTest::newRow("byte by byte") << 1;
    QTest::newRow("seven bytes") << 7;
}

// Messages split anywhere arrive whole and in order, extra header fields ignored.
void TestLspCore::frameRoundTrip()
{
    QFETCH(int, chunk);
    const QByteArray a = R"({"jsonrpc":"2.0","method":"a"})";
    // 14 bytes but 11 UTF-16 units, so a length counted in characters would cut the body short.
    const QByteArray b = "{\"x\":\"\xc3\xa9\xf0\x9f\x98\x80\"}";
    // The second header is written by hand: an extra field comes first, the field name is in lower
    // case and two blanks precede the number. The last frame has an empty body, which must come
    // out as a message and not as "nothing yet".
    const QByteArray stream = lspFrame(a) +
                              "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n"
                              "content-length:  " +
                              QByteArray::number(b.size()) + "\r\n\r\n" + b + lspFrame({});
    LspFrameReader reader;
    QList<QByteArray> got;
    for (qsizetype i = 0; i < stream.size(); i += chunk) {
        reader.feed(stream.mid(i, chunk));
        // Drained after each feed, as one chunk may complete several messages or none.
        while (std::optional<QByteArray> m = reader.next())
            got.append(*m);
    }
    QCOMPARE(got, (QList<QByteArray>{a, b, QByteArray()}));
    QCOMPARE(reader.error(), LspFrameReader::Error::None);
    // No byte may be left over once the last body has been taken.
    QCOMPARE(reader.pending(), 0);
}

void TestLspCore::frameErrors_data()
{
    QTest::addColumn<QByteArray>("stream");
    QTest::addColumn<LspFrameReader::Error>("error");
    using E = LspFrameReader::Error;
    QTest::newRow("no length") << QByteArray("Content-Type: x\r\n\r\n{}") << E::BadHeader;
    QTest::newRow("length not a number")
        << QByteArray("Content-Length: 1x\r\n\r\n{}") << E::BadHeader;
    QTest::newRow("negative length") << QByteArray("Content-Length: -2\r\n\r\n{}") << E::BadHeader;
    // Refused even though the two values agree.
    QTest::newRow("two lengths") << QByteArray("Content-Length: 2\r\nContent-Length: 2\r\n\r\n{}")
                                 << E::BadHeader;
    QTest::newRow("a line without a colon") << QByteArray("hello\r\n\r\n") << E::BadHeader;
    QTest::newRow("binary in the header")
        << QByteArray("Content-Length: 2\r\nX: \x01\r\n\r\n{}") << E::BadHeader;
    // The header never ends, so the reader has to give up on its size alone and not wait for the
    // blank line.
    QTest::newRow("endless header")
        << QByteArray("Content-Length: 2\r\nX: ") + QByteArray(5000, 'x') << E::HeaderTooLong;
    // Here the blank line does come, but the header block is 4226 bytes long and is refused as
    // well.
    QTest::newRow("long header block")
        << QByteArray("X: ") + QByteArray(4200, 'y') + "\r\nContent-Length: 2\r\n\r\n{}"
        << E::HeaderTooLong;
    // A readable number, refused for its size before any of the body has arrived. The next row has
    // more digits than a 64-bit integer can hold, so it counts as a bad header instead.
    QTest::newRow("body past its limit")
        << QByteArray("Content-Length: 999999999999\r\n\r\n") << E::BodyTooLarge;
    QTest::newRow("too many digits")
        << QByteArray("Content-Length: 9999999999999999999999\r\n\r\n") << E::BadHeader;
}

// A broken stream stops the reader for good, even when good messages follow.
void TestLspCore::frameErrors()
{
    QFETCH(QByteArray, stream);
    QFETCH(LspFrameReader::Error, error);
    LspFrameReader reader;
    // A good message goes ahead of the broken bytes in the same feed: it must still be delivered,
    // and the error reported after it.
    reader.feed(lspFrame("{}") + stream);
    QCOMPARE(reader.next(), std::optional<QByteArray>("{}"));
    QCOMPARE(reader.next(), std::nullopt);
    QCOMPARE(reader.error(), error);
    reader.feed(lspFrame("{}"));
    QCOMPARE(reader.next(), std::nullopt);
}

// The members present decide the kind: id with method is a request, method alone a notification,
// id with either result or error a response. The kind is stored as an int, which needs no metatype
// declaration.
void TestLspCore::rpcParse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("method");
    QTest::newRow("request") << QByteArray(R"({"jsonrpc":"2.0","id":3,"method":"m","params":{}})")
                             << int(RpcMessage::Request) << u"m"_s;
    QTest::newRow("string id") << QByteArray(R"({"jsonrpc":"2.0","id":"a","method":"m"})")
                               << int(RpcMessage::Request) << u"m"_s;
    QTest::newRow("notification") << QByteArray(R"({"jsonrpc":"2.0","method":"n"})")
                                  << int(RpcMessage::Notification) << u"n"_s;
    // A null result is still a result, so the test must be for the member's presence and not for
    // its value.
    QTest::newRow("result") << QByteArray(R"({"jsonrpc":"2.0","id":1,"result":null})")
                            << int(RpcMessage::Response) << QString();
    QTest::newRow("error") << QByteArray(R"({"jsonrpc":"2.0","id":1,"error":{"code":1}})")
                           << int(RpcMessage::Response) << QString();
    QTest::newRow("result and error")
        << QByteArray(R"({"jsonrpc":"2.0","id":1,"result":1,"error":{"code":1}})")
        << int(RpcMessage::Invalid) << QString();
    QTest::newRow("no version") << QByteArray(R"({"id":1,"result":null})")
                                << int(RpcMessage::Invalid) << QString();
    QTest::newRow("method not a string")
        << QByteArray(R"({"jsonrpc":"2.0","method":5})") << int(RpcMessage::Invalid) << QString();
    QTest::newRow("not JSON") << QByteArray("{\"jsonrpc\":") << int(RpcMessage::Invalid)
                              << QString();
    QTest::newRow("an array") << QByteArray("[1]") << int(RpcMessage::Invalid) << QString();
}

void TestLspCore::rpcParse()
{
    QFETCH(QByteArray, body);
    QFETCH(int, kind);
    QFETCH(QString, method);
    const RpcMessage m = parseRpcMessage(body);
    QCOMPARE(int(m.kind), kind);
    // The method stays empty for responses and for invalid messages, also where the body had a
    // "method" that was no string.
    QCOMPARE(m.method, method);
}

// Answers reach their own requests in any order; a cancelled request is told to the server
// and its late answer dropped.
void TestLspCore::connectionMatchesAndCancels()
{
    // Declared before the connection, whose send callback holds a reference to it.
    QList<QByteArray> sent;
    LspConnection c([&sent](const QByteArray &b) { sent.append(b); });
    QStringList answers;
    const int a = c.request(u"a"_s, QJsonObject(), [&](const QJsonValue &r, const QJsonObject &) {
        answers.append("a=" + r.toString());
    });
    const int b = c.request(u"b"_s, QJsonObject(), [&](const QJsonValue &r, const QJsonObject &) {
        answers.append("b=" + r.toString());
    });
    // This callback looks at the error object, the second argument, where the two above read the
    // result.
    const int d = c.request(u"d"_s, QJsonObject(), [&](const QJsonValue &, const QJsonObject &e) {
        answers.append("d!" + e.value("message"_L1).toString());
    });
    QVERIFY(a != b && b != d);
    // Cancelled after all three requests went out, so the notice comes last in the list of methods
    // below.
    c.cancel(a);
    QVERIFY(!c.isWaiting(a));
    LspFrameReader r;
    for (const QByteArray &s : sent)
        r.feed(s);
    QStringList methods;
    while (std::optional<QByteArray> m = r.next())
        methods.append(parseRpcMessage(*m).method);
    QCOMPARE(methods, (QStringList{u"a"_s, u"b"_s, u"d"_s, u"$/cancelRequest"_s}));
    // The header holds no brace, so the first one found starts the JSON body.
    const QJsonObject cancel = QJsonDocument::fromJson(sent.last().mid(sent.last().indexOf('{')))
                                   .object()
                                   .value("params"_L1)
                                   .toObject();
    QCOMPARE(cancel.value("id"_L1).toInt(), a);
    // One receive carries all three answers, b before a. The answer to a comes after its cancel,
    // so its callback must stay silent and "a=one" must not appear.
    c.receive(lspFrame(rpcResponse(b, u"two"_s)) + lspFrame(rpcResponse(a, u"one"_s)) +
              lspFrame(rpcErrorResponse(d, RpcError::RequestCancelled, u"no"_s)));
    QCOMPARE(answers, (QStringList{u"b=two"_s, u"d!no"_s}));
    // The cancelled request must not be left waiting either.
    QCOMPARE(c.waitingCount(), 0);
}

// A server's own requests get an answer (none runs anything here); unknown ones an error.
void TestLspCore::connectionAnswersServerRequests()
{
    QList<QByteArray> sent;
    LspConnection c([&sent](const QByteArray &b) { sent.append(b); });
    // One id is a number and the other a string, and each answer must carry its id back in the
    // same type. The two configuration items must give an array of two nulls, one for each item
    // asked.
    c.receive(
        lspFrame(
            R"({"jsonrpc":"2.0","id":7,"method":"workspace/configuration","params":{"items":[{},{}]}})") +
        lspFrame(R"({"jsonrpc":"2.0","id":"x","method":"workspace/applyEdit","params":{}})"));
    // Checked with no event loop in between: the answers are sent from within receive().
    QCOMPARE(sent.size(), 2);
    const auto body = [](const QByteArray &framed) {
        return QJsonDocument::fromJson(framed.mid(framed.indexOf('{'))).object();
    };
    QCOMPARE(body(sent[0]).value("id"_L1).toInt(), 7);
    QCOMPARE(body(sent[0]).value("result"_L1).toArray(),
             (QJsonArray{QJsonValue::Null, QJsonValue::Null}));
    QCOMPARE(body(sent[1]).value("id"_L1).toString(), u"x"_s);
    QCOMPARE(body(sent[1]).value("error"_L1).toObject().value("code"_L1).toInt(),
             RpcError::MethodNotFound);
}

void TestLspCore::connectionCutsOffFlood()
{
    LspConnection::Limits limits;
    // Well under the 200 notifications sent below, so the limit is passed within a single receive.
    limits.maxMessagesPerSecond = 50;
    LspConnection c([](const QByteArray &) {}, limits);
    QSignalSpy notes(&c, &LspConnection::notification);
    QSignalSpy errors(&c, &LspConnection::protocolError);
    bool failed = false;
    // Left unanswered on purpose: cutting the connection off has to fail the requests still
    // waiting, or their callers would wait for good.
    c.request(u"a"_s, QJsonObject(),
              [&](const QJsonValue &, const QJsonObject &e) { failed = !e.isEmpty(); });
    QByteArray flood;
    for (int i = 0; i < 200; ++i)
        flood += lspFrame(rpcNotification(u"n"_s, QJsonObject()));
    c.receive(flood);
    // The first 50 get through. The other 150 give one error in all, not one each.
    QCOMPARE(notes.size(), 50);
    QCOMPARE(errors.size(), 1);
    QVERIFY(c.isCutOff());
    QVERIFY(failed);
    // Once cut off, the connection ignores even a single well-formed message.
    c.receive(lspFrame(rpcNotification(u"n"_s, QJsonObject())));
    QCOMPARE(notes.size(), 50);
}

void TestLspCore::columns_data()
{
    QTest::addColumn<QByteArray>("line");
    // How many bytes of the line are measured. It ends on a character's boundary in each row.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("utf16");
    QTest::addColumn<int>("back"); // the byte column utf16 converts back to
    QTest::newRow("ascii") << QByteArray("abc") << 2 << 2 << 2;
    QTest::newRow("two-byte letter") << QByteArray("\xc3\xa9x") << 2 << 1 << 2;
    QTest::newRow("three-byte letter") << QByteArray("\xe2\x82\xac=") << 3 << 1 << 3;
    QTest::newRow("surrogate pair") << QByteArray("\xf0\x9f\x98\x80y") << 4 << 2 << 4;
    // An invalid byte counts as one unit, like the replacement character it turns into. The
    // literal is split because "b" would otherwise be read as a further hex digit of the escape.
    QTest::newRow("invalid byte") << QByteArray("a\xff"
                                                "b")
                                  << 2 << 2 << 2;
    // 2 + 4 bytes make 1 + 2 units, and the column at the very end of the line is valid.
    QTest::newRow("end of line") << QByteArray("\xc3\xa9\xf0\x9f\x98\x80") << 6 << 3 << 6;
}

void TestLspCore::columns()
{
    QFETCH(QByteArray, line);
    QFETCH(int, bytes);
    QFETCH(int, utf16);
    QFETCH(int, back);
    const std::string_view v(line.constData(), static_cast<std::size_t>(line.size()));
    QCOMPARE(utf16Length(v.substr(0, static_cast<std::size_t>(bytes))), utf16);
    QCOMPARE(byteColumn(v, utf16), back);
}

// Lines split at CR LF as the server splits them; columns past a line's end or inside a
// surrogate pair land on a character's start in that line.
void TestLspCore::positionsAcrossLines()
{
    QByteArray text("a\xc3\xa9\r\n\xf0\x9f\x98\x80z\rlast");
    ByteLines lines(&text);
    QCOMPARE(lspPositionAt(lines, 3), (LspPosition{0, 2}));
    QCOMPARE(lspPositionAt(lines, 5), (LspPosition{1, 0}));
    QCOMPARE(lspPositionAt(lines, 9), (LspPosition{1, 2}));
    QCOMPARE(lspPositionAt(lines, 11), (LspPosition{2, 0}));
    QCOMPARE(bytePositionOf(lines, {0, 99}), 3);
    // Character 1 falls between the two halves of the emoji, so it goes back to the emoji's first
    // byte, 5.
    QCOMPARE(bytePositionOf(lines, {1, 1}), 5);
    QCOMPARE(bytePositionOf(lines, {1, 3}), 10);
    QCOMPARE(bytePositionOf(lines, {2, 2}), 13);
    // A line past the last one gives the end of the text.
    QCOMPARE(bytePositionOf(lines, {9, 0}), text.size());
    QCOMPARE(lspText(std::string_view("\xc3\xa9\xff", 3)), QString(u"\u00e9\ufffd"_s));
}

void TestLspCore::changes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<Edit>>("edits");
    // Byte 5 is column 3 in UTF-16 units. The second edit's 6 already counts the X put in by the
    // first.
    QTest::newRow("insert after non-ASCII")
        << QByteArray("\xc3\xa9t\xc3\xa9\n") << QList<Edit>{{5, 0, "X"}, {6, 0, "Y"}};
    // Takes out "e\r\ntwo", leaving "on\r\nthree". The second edit then adds a line above it.
    QTest::newRow("delete across CR LF")
        << QByteArray("one\r\ntwo\r\nthree") << QList<Edit>{{2, 6, {}}, {0, 0, "\r\n"}};
    QTest::newRow("surrogate pair deleted") << QByteArray("a\xf0\x9f\x98\x80"
                                                          "b\n")
                                            << QList<Edit>{{1, 4, {}}, {2, 0, "\xf0\x9f\x98\x81"}};
    // The new LF joins the CR before it, so the insertion adds no line: "ab\r\nxcd" still has two.
    QTest::newRow("LF after a lone CR") << QByteArray("ab\rcd") << QList<Edit>{{3, 0, "\nx"}};
    // Splits one break into two: "ab\rx\ncd" has three lines where there were two.
    QTest::newRow("put inside CR LF") << QByteArray("ab\r\ncd") << QList<Edit>{{3, 0, "x"}};
    // Leaves "a\r\r\nc": the CR of the first break now stands alone before a whole CR LF.
    QTest::newRow("deleted from inside CR LF")
        << QByteArray("a\r\nb\r\nc") << QList<Edit>{{2, 2, {}}};
    QTest::newRow("deleted into CR LF") << QByteArray("a\r\nb\r\nc") << QList<Edit>{{0, 5, {}}};
    // Leaves "a\r\nc": the halves of two breaks meet and make one.
    QTest::newRow("deleted between two CR LF")
        << QByteArray("a\r\nb\r\nc") << QList<Edit>{{2, 3, {}}};
    QTest::newRow("replace with lines")
        << QByteArray("x = 1;\ny = 2;\n") << QList<Edit>{{4, 6, "3;\r\nz = "}};
    QTest::newRow("invalid byte kept") << QByteArray("a\xff"
                                                     "b")
                                       << QList<Edit>{{2, 1, "c"}};
}

// Whatever the control does, the server applying the changes ends with the control's text.
void TestLspCore::changes()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<Edit>, edits);
    // Taken first, because edit() changes the bytes in place.
    const QString before =
        lspText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    const QJsonArray changes = edit(text, edits);
    QCOMPARE(applyChanges(before, changes),
             lspText(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))));
}

void TestLspCore::randomChangesKeepServerInStep()
{
    const QList<QByteArray> pieces = {"x",  "\xc3\xa9", "\xf0\x9f\x98\x80", "\r\n", "\n",
                                      "\r", "ab\r\ncd", "\xe2\x82\xac\n",   "  "};
    // A fixed seed, so a failing round comes back on the next run.
    QRandomGenerator rng(12345);
    QByteArray text(
        "int main()\r\n{\r\n    return 0; // \xc3\xa9t\xc3\xa9 \xf0\x9f\x98\x80\r\n}\r\n");
    // From here on this copy changes only through the queue's output, so a mistake in one round
    // would carry into the later ones.
    QString server =
        lspText(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    ByteLines lines(&text);
    LspChangeQueue queue;
    for (int round = 0; round < 300; ++round) {
        // A few edits gathered into one didChange, each range in the text its edit saw.
        for (int k = rng.bounded(1, 4); k > 0; --k) {
            // The end of the text is a possible place too. Characters are kept whole, but a CR LF
            // may still be cut in two.
            const qsizetype p = boundary(text, rng.bounded(text.size() + 1));
            // About one edit in three tries to delete, by up to 5 bytes. The end may fall back
            // onto p, and then nothing is deleted.
            const qsizetype q =
                rng.bounded(3) == 0 ? boundary(text, qMin(text.size(), p + rng.bounded(6))) : p;
            if (q > p) {
                queue.aboutToDelete(lines, p, q);
                text.remove(p, q - p);
            }
            if (rng.bounded(4) != 0) {
                const QByteArray ins = pieces[rng.bounded(pieces.size())];
                text.insert(p, ins);
                queue.inserted(
                    lines, p,
                    std::string_view(ins.constData(), static_cast<std::size_t>(ins.size())));
            }
        }
        // Emptied each round, after one to three edits.
        server = applyChanges(server, queue.take());
        QCOMPARE(server, lspText(std::string_view(text.constData(),
                                                  static_cast<std::size_t>(text.size()))));
    }
}

void TestLspCore::typingMergesIntoOneChange()
{
    QByteArray text("f(\xc3\xa9);\n");
    ByteLines lines(&text);
    LspChangeQueue queue;
    for (const char c : QByteArray("abc")) {
        // Searched anew each time, since the bracket moves one byte on with each letter: 4, 5, 6.
        const qsizetype at = text.indexOf(')');
        text.insert(at, c);
        queue.inserted(lines, at, std::string_view(&c, 1));
    }
    QCOMPARE(queue.size(), 1);
    const QJsonObject change = queue.take().first().toObject();
    QCOMPARE(change.value("text"_L1).toString(), u"abc"_s);
    // An empty range at the place of the first letter. Byte 4 is column 3, as the accented letter
    // takes two bytes but one unit.
    QCOMPARE(rangeFromJson(change.value("range"_L1)), (LspRange{{0, 3}, {0, 3}}));
    QVERIFY(queue.isEmpty());
}

void TestLspCore::serverTable()
{
    // Of the five lines, the comment, the line without "=" and the scheme without a command give
    // no entry. The blank before PYTHON is dropped, and the quotes keep the path with its space in
    // one piece.
    const QList<LspServerEntry> table = parseLanguageServers(
        u"# comment\nCPP = clangd --background-index\nbad line\nGO=\n PYTHON=\"/opt/my tools/pylsp\" -v\n"_s);
    QCOMPARE(table.size(), 2);
    QCOMPARE(table[0].scheme, u"CPP"_s);
    QCOMPARE(table[0].program, u"clangd"_s);
    QCOMPARE(table[0].arguments, QStringList{u"--background-index"_s});
    QCOMPARE(table[1].program, u"/opt/my tools/pylsp"_s);
    // The scheme is found whatever its case.
    QVERIFY(findServerEntry(table, u"python"_s));
    QVERIFY(!findServerEntry(table, u"GO"_s));
    const QList<LspServerEntry> defaults = parseLanguageServers(QString());
    QCOMPARE(findServerEntry(defaults, u"CPP"_s)->program, u"clangd"_s);
    QCOMPARE(findServerEntry(defaults, u"PYTHON"_s)->program, u"pylsp"_s);
}

void TestLspCore::projectRoot()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    QDir d(tmp.path());
    QVERIFY(d.mkpath(u"proj/src/deep"_s));
    QVERIFY(d.mkpath(u"loose"_s));
    // An empty file is enough: the marker counts by being there, not by what it holds.
    QFile marker(d.filePath(u"proj/compile_commands.json"_s));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    // Found two levels up from the file's directory. The next case has no marker and falls back to
    // the file's own directory.
    QCOMPARE(findProjectRoot(d.filePath(u"proj/src/deep/a.cpp"_s)), d.filePath(u"proj"_s));
    QCOMPARE(findProjectRoot(d.filePath(u"loose/b.py"_s)), d.filePath(u"loose"_s));
    // The blank in the name has to survive the way to a URI and back.
    QCOMPARE(pathOfUri(fileUri(d.filePath(u"proj/a b.cpp"_s))), d.filePath(u"proj/a b.cpp"_s));
    // The scheme alone doesn't settle the language: under CPP a header is "cpp", but a .c file is
    // "c".
    QCOMPARE(languageIdOf(u"x.h"_s, u"CPP"_s), u"cpp"_s);
    QCOMPARE(languageIdOf(u"x.c"_s, u"CPP"_s), u"c"_s);
    QCOMPARE(languageIdOf(u"x.go"_s, u"GO"_s), u"go"_s);
}

void TestLspCore::completionItems_data()
{
    QTest::addColumn<QByteArray>("result");
    QTest::addColumn<QStringList>("texts"); // each item as text|detail|kind
    // The raw strings use the delimiter j because the JSON itself holds a bracket followed by a
    // quote, which would end a plain raw string.
    QTest::newRow("a list object, the insert text preferred")
        << QByteArray(R"j({"isIncomplete":false,"items":[{"label":" to_string(int val)",)j"
                      R"j("insertText":"to_string","detail":"std::string","kind":3}]})j")
        << QStringList{u"to_string|std::string|3"_s};
    QTest::newRow("an array, the label's parameters dropped")
        << QByteArray(R"j([{"label":"join(a, *p)","kind":3},{"label":"path","kind":9}])j")
        << QStringList{u"join||3"_s, u"path||9"_s};
    // The edit's newText wins over the label. The line break and indent in the detail shrink to
    // one blank, and a missing kind reads as 0.
    QTest::newRow("the text edit's text, detail on one line")
        << QByteArray(R"j([{"label":"x","textEdit":{"newText":"value_of",)j"
                      R"j("range":{"start":{"line":0,"character":0},)j"
                      R"j("end":{"line":0,"character":1}}},"detail":"int\n  value_of()"}])j")
        << QStringList{u"value_of|int value_of()|0"_s};
    QTest::newRow("a word of signs stays whole")
        << QByteArray(R"j([{"label":"operator=="}])j") << QStringList{u"operator==||0"_s};
    // A blank label and a missing one are both skipped, so no empty entry reaches the list.
    QTest::newRow("items without text")
        << QByteArray(R"j([{"label":"  "},{"kind":3}])j") << QStringList{};
    QTest::newRow("null") << QByteArray("null") << QStringList{};
}

void TestLspCore::completionItems()
{
    QFETCH(QByteArray, result);
    QFETCH(QStringList, texts);
    // Wrapped in an array so that a bare null can be parsed like the other results, then taken out
    // again.
    const QJsonValue value = QJsonDocument::fromJson("[" + result + "]").array().at(0);
    QStringList got;
    for (const LspCompletion &c : LspClient::completionsOf(value))
        got.append(c.text + u'|' + c.detail + u'|' + QString::number(c.kind));
    QCOMPARE(got, texts);
}

// The moc include has to follow because the Q_OBJECT class is defined in this source and not in a
// header.
VELLUMO_TEST_MAIN(TestLspCore)
#include "tst_lspcore.moc"
