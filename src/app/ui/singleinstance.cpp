#include "singleinstance.h"

#include "app/core/paths.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

// Each message is a 32-bit length and the encoded handover; the answer is one byte.
static constexpr int ConnectTimeoutMs = 1000;
static constexpr int ReplyTimeoutMs = 3000;
static constexpr quint32 MaxMessage = 16 * 1024 * 1024;

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder.isEmpty() ? Paths::runtimeDir() : folder)
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::isServing() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Role SingleInstance::start(const Handover &mine)
{
    if (m_folder.isEmpty())
        return Role::Alone;
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockPath());
    m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    if (m_lock->tryLock(250)) {
        // We hold the lock: any socket file left is stale.
        QLocalServer::removeServer(socketPath());
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server->listen(socketPath()))
            return Role::Primary; // serve nobody, but run normally
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
        return Role::Primary;
    }
    m_lock.reset();
    return sendTo(mine) ? Role::HandedOver : Role::Alone;
}

bool SingleInstance::sendTo(const Handover &h)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    const QByteArray payload = encodeHandover(h);
    QByteArray frame;
    QDataStream(&frame, QIODevice::WriteOnly) << quint32(payload.size());
    frame += payload;
    socket.write(frame);
    if (!socket.waitForBytesWritten(ReplyTimeoutMs))
        return false;
    // The running program answers once it has taken the arguments.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(ReplyTimeoutMs))
            return false;
    return socket.read(1) == "1";
}

void SingleInstance::serveConnection()
{
    while (QLocalSocket *raw = m_server->nextPendingConnection()) {
        QPointer<QLocalSocket> socket(raw);
        auto buffer = std::make_shared<QByteArray>();
        connect(raw, &QLocalSocket::disconnected, raw, &QObject::deleteLater);
        connect(raw, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            if (!socket)
                return;
            *buffer += socket->readAll();
            if (buffer->size() < 4)
                return;
            quint32 len = 0;
            QDataStream(*buffer) >> len;
            if (len > MaxMessage) {
                socket->abort();
                return;
            }
            if (quint32(buffer->size()) < 4 + len)
                return;
            const std::optional<Handover> h = decodeHandover(buffer->mid(4, len));
            socket->write(h ? "1" : "0");
            socket->flush();
            socket->disconnectFromServer();
            if (h)
                emit handedOver(*h);
        });
    }
}
