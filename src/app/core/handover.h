#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// What a second start of the program hands to the running one: its current directory and
// its arguments, whole (names with spaces or quotes travel unchanged). A start without
// arguments hands over an empty list.
struct Handover
{
    QString directory;
    QStringList arguments;
};

Q_DECLARE_METATYPE(Handover)

QByteArray encodeHandover(const Handover &h);
// Null when the bytes are not a complete, well-formed handover.
std::optional<Handover> decodeHandover(const QByteArray &bytes);

// The names to open: each argument resolved against the handed-over directory.
QStringList handedOverFiles(const Handover &h);

// The exchange on the socket: the sender writes a 32-bit big-endian length and the encoded
// handover; the receiver checks the whole message and answers one byte; on Accepted the
// sender confirms with one byte and closes. The receiver carries out only a confirmed
// request, so a sender that gave up waiting never has its request carried out later.
namespace HandoverWire {
inline constexpr quint32 MaxMessage = 16 * 1024 * 1024;
inline constexpr char Accepted = 'A';
inline constexpr char Rejected = 'R';
inline constexpr char Confirmed = 'C';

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
