#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// What a second start of the program hands to the running one: its current directory and
// its arguments, whole (names with spaces or quotes travel unchanged).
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
