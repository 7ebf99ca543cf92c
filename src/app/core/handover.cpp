/*
 * Turns a Handover into bytes and back, and gathers it again on the receiving side. The sender
 * calls frame, which puts a length in front of what encodeHandover wrote; the receiver feeds
 * arriving pieces to HandoverReader::add until settle finds the message whole and decodeHandover
 * accepts it. Then handedOverFiles makes absolute paths of the arguments.
 */
#include "handover.h"

#include "fspath.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>

static constexpr quint32 Magic = 0x56484f31; // "VHO1"

QByteArray encodeHandover(const Handover &h)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Both sides fix the same stream version, so programs built with different Qt 6 releases still
    // read each other's strings and lists.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << h.directory << h.arguments;
    return bytes;
}

std::optional<Handover> decodeHandover(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    Handover h;
    in >> magic >> h.directory >> h.arguments;
    // The status catches input that ends too early, atEnd catches bytes left over after the last
    // field.
    if (in.status() != QDataStream::Ok || magic != Magic || !in.atEnd())
        return std::nullopt;
    return h;
}

QStringList handedOverFiles(const Handover &h)
{
    QStringList out;
    const QDir base(h.directory.isEmpty() ? FsPath::currentPath() : h.directory);
    for (const QString &arg : h.arguments) {
        // An empty argument would resolve to the folder itself.
        if (arg.isEmpty())
            continue;
        // From /home/u, "../a.txt" becomes "/home/a.txt"; an absolute argument ignores the base.
        out << QDir::cleanPath(base.absoluteFilePath(arg));
    }
    return out;
}

namespace HandoverWire {

QByteArray frame(const Handover &h)
{
    const QByteArray payload = encodeHandover(h);
    if (quint32(payload.size()) > MaxMessage)
        return {};
    QByteArray bytes;
    // QDataStream writes big-endian by default: a payload of 300 bytes gets the header 00 00 01
    // 2C.
    QDataStream(&bytes, QIODevice::WriteOnly) << quint32(payload.size());
    return bytes + payload;
}

} // namespace HandoverWire

static constexpr int HeaderSize = 4;

HandoverReader::State HandoverReader::add(const QByteArray &bytes)
{
    if (m_state == State::Incomplete) {
        m_buffer += bytes;
        m_state = settle();
    } else if (!bytes.isEmpty()) {
        // Reached after Complete or Malformed. Adding an empty array changes nothing, but one more
        // byte turns even a Complete message into Malformed.
        m_state = State::Malformed;
    }
    if (m_state != State::Incomplete)
        m_buffer.clear();
    return m_state;
}

HandoverReader::State HandoverReader::settle()
{
    if (m_buffer.size() < HeaderSize)
        return State::Incomplete;
    quint32 length = 0;
    QDataStream(m_buffer) >> length;
    if (length > HandoverWire::MaxMessage)
        return State::Malformed;
    // With a length of 300 the whole is 304 bytes: 303 keep waiting, 304 are decoded, 305 are
    // refused.
    const qsizetype whole = HeaderSize + qsizetype(length);
    if (m_buffer.size() < whole)
        return State::Incomplete;
    if (m_buffer.size() > whole)
        return State::Malformed;
    const std::optional<Handover> h = decodeHandover(m_buffer.mid(HeaderSize));
    if (!h)
        return State::Malformed;
    m_handover = *h;
    return State::Complete;
}
