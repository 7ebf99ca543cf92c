// A language server for the client's tests, on standard input and output. It keeps each
// document's text by applying the changes it is sent, and reports every "error" in it as a
// diagnostic, so a test sees through the diagnostics what the server believes the text is.
//
//   fakelspserver MODE LOG [MARK]
// MODE: normal; slow (never answers a definition or a completion); crash (ends as a document
// opens); crashonce (as crash while MARK does not exist, creating it); garbage (answers didOpen
// with a broken header); hugeheader (an endless header line); flood (thousands of notifications).
// Every message read is logged to LOG as one line: the method (or "response"), a tab, params.

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>

using namespace Qt::StringLiterals;

// An unknown mode name matches none of the checks below and so behaves as normal.
static QString g_mode;
// Opened for appending, so a process started after a crash adds to the log of the one before it,
// and a test can count "initialize" over all the runs.
static QFile g_log;

// A write to a pipe may take fewer bytes than offered, so it goes on from where the last one
// stopped. It blocks while the pipe is full, and no message is read meanwhile. A failed write ends
// the process, as nobody is left to answer.
static void sendRaw(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(1, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            std::exit(0);
        done += n;
    }
}

// The length in the header counts bytes, so it is taken from the encoded UTF-8 body: an "é" in the
// text adds two to it, not one.
static void send(const QJsonObject &o)
{
    const QByteArray body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    sendRaw("Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

// False means the input ended or failed before n bytes came; what was read until then is lost to
// the caller.
static bool readExact(char *out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t r = ::read(0, out + done, n - done);
        if (r <= 0)
            return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

static std::optional<QByteArray> readMessage()
{
    std::string header;
    char c = 0;
    // The header is read byte by byte so that nothing of the body behind it is consumed. The size
    // check comes first because size() - 4 would wrap around on a shorter header.
    while (header.size() < 4 || header.compare(header.size() - 4, 4, "\r\n\r\n") != 0) {
        if (!readExact(&c, 1))
            return std::nullopt;
        header += c;
    }
    const auto at = header.find("Content-Length:");
    if (at == std::string::npos)
        return std::nullopt;
    // 15 is the length of "Content-Length:"; stol skips the blank after it and stops at the CR.
    const long length = std::stol(header.substr(at + 15));
    QByteArray body(length, '\0');
    if (!readExact(body.data(), static_cast<size_t>(length)))
        return std::nullopt;
    return body;
}

// The UTF-16 offset of a protocol position, lines ended by CR LF, CR or LF.
static qsizetype offsetOf(const QString &text, int line, int character)
{
    qsizetype i = 0;
    for (int l = 0; l < line && i < text.size(); ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')))
            ++l;
    }
    qsizetype end = i;
    while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
        ++end;
    // A character past the end of its line is held at the line's end, before the break: in
    // "ab\ncd" position 0:9 gives offset 2.
    return qMin(i + character, end);
}

static QJsonObject positionOf(const QString &text, qsizetype offset)
{
    int line = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (text[i] == u'\n' ||
            (text[i] == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n'))) {
            ++line;
            start = i + 1;
        }
    }
    return {{"line"_L1, line}, {"character"_L1, static_cast<int>(offset - start)}};
}

static void publish(const QString &uri, const QString &text)
{
    QJsonArray list;
    for (qsizetype at = text.indexOf("error"_L1); at >= 0; at = text.indexOf("error"_L1, at + 1)) {
        list.append(QJsonObject{{"range"_L1, QJsonObject{{"start"_L1, positionOf(text, at)},
                                                         {"end"_L1, positionOf(text, at + 5)}}},
                                {"severity"_L1, 1},
                                {"message"_L1, "found error"_L1}});
    }
    // Sent with an empty list too, so that a client learns that the errors reported earlier are
    // gone.
    send({{"jsonrpc"_L1, "2.0"_L1},
          {"method"_L1, "textDocument/publishDiagnostics"_L1},
          {"params"_L1, QJsonObject{{"uri"_L1, uri}, {"diagnostics"_L1, list}}}});
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    g_mode = args.value(1, u"normal"_s);
    g_log.setFileName(args.value(2, u"/dev/null"_s));
    g_log.open(QIODevice::Append);
    const QString mark = args.value(3);
    QHash<QString, QString> docs;

    // Messages are handled one at a time in the order they come, without an event loop. The end of
    // the input ends the server as "exit" does.
    while (const std::optional<QByteArray> body = readMessage()) {
        const QJsonObject m = QJsonDocument::fromJson(*body).object();
        const QString method = m.value("method"_L1).toString();
        const QJsonObject params = m.value("params"_L1).toObject();
        // Compact JSON escapes tabs and line breaks inside strings, so a message stays on one line
        // and its first tab ends the method. A response has no params and is logged with {}.
        g_log.write((method.isEmpty() ? u"response"_s : method).toUtf8() + '\t' +
                    QJsonDocument(params).toJson(QJsonDocument::Compact) + '\n');
        // Flushed before the message is acted on, so a test polling the log sees it even when no
        // answer follows.
        g_log.flush();
        const QJsonValue id = m.value("id"_L1);
        const QString uri = params.value("textDocument"_L1).toObject().value("uri"_L1).toString();
        if (method == "initialize"_L1) {
            // Sync kind 2 asks for incremental changes, which is what makes the client send ranges
            // in didChange.
            send({{"jsonrpc"_L1, "2.0"_L1},
                  {"id"_L1, id},
                  {"result"_L1, QJsonObject{{"capabilities"_L1,
                                             QJsonObject{{"textDocumentSync"_L1, 2},
                                                         {"definitionProvider"_L1, true}}}}}});
        } else if (method == "shutdown"_L1) {
            send({{"jsonrpc"_L1, "2.0"_L1}, {"id"_L1, id}, {"result"_L1, QJsonValue::Null}});
        } else if (method == "exit"_L1) {
            return 0;
        } else if (method == "textDocument/didOpen"_L1) {
            if (g_mode == "crash"_L1)
                return 3;
            // The mark is made before the process ends, so the next one finds it and serves the
            // document as in normal mode.
            if (g_mode == "crashonce"_L1 && !QFile::exists(mark)) {
                QFile f(mark);
                f.open(QIODevice::WriteOnly);
                return 3;
            }
            if (g_mode == "garbage"_L1) {
                // The length is no number. The server keeps reading afterwards, so it is up to the
                // client to end it.
                sendRaw("Content-Length: twelve\r\n\r\n{}");
                continue;
            }
            if (g_mode == "hugeheader"_L1) {
                // About a million bytes follow without a line end, so the header's closing blank
                // line never comes.
                sendRaw("Content-Length: 2\r\nX-Padding: ");
                for (int i = 0; i < 1000; ++i)
                    sendRaw(QByteArray(1024, 'x'));
                continue;
            }
            docs[uri] = params.value("textDocument"_L1).toObject().value("text"_L1).toString();
            if (g_mode == "flood"_L1) {
                for (int i = 0; i < 20000; ++i)
                    publish(uri, docs[uri]);
                continue;
            }
            publish(uri, docs[uri]);
        } else if (method == "textDocument/didChange"_L1) {
            QString &text = docs[uri];
            // Each change counts its positions in the text as the changes before it left it, so
            // they must be applied in order.
            for (const QJsonValue &v : params.value("contentChanges"_L1).toArray()) {
                const QJsonObject change = v.toObject();
                if (!change.contains("range"_L1)) { // the whole text
                    text = change.value("text"_L1).toString();
                    continue;
                }
                const QJsonObject range = change.value("range"_L1).toObject();
                const QJsonObject s = range.value("start"_L1).toObject();
                const QJsonObject e = range.value("end"_L1).toObject();
                const qsizetype from =
                    offsetOf(text, s.value("line"_L1).toInt(), s.value("character"_L1).toInt());
                const qsizetype to =
                    offsetOf(text, e.value("line"_L1).toInt(), e.value("character"_L1).toInt());
                // Both offsets are taken before the text changes. With a CR LF at 11, the range
                // 0:11 to 1:0 gives 11 and 13, and an empty text removes both characters of the
                // break.
                text.replace(from, to - from, change.value("text"_L1).toString());
            }
            // One report for the whole notification, however many changes it held.
            publish(uri, text);
        } else if (method == "textDocument/definition"_L1 ||
                   method == "textDocument/declaration"_L1) {
            if (g_mode == "slow"_L1)
                continue;
            // The definition of anything is the first "target" in the document, its
            // declaration the last.
            const QString &text = docs[uri];
            const qsizetype at = method.endsWith("definition"_L1) ? text.indexOf("target"_L1)
                                                                  : text.lastIndexOf("target"_L1);
            // Stays null when the document has no "target"; otherwise the range covers the word's
            // six characters.
            QJsonValue result = QJsonValue::Null;
            if (at >= 0)
                result = QJsonArray{
                    QJsonObject{{"uri"_L1, uri},
                                {"range"_L1, QJsonObject{{"start"_L1, positionOf(text, at)},
                                                         {"end"_L1, positionOf(text, at + 6)}}}}};
            send({{"jsonrpc"_L1, "2.0"_L1}, {"id"_L1, id}, {"result"_L1, result}});
        } else if (method == "textDocument/completion"_L1) {
            if (g_mode == "slow"_L1)
                continue;
            // Each word of the document that the word before the position starts, as a
            // function (its label with parameters, as some servers write it) and, with its
            // position in the label, a variable.
            const QString &text = docs[uri];
            const QJsonObject p = params.value("position"_L1).toObject();
            const qsizetype at =
                offsetOf(text, p.value("line"_L1).toInt(), p.value("character"_L1).toInt());
            // Walks back to the start of the word before the position. In "foobar foo" with the
            // position at the end, at is 10, from becomes 7 and typed is "foo", so "foobar" is
            // offered.
            qsizetype from = at;
            while (from > 0 && text[from - 1].isLetterOrNumber())
                --from;
            const QString typed = text.mid(from, at - from);
            QJsonArray items;
            QSet<QString> seen;
            for (const QString &w : text.split(QRegularExpression(u"\\W+"_s))) {
                // Only longer words pass, which drops the typed word itself and, when nothing is
                // typed, the empty strings that split leaves at the ends.
                if (w.size() <= typed.size() || !w.startsWith(typed) || seen.contains(w))
                    continue;
                seen.insert(w);
                items.append(QJsonObject{{"label"_L1, w + u"(int n)"_s},
                                         {"kind"_L1, 3},
                                         {"detail"_L1, u"int %1(int)"_s.arg(w)}});
                // The position in the label shows which request an answer belongs to: "foobar"
                // asked for at 0:10 gives "foobarAt0_10" after the leading blank.
                items.append(QJsonObject{{"label"_L1, u" %1At%2_%3"_s.arg(w)
                                                          .arg(p.value("line"_L1).toInt())
                                                          .arg(p.value("character"_L1).toInt())},
                                         {"kind"_L1, 6}});
            }
            send({{"jsonrpc"_L1, "2.0"_L1},
                  {"id"_L1, id},
                  {"result"_L1, QJsonObject{{"isIncomplete"_L1, false}, {"items"_L1, items}}}});
        } else if (!id.isUndefined() && !method.isEmpty()) {
            // Only an unknown request needs this error. A notification has no id and a response no
            // method, so both pass without an answer.
            send({{"jsonrpc"_L1, "2.0"_L1},
                  {"id"_L1, id},
                  {"error"_L1, QJsonObject{{"code"_L1, -32601}, {"message"_L1, "unknown"_L1}}}});
        }
    }
    return 0;
}
