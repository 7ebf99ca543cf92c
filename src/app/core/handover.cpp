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
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << h.directory << h.arguments;
    return bytes;
}

namespace {

// Reads the encoding back with every count and length checked against the bytes left before
// anything is allocated, so a forged count fails the decode instead of reserving memory.
class BoundedReader
{
public:
    explicit BoundedReader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool atEnd() const { return m_pos == m_bytes.size(); }

    bool readUInt32(quint32 &v)
    {
        if (m_bytes.size() - m_pos < 4)
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_pos);
        v = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
        m_pos += 4;
        return true;
    }

    // A string: its length in bytes (all ones for a null string), then UTF-16 big-endian.
    bool readString(QString &s)
    {
        quint32 bytes = 0;
        if (!readUInt32(bytes))
            return false;
        if (bytes == 0xffffffffu) {
            s = QString();
            return true;
        }
        if (bytes % 2 != 0 || bytes > quint64(m_bytes.size() - m_pos))
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_pos);
        s.resize(qsizetype(bytes / 2));
        for (qsizetype i = 0; i < s.size(); ++i)
            s[i] = QChar(char16_t(p[2 * i] << 8 | p[2 * i + 1]));
        m_pos += qsizetype(bytes);
        return true;
    }

    bool readStringList(QStringList &list)
    {
        quint32 count = 0;
        if (!readUInt32(count))
            return false;
        // Each string takes at least its four length bytes.
        if (count > quint64(m_bytes.size() - m_pos) / 4)
            return false;
        list.clear();
        list.reserve(qsizetype(count));
        for (quint32 i = 0; i < count; ++i) {
            QString s;
            if (!readString(s))
                return false;
            list << s;
        }
        return true;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

} // namespace

std::optional<Handover> decodeHandover(const QByteArray &bytes)
{
    BoundedReader in(bytes);
    quint32 magic = 0;
    Handover h;
    if (!in.readUInt32(magic) || magic != Magic || !in.readString(h.directory) ||
        !in.readStringList(h.arguments) || !in.atEnd())
        return std::nullopt;
    return h;
}

QStringList handedOverFiles(const Handover &h)
{
    QStringList out;
    const QDir base(h.directory.isEmpty() ? FsPath::currentPath() : h.directory);
    for (const QString &arg : h.arguments) {
        if (arg.isEmpty())
            continue;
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
