#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>

// The built-in e-mail sender: one message to an SMTP server through libcurl. Blocking: call it
// on a worker thread. It uses TLS through STARTTLS when the server offers it (port 465 speaks
// TLS from the start) and sends no password.
namespace Smtp {

struct Server
{
    QString host;
    int port = 25;
    bool valid() const { return !host.isEmpty() && port > 0 && port < 65536; }
};

// "host", "host:port" or "[v6 address]:port"; an invalid Server for anything else (a blank, a
// scheme, a path).
Server parseServer(const QString &text);

struct Result
{
    int code = 0;      // 0: sent; otherwise libcurl's error code
    QString errorText; // libcurl's words for the error
};

// Sends message (its wire form) from `from` to every recipient (the envelope, Bcc included).
// cancel, when set during the transfer, stops it (with libcurl's "aborted" code).
Result send(const Server &server, const QString &from, const QStringList &recipients,
            const QByteArray &message, const std::atomic<bool> *cancel = nullptr);

} // namespace Smtp
