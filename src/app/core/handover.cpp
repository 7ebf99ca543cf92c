#include "handover.h"

#include "fspath.h"

#include <QDataStream>
#include <QDir>
#include <QIODevice>

static constexpr quint32 Magic = 0x56484f32; // "VHO2"

Handover Handover::ofNames(const QString &directory, const QStringList &names)
{
    Handover h;
    h.directory = directory;
    for (const QString &name : names) {
        FileRequest r;
        r.name = name;
        h.files.append(r);
    }
    return h;
}

QStringList Handover::names() const
{
    QStringList out;
    for (const FileRequest &r : files)
        out << r.name;
    return out;
}

// The layout: magic, directory, wait (one byte, 0 or 1), the number of files, and per file
// its name, line, column, encoding, whether it is standard input (one byte) and its text.
QByteArray encodeHandover(const Handover &h)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << h.directory << quint8(h.wait ? 1 : 0) << quint32(h.files.size());
    for (const FileRequest &r : h.files)
        out << r.name << qint32(r.line) << qint32(r.column) << r.encoding
            << quint8(r.standardInput ? 1 : 0) << r.text;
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

    bool readUInt8(quint8 &v)
    {
        if (m_pos >= m_bytes.size())
            return false;
        v = quint8(m_bytes.at(m_pos++));
        return true;
    }

    // One byte that must be 0 or 1, so that each request has one encoding.
    bool readFlag(bool &v)
    {
        quint8 b = 0;
        if (!readUInt8(b) || b > 1)
            return false;
        v = b == 1;
        return true;
    }

    // A line or column: never negative.
    bool readCount(int &v)
    {
        quint32 u = 0;
        if (!readUInt32(u) || u > 0x7fffffffu)
            return false;
        v = int(u);
        return true;
    }

    // Bytes: their length (all ones for null ones), then the bytes.
    bool readBytes(QByteArray &b)
    {
        quint32 length = 0;
        if (!readUInt32(length))
            return false;
        if (length == 0xffffffffu) {
            b = QByteArray();
            return true;
        }
        if (length > quint64(m_bytes.size() - m_pos))
            return false;
        b = m_bytes.mid(m_pos, qsizetype(length));
        m_pos += qsizetype(length);
        return true;
    }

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

    bool readFiles(QList<FileRequest> &files)
    {
        quint32 count = 0;
        if (!readUInt32(count))
            return false;
        // Each file takes at least its 21 bytes of lengths, numbers and flag.
        if (count > quint64(m_bytes.size() - m_pos) / 21)
            return false;
        files.clear();
        files.reserve(qsizetype(count));
        for (quint32 i = 0; i < count; ++i) {
            FileRequest r;
            if (!readString(r.name) || !readCount(r.line) || !readCount(r.column) ||
                !readString(r.encoding) || !readFlag(r.standardInput) || !readBytes(r.text))
                return false;
            files << r;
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
        !in.readFlag(h.wait) || !in.readFiles(h.files) || !in.atEnd())
        return std::nullopt;
    return h;
}

QString resolvedName(const Handover &h, const FileRequest &r)
{
    if (r.standardInput || r.name.isEmpty())
        return {};
    const QDir base(h.directory.isEmpty() ? FsPath::currentPath() : h.directory);
    return QDir::cleanPath(base.absoluteFilePath(r.name));
}

QStringList handedOverFiles(const Handover &h)
{
    QStringList out;
    for (const FileRequest &r : h.files) {
        const QString name = resolvedName(h, r);
        if (!name.isEmpty())
            out << name;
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
