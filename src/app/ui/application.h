#pragma once

#include <QApplication>

// The application object. Exceptions that reach the event loop are caught here and shown in
// the standard error box; the program goes on. Crash signals are left to the system.
class VellumoApplication : public QApplication
{
    Q_OBJECT
public:
    VellumoApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The product's name, company and version, as every window and the settings use them.
    static void setProductNames();

    // Shows the error box for an error that escaped a handler.
    static void reportUnhandled(const QString &message);
};
