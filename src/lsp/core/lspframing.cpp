/*
 * Wraps message bodies in a Content-Length header and splits a received byte stream back into
 * bodies. feed appends bytes in pieces of any size; next is then called until it returns nothing,
 * as one piece may hold several messages. A negative m_bodyLength means a header is due, otherwise
 * the body is awaited. An error is final: feed and next do nothing after it.
 */
#include "lspframing.h"

#include <QByteArrayView>

QByteArray lspFrame(const QByteArray &body)
{
    QByteArray out = "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n";
    out += body;
    return out;
}

void LspFrameReader::feed(const QByteArray &bytes)
{
    if (m_error != Error::None)
        return;
    // Drop what was consumed before growing, so a long-lived connection never keeps old messages.
    if (m_pos > 0 && m_pos >= m_buffer.size() / 2) {
        // Waiting until half the buffer is consumed avoids moving the remaining bytes on every
        // call.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer += bytes;
}

static bool parseLength(QByteArrayView value, qsizetype &length)
{
    value = value.trimmed();
    // Eighteen digits fit a 64-bit qsizetype, so the sum below cannot overflow there.
    if (value.isEmpty() || value.size() > 18)
        return false;
    qsizetype n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    length = n;
    return true;
}

bool LspFrameReader::readHeader()
{
    const QByteArrayView rest = QByteArrayView(m_buffer).sliced(m_pos);
    const qsizetype end = rest.indexOf("\r\n\r\n");
    if (end < 0) {
        if (rest.size() > m_maxHeader)
            m_error = Error::HeaderTooLong;
        return false;
    }
    // The blank line's four bytes count towards the limit.
    if (end + 4 > m_maxHeader) {
        m_error = Error::HeaderTooLong;
        return false;
    }
    qsizetype length = -1;
    qsizetype start = 0;
    while (start <= end) {
        qsizetype stop = rest.indexOf("\r\n", start);
        if (stop < 0 || stop > end)
            stop = end;
        const QByteArrayView line = rest.sliced(start, stop - start);
        start = stop + 2;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) {
            m_error = Error::BadHeader;
            return false;
        }
        for (const char c : line) {
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                m_error = Error::BadHeader;
                return false;
            }
        }
        if (line.first(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // A second Content-Length is an error, even with the same value.
        if (length >= 0 || !parseLength(line.sliced(colon + 1), length)) {
            m_error = Error::BadHeader;
            return false;
        }
    }
    if (length < 0) {
        m_error = Error::BadHeader;
        return false;
    }
    // Checked before the body is awaited, so an oversized message is refused from its header
    // alone.
    if (length > m_maxBody) {
        m_error = Error::BodyTooLarge;
        return false;
    }
    m_pos += end + 4;
    m_bodyLength = length;
    return true;
}

std::optional<QByteArray> LspFrameReader::next()
{
    if (m_error != Error::None)
        return std::nullopt;
    if (m_bodyLength < 0 && !readHeader())
        return std::nullopt;
    if (m_buffer.size() - m_pos < m_bodyLength)
        return std::nullopt;
    // A length of 0 returns an empty body, which differs from nullopt.
    QByteArray body = m_buffer.mid(m_pos, m_bodyLength);
    m_pos += m_bodyLength;
    m_bodyLength = -1;
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    return body;
}
