#pragma once

#include <QByteArray>

#include <optional>

// The base protocol's framing: each message is a header block ("Content-Length: N", other
// fields ignored, lines ended by CR LF, an empty line last) and N bytes of JSON.
QByteArray lspFrame(const QByteArray &body);

// Splits what a server writes into message bodies. Anything that is not a well-formed header,
// a header block past its limit or a body past its limit is an error, after which the reader
// yields nothing more: a peer that breaks the framing once cannot be followed again.
class LspFrameReader
{
public:
    enum class Error
    {
        None,
        BadHeader,
        HeaderTooLong,
        BodyTooLarge
    };

    explicit LspFrameReader(qsizetype maxHeader = 4096,
                            qsizetype maxBody = qsizetype(64) * 1024 * 1024)
        : m_maxHeader(maxHeader), m_maxBody(maxBody)
    {
    }

    void feed(const QByteArray &bytes);
    // The next whole body, or nothing until more bytes come (or after an error).
    std::optional<QByteArray> next();
    Error error() const { return m_error; }
    // Bytes held for a message not yet complete.
    qsizetype pending() const { return m_buffer.size() - m_pos; }

private:
    bool readHeader();

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_bodyLength = -1; // known once the header block is read
    const qsizetype m_maxHeader;
    const qsizetype m_maxBody;
    Error m_error = Error::None;
};
