#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// An e-mail as the E-mail dialog gives it, and its wire form.
namespace Mail {

struct Attachment
{
    QString fileName; // shown to the recipient (no folder)
    QByteArray bytes;
};

struct Message
{
    QString senderName, senderAddress;
    QStringList to, cc, bcc;
    QString subject;
    QString body; // lines joined by CR LF or LF
    bool hasAttachment = false;
    Attachment attachment;
};

// The addresses of a multi-line box: one per line, blank lines left out, blanks trimmed.
QStringList addressLines(const QString &text);

// Why the message cannot go out as it is ("" when it can): a header field holding a line
// break or another control character, an address that is not a plain address (blanks,
// angle brackets, commas, a leading "-"); for the built-in sender also no recipient or no
// sender address (the mail program asks for those itself).
enum class Route
{
    Smtp,
    MailProgram
};
QString problem(const Message &message, Route route);

// The message as sent: CR LF line ends, headers with non-ASCII text as RFC 2047 words, the
// body as UTF-8 text in quoted-printable (no line longer than 76 characters, no line that
// starts with "."), an attachment as base64 in a multipart/mixed message. Bcc addresses are
// not in the headers. date, messageId and boundary are given so the result is reproducible.
QByteArray format(const Message &message, const QDateTime &date, const QByteArray &messageId,
                  const QByteArray &boundary);

QByteArray quotedPrintable(const QByteArray &utf8);
QByteArray encodedWord(const QString &text); // the text itself when it is plain ASCII

// The default mail program's recipients: the To lines, then every CC line prefixed "CC:",
// every BCC line prefixed "BCC:"; each entry is then sorted by its prefix, in any letter
// case, so a To line that itself starts with "CC:" goes out as a CC.
struct Recipients
{
    QStringList to, cc, bcc;
    bool operator==(const Recipients &) const = default;
};
Recipients sortRecipients(const QStringList &to, const QStringList &cc, const QStringList &bcc);

// The arguments of xdg-email, each value its own argument (nothing passes a shell).
QStringList xdgEmailArguments(const Recipients &r, const QString &subject, const QString &body,
                              const QString &attachment);

} // namespace Mail
