#pragma once

#include "app/core/handover.h"

#include <QLockFile>
#include <QObject>

#include <memory>

class HandoverServerThread;

// One running program per user and display. The first process takes a lock file in the
// user's private runtime folder, named after the display, and serves a local socket beside
// it from a thread of its own, so a later process is answered at once even while the window
// is busy; the later process hands over its directory and files and ends, or, when it
// waits, ends once the running one says the files were closed. Only the same user can reach
// the folder.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role
    {
        Primary,    // this process holds the lock and serves
        HandedOver, // the running one confirmed it has the arguments: end now
        Alone,      // no lock can be had here at all: run on your own
        Failed      // another process holds the lock but did not take the arguments
    };

    // folder: where the lock and socket live (the runtime folder unless a test says so).
    explicit SingleInstance(const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // A later start keeps trying for the patience (a holder may be starting up, or about to
    // end and free the lock). It never runs alone while the lock is held: Failed, with
    // errorString(), leaves the caller to report and end without opening anything.
    // A handover with wait set returns HandedOver once the running program said the files
    // were closed, or Failed when it ended before that.
    Role start(const Handover &mine);
    // Hands over without ever taking the lock: for a start that has just launched the
    // program that will serve, and keeps trying for the patience while it comes up.
    Role handOver(const Handover &mine);
    void setPatience(int ms) { m_patienceMs = ms; }
    QString errorString() const { return m_error; }

    bool isServing() const;
    QString socketPath() const { return m_folder + QLatin1Char('/') + m_name + ".sock"; }
    QString lockPath() const { return m_folder + QLatin1Char('/') + m_name + ".lock"; }

    // Tells the start that waits with this ticket (Handover::ticket) that its files were
    // closed; the answer is on its way before this object goes.
    void filesClosed(quint64 ticket);

signals:
    // Queued to this object's thread, in the order the requests were confirmed.
    void handedOver(const Handover &h);

private:
    enum class Sent
    {
        Taken,
        Refused,
        NoAnswer,
        Ended // taken, but the connection ended before the files were closed
    };

    Role serve();
    Role failed(const QString &why);
    Sent sendOnce(const QByteArray &frame, bool wait, int budgetMs);
    Role sendUntilTaken(const Handover &mine, bool mayLock);

    QString m_folder;
    QString m_name;
    QString m_error;
    int m_patienceMs;
    bool m_timedOut = false;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<HandoverServerThread> m_thread;
};
