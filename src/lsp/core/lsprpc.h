#pragma once

#include "lspframing.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>

#include <functional>

// One JSON-RPC 2.0 message as read from a peer.
struct RpcMessage
{
    enum Kind
    {
        Invalid,
        Request,
        Notification,
        Response
    };
    Kind kind = Invalid;
    QJsonValue id;
    QString method;
    QJsonValue params;
    QJsonValue result;
    QJsonObject error; // empty unless the response is an error
};

RpcMessage parseRpcMessage(const QByteArray &body);
QByteArray rpcRequest(int id, const QString &method, const QJsonValue &params);
QByteArray rpcNotification(const QString &method, const QJsonValue &params);
QByteArray rpcResponse(const QJsonValue &id, const QJsonValue &result);
QByteArray rpcErrorResponse(const QJsonValue &id, int code, const QString &message);

namespace RpcError {
constexpr int MethodNotFound = -32601;
constexpr int RequestCancelled = -32800;
} // namespace RpcError

// The client's end of one connection: frames what it sends, matches responses to the
// requests that wait for them, and cuts the peer off (protocolError, nothing more read) when
// it breaks the framing, sends what is not JSON-RPC or sends too much too fast.
class LspConnection : public QObject
{
    Q_OBJECT
public:
    using Reply = std::function<void(const QJsonValue &result, const QJsonObject &error)>;
    using Writer = std::function<void(const QByteArray &bytes)>;

    struct Limits
    {
        qsizetype maxHeader = 4096;
        qsizetype maxBody = qsizetype(64) * 1024 * 1024;
        int maxMessagesPerSecond = 5000;
    };

    explicit LspConnection(Writer writer, QObject *parent = nullptr)
        : LspConnection(std::move(writer), Limits(), parent)
    {
    }
    LspConnection(Writer writer, const Limits &limits, QObject *parent = nullptr);

    // Sends a request; reply runs once with its result or error, unless the request is
    // cancelled first. Returns the request's id.
    int request(const QString &method, const QJsonValue &params, const Reply &reply);
    void notify(const QString &method, const QJsonValue &params);
    // Tells the server the answer is no longer wanted ($/cancelRequest) and forgets the
    // request: its reply never runs, even when an answer was already under way.
    void cancel(int id);
    // Answers every waiting request with an error (the connection ended).
    void failAll(const QString &message);

    bool isWaiting(int id) const { return m_pending.contains(id); }
    int waitingCount() const { return static_cast<int>(m_pending.size()); }
    bool isCutOff() const { return m_cutOff; }

    // What the peer wrote.
    void receive(const QByteArray &bytes);

signals:
    void notification(const QString &method, const QJsonValue &params);
    void protocolError(const QString &reason);

private:
    void dispatch(const RpcMessage &m);
    void answerServerRequest(const RpcMessage &m);
    void cutOff(const QString &reason);

    Writer m_write;
    Limits m_limits;
    LspFrameReader m_reader;
    QHash<int, Reply> m_pending;
    int m_nextId = 1;
    bool m_cutOff = false;
    QElapsedTimer m_window;
    int m_inWindow = 0;
};
