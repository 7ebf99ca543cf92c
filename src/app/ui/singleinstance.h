#pragma once

#include "app/core/handover.h"

#include <QLockFile>
#include <QObject>

#include <memory>

class QLocalServer;

// One running program per user. The first process takes a lock file in the user's private
// runtime folder and serves a local socket beside it; a later process connects, hands over
// its directory and arguments, and ends. Only the same user can reach the folder.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role
    {
        Primary,
        HandedOver,
        Alone
    };

    // folder: where the lock and socket live (the runtime folder unless a test says so).
    explicit SingleInstance(const QString &folder = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Primary: this process serves; HandedOver: the running one took the arguments, end now;
    // Alone: the running one could not be reached, run on your own.
    Role start(const Handover &mine);

    bool isServing() const;
    QString socketPath() const { return m_folder + QLatin1String("/vellumo.sock"); }
    QString lockPath() const { return m_folder + QLatin1String("/vellumo.lock"); }

signals:
    void handedOver(const Handover &h);

private:
    bool sendTo(const Handover &h);
    void serveConnection();

    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};
