#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// One document a start asks for: a file (or the text read from standard input), where its
// caret goes and the encoding to read it in.
struct FileRequest
{
    QString name;     // as given; relative names resolve against the start's directory
    int line = 0;     // 1-based; 0 leaves the caret where opening puts it
    int column = 0;   // 1-based; 0 for the line's start
    QString encoding; // an encoding's name; empty to detect it from the bytes
    bool standardInput = false;
    QByteArray text; // the bytes read from standard input

    bool operator==(const FileRequest &) const = default;
};

// What a second start of the program hands to the running one: its current directory, the
// documents it asks for (names with spaces or quotes travel unchanged) and whether it waits
// until they are all closed. A start without files hands over an empty list.
struct Handover
{
    QString directory;
    QList<FileRequest> files;
    bool wait = false;
    // Set by the receiver, never sent: which waiting start to tell when the files closed.
    quint64 ticket = 0;

    // The files as plain names, for a start that asks for nothing more.
    static Handover ofNames(const QString &directory, const QStringList &names);
    QStringList names() const;
};

Q_DECLARE_METATYPE(Handover)

QByteArray encodeHandover(const Handover &h);
// Null when the bytes are not a complete, well-formed handover.
std::optional<Handover> decodeHandover(const QByteArray &bytes);

// The names to open: each file's name resolved against the handed-over directory (a request
// for standard input gives none).
QStringList handedOverFiles(const Handover &h);
QString resolvedName(const Handover &h, const FileRequest &r);

// The exchange on the socket: the sender writes a 32-bit big-endian length and the encoded
// handover; the receiver checks the whole message and answers one byte; on Accepted the
// sender confirms with one byte. The receiver carries out only a confirmed request, so a
// sender that gave up waiting never has its request carried out later. A sender that does
// not wait closes then; one that waits keeps the connection open until the receiver writes
// Closed, once every file it asked for was closed. A connection that ends before that tells
// the waiting sender the running program went away.
namespace HandoverWire {
inline constexpr quint32 MaxMessage = 16 * 1024 * 1024;
inline constexpr char Accepted = 'A';
inline constexpr char Rejected = 'R';
inline constexpr char Confirmed = 'C';
inline constexpr char Closed = 'D';

// Empty when the encoded handover is longer than MaxMessage.
QByteArray frame(const Handover &h);
} // namespace HandoverWire

// Collects one framed handover from the bytes as they arrive. Malformed is final: a length
// over the limit is refused on the header alone, and any byte past the message spoils it
// (the sender may not say more before it has the answer).
class HandoverReader
{
public:
    enum class State
    {
        Incomplete,
        Complete,
        Malformed
    };

    State add(const QByteArray &bytes);
    State state() const { return m_state; }
    // The request once the state is Complete.
    const Handover &handover() const { return m_handover; }

private:
    State settle();

    QByteArray m_buffer;
    State m_state = State::Incomplete;
    Handover m_handover;
};
