/*
 * Runs one language server process from launch to exit and carries messages to and from it through
 * an LspConnection. start launches the process, sendInitialize performs the handshake, and its
 * answer moves the state to Running and sends what was queued meanwhile. stop asks for an orderly
 * end with a kill timer behind it, while terminate and discard kill at once. Process signals drive
 * these steps, and m_state and m_cutOff together decide how onFinished reports the end.
 */
#include "lspserver.h"

#include "lspconfig.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QTimer>

using namespace Qt::StringLiterals;

LspServer::LspServer(const QString &program, const QStringList &arguments, const QString &root,
                     QObject *parent)
    : QObject(parent), m_program(program), m_arguments(arguments), m_root(root)
{
    m_connection = new LspConnection([this](const QByteArray &bytes) { write(bytes); }, this);
    connect(m_connection, &LspConnection::notification, this, &LspServer::notification);
    // The connection has already failed its waiting requests when this runs. Setting m_cutOff
    // before the kill keeps onFinished from reporting the end as a crash as well.
    connect(m_connection, &LspConnection::protocolError, this, [this](const QString &reason) {
        // A server that broke the protocol is not read again: it is ended, not restarted.
        m_cutOff = true;
        if (m_process)
            m_process->kill();
        emit cutOff(reason);
    });
    m_killTimer = new QTimer(this);
    m_killTimer->setSingleShot(true);
    m_killTimer->setInterval(StopGraceMs);
    connect(m_killTimer, &QTimer::timeout, this, [this] {
        if (m_process)
            m_process->kill();
    });
}

LspServer::~LspServer()
{
    // Disconnected first, so that the kill does not call onFinished on an object being destroyed.
    // The wait is bounded at one second.
    if (m_process) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

void LspServer::write(const QByteArray &bytes)
{
    if (m_process && m_process->state() == QProcess::Running)
        m_process->write(bytes);
}

void LspServer::start()
{
    // An object starts its process once; a restart needs a new LspServer.
    if (m_state != State::NotStarted)
        return;
    m_state = State::Starting;
    m_process = new QProcess(this);
    m_process->setWorkingDirectory(m_root);
    m_process->setStandardErrorFile(QProcess::nullDevice());
    connect(m_process, &QProcess::readyReadStandardOutput, this,
            [this] { m_connection->receive(m_process->readAllStandardOutput()); });
    connect(m_process, &QProcess::started, this, &LspServer::sendInitialize);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        // QProcess does not emit finished after a failed start, so the end is handled here. Other
        // errors are left to onFinished.
        if (e != QProcess::FailedToStart)
            return;
        m_state = State::Stopped;
        m_connection->failAll(u"The server did not start"_s);
        emit failedToStart(m_process->errorString());
    });
    connect(m_process, &QProcess::finished, this, &LspServer::onFinished);
    m_process->start(m_program, m_arguments);
}

void LspServer::sendInitialize()
{
    const QJsonObject sync{{"dynamicRegistration"_L1, false}, {"didSave"_L1, true}};
    const QJsonObject textDocument{
        {"synchronization"_L1, sync},
        {"publishDiagnostics"_L1, QJsonObject{{"relatedInformation"_L1, false}}},
        {"definition"_L1, QJsonObject{{"linkSupport"_L1, false}}},
        {"declaration"_L1, QJsonObject{{"linkSupport"_L1, false}}},
        {"completion"_L1,
         QJsonObject{{"completionItem"_L1, QJsonObject{{"snippetSupport"_L1, false}}}}},
    };
    const QJsonObject general{{"positionEncodings"_L1, QJsonArray{u"utf-16"_s}}};
    const QJsonObject caps{{"textDocument"_L1, textDocument}, {"general"_L1, general}};
    const QString name = QFileInfo(m_root).fileName();
    const QJsonObject params{
        {"processId"_L1, static_cast<qint64>(QCoreApplication::applicationPid())},
        {"clientInfo"_L1, QJsonObject{{"name"_L1, QCoreApplication::applicationName()}}},
        {"rootUri"_L1, fileUri(m_root)},
        {"rootPath"_L1, m_root},
        {"capabilities"_L1, caps},
        {"workspaceFolders"_L1,
         QJsonArray{QJsonObject{{"uri"_L1, fileUri(m_root)}, {"name"_L1, name}}}},
    };
    m_connection->request(
        u"initialize"_s, params, [this](const QJsonValue &result, const QJsonObject &error) {
            // The reply also runs when the connection fails its requests. onFinished sets Stopped
            // before that, so an ended server is not taken for one that refused.
            if (m_state != State::Starting)
                return;
            if (!error.isEmpty()) {
                m_connection->failAll(u"The server refused to start"_s);
                stop();
                return;
            }
            m_capabilities = result.toObject().value("capabilities"_L1).toObject();
            // The order matters: the server must get "initialized" before other messages, then the
            // queue in the order it was filled. The signal comes last, so what its listeners send
            // follows the queued messages.
            m_state = State::Running;
            m_connection->notify(u"initialized"_s, QJsonObject());
            const QList<Queued> queue = std::exchange(m_queue, {});
            for (const Queued &q : queue) {
                // An empty reply marks a notification, so a queued request needs a callable one.
                if (!q.reply)
                    m_connection->notify(q.method, q.params);
                else
                    m_sentIds.insert(q.queueId, m_connection->request(q.method, q.params, q.reply));
            }
            emit initialized();
        });
}

void LspServer::notify(const QString &method, const QJsonValue &params)
{
    if (m_state == State::Running)
        m_connection->notify(method, params);
    else if (m_state == State::Starting || m_state == State::NotStarted)
        m_queue.append({0, method, params, {}});
}

// The sign of the id tells where the request is: positive for the connection, negative for the
// queue, and 0 when the server is stopping or stopped and the reply has already run with an error.
int LspServer::request(const QString &method, const QJsonValue &params, LspConnection::Reply reply)
{
    if (m_state == State::Running)
        return m_connection->request(method, params, reply);
    if (m_state == State::Starting || m_state == State::NotStarted) {
        const int id = m_nextQueueId--;
        m_queue.append({id, method, params, std::move(reply)});
        return id;
    }
    reply({}, QJsonObject{{"code"_L1, -32099}, {"message"_L1, "The server is not running"_L1}});
    return 0;
}

void LspServer::cancel(int id)
{
    if (id < 0) {
        const auto sent = m_sentIds.constFind(id);
        if (sent == m_sentIds.constEnd()) {
            m_queue.removeIf([id](const Queued &q) { return q.queueId == id; });
            return;
        }
        id = sent.value();
    }
    m_connection->cancel(id);
}

void LspServer::stop()
{
    if (m_state == State::Stopping || m_state == State::Stopped)
        return;
    m_queue.clear();
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        m_state = State::Stopped;
        emit stopped();
        return;
    }
    const bool wasRunning = m_state == State::Running;
    m_state = State::Stopping;
    // Started before anything is asked of the process, so a server that ignores shutdown or exit
    // is killed after StopGraceMs.
    m_killTimer->start();
    // A server that has not answered initialize may not be sent shutdown, and one cut off is not
    // read any more, so its answer would not be seen.
    if (!wasRunning || m_cutOff) {
        m_process->kill();
        return;
    }
    // exit goes out only after shutdown is answered, whether with a result or an error. The write
    // channel closes once the pending bytes are written, which gives the server an end of input
    // too.
    m_connection->request(u"shutdown"_s, QJsonValue(),
                          [this](const QJsonValue &, const QJsonObject &) {
                              m_connection->notify(u"exit"_s, QJsonValue());
                              if (m_process)
                                  m_process->closeWriteChannel();
                          });
}

void LspServer::terminate()
{
    // Set before the kill so that onFinished does not emit crashed.
    m_cutOff = true;
    m_queue.clear();
    m_connection->failAll(u"The server was cut off"_s);
    if (m_process)
        m_process->kill();
}

void LspServer::discard()
{
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        deleteLater();
        return;
    }
    m_cutOff = true;
    // onFinished is detached, so none of its signals follow; the end of the process only deletes
    // this object.
    disconnect(m_process, &QProcess::finished, this, nullptr);
    connect(m_process, &QProcess::finished, this, &QObject::deleteLater);
    m_process->kill();
}

void LspServer::onFinished()
{
    // The old state is kept for the choice below, but Stopped is set before failAll so that a
    // reply sending a new request is refused at once.
    const State was = m_state;
    m_state = State::Stopped;
    m_killTimer->stop();
    m_connection->failAll(u"The server ended"_s);
    if (was == State::Stopping) {
        emit stopped();
        return;
    }
    if (m_cutOff)
        return;
    // Reached for an exit nobody asked for, even one with status 0, which is reported as "ended
    // with status 0".
    emit crashed(m_process->exitStatus() == QProcess::CrashExit
                     ? u"crashed"_s
                     : u"ended with status %1"_s.arg(m_process->exitCode()));
}
