/*
 * Turns the fields of an e-mail either into the bytes of a MIME message or into an argument list
 * for a mail program. On both ways the entered text is first split into addresses and can be
 * tested by problem(); format() and xdgEmailArguments() check nothing themselves, so a caller has
 * to act on that result before using them. format() puts the headers together, then the
 * quoted-printable text, and wraps both in a multipart body when there is an attachment. The
 * functions share no state, and each result depends on its arguments alone.
 */
#include "mailmessage.h"

#include <QLocale>
#include <QRegularExpression>

namespace Mail {

QStringList addressLines(const QString &text)
{
    QStringList out;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString a = line.trimmed();
        if (!a.isEmpty())
            out.append(a);
    }
    return out;
}

// Header values are written out as they are, so a line break in one would end its header and start
// another.
static bool hasControl(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return true;
    return false;
}

// A bare address: something@something, with none of the characters that would make it a
// list, a display name, a route, a URL parameter or a command-line option.
static bool plainAddress(const QString &a)
{
    static const QRegularExpression re(QStringLiteral(
        "^[^\\s<>,;:\"()\\[\\]\\\\?&=%-][^\\s<>,;:\"()\\[\\]\\\\?&=%]*@[^\\s<>,;:\"()"
        "\\[\\]\\\\?&=%@]+$"));
    return !hasControl(a) && re.match(a).hasMatch();
}

// Returns the first problem found, in the order of the tests below. The body is not tested,
// because quotedPrintable() can encode every byte of it.
QString problem(const Message &m, Route route)
{
    for (const QString *field : {&m.senderName, &m.senderAddress, &m.subject})
        if (hasControl(*field))
            return QStringLiteral("The sender's name, the sender's e-mail and the subject may "
                                  "not contain line breaks or control characters.");
    // Other control characters may stay in the name, since fileNameParameter() percent-encodes
    // them.
    if (m.attachment.fileName.contains(QLatin1Char('\n')) ||
        m.attachment.fileName.contains(QLatin1Char('\r')))
        return QStringLiteral("The attachment's name may not contain line breaks.");
    if (route == Route::Smtp) {
        if (!plainAddress(m.senderAddress))
            return QStringLiteral("The sender's e-mail \"%1\" is not an e-mail address.")
                .arg(m.senderAddress);
        if (m.to.isEmpty() && m.cc.isEmpty() && m.bcc.isEmpty())
            return QStringLiteral("Please enter at least one recipient.");
    }
    for (const QStringList *list : {&m.to, &m.cc, &m.bcc})
        for (const QString &a : *list)
            if (!plainAddress(a))
                return QStringLiteral("\"%1\" is not an e-mail address.").arg(a);
    return {};
}

// ASCII text comes back unchanged, control characters included, so those must have been refused
// earlier.
QByteArray encodedWord(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            ascii = false;
    if (ascii)
        return text.toLatin1();
    // Base64 words of at most 45 bytes of UTF-8 each, never splitting a character, so each
    // word stays within the 75 characters a word may have.
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    qsizetype i = 0;
    while (i < utf8.size()) {
        qsizetype end = qMin(i + 45, utf8.size());
        // A byte of the form 10xxxxxx continues a character, so the cut moves back to that
        // character's first byte. With a three-byte character at offsets 44 to 46, the cut goes
        // from 45 to 44. A full word is 60 base64 characters plus 12 of framing, 72 in all.
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        // The line break and space fold the header. Readers drop the white space between adjacent
        // encoded words, so the text joins up again without an extra blank.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(i, end - i).toBase64() + "?=";
        i = end;
    }
    return out;
}

// A non-ASCII name goes out as encoded words without quotes, because encoded words are not decoded
// inside a quoted string.
static QByteArray quotedName(const QString &name)
{
    for (QChar c : name)
        if (c.unicode() >= 0x80)
            return encodedWord(name);
    QByteArray q = name.toLatin1();
    // Backslashes are doubled before quotes are escaped; the other order would double the
    // backslashes added for the quotes.
    q.replace('\\', "\\\\");
    q.replace('"', "\\\"");
    return '"' + q + '"';
}

// Folds after each comma, so a long list puts one address on each line.
static QByteArray addressList(const QStringList &list)
{
    QByteArray out;
    for (const QString &a : list) {
        if (!out.isEmpty())
            out += ",\r\n ";
        out += a.toLatin1();
    }
    return out;
}

QByteArray quotedPrintable(const QByteArray &utf8)
{
    // Lines at CR LF, CR or LF, each encoded on its own and ended by CR LF.
    QByteArray out;
    static const char hex[] = "0123456789ABCDEF";
    auto encodeLine = [&](const char *p, qsizetype n) {
        int col = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            const bool blank = c == ' ' || c == '\t';
            // Literal: printable ASCII but "=", and a blank unless it ends the line; never a
            // "." at the start of a line, so no transport ever sees a line of its own dot.
            auto literalAt = [&](int column) {
                return ((c >= 33 && c <= 126 && c != '=') || (blank && i < n - 1)) &&
                       !(c == '.' && column == 0);
            };
            // The limit of 75 leaves room for the "=" of a soft break, 76 in all. An escape at
            // column 72 still fits; at column 73 it moves to the next line.
            if (col + (literalAt(col) ? 1 : 3) > 75) {
                out += "=\r\n";
                col = 0;
            }
            // Asked again because the break may have reset the column: a "." that was literal at
            // column 75 now stands at column 0 and becomes "=2E".
            if (literalAt(col)) {
                out += char(c);
                col += 1;
            } else {
                out += '=';
                out += hex[c >> 4];
                out += hex[c & 15];
                col += 3;
            }
        }
        out += "\r\n";
    };
    qsizetype start = 0;
    const qsizetype n = utf8.size();
    // Runs one step past the end so that a last line without a break is encoded too. Empty input
    // gives a single CR LF.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && utf8[i] != '\r' && utf8[i] != '\n')
            continue;
        if (i == n && start == n && n > 0)
            break; // a final line break ends the last line; it starts no empty one
        encodeLine(utf8.constData() + start, i - start);
        if (i < n && utf8[i] == '\r' && i + 1 < n && utf8[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return out;
}

static QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray b = bytes.toBase64();
    QByteArray out;
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

// The attachment's name as a MIME parameter: plain when it is simple ASCII, else in the
// extended form (RFC 2231) with a plain stand-in for old readers.
static QByteArray fileNameParameter(const QString &name)
{
    // An empty name, or one with a quote or backslash, takes the extended form, so the plain form
    // never needs escaping.
    bool simple = !name.isEmpty();
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() >= 0x7F || c == QLatin1Char('"') ||
            c == QLatin1Char('\\'))
            simple = false;
    if (simple)
        return "filename=\"" + name.toLatin1() + '"';
    QByteArray ext = "filename*=UTF-8''";
    const QByteArray utf8 = name.toUtf8();
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // The 0x80 test matters because bytes such as 0xC3 count as letters in Latin-1; "é" has to
        // become "%C3%A9".
        if ((QChar::isLetterOrNumber(c) && c < 0x80) || c == '.' || c == '-' || c == '_')
            ext += char(c);
        else
            ext += '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    }
    return ext;
}

// messageId (without angle brackets) and boundary are inserted as given. Bcc addresses are left
// out entirely, so the sender must pass them to the transport separately.
QByteArray format(const Message &m, const QDateTime &date, const QByteArray &messageId,
                  const QByteArray &boundary)
{
    QByteArray h;
    // The C locale keeps day and month names in English whatever the user's language.
    h += "Date: " +
         QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1();
    // Minutes from UTC, written as hours times 100 plus minutes: -210 gives 3 * 100 + 30, so
    // "-0330".
    const int offset = date.offsetFromUtc() / 60;
    h += (offset < 0 ? '-' : '+') +
         QByteArray::number(qAbs(offset) / 60 * 100 + qAbs(offset) % 60).rightJustified(4, '0') +
         "\r\n";
    h += "From: ";
    if (!m.senderName.isEmpty())
        h += quotedName(m.senderName) + ' ';
    h += '<' + m.senderAddress.toLatin1() + ">\r\n";
    if (!m.to.isEmpty())
        h += "To: " + addressList(m.to) + "\r\n";
    if (!m.cc.isEmpty())
        h += "Cc: " + addressList(m.cc) + "\r\n";
    h += "Subject: " + encodedWord(m.subject) + "\r\n";
    h += "Message-ID: <" + messageId + ">\r\n";
    h += "MIME-Version: 1.0\r\n";
    // Holds its own content headers, the blank line and the body, so it can either complete the
    // main headers or stand as the first part of a multipart message.
    const QByteArray text = "Content-Type: text/plain; charset=UTF-8\r\n"
                            "Content-Transfer-Encoding: quoted-printable\r\n\r\n" +
                            quotedPrintable(m.body.toUtf8());
    if (!m.hasAttachment)
        return h + text;
    h += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    h += "This is a message in MIME format.\r\n";
    // The line break before a boundary belongs to the boundary: the text's own last break
    // needs one more.
    h += "--" + boundary + "\r\n" + text;
    h += "\r\n--" + boundary + "\r\n";
    h += "Content-Type: application/octet-stream\r\n";
    h += "Content-Transfer-Encoding: base64\r\n";
    h +=
        "Content-Disposition: attachment; " + fileNameParameter(m.attachment.fileName) + "\r\n\r\n";
    h += base64Lines(m.attachment.bytes);
    // base64Lines() ends each line with CR LF, so no extra break is needed before the closing
    // boundary.
    h += "--" + boundary + "--\r\n";
    return h;
}

// Only one prefix is removed: a cc entry "BCC:x" becomes "CC:BCC:x" and stays a cc, as "BCC:x".
Recipients sortRecipients(const QStringList &to, const QStringList &cc, const QStringList &bcc)
{
    QStringList all = to;
    for (const QString &a : cc)
        all.append(QStringLiteral("CC:") + a);
    for (const QString &a : bcc)
        all.append(QStringLiteral("BCC:") + a);
    Recipients r;
    for (const QString &entry : all) {
        if (entry.startsWith(QLatin1String("CC:"), Qt::CaseInsensitive))
            r.cc.append(entry.mid(3).trimmed());
        else if (entry.startsWith(QLatin1String("BCC:"), Qt::CaseInsensitive))
            r.bcc.append(entry.mid(4).trimmed());
        else
            r.to.append(entry);
    }
    return r;
}

QStringList xdgEmailArguments(const Recipients &r, const QString &subject, const QString &body,
                              const QString &attachment)
{
    QStringList args;
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    for (const QString &a : r.cc)
        args << QStringLiteral("--cc") << a;
    for (const QString &a : r.bcc)
        args << QStringLiteral("--bcc") << a;
    if (!attachment.isEmpty())
        args << QStringLiteral("--attach") << attachment;
    // The To addresses come last, as bare operands without an option name; one starting with "-"
    // could be read as an option, and problem() refuses those.
    args << r.to;
    return args;
}

} // namespace Mail
