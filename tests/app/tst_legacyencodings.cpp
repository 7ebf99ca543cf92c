/*
 * Checks the conversions between legacy or UTF-32 files and the UTF-8 text shown, with the
 * system's iconv as the independent judge. SystemCodec filters candidate byte sequences down to
 * those iconv round-trips, and the tests join them into files that are decoded, compared with
 * iconv's reading and encoded back. Other tests cover what has no clean mapping: invalid bytes
 * kept in the text, sequences cut between pieces, and characters the target cannot hold. The last
 * ones check how an encoding is detected and how DecodingReader switches to it in the middle of a
 * file.
 */
#include "app/core/encodings.h"
#include "iconvbytes.h"
#include "testenv.h"

#include <QBuffer>
#include <QSet>
#include <QTest>

#include <iconv.h>

using namespace Encodings;

// The view shares the array's buffer, so the array has to outlive it. A temporary such as
// file.left(k) lasts until the end of the full expression, which is enough for a call that takes
// the view as an argument.
static std::string_view view(const QByteArray &b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

// The length comes from the list and not from a terminator, so a zero byte is kept: the pair 0x81
// 0x00 stays two bytes long.
static QByteArray bytesOf(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}

// ISO-2022-JP is left out because its bytes depend on the escape sequence before them, so a pair
// tried on its own says nothing; it has tests of its own below.
static QList<Encoding> multiByte()
{
    return {Encoding::ShiftJis, Encoding::EucJp, Encoding::Gb18030,   Encoding::Gbk,
            Encoding::Gb2312,   Encoding::Big5,  Encoding::Big5Hkscs, Encoding::EucKr};
}

// The system's conversions of one encoding: whether it converts bytes, on their own, to text
// and that text back to the same bytes, a sequence the encoding round-trips.
class SystemCodec
{
public:
    // iconv_open takes the target first and the source second, so m_decode goes from the encoding
    // to UTF-8 and m_encode goes back.
    explicit SystemCodec(const QString &encoding)
        : m_decode(iconv_open("UTF-8", encoding.toLatin1().constData())),
          m_encode(iconv_open(encoding.toLatin1().constData(), "UTF-8"))
    {
    }
    ~SystemCodec()
    {
        iconv_close(m_decode);
        iconv_close(m_encode);
    }
    // The destructor closes both descriptors, so a copy would close them a second time.
    SystemCodec(const SystemCodec &) = delete;
    SystemCodec &operator=(const SystemCodec &) = delete;

    // Comparing the bytes, and not just the success of both steps, drops a second spelling of a
    // character: it decodes well but comes back as the other spelling. Bytes that give no text at
    // all are refused too.
    bool roundTrips(const QByteArray &bytes)
    {
        QByteArray text, back;
        return convert(m_decode, bytes, text) && !text.isEmpty() && convert(m_encode, text, back) &&
               back == bytes;
    }

private:
    // The input is taken by value because iconv wants a pointer to mutable chars. The 32 bytes of
    // room are meant for one short sequence; output that does not fit makes iconv fail, and the
    // result is then false.
    static bool convert(iconv_t cd, QByteArray in, QByteArray &out)
    {
        char buf[32];
        char *inp = in.data(), *outp = buf;
        size_t inLeft = size_t(in.size()), outLeft = sizeof buf;
        // Puts the descriptor back into its initial state, so that a sequence that failed earlier
        // cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // All input has to be used up, and the second call, with no input, writes out whatever the
        // converter still holds back.
        const bool ok = iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0 &&
                        iconv(cd, nullptr, nullptr, &outp, &outLeft) != size_t(-1);
        // outLeft counts the unused room, so 29 left of 32 means three bytes were written.
        out = QByteArray(buf, qsizetype(sizeof buf - outLeft));
        return ok;
    }

    iconv_t m_decode, m_encode;
};

// Every sequence of one or two bytes from 0x80 up that the encoding round-trips, each line
// holding sixteen of them.
static QByteArray everyShortSequence(Encoding e)
{
    SystemCodec system(iconvName(e));
    QByteArray file;
    int onLine = 0;
    // The line break follows every sixteenth sequence, counted over the whole file and not per
    // lead byte.
    const auto add = [&](const QByteArray &seq) {
        file += seq;
        if (++onLine % 16 == 0)
            file += '\n';
    };
    for (int b = 0x80; b < 256; ++b) {
        // A byte that is a character by itself is not tried as a lead byte. In Shift_JIS 0xB1 is a
        // half-width katakana and is added alone, while 0x88 goes on to the pairs.
        if (system.roundTrips(QByteArray(1, char(b)))) {
            add(QByteArray(1, char(b)));
            continue;
        }
        // The second byte runs over all values because it may lie in the ASCII range: Shift_JIS
        // has trail bytes from 0x40 up.
        for (int c = 0; c < 256; ++c) {
            const QByteArray pair = bytesOf({char(b), char(c)});
            if (system.roundTrips(pair))
                add(pair);
        }
    }
    return file;
}

class TestLegacyEncodings : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    // The menus list each encoding once, and each is found again by its shown name.
    void everyEncodingListedOnce()
    {
        const QList<Encoding> list = all();
        // The set drops duplicates, so equal sizes mean that no encoding is listed twice.
        QCOMPARE(QSet<Encoding>(list.begin(), list.end()).size(), list.size());
        // This takes Cp866 as the last of values counted from zero, so an encoding added after it
        // has to move this bound.
        QCOMPARE(list.size(), int(Encoding::Cp866) + 1);
        for (const Encoding e : list)
            QCOMPARE(fromName(name(e)), std::optional<Encoding>(e));
    }

    // Every one- and two-byte sequence each multi-byte encoding round-trips (and for EUC-JP
    // the three-byte ones of JIS X 0212, for GB18030 a run of four-byte ones) reads as the
    // system reads the whole file, and is written back byte for byte.
    void everySequenceRoundTrips_data()
    {
        QTest::addColumn<Encoding>("encoding");
        for (const Encoding e : multiByte())
            QTest::newRow(qPrintable(name(e))) << e;
    }
    void everySequenceRoundTrips()
    {
        QFETCH(Encoding, encoding);
        QByteArray file = everyShortSequence(encoding);
        if (encoding == Encoding::EucJp) {
            // In EUC-JP the byte 0x8F announces a three-byte character. The two bytes after it
            // each run from 0xA1 to 0xFE, and the system sorts out the combinations that are not
            // assigned.
            SystemCodec system(iconvName(encoding));
            for (int b = 0xA1; b < 0xFF; ++b)
                for (int c = 0xA1; c < 0xFF; ++c)
                    if (const QByteArray three = bytesOf({'\x8f', char(b), char(c)});
                        system.roundTrips(three))
                        file += three;
        }
        if (encoding == Encoding::Gb18030) {
            // The second byte has to be an ASCII digit, and 0x30 + (b & 7) stays between 0x30 and
            // 0x37: b = 0x81 gives 0x31, and b = 0x86 gives 0x36. With 26 values of b and ten of c
            // this adds 260 sequences, which are not put to the system one by one first.
            for (int b = 0x81; b < 0xFF; b += 5)
                for (int c = 0x30; c <= 0x39; ++c)
                    file += bytesOf({'\x81', char(0x30 + (b & 7)), char(b), char(c)});
            file += "\x90\x30\x81\x30\xe3\x32\x9a\x35"; // U+10000, U+10FFFF
        }
        // Comparing with the system's reading matters as much as the way back: a decoder and an
        // encoder that share the same wrong table would still return the file unchanged.
        const QByteArray shown = decode(encoding, view(file));
        QCOMPARE(shown, iconvText(encoding, file));
        QVERIFY(!findUnencodable(encoding, view(shown)));
        QCOMPARE(encode(encoding, view(shown)), file);
    }

    // ISO-2022-JP keeps the text: every JIS X 0208 character, written as the system writes
    // it, comes back byte for byte; other escape sequences are rewritten that way.
    void iso2022JpEveryCharacterRoundTrips()
    {
        // EUC-JP serves as the source of the characters: its pairs of bytes from 0xA1 to 0xFE are
        // the JIS X 0208 set, which the system then converts to text and on to ISO-2022-JP.
        SystemCodec system(QStringLiteral("EUC-JP"));
        QByteArray euc;
        for (int b = 0xA1; b < 0xFF; ++b) {
            for (int c = 0xA1; c < 0xFF; ++c)
                if (const QByteArray pair = bytesOf({char(b), char(c)}); system.roundTrips(pair))
                    euc += pair;
            // The ASCII line after each lead byte makes the file leave Japanese and enter it
            // again, so the escapes are tested many times and not just at both ends.
            euc += "\nline " + QByteArray::number(b) + '\n';
        }
        const QByteArray text = iconvText(Encoding::EucJp, euc);
        const QByteArray file = iconvBytes(Encoding::Iso2022Jp, text);
        // Makes sure the system's file really switches both ways, or the comparisons below would
        // prove little.
        QVERIFY(file.contains("\x1b$B") && file.contains("\x1b(B"));
        QCOMPARE(decode(Encoding::Iso2022Jp, view(file)), text);
        QVERIFY(!findUnencodable(Encoding::Iso2022Jp, view(text)));
        QCOMPARE(encode(Encoding::Iso2022Jp, view(text)), file);
    }

    // Each row gives the file, the text it reads as and the bytes written for that text. The bytes
    // $" are the character あ after the escape to Japanese, and two plain ASCII characters outside
    // it.
    void iso2022JpRewritesOtherEscapes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("the system's own form")
            << QByteArray("a\x1b$B$\"\x1b(Bb\n") << QByteArray("aあb\n")
            << QByteArray("a\x1b$B$\"\x1b(Bb\n");
        QTest::newRow("JIS C 6226 designation")
            << QByteArray("\x1b$@$\"\x1b(B") << QByteArray("あ") << QByteArray("\x1b$B$\"\x1b(B");
        QTest::newRow("an escape that changes nothing")
            << QByteArray("\x1b(Babc") << QByteArray("abc") << QByteArray("abc");
        // The byte 0xFF belongs to no Japanese pair, so the writer goes back to ASCII before it
        // and enters Japanese again after it, which makes the written form longer than the file.
        QTest::newRow("a byte kept inside Japanese text")
            << QByteArray("\x1b$B$\"\xff$\"\x1b(B") << QByteArray("あ\xffあ")
            << QByteArray("\x1b$B$\"\x1b(B\xff\x1b$B$\"\x1b(B");
        // A file may end while still in Japanese, but the written form closes with the escape to
        // ASCII.
        QTest::newRow("not back to ASCII at the end")
            << QByteArray("\x1b$B$\"") << QByteArray("あ") << QByteArray("\x1b$B$\"\x1b(B");
    }
    void iso2022JpRewritesOtherEscapes()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, written);
        QCOMPARE(decode(Encoding::Iso2022Jp, view(file)), text);
        QCOMPARE(encode(Encoding::Iso2022Jp, view(text)), written);
    }

    // Bytes that are no sequence of the encoding are kept as they are and written back.
    void invalidBytesSurvive_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("Shift_JIS lead at the end") << Encoding::ShiftJis << QByteArray("ab\x81");
        // A space cannot be the second byte of a pair, so only 0x81 is kept as a byte. The space
        // stays a space, and 0x88 0x9F after it still has to read as one character.
        QTest::newRow("Shift_JIS lead before a space")
            << Encoding::ShiftJis << QByteArray("\x81 \x88\x9f");
        QTest::newRow("Shift_JIS undefined bytes") << Encoding::ShiftJis << QByteArray("\xa0\xfd");
        QTest::newRow("EUC-JP three bytes cut") << Encoding::EucJp << QByteArray("x\x8f\xa1");
        QTest::newRow("EUC-JP bad trail") << Encoding::EucJp << QByteArray("\xb0\x21\xb0\xa1");
        QTest::newRow("GB18030 four bytes cut") << Encoding::Gb18030 << QByteArray("\x81\x30\x81");
        QTest::newRow("GB18030 broken four bytes")
            << Encoding::Gb18030 << QByteArray("\x81\x30\xff\x30 \x80\xff");
        QTest::newRow("GBK undefined") << Encoding::Gbk << QByteArray("\xff\x81\x7f");
        QTest::newRow("Big5 bad trail") << Encoding::Big5 << QByteArray("\xa4\x20\x80");
        QTest::newRow("Big5-HKSCS lead at the end") << Encoding::Big5Hkscs << QByteArray("\x88");
        QTest::newRow("EUC-KR bad trail") << Encoding::EucKr << QByteArray("\xb0\x20\xc9");
        QTest::newRow("ISO-2022-JP eight-bit bytes")
            << Encoding::Iso2022Jp << QByteArray("a\xe9\x1b$B$\"\x1b(B\xff\x1b$B$\"\x1b(B");
        QTest::newRow("ISO-8859-8 undefined") << Encoding::Hebrew << QByteArray("\xa1\xbf\xff");
    }
    // The kept bytes stand in the decoded text as they were in the file, so the text need not be
    // valid UTF-8, and findUnencodable must not take them for characters the encoding lacks.
    void invalidBytesSurvive()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, file);
        const QByteArray shown = decode(encoding, view(file));
        QVERIFY(!findUnencodable(encoding, view(shown)));
        QCOMPARE(encode(encoding, view(shown)), file);
    }

    // A file read in two pieces, split at every byte, and a byte at a time, reads as when it
    // is read whole: a sequence cut by a piece's end is carried over.
    void carriedAtEverySplit_data()
    {
        QTest::addColumn<Encoding>("encoding");
        for (const Encoding e : all())
            if (isLegacy(e) || isUtf32(e))
                QTest::newRow(qPrintable(name(e))) << e;
    }
    void carriedAtEverySplit()
    {
        QFETCH(Encoding, encoding);
        // UTF-32 holds any character, so its word mixes characters that take three and four bytes
        // in UTF-8.
        const QByteArray word = isUtf32(encoding) ? QByteArray("€ 😀 中") : sampleWord(encoding);
        QByteArray file = iconvBytes(encoding, word + "\r\n" + word);
        // The pair ends in 0x81, a lead byte in Shift_JIS or GBK, so there the decoder still holds
        // a started sequence when the input ends, and finish has to release it.
        if (isLegacy(encoding))
            file += "\xff\x81"; // kept as bytes
        const QByteArray whole = decode(encoding, view(file));
        // Both ends are included, so the first or the second piece is empty once, and the decoder
        // has to take that without losing its state.
        for (qsizetype k = 0; k <= file.size(); ++k) {
            Decoder d(encoding);
            QByteArray got;
            d.decode(view(file.left(k)), got);
            d.decode(view(file.mid(k)), got);
            d.finish(got);
            QVERIFY2(got == whole, qPrintable(QString::number(k)));
        }
        Decoder d(encoding);
        QByteArray got;
        // One byte per call is the hardest case: a four-byte unit of UTF-32 has to be carried
        // across three calls before it gives a character.
        for (const char c : file)
            d.decode(std::string_view(&c, 1), got);
        // True means that the text holds the file, which the encoding back below confirms.
        QVERIFY(d.finish(got));
        QCOMPARE(got, whole);
        QCOMPARE(encode(encoding, view(whole)), file);
    }

    // A character the target cannot hold is refused by name and line, and never written as
    // another: GB18030 holds every character, so it has no row.
    void unholdableCharacterIsRefused_data()
    {
        QTest::addColumn<Encoding>("encoding");
        for (const Encoding e : all())
            if (isLegacy(e) && e != Encoding::Gb18030)
                QTest::newRow(qPrintable(name(e))) << e;
    }
    void unholdableCharacterIsRefused()
    {
        QFETCH(Encoding, encoding);
        // The sample word in front shows that the search passes characters the encoding does hold,
        // and the line break puts the emoji on the second line.
        const QByteArray text = "ok\n" + sampleWord(encoding) + " 😀 end";
        const std::optional<Unencodable> u = findUnencodable(encoding, view(text));
        QVERIFY(u);
        // The offset counts bytes of the UTF-8 text, not characters.
        QCOMPARE(u->offset, size_t(text.indexOf("😀")));
        QCOMPARE(uint(u->character), 0x1F600u);
        QCOMPARE(u->line, 1);
        QCOMPARE(unencodableMessage(encoding, *u),
                 QStringLiteral("The character \"😀\" (U+1F600) on line 2 cannot be written in ") +
                     name(encoding) + QStringLiteral(". The file was not saved."));
        // A question mark is the usual substitute for a character that does not fit, and the text
        // has none of its own.
        QVERIFY(!encode(encoding, view(text)).contains('?'));
    }

    // Two bytes EUC-JP does not define, kept as they are, that read as "Î" in the text: the
    // decoder says the text does not hold the file; apart, they are no character and it does.
    void keptBytesThatReadAsACharacterAreReported_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("whole");
        // In UTF-8 the bytes C3 8E are "Î", so once they stand side by side in the text nothing
        // tells them from a real "Î", and writing the text back could not give the same file.
        QTest::newRow("together") << QByteArray("x\xc3\x8e") << false;
        QTest::newRow("apart") << QByteArray("x\xc3 \x8e") << true;
        // Here 0xB0 0xA1 is a character, and the stray 0x8E after its complete UTF-8 form joins
        // nothing.
        QTest::newRow("after a character") << QByteArray("\xb0\xa1\x8e") << true;
    }
    void keptBytesThatReadAsACharacterAreReported()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, whole);
        // The verdict must not depend on where the pieces end. With k = 2 the first row hands over
        // 0xC3 and 0x8E in separate calls, and they still have to be seen as a pair.
        for (qsizetype k = 0; k <= file.size(); ++k) {
            Decoder d(Encoding::EucJp);
            QByteArray got;
            d.decode(view(file.left(k)), got);
            d.decode(view(file.mid(k)), got);
            QCOMPARE(d.finish(got), whole);
            QCOMPARE(got, decode(Encoding::EucJp, view(file)));
        }
    }

    void utf32UnitsAboveUnicodeAreReported()
    {
        Decoder d(Encoding::Utf32LE);
        QByteArray got;
        // The length is given because the zero bytes would end a C string. The twelve bytes are a
        // byte order mark, the letter a and the unit 0x110000, one above the last Unicode
        // character, which reads as U+FFFD; the mark itself is not part of the text.
        d.decode(std::string_view("\xff\xfe\0\0a\0\0\0\0\0\x11\0", 12), got);
        QVERIFY(!d.finish(got));
        QCOMPARE(got, QByteArray("a\xef\xbf\xbd"));
        // ED A0 80 is the surrogate D800 in the form of UTF-8, and it is written as a unit of its
        // own after the byte order mark.
        QCOMPARE(encode(Encoding::Utf32BE, "\xed\xa0\x80"),
                 QByteArray("\0\0\xfe\xff\0\0\xd8\0", 8));
    }

    // The legacy encoding a file's bytes look like, for "Detect".
    void detection_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("text");
        const QByteArray japanese = "日本語の文章です。これは検出のためのテキストで、"
                                    "ひらがなとカタカナと漢字が混ざっています。";
        const QByteArray chinese = "这是一个用于检测编码的中文文本，其中包含常用的汉字和标点符号。";
        const QByteArray traditional =
            "這是一個用於檢測編碼的中文文本，其中包含常用的漢字和標點符號。";
        const QByteArray korean =
            "이것은 인코딩 감지를 위한 한국어 텍스트입니다. 한글과 문장 부호.";
        const QByteArray russian = "Это русский текст для проверки определения кодировки файла. ";
        QTest::newRow("Shift_JIS") << Encoding::ShiftJis << japanese;
        QTest::newRow("EUC-JP") << Encoding::EucJp << japanese;
        // The common simplified characters have the same bytes in GB2312, GBK and GB18030, so the
        // answer expected for such text is the largest of the three.
        QTest::newRow("GB18030") << Encoding::Gb18030 << chinese;
        QTest::newRow("Big5") << Encoding::Big5 << traditional;
        QTest::newRow("EUC-KR") << Encoding::EucKr << korean;
        QTest::newRow("Windows-1251") << Encoding::Windows1251 << russian;
        QTest::newRow("KOI8-R") << Encoding::Koi8R << russian;
    }
    void detection()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, text);
        // Eight copies give the detection more than one short line to judge by.
        const QByteArray file = iconvBytes(encoding, (text + '\n').repeated(8));
        QCOMPARE(detectLegacy(view(file)), std::optional<Encoding>(encoding));
        QCOMPARE(legacyFor(QStringLiteral("Detect"), view(file)), encoding);
        // A named encoding is taken as it is, even though these bytes look like another one.
        QCOMPARE(legacyFor(QStringLiteral("ISO-8859-2"), view(file)), Encoding::Latin2);
    }

    void detectionFallsBackToWindows1252()
    {
        // Pure ASCII reads the same in most legacy encodings and so gives no evidence: detection
        // returns nothing, and the choice falls to Windows-1252.
        QCOMPARE(detectLegacy("plain ascii"), std::nullopt);
        QCOMPARE(legacyFor(QStringLiteral("Detect"), "plain ascii"), Encoding::Windows1252);
        QCOMPARE(legacyFrom(QStringLiteral("Detect")), Encoding::Windows1252);
        // The setting is matched without regard to case, and an empty one does not ask for
        // detection.
        QVERIFY(detectsLegacy(QStringLiteral("detect")));
        QVERIFY(!detectsLegacy(QString()));
    }

    // The reader falls back at the first byte that is not UTF-8 to the encoding chosen from
    // the bytes there; one whose ASCII is not plain ASCII makes the caller read again.
    void readerChoosesTheFallback_data()
    {
        QTest::addColumn<Encoding>("chosen");
        QTest::addColumn<bool>("fellBack");
        QTest::newRow("Shift_JIS") << Encoding::ShiftJis << true;
        QTest::newRow("GB18030") << Encoding::Gb18030 << true;
        QTest::newRow("ISO-2022-JP") << Encoding::Iso2022Jp << false;
    }
    void readerChoosesTheFallback()
    {
        QFETCH(Encoding, chosen);
        QFETCH(bool, fellBack);
        // The run of 1048579 plain letters puts the first foreign byte far behind the first read
        // and off any power of two, so the switch has to happen in the middle of the stream.
        QByteArray bytes = QByteArray((1 << 20) + 3, 'x') + iconvBytes(chosen, "日本\n");
        // ISO-2022-JP uses only seven-bit bytes, which are valid UTF-8 as well, so a byte such as
        // 0xFF is needed to make the reader look for a fallback at all.
        if (chosen == Encoding::Iso2022Jp)
            bytes += "\xff";
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        DecodingReader r(&source, Encoding::Utf8, Encoding::Windows1252);
        std::string seen;
        // The chooser's answer replaces the Windows-1252 given to the constructor. It notes the
        // first byte it was shown, so an empty string afterwards means it was not called or was
        // given nothing.
        r.setFallbackChooser([&](std::string_view rest) {
            seen = std::string(rest.substr(0, 1));
            return std::optional<Encoding>(chosen);
        });
        QByteArray got, chunk(1 << 16, '\0');
        qint64 n;
        while ((n = r.read(chunk.data(), chunk.size())) > 0)
            got.append(chunk.constData(), n);
        QVERIFY(!seen.empty());
        QCOMPARE(r.usedFallback(), fellBack);
        // The choice is reported even when the reader did not switch, so the caller knows which
        // encoding to read the file with again. Text already handed out as ASCII may have held
        // escape sequences, which a switch at this point could not undo.
        QCOMPARE(r.fallback(), std::optional<Encoding>(chosen));
        if (fellBack) {
            QCOMPARE(r.encoding(), chosen);
            QCOMPARE(got, QByteArray((1 << 20) + 3, 'x') + "日本\n");
        } else {
            QVERIFY(r.invalidUtf8());
        }
    }
};

VELLUMO_TEST_MAIN(TestLegacyEncodings)
#include "tst_legacyencodings.moc"
