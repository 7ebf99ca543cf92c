#include "smtpsender.h"

#include <QRegularExpression>

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace Smtp {

Server parseServer(const QString &text)
{
    // The port may have up to five digits, so "mail:99999" matches here and is refused only by
    // Server::valid(); "mail:587" gives host "mail" and port 587.
    static const QRegularExpression re(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?))"
                       "(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    Server s;
    if (!m.hasMatch())
        return s;
    // An IPv6 address keeps its brackets, which the URL needs to tell its colons from the port's.
    s.host = m.captured(1).isEmpty() ? m.captured(2)
                                     : QLatin1Char('[') + m.captured(1) + QLatin1Char(']');
    if (!m.captured(3).isEmpty())
        s.port = m.captured(3).toInt();
    return s;
}

namespace {

struct Upload
{
    const QByteArray *data = nullptr;
    qsizetype at = 0;
    const std::atomic<bool> *cancel = nullptr;
};

size_t readChunk(char *buffer, size_t size, size_t count, void *user)
{
    auto *u = static_cast<Upload *>(user);
    const size_t room = size * count;
    const size_t left = size_t(u->data->size() - u->at);
    // Once everything is handed over n is 0, which tells libcurl that the upload is complete.
    const size_t n = left < room ? left : room;
    std::memcpy(buffer, u->data->constData() + u->at, n);
    u->at += qsizetype(n);
    return n;
}

int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *u = static_cast<Upload *>(user);
    return u->cancel && u->cancel->load() ? 1 : 0;
}

struct SlistFree
{
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};
struct EasyFree
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};

} // namespace

Result send(const Server &server, const QString &from, const QStringList &recipients,
            const QByteArray &message, const std::atomic<bool> *cancel)
{
    static std::once_flag init;
    // Sends may run on different threads, and the global set-up has to be done before the first
    // handle is made.
    std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    Result r;
    std::unique_ptr<CURL, EasyFree> curl(curl_easy_init());
    if (!curl) {
        r.code = CURLE_FAILED_INIT;
        r.errorText = QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return r;
    }
    CURL *c = curl.get();
    const QByteArray url = (server.port == 465 ? "smtps://" : "smtp://") + server.host.toLatin1() +
                           ':' + QByteArray::number(server.port);
    const QByteArray mailFrom = '<' + from.toLatin1() + '>';
    std::unique_ptr<curl_slist, SlistFree> rcpt;
    for (const QString &a : recipients) {
        const QByteArray one = '<' + a.toLatin1() + '>';
        // Appending to a list returns its existing head, so ownership is released first; otherwise
        // reset() would free the very list it is given.
        rcpt.reset(curl_slist_append(rcpt.release(), one.constData()));
    }
    Upload upload{&message, 0, cancel};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, mailFrom.constData());
    // libcurl does not copy this list, so rcpt must live until the transfer ends.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // Without this libcurl does not call progress(), and a send could not be cancelled.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &upload);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // A server that stops answering ends the send instead of holding it for ever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    const CURLcode code = curl_easy_perform(c);
    r.code = int(code);
    // The buffer can stay empty on an error; the general text for the code is used then.
    if (code != CURLE_OK)
        r.errorText =
            QString::fromLocal8Bit(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    return r;
}

} // namespace Smtp
