#include "handover.h"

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

std::optional<Handover> decodeHandover(const QByteArray &bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    Handover h;
    in >> magic >> h.directory >> h.arguments;
    if (in.status() != QDataStream::Ok || magic != Magic || !in.atEnd())
        return std::nullopt;
    return h;
}

QStringList handedOverFiles(const Handover &h)
{
    QStringList out;
    const QDir base(h.directory.isEmpty() ? QDir::currentPath() : h.directory);
    for (const QString &arg : h.arguments) {
        if (arg.isEmpty())
            continue;
        out << QDir::cleanPath(base.absoluteFilePath(arg));
    }
    return out;
}
