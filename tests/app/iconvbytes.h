/*
 * Pipes UTF-8 text through the iconv command and puts Encodings::bom(e) in front of the output,
 * giving tests a conversion made independently of the program's own. The metatype declaration lets
 * Encoding values travel in a QVariant, as QtTest data columns need.
 */
#pragma once

#include "app/core/encodings.h"

#include <QHash>
#include <QProcess>
#include <QtTest>

Q_DECLARE_METATYPE(Encodings::Encoding)

// The bytes the system's iconv gives for UTF-8 text, BOM included where the encoding has one:
// the reference every conversion here is held against.
inline QByteArray iconvBytes(Encodings::Encoding e, const QByteArray &utf8)
{
    // The UTF-16 names state the byte order, since plain UTF-16 can make iconv write a BOM of its
    // own, doubling the one added at the end.
    static const QHash<Encodings::Encoding, QString> names = {
        {Encodings::Encoding::Utf8, "UTF-8"},         {Encodings::Encoding::Utf8Bom, "UTF-8"},
        {Encodings::Encoding::Utf16LE, "UTF-16LE"},   {Encodings::Encoding::Utf16BE, "UTF-16BE"},
        {Encodings::Encoding::Windows1252, "CP1252"}, {Encodings::Encoding::Latin1, "ISO-8859-1"},
        {Encodings::Encoding::Latin9, "ISO-8859-15"}, {Encodings::Encoding::Koi8R, "KOI8-R"},
        {Encodings::Encoding::Cp437, "CP437"},        {Encodings::Encoding::Cp850, "CP850"},
        {Encodings::Encoding::Windows1250, "CP1250"}, {Encodings::Encoding::Windows1251, "CP1251"},
        {Encodings::Encoding::Latin2, "ISO-8859-2"},
    };
    QProcess p;
    p.start(QStringLiteral("iconv"),
            {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), names.value(e)});
    p.write(utf8);
    // iconv reads until its input ends, so without this it would keep waiting and waitForFinished
    // would time out.
    p.closeWriteChannel();
    if (!p.waitForFinished() || p.exitCode() != 0)
        return QByteArrayLiteral("iconv failed");
    return Encodings::bom(e) + p.readAllStandardOutput();
}
