#include "singleinstance.h"

#include "app/core/paths.h"
#include "app/core/product.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <functional>

static constexpr int DefaultPatienceMs = 5000;
static constexpr int ConnectTimeoutMs = 1000;
static constexpr int ReplyTimeoutMs = 3000;
static constexpr int ConfirmTimeoutMs = 1000;
static constexpr int RetryPauseMs = 100;
// A sender confirms as soon as it reads the answer; one that stays silent this long holds a
// connection for nothing.
static constexpr int ExchangeLimitMs = 15000;

using Deliver = std::function<void(const Handover &)>;

namespace {

class Receiver;

// One request on its way in: read and check the whole message, answer it, then wait for the
// sender's confirmation. A close, an error, stray bytes or silence before the confirmation
// drop the request, since the sender may already have gone on without us. A confirmed
// request that waits keeps its connection until its files were closed.
class Exchange : public QObject
{
public:
    Exchange(QLocalSocket *socket, Receiver *receiver);

private:
    void read();
    void drop()
    {
        m_done = true;
        m_socket->abort();
        m_socket->deleteLater();
    }

    QLocalSocket *m_socket;
    Receiver *m_receiver;
    QTimer *m_limit;
    HandoverReader m_reader;
    bool m_answered = false;
    bool m_done = false;
};

// The serving side, made and ended on the server thread, so its sockets never meet the UI
// thread. It keeps the connections of the starts that wait, by ticket.
class Receiver : public QObject
{
public:
    explicit Receiver(Deliver deliver) : m_deliver(std::move(deliver)) {}

    bool listen(const QString &path)
    {
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(path))
            return false;
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] {
            while (QLocalSocket *socket = m_server.nextPendingConnection())
                new Exchange(socket, this);
        });
        return true;
    }

    void deliver(Handover h, QLocalSocket *socket)
    {
        if (h.wait) {
            h.ticket = ++m_lastTicket;
            m_waiting.insert(h.ticket, socket);
            connect(socket, &QObject::destroyed, this,
                    [this, t = h.ticket] { m_waiting.remove(t); });
        }
        m_deliver(h);
    }

    // On the server thread: the files of that ticket were closed.
    void closed(quint64 ticket)
    {
        QLocalSocket *socket = m_waiting.take(ticket);
        if (!socket)
            return;
        socket->write(&HandoverWire::Closed, 1);
        socket->flush();
        socket->disconnectFromServer(); // once the answer is written
    }

    // Before the thread ends: what was said to the waiting starts is written out, and the
    // rest learn from the closed connection that the program went away.
    void finish()
    {
        for (QLocalSocket *socket : std::as_const(m_closing))
            if (socket->state() != QLocalSocket::UnconnectedState && socket->bytesToWrite() > 0)
                socket->waitForBytesWritten(1000);
    }

    void closing(QLocalSocket *socket)
    {
        m_closing.insert(socket);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_closing.remove(socket); });
    }

private:
    Deliver m_deliver;
    QHash<quint64, QLocalSocket *> m_waiting;
    QSet<QLocalSocket *> m_closing;
    quint64 m_lastTicket = 0;
    // Last, so that it goes first: the sockets it takes with it leave the lists above.
    QLocalServer m_server;
};

Exchange::Exchange(QLocalSocket *socket, Receiver *receiver)
    : QObject(socket), m_socket(socket), m_receiver(receiver), m_limit(new QTimer(this))
{
    connect(socket, &QLocalSocket::readyRead, this, &Exchange::read);
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this, &Exchange::drop);
    m_limit->start(ExchangeLimitMs);
    receiver->closing(socket);
}

void Exchange::read()
{
    const QByteArray bytes = m_socket->readAll();
    if (m_done)
        return;
    if (m_answered) {
        if (bytes != QByteArray(1, HandoverWire::Confirmed))
            return drop();
        m_done = true;
        m_limit->stop();
        const Handover &h = m_reader.handover();
        m_receiver->deliver(h, m_socket);
        if (!h.wait)
            m_socket->disconnectFromServer();
        return;
    }
    switch (m_reader.add(bytes)) {
    case HandoverReader::State::Incomplete:
        return;
    case HandoverReader::State::Malformed:
        m_done = true;
        m_socket->write(&HandoverWire::Rejected, 1);
        m_socket->disconnectFromServer(); // after the answer is written
        return;
    case HandoverReader::State::Complete:
        m_answered = true;
        m_socket->write(&HandoverWire::Accepted, 1);
        m_socket->flush();
        return;
    }
}

} // namespace

class HandoverServerThread : public QThread
{
public:
    HandoverServerThread(const QString &path, SingleInstance *target)
        : m_path(path), m_target(target)
    {
    }

    ~HandoverServerThread() override
    {
        // Calls queued before this one (the closed files) run first.
        if (m_receiver && isRunning())
            QMetaObject::invokeMethod(
                m_receiver, [r = m_receiver] { r->finish(); }, Qt::BlockingQueuedConnection);
        quit();
        wait();
    }

    // Starts the thread and returns once it listens or failed to.
    bool startListening()
    {
        start();
        m_ready.acquire();
        return m_listening;
    }

    bool isListening() const { return m_listening && isRunning(); }

    void closed(quint64 ticket)
    {
        if (m_receiver)
            QMetaObject::invokeMethod(
                m_receiver, [r = m_receiver, ticket] { r->closed(ticket); }, Qt::QueuedConnection);
    }

protected:
    void run() override
    {
        // The UI thread takes the request when its event loop runs; queued calls to one
        // object keep their order.
        Receiver receiver([target = m_target](const Handover &h) {
            QMetaObject::invokeMethod(
                target, [target, h] { emit target->handedOver(h); }, Qt::QueuedConnection);
        });
        m_listening = receiver.listen(m_path);
        if (m_listening)
            m_receiver = &receiver;
        m_ready.release();
        if (m_listening)
            exec();
        m_receiver = nullptr;
    }

private:
    QString m_path;
    SingleInstance *m_target;
    QSemaphore m_ready;
    bool m_listening = false;
    Receiver *m_receiver = nullptr;
};

SingleInstance::SingleInstance(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder.isEmpty() ? Paths::runtimeDir() : folder),
      m_name(QStringLiteral("vellumo-") + Paths::displayKey()), m_patienceMs(DefaultPatienceMs)
{
}

SingleInstance::~SingleInstance()
{
    // Stop serving before the lock goes, so a newcomer that finds the lock free finds no
    // server either.
    m_thread.reset();
}

bool SingleInstance::isServing() const
{
    return m_thread && m_thread->isListening();
}

void SingleInstance::filesClosed(quint64 ticket)
{
    if (m_thread)
        m_thread->closed(ticket);
}

SingleInstance::Role SingleInstance::handOver(const Handover &mine)
{
    if (m_folder.isEmpty())
        return failed(QStringLiteral("has no private folder to be reached in"));
    const Role role = sendUntilTaken(mine, false);
    if (role == Role::Failed && m_timedOut)
        m_error = QStringLiteral("%1 did not come up to take the files; nothing was opened.")
                      .arg(QLatin1String(Product::Name));
    return role;
}

SingleInstance::Role SingleInstance::start(const Handover &mine)
{
    if (m_folder.isEmpty())
        return Role::Alone;
    if (!QDir(m_folder).exists())
        QDir().mkdir(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return sendUntilTaken(mine, true);
}

SingleInstance::Role SingleInstance::sendUntilTaken(const Handover &mine, bool mayLock)
{
    if (mayLock) {
        m_lock = std::make_unique<QLockFile>(lockPath());
        m_lock->setStaleLockTime(0); // a lock is stale only when its process is gone
    }
    const QByteArray frame = HandoverWire::frame(mine);
    QElapsedTimer waited;
    waited.start();
    while (true) {
        if (mayLock) {
            if (m_lock->tryLock(0))
                return serve();
            if (m_lock->error() != QLockFile::LockFailedError) {
                m_lock.reset(); // nobody holds it: this folder cannot be locked at all
                return Role::Alone;
            }
        }
        const int left = m_patienceMs - int(waited.elapsed());
        m_timedOut = left <= 0;
        if (m_timedOut)
            return failed(QStringLiteral("did not answer"));
        if (frame.isEmpty())
            return failed(QStringLiteral("cannot take arguments this long"));
        switch (sendOnce(frame, mine.wait, left)) {
        case Sent::Taken:
            m_lock.reset();
            return Role::HandedOver;
        case Sent::Refused:
            return failed(QStringLiteral("refused the arguments"));
        case Sent::Ended:
            m_lock.reset();
            m_error = QStringLiteral("%1 ended before the files were closed.")
                          .arg(QLatin1String(Product::Name));
            return Role::Failed;
        case Sent::NoAnswer:
            QThread::msleep(qBound(1, m_patienceMs - int(waited.elapsed()), RetryPauseMs));
            break;
        }
    }
}

SingleInstance::Role SingleInstance::failed(const QString &why)
{
    m_lock.reset();
    m_error = QStringLiteral("%1 is running but %2; nothing was opened.")
                  .arg(QLatin1String(Product::Name), why);
    return Role::Failed;
}

SingleInstance::Role SingleInstance::serve()
{
    // We hold the lock: any socket file left is stale.
    QLocalServer::removeServer(socketPath());
    m_thread = std::make_unique<HandoverServerThread>(socketPath(), this);
    if (!m_thread->startListening()) {
        m_thread.reset();
        qWarning("%s: cannot serve %s; later starts will not reach this one", Product::Name,
                 qPrintable(socketPath()));
    }
    return Role::Primary;
}

SingleInstance::Sent SingleInstance::sendOnce(const QByteArray &frame, bool wait, int budgetMs)
{
    QElapsedTimer spent;
    spent.start();
    const auto left = [&] { return qMax(0, budgetMs - int(spent.elapsed())); };
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(qMin(ConnectTimeoutMs, left())))
        return Sent::NoAnswer;
    socket.write(frame);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(qMin(ReplyTimeoutMs, left())))
            return Sent::NoAnswer;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(qMin(ReplyTimeoutMs, left())))
            return Sent::NoAnswer; // unconfirmed: the receiver drops it when we close
    char answer = 0;
    socket.getChar(&answer);
    if (answer != HandoverWire::Accepted)
        return Sent::Refused;
    // From here the request is the receiver's. A confirmation that did not leave us is
    // thrown away with the socket, so the request is dropped and a retry is safe.
    socket.write(&HandoverWire::Confirmed, 1);
    if (!socket.waitForBytesWritten(ConfirmTimeoutMs)) {
        socket.abort();
        return Sent::NoAnswer;
    }
    if (!wait) {
        socket.disconnectFromServer();
        return Sent::Taken;
    }
    // However long the files stay open; a connection that ends first means the program
    // went away (or dropped the request, which never reached it).
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(-1))
            return Sent::Ended;
    return socket.read(1) == QByteArray(1, HandoverWire::Closed) ? Sent::Taken : Sent::Ended;
}
