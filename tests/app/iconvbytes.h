/*
 * Produces reference conversions for encoding tests by running the system's iconv program, so
 * results can be held against a separate implementation. One lookup gives the name iconv knows an
 * encoding by, and another gives a short UTF-8 text that the encoding can hold. That text goes
 * through iconv to the encoding's bytes with the BOM put in front, and the reverse helper drops
 * the BOM before converting back. The lookup tables are constant, and each conversion starts its
 * own process and waits for it.
 */
#pragma once

#include "app/core/encodings.h"

#include <QHash>
#include <QProcess>
#include <QtTest>

// Lets an encoding be held in a QVariant, which Qt Test's data columns need.
Q_DECLARE_METATYPE(Encodings::Encoding)

// The system's name of each encoding, for the reference conversions.
inline QString iconvName(Encodings::Encoding e)
{
    using Encodings::Encoding;
    // Utf8 and Utf8Bom share one name, because iconv is asked only for the text and the BOM is
    // added or dropped apart from it. The UTF-16 and UTF-32 names state their byte order for the
    // same reason: iconv then writes no mark of its own.
    static const QHash<Encoding, QString> names = {
        {Encoding::Utf8, "UTF-8"},           {Encoding::Utf8Bom, "UTF-8"},
        {Encoding::Utf16LE, "UTF-16LE"},     {Encoding::Utf16BE, "UTF-16BE"},
        {Encoding::Utf32LE, "UTF-32LE"},     {Encoding::Utf32BE, "UTF-32BE"},
        {Encoding::Windows1252, "CP1252"},   {Encoding::Latin1, "ISO-8859-1"},
        {Encoding::Latin9, "ISO-8859-15"},   {Encoding::Koi8R, "KOI8-R"},
        {Encoding::Cp437, "CP437"},          {Encoding::Cp850, "CP850"},
        {Encoding::Windows1250, "CP1250"},   {Encoding::Windows1251, "CP1251"},
        {Encoding::Latin2, "ISO-8859-2"},    {Encoding::ShiftJis, "CP932"},
        {Encoding::EucJp, "EUC-JP"},         {Encoding::Iso2022Jp, "ISO-2022-JP"},
        {Encoding::Gb18030, "GB18030"},      {Encoding::Gbk, "GBK"},
        {Encoding::Gb2312, "GB2312"},        {Encoding::Big5, "BIG5"},
        {Encoding::Big5Hkscs, "BIG5-HKSCS"}, {Encoding::EucKr, "EUC-KR"},
        {Encoding::Latin3, "ISO-8859-3"},    {Encoding::Latin4, "ISO-8859-4"},
        {Encoding::Cyrillic, "ISO-8859-5"},  {Encoding::Arabic, "ISO-8859-6"},
        {Encoding::Greek, "ISO-8859-7"},     {Encoding::Hebrew, "ISO-8859-8"},
        {Encoding::Latin5, "ISO-8859-9"},    {Encoding::Latin6, "ISO-8859-10"},
        {Encoding::Thai, "ISO-8859-11"},     {Encoding::Latin7, "ISO-8859-13"},
        {Encoding::Latin8, "ISO-8859-14"},   {Encoding::Latin10, "ISO-8859-16"},
        {Encoding::Windows1253, "CP1253"},   {Encoding::Windows1254, "CP1254"},
        {Encoding::Windows1255, "CP1255"},   {Encoding::Windows1256, "CP1256"},
        {Encoding::Windows1257, "CP1257"},   {Encoding::Windows1258, "CP1258"},
        {Encoding::Koi8U, "KOI8-U"},         {Encoding::MacRoman, "MACINTOSH"},
        {Encoding::Cp866, "CP866"},
    };
    // An encoding without a row gives an empty name and no error here, so a new encoding needs its
    // row above.
    return names.value(e);
}

// A word of real text each encoding holds (UTF-8).
inline QByteArray sampleWord(Encodings::Encoding e)
{
    using Encodings::Encoding;
    // A row may use only characters its encoding has, or iconv fails on it. So the half-width
    // katakana of ShiftJis and EucJp are left out for Iso2022Jp, and the traditional characters of
    // Gbk for Gb2312.
    static const QHash<Encoding, QByteArray> words = {
        {Encoding::Koi8R, "жёлтый"},
        {Encoding::Windows1251, "жёлтый"},
        {Encoding::Cyrillic, "привет"},
        {Encoding::Cp866, "привет"},
        {Encoding::Koi8U, "привіт їжак"},
        {Encoding::ShiftJis, "日本語のテキスト ｶﾀｶﾅ"},
        {Encoding::EucJp, "日本語のテキスト ｶﾀｶﾅ"},
        {Encoding::Iso2022Jp, "日本語のテキスト"},
        {Encoding::Gb18030, "简体中文 € 𠀀"},
        {Encoding::Gbk, "简体中文，繁體"},
        {Encoding::Gb2312, "简体中文"},
        {Encoding::Big5, "繁體中文"},
        {Encoding::Big5Hkscs, "繁體中文 㗎"},
        {Encoding::EucKr, "한국어 텍스트"},
        {Encoding::Latin3, "ĉu ĝi ħ"},
        {Encoding::Latin4, "ā ē ī ŗ"},
        {Encoding::Arabic, "مرحبا"},
        {Encoding::Greek, "Καλημέρα"},
        {Encoding::Windows1253, "Καλημέρα"},
        {Encoding::Hebrew, "שלום"},
        {Encoding::Windows1255, "שלום"},
        {Encoding::Windows1256, "مرحبا"},
        {Encoding::Latin5, "ğüşİı"},
        {Encoding::Windows1254, "ğüşİı"},
        {Encoding::Latin6, "ŋ ð ā"},
        {Encoding::Thai, "สวสด"},
        {Encoding::Latin7, "ąčęėįšųūž"},
        {Encoding::Windows1257, "ąčęėįšųūž"},
        {Encoding::Latin8, "ŵ ŷ ḃ"},
        {Encoding::Latin10, "ș ț ă"},
        {Encoding::Windows1258, "Ơ ư đ à ô"},
        {Encoding::MacRoman, "café ñ"},
    };
    // Encodings without a row, such as Latin1 or Cp437, share this word, so they must have an é.
    return words.value(e, QByteArray("café"));
}

// The bytes the system's iconv gives for UTF-8 text, BOM included where the encoding has one:
// the reference every conversion here is held against.
inline QByteArray iconvBytes(Encodings::Encoding e, const QByteArray &utf8)
{
    QProcess p;
    p.start(QStringLiteral("iconv"),
            {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), iconvName(e)});
    p.write(utf8);
    // iconv reads until its input ends; left open, it would wait for more until the wait below
    // times out.
    p.closeWriteChannel();
    // False also when iconv could not be started; a character the encoding lacks gives a non-zero
    // exit code.
    if (!p.waitForFinished() || p.exitCode() != 0)
        return QByteArrayLiteral("iconv failed");
    return Encodings::bom(e) + p.readAllStandardOutput();
}

// The UTF-8 the system's iconv gives for a file's bytes (after its BOM).
inline QByteArray iconvText(Encodings::Encoding e, const QByteArray &bytes)
{
    QProcess p;
    p.start(QStringLiteral("iconv"),
            {QStringLiteral("-f"), iconvName(e), QStringLiteral("-t"), QStringLiteral("UTF-8")});
    // Cuts off as many bytes as the BOM has without looking at them, so the caller must pass bytes
    // that begin with it.
    p.write(bytes.mid(Encodings::bom(e).size()));
    p.closeWriteChannel();
    if (!p.waitForFinished() || p.exitCode() != 0)
        return QByteArrayLiteral("iconv failed");
    return p.readAllStandardOutput();
}
