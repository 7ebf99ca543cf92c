#pragma once

#include "app/core/handover.h"

#include <QLockFile>
#include <QObject>

#include <memory>

class HandoverServerThread;

// One running program per user. The first process takes a lock file in the user's private
// runtime folder and serves a local socket beside it from a thread of its own, so a later
// process is answered at once even while the window is busy; the later process hands over
// its directory and arguments and ends. Only the same user can reach the folder.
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
    Role start(const Handover &mine);
    void setPatience(int ms) { m_patienceMs = ms; }
    QString errorString() const { return m_error; }

    bool isServing() const;
    QString socketPath() const { return m_folder + QLatin1String("/vellumo.sock"); }
    QString lockPath() const { return m_folder + QLatin1String("/vellumo.lock"); }

signals:
    // Queued to this object's thread, in the order the requests were confirmed.
    void handedOver(const Handover &h);

private:
    enum class Sent
    {
        Taken,
        Refused,
        NoAnswer
    };

    Role serve();
    Role failed(const QString &why);
    Sent sendOnce(const QByteArray &frame, int budgetMs);

    QString m_folder;
    QString m_error;
    int m_patienceMs;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<HandoverServerThread> m_thread;
};
