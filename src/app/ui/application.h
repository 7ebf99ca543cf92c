#pragma once

#include <QApplication>
#include <QLocale>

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

    // Puts the program's texts, and those of Qt's own dialogs and buttons, into the language
    // of locale, from the translations in the data folder and Qt's; a language without a
    // translation leaves the English texts. Replaces what an earlier call installed. True
    // when the program's own translation was found.
    static bool installTranslations(const QLocale &locale);

    // Shows the error box for an error that escaped a handler.
    static void reportUnhandled(const QString &message);
};
