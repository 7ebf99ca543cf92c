#pragma once

#include "lsprpc.h"

#include <QByteArrayList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>

class QTimer;

// One server process for one language and project root. Messages for the documents may be
// sent at once: they wait until the server has answered initialize. Everything is read and
// written through QProcess's signals; nothing here waits on the process.
class LspServer : public QObject
{
    Q_OBJECT
public:
    enum class State
    {
        NotStarted,
        Starting,
        Running,
        Stopping,
        Stopped
    };

    LspServer(const QString &program, const QStringList &arguments, const QString &root,
              QObject *parent = nullptr);
    ~LspServer() override;

    QString program() const { return m_program; }
    QString root() const { return m_root; }
    State state() const { return m_state; }
    LspConnection &connection() { return *m_connection; }
    // The server's capabilities from its initialize answer.
    QJsonObject capabilities() const { return m_capabilities; }

    void start();
    // shutdown, then exit; the process is killed when it has not ended a moment later.
    void stop();
    // Ends the process at once, for a server not followed any more; no crash is reported.
    void terminate();
    // Deletes the server once its process has ended (killed now if it runs), so that nothing
    // waits for the process to go.
    void discard();

    // Sent now when the server runs, else once it has been initialised.
    void notify(const QString &method, const QJsonValue &params);
    // Sent now when running, else when initialised; the reply runs with an error if the
    // server ends first. The id is the connection's once sent, a negative queue number before.
    int request(const QString &method, const QJsonValue &params, LspConnection::Reply reply);
    void cancel(int id);

    // How long a stopping server has to end by itself.
    static constexpr int StopGraceMs = 2000;

signals:
    void initialized();
    // The program could not be started (not installed, not executable).
    void failedToStart(const QString &reason);
    // The process ended without being asked to, or was cut off for what it sent.
    void crashed(const QString &reason);
    void cutOff(const QString &reason);
    void stopped();
    void notification(const QString &method, const QJsonValue &params);

private:
    void onFinished();
    void sendInitialize();
    void write(const QByteArray &bytes);

    struct Queued
    {
        int queueId;
        QString method;
        QJsonValue params;
        LspConnection::Reply reply; // empty for a notification
    };

    QString m_program;
    QStringList m_arguments;
    QString m_root;
    QProcess *m_process = nullptr;
    LspConnection *m_connection = nullptr;
    QTimer *m_killTimer = nullptr;
    State m_state = State::NotStarted;
    QJsonObject m_capabilities;
    QList<Queued> m_queue;
    QHash<int, int> m_sentIds; // queue number -> connection id, once sent
    int m_nextQueueId = -1;
    bool m_cutOff = false;
};
