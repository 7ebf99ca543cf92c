/*
 * Builds and reads JSON-RPC messages and runs the client's end of one connection over them. Bytes
 * from the peer pass the frame reader, a rate check and parseRpcMessage, and dispatch then hands
 * the message to a waiting reply, a signal or a built-in answer. Outgoing messages are serialised,
 * framed and given to the writer callback. m_pending ties request ids to their replies, and
 * m_cutOff, once set, ends both reading and the sending of requests and notifications.
 */
#include "lsprpc.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

using namespace Qt::StringLiterals;

static QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Every early return leaves kind at Invalid, so kind must be tested before the other fields: a
// method with a null id comes back Invalid although method and params are filled in.
RpcMessage parseRpcMessage(const QByteArray &body)
{
    RpcMessage m;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return m;
    const QJsonObject o = doc.object();
    if (o.value("jsonrpc"_L1).toString() != "2.0"_L1)
        return m;
    const QJsonValue id = o.value("id"_L1);
    const bool idValid = id.isDouble() || id.isString() || id.isNull();
    if (o.contains("method"_L1)) {
        const QJsonValue method = o.value("method"_L1);
        if (!method.isString())
            return m;
        m.method = method.toString();
        m.params = o.value("params"_L1);
        if (!o.contains("id"_L1)) {
            m.kind = RpcMessage::Notification;
        } else if (idValid && !id.isNull()) {
            m.kind = RpcMessage::Request;
            m.id = id;
        }
        return m;
    }
    if (!o.contains("id"_L1) || !idValid)
        return m;
    // A result counts by its presence, an error only when it is an object. So "result": null is a
    // success, and a message with both or neither is Invalid.
    const bool hasResult = o.contains("result"_L1);
    const bool hasError = o.value("error"_L1).isObject();
    if (hasResult == hasError)
        return m;
    m.kind = RpcMessage::Response;
    m.id = id;
    m.result = o.value("result"_L1);
    m.error = o.value("error"_L1).toObject();
    return m;
}

QByteArray rpcRequest(int id, const QString &method, const QJsonValue &params)
{
    QJsonObject o{{"jsonrpc"_L1, "2.0"_L1}, {"id"_L1, id}, {"method"_L1, method}};
    // An undefined value leaves the member out; a null one is written as null.
    if (!params.isUndefined())
        o.insert("params"_L1, params);
    return compact(o);
}

QByteArray rpcNotification(const QString &method, const QJsonValue &params)
{
    QJsonObject o{{"jsonrpc"_L1, "2.0"_L1}, {"method"_L1, method}};
    if (!params.isUndefined())
        o.insert("params"_L1, params);
    return compact(o);
}

QByteArray rpcResponse(const QJsonValue &id, const QJsonValue &result)
{
    return compact({{"jsonrpc"_L1, "2.0"_L1}, {"id"_L1, id}, {"result"_L1, result}});
}

QByteArray rpcErrorResponse(const QJsonValue &id, int code, const QString &message)
{
    return compact({{"jsonrpc"_L1, "2.0"_L1},
                    {"id"_L1, id},
                    {"error"_L1, QJsonObject{{"code"_L1, code}, {"message"_L1, message}}}});
}

LspConnection::LspConnection(Writer writer, const Limits &limits, QObject *parent)
    : QObject(parent), m_write(std::move(writer)), m_limits(limits),
      m_reader(limits.maxHeader, limits.maxBody)
{
}

// Ids count up from 1. After a cut-off the reply runs inside this call, before the caller has the
// id.
int LspConnection::request(const QString &method, const QJsonValue &params, const Reply &reply)
{
    const int id = m_nextId++;
    if (m_cutOff) {
        reply({}, QJsonObject{{"code"_L1, -32099}, {"message"_L1, "The server was cut off"_L1}});
        return id;
    }
    // Stored before the write, so that an answer arriving during it finds its reply.
    m_pending.insert(id, reply);
    m_write(lspFrame(rpcRequest(id, method, params)));
    return id;
}

void LspConnection::notify(const QString &method, const QJsonValue &params)
{
    if (!m_cutOff)
        m_write(lspFrame(rpcNotification(method, params)));
}

void LspConnection::cancel(int id)
{
    // An id already answered, cancelled or unknown removes nothing, and then the server is told
    // nothing.
    if (!m_pending.remove(id) || m_cutOff)
        return;
    notify(u"$/cancelRequest"_s, QJsonObject{{"id"_L1, id}});
}

void LspConnection::failAll(const QString &message)
{
    // The hash is emptied before any reply runs, because a reply may call request or cancel and so
    // change the container being walked.
    const QHash<int, Reply> pending = std::exchange(m_pending, {});
    const QJsonObject error{{"code"_L1, -32099}, {"message"_L1, message}};
    for (const Reply &reply : pending)
        reply({}, error);
}

void LspConnection::cutOff(const QString &reason)
{
    if (m_cutOff)
        return;
    // Set before failAll, so that a reply which sends a new request gets an error at once instead
    // of joining the waiting ones.
    m_cutOff = true;
    failAll(reason);
    emit protocolError(reason);
}

void LspConnection::receive(const QByteArray &bytes)
{
    if (m_cutOff)
        return;
    m_reader.feed(bytes);
    while (!m_cutOff) {
        std::optional<QByteArray> body = m_reader.next();
        if (!body)
            break;
        // The rate is counted in windows that open with a message, not on a sliding second. With
        // the default limit of 5000, the 5001st message less than 1000 ms after the window opened
        // cuts the peer off; a message at 1000 ms or later opens a new window with the count at 1.
        if (!m_window.isValid() || m_window.elapsed() >= 1000) {
            m_window.start();
            m_inWindow = 0;
        }
        if (++m_inWindow > m_limits.maxMessagesPerSecond) {
            cutOff(u"too many messages"_s);
            return;
        }
        const RpcMessage m = parseRpcMessage(*body);
        if (m.kind == RpcMessage::Invalid) {
            cutOff(u"a message that is not JSON-RPC"_s);
            return;
        }
        dispatch(m);
    }
    switch (m_reader.error()) {
    case LspFrameReader::Error::None:
        break;
    case LspFrameReader::Error::BadHeader:
        cutOff(u"a malformed message header"_s);
        break;
    case LspFrameReader::Error::HeaderTooLong:
        cutOff(u"a message header past its limit"_s);
        break;
    case LspFrameReader::Error::BodyTooLarge:
        cutOff(u"a message past its size limit"_s);
        break;
    }
}

void LspConnection::dispatch(const RpcMessage &m)
{
    switch (m.kind) {
    case RpcMessage::Response: {
        if (!m.id.isDouble())
            return;
        // toInt gives 0 for a number that is not whole, and no request has the id 0, so such an
        // answer is dropped like an unknown one.
        const auto it = m_pending.find(m.id.toInt());
        if (it == m_pending.end())
            return; // cancelled, or never asked
        // Moved out and erased before the call: the reply may send another request, which can
        // rehash m_pending and invalidate the iterator.
        const Reply reply = std::move(it.value());
        m_pending.erase(it);
        reply(m.result, m.error);
        return;
    }
    case RpcMessage::Notification:
        emit notification(m.method, m.params);
        return;
    case RpcMessage::Request:
        answerServerRequest(m);
        return;
    case RpcMessage::Invalid:
        return;
    }
}

// The client offers nothing a server may ask of it beyond what keeps servers going: no
// command runs and no file is written on a server's request.
void LspConnection::answerServerRequest(const RpcMessage &m)
{
    // The answer must have one entry per item asked for: three items give [null, null, null],
    // meaning no setting for any of them.
    if (m.method == "workspace/configuration"_L1) {
        QJsonArray nulls;
        const QJsonArray items = m.params.toObject().value("items"_L1).toArray();
        for (qsizetype i = 0; i < items.size(); ++i)
            nulls.append(QJsonValue::Null);
        m_write(lspFrame(rpcResponse(m.id, nulls)));
        return;
    }
    // Acknowledged with null so that the server goes on; nothing is recorded about the
    // registration or the progress token.
    if (m.method == "window/workDoneProgress/create"_L1 ||
        m.method == "client/registerCapability"_L1 ||
        m.method == "client/unregisterCapability"_L1) {
        m_write(lspFrame(rpcResponse(m.id, QJsonValue::Null)));
        return;
    }
    m_write(lspFrame(rpcErrorResponse(m.id, RpcError::MethodNotFound, u"Not supported"_s)));
}
