/*
 * Checks how text files move between stored bytes and the editor's UTF-8 text: guessing the
 * encoding, decoding, encoding, and finding characters the target cannot hold. Expected bytes come
 * from iconvBytes or are written out by hand, so the code under test is not only compared with
 * itself. Line ends, encoding names, the streaming Decoder and the chunked DecodingReader are
 * checked too. Tests with a matching _data slot run once per row of its table, and those rows
 * share the fallback encoding that the test passes in.
 */
#include "app/core/encodings.h"
#include "iconvbytes.h"
#include "testenv.h"

#include <QBuffer>
#include <QTest>

using namespace Encodings;

// The view borrows the array's memory, so the array must outlive it; a temporary lasts only to the
// end of the full expression. The size is passed explicitly because UTF-16 and UTF-32 data hold
// zero bytes, at which a plain C string would end.
static std::string_view view(const QByteArray &b)
{
    return std::string_view(b.constData(), size_t(b.size()));
}

// A text each encoding can hold.
static QByteArray sampleFor(Encoding e)
{
    // Characters of two, three, four and three UTF-8 bytes. The four-byte one, U+1F600, lies above
    // U+FFFF and so needs a surrogate pair in UTF-16.
    if (!isLegacy(e))
        return "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xe4\xb8\xad";
    return sampleWord(e) + " world";
}

// Qt Test calls a slot's _data partner first, then the slot once per row. QFETCH finds a column by
// its name and type, so both must match the addColumn call.
class TestEncodings : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    // Each encoding, each kind of line end, with and without a final break: detected, read
    // into the editor's text, written back byte for byte, and after an edit written as iconv
    // writes the edited text.
    void fileTable_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<bool>("finalBreak");
        // Six rows for each encoding: three line ends, each with and without a final break. In the
        // row name, eol[1] is the terminating zero for the one-character line ends, so it is true
        // for CRLF alone.
        for (const Encoding e : all())
            for (const char *eol : {"\n", "\r\n", "\r"})
                for (const bool fin : {false, true})
                    QTest::addRow("%s %s%s", qPrintable(name(e)),
                                  eol[1]           ? "CRLF"
                                  : eol[0] == '\n' ? "LF"
                                                   : "CR",
                                  fin ? " final" : "")
                        << e << QByteArray(eol) << fin;
    }
    void fileTable()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, eol);
        QFETCH(bool, finalBreak);
        const QByteArray line = sampleFor(encoding);
        QByteArray text = line + eol + "second " + line + eol + "third";
        if (finalBreak)
            text += eol;
        const QByteArray file = iconvBytes(encoding, text);
        // iconvBytes reports failure inside its result, as text with this prefix. Without the
        // check, that message would be taken for the file's bytes in the comparisons below.
        QVERIFY(!file.startsWith("iconv failed"));
        // The second argument of detect is the answer for bytes that are not recognised as
        // Unicode. A legacy encoding passes itself, as its bytes alone do not name it. The others
        // pass Windows-1252, so a missed UTF-8 or UTF-16 file shows up as a wrong result.
        const Encoding legacy = isLegacy(encoding) ? encoding : Encoding::Windows1252;
        // ISO-2022-JP is seven bits: as valid UTF-8 as ASCII, so never found unasked.
        QCOMPARE(detect(view(file), legacy),
                 encoding == Encoding::Iso2022Jp ? Encoding::Utf8 : encoding);
        const QByteArray shown = decode(encoding, view(file));
        QCOMPARE(shown, text);
        QCOMPARE(encode(encoding, view(shown)), file);
        const LineEnds ends = scanLineEnds(view(shown));
        // The eol string is itself a text with one break, so detectLineEnd gives the kind that the
        // whole file must show.
        QCOMPARE(lineEndsName(ends), lineEndName(detectLineEnd(eol)));
        QVERIFY(!ends.mixed);

        // When the text already ends in a break, the added one makes an empty line: "third\n"
        // becomes "third\n\nadded ...".
        const QByteArray edited = shown + eol + "added " + line;
        QVERIFY(!findUnencodable(encoding, view(edited)));
        QCOMPARE(encode(encoding, view(edited)), iconvBytes(encoding, edited));
    }

    // Every byte value of every 8-bit encoding comes back unchanged, and each byte the
    // encoding defines reads as the character iconv gives for it.
    void everyByteOfEightBitEncodings_data()
    {
        QTest::addColumn<Encoding>("encoding");
        for (const Encoding e : all())
            if (isEightBit(e))
                QTest::newRow(qPrintable(name(e))) << e;
    }
    void everyByteOfEightBitEncodings()
    {
        QFETCH(Encoding, encoding);
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QByteArray shown = decode(encoding, view(all));
        // Round trip of all 256 bytes at once. Bytes below 0x20 are covered only here, since the
        // loop starts at 0x20.
        QCOMPARE(encode(encoding, view(shown)), all);
        bool keptAsBytes = false;
        for (int b = 0x20; b < 256; ++b) {
            // The array was filled in order, so the byte at index b has the value b.
            const QByteArray one = decode(encoding, std::string_view(all.constData() + b, 1));
            const QByteArray expected = iconvBytes(encoding, one);
            // A byte the encoding leaves undefined stands for the character of its number, or
            // for itself when that character has a byte of its own.
            const bool asByte = one == QByteArray(1, char(b)) && b >= 0x80;
            // Below 0x80 a byte equal to its decoded form is plain ASCII and says nothing. From
            // 0x80 up, a lone byte is not valid UTF-8, so equality means that the decoder passed
            // it through raw. One such byte is enough to set the flag for the whole encoding.
            keptAsBytes = keptAsBytes || asByte;
            // A refusal by iconv is accepted only with one of the two agreed forms. For example,
            // 0x81 in Windows-1252 reads as U+0081, which is the two bytes C2 81, and so matches
            // the first form.
            const bool undefined = expected.startsWith("iconv failed") &&
                                   (one == QString(QChar(char16_t(b))).toUtf8() || asByte);
            QVERIFY2(expected == QByteArray(1, char(b)) || undefined,
                     qPrintable(QString::number(b, 16)));
        }
        // Raw bytes must be the only cause of invalid UTF-8. They cannot join into a valid
        // sequence by chance: the values rise, so a raw lead byte is never followed by a
        // continuation byte.
        QCOMPARE(isValidUtf8(view(shown)), !keptAsBytes);
    }

    void undefinedWindows1252BytesKeepTheirNumbers()
    {
        const QByteArray bytes("\x81\x8d\x8f\x90\x9d");
        const QString shown = QString::fromUtf8(decode(Encoding::Windows1252, view(bytes)));
        QCOMPARE(shown, QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d"));
        const QByteArray again = shown.toUtf8();
        QCOMPARE(encode(Encoding::Windows1252, view(again)), bytes);
        // Defined bytes from the same range still map to their real characters: 0x80 to U+20AC and
        // 0x9F to U+0178.
        QCOMPARE(decode(Encoding::Windows1252, "\x80\x9f"), QByteArray("\xe2\x82\xac\xc5\xb8"));
    }

    void charactersTheTargetCannotHoldAreNamed_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("text");
        // Offsets count bytes of the UTF-8 text, not characters. The line counts from zero here,
        // while the message shows it counted from one.
        QTest::addColumn<int>("offset");
        QTest::addColumn<uint>("character");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // The offset is 5 bytes for the first word, 2 for CR LF, 2 for "ok", 2 for CR LF and 8 for
        // "price 5 ", which makes 19. The second euro is not reported, as the search stops at the
        // first.
        QTest::newRow("euro in Latin-1")
            << Encoding::Latin1
            << QByteArray("caf\xc3\xa9\r\nok\r\nprice 5 \xe2\x82\xac and \xe2\x82\xac") << 19
            << 0x20ACu << 2
            << QString::fromUtf8("The character \"\xe2\x82\xac\" (U+20AC) on line 3 cannot be "
                                 "written in ISO-8859-1. The file was not saved.");
        // A lone CR counts as a line break like LF does, so the letter at offset 6 is on line
        // index 2.
        QTest::newRow("Cyrillic in Windows-1252")
            << Encoding::Windows1252 << QByteArray("a\nb\rc \xd0\xb6") << 6 << 0x436u << 2
            << QString::fromUtf8("The character \"\xd0\xb6\" (U+0436) on line 3 cannot be "
                                 "written in Windows-1252. The file was not saved.");
        // The character is reported as one code point, not as surrogate halves. The empty message
        // makes the test skip the comparison of the wording.
        QTest::newRow("astral in KOI8-R")
            << Encoding::Koi8R << QByteArray("\xf0\x9f\x98\x80") << 0 << 0x1F600u << 0 << QString();
        // A byte that is not valid UTF-8 has no character to convert to UTF-16. Its own value is
        // reported, and the message speaks of a byte instead of a character.
        QTest::newRow("odd byte in UTF-16")
            << Encoding::Utf16LE << QByteArray("x\n\xe9") << 2 << 0xE9u << 1
            << QStringLiteral("The byte 0xE9 on line 2 cannot be written in UTF-16 LE BOM. The "
                              "file was not saved.");
    }
    void charactersTheTargetCannotHoldAreNamed()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, text);
        QFETCH(int, offset);
        QFETCH(uint, character);
        QFETCH(int, line);
        QFETCH(QString, message);
        const std::optional<Unencodable> u = findUnencodable(encoding, view(text));
        // QVERIFY returns from the test when the optional is empty, which protects the
        // dereferences below.
        QVERIFY(u);
        QCOMPARE(int(u->offset), offset);
        QCOMPARE(uint(u->character), character);
        QCOMPARE(u->line, line);
        if (!message.isEmpty())
            QCOMPARE(unencodableMessage(encoding, *u), message);
    }

    void everyCharacterFitsUtf8()
    {
        // Stray bytes and a cut sequence count as writable when the target is UTF-8, so a file
        // with such bytes can still be saved.
        QVERIFY(!findUnencodable(Encoding::Utf8, "\xff\xfe odd bytes"));
        QVERIFY(!findUnencodable(Encoding::Utf8Bom, "\xe2\x82"));
    }

    void detection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Encoding>("expected");
        QTest::newRow("empty") << QByteArray() << Encoding::Utf8;
        QTest::newRow("ascii") << QByteArray("plain") << Encoding::Utf8;
        // The literal is split because a hex escape takes every hex digit that follows, and the
        // letter a is one.
        QTest::newRow("utf-8 bom") << QByteArray("\xef\xbb\xbf"
                                                 "a")
                                   << Encoding::Utf8Bom;
        // The mark decides alone, even if the bytes after it are not valid UTF-8.
        QTest::newRow("utf-8 bom before odd bytes")
            << QByteArray("\xef\xbb\xbf\xe9") << Encoding::Utf8Bom;
        // The length is given because the constructor would otherwise stop at the first zero byte.
        QTest::newRow("utf-16 le") << QByteArray("\xff\xfe"
                                                 "a\0",
                                                 4)
                                   << Encoding::Utf16LE;
        QTest::newRow("utf-16 be") << QByteArray("\xfe\xff\0a", 4) << Encoding::Utf16BE;
        // UTF-16 comes in units of two bytes, so three bytes cannot be UTF-16 despite the mark,
        // and the fallback is returned.
        QTest::newRow("utf-16 mark, odd length") << QByteArray("\xff\xfe"
                                                               "a",
                                                               3)
                                                 << Encoding::Latin9;
        QTest::newRow("latin") << QByteArray("caf\xe9") << Encoding::Latin9;
        // These bytes are the whole file, so a sequence cut at the end is invalid. likelyEncoding
        // treats the same bytes differently when more of the file follows.
        QTest::newRow("cut sequence at end") << QByteArray("caf\xc3") << Encoding::Latin9;
        // An overlong form, here two bytes for the slash, and an encoded surrogate, here U+D800,
        // are not valid UTF-8 although their bit patterns look regular.
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << Encoding::Latin9;
        QTest::newRow("surrogate form") << QByteArray("\xed\xa0\x80") << Encoding::Latin9;
        QTest::newRow("valid after a long ascii run")
            << QByteArray(40, 'a') + "\xc3\xa9" + QByteArray(40, 'b') << Encoding::Utf8;
        QTest::newRow("invalid after a long ascii run")
            << QByteArray(40, 'a') + "\xe9" + QByteArray(40, 'b') << Encoding::Latin9;
        // The UTF-32 LE mark FF FE 00 00 begins with the UTF-16 LE mark, so the longer one has to
        // be considered first. It counts only if the length is a multiple of four: 8 bytes pass,
        // while the 6 bytes in the last row are read as UTF-16 holding U+0000 and a letter.
        QTest::newRow("utf-32 le") << QByteArray("\xff\xfe\0\0a\0\0\0", 8) << Encoding::Utf32LE;
        QTest::newRow("utf-32 be") << QByteArray("\0\0\xfe\xff\0\0\0a", 8) << Encoding::Utf32BE;
        QTest::newRow("utf-32 le mark, a length of UTF-16")
            << QByteArray("\xff\xfe\0\0a\0", 6) << Encoding::Utf16LE;
    }
    void detection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Encoding, expected);
        QCOMPARE(detect(view(bytes), Encoding::Latin9), expected);
    }

    // UTF-16 that pairs nothing (a lone surrogate) still saves back as it was.
    void utf16LoneSurrogatesSurvive_data()
    {
        QTest::addColumn<Encoding>("encoding");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("lone high at end") << Encoding::Utf16LE
                                          << QByteArray("\xff\xfe"
                                                        "a\0\x00\xd8",
                                                        6);
        QTest::newRow("lone low") << Encoding::Utf16LE
                                  << QByteArray("\xff\xfe\x00\xdc"
                                                "b\0",
                                                6);
        QTest::newRow("high then letter")
            << Encoding::Utf16BE << QByteArray("\xfe\xff\xd8\x00\0c", 6);
        // The first high surrogate is followed by another high one, so neither finds a partner and
        // both must survive separately.
        QTest::newRow("two highs, then a letter")
            << Encoding::Utf16LE << QByteArray("\xff\xfe\x00\xd8\x01\xd8x\0", 8);
        // The proper pair D83D DE00 is U+1F600, for contrast with the unpaired rows.
        QTest::newRow("pair") << Encoding::Utf16BE << QByteArray("\xfe\xff\xd8\x3d\xde\x00", 6);
        QTest::newRow("bom only") << Encoding::Utf16BE << QByteArray("\xfe\xff");
        // Only the first FF FE is the mark. The second is the character U+FEFF and must not be
        // dropped.
        QTest::newRow("second bom is text") << Encoding::Utf16LE << QByteArray("\xff\xfe\xff\xfe");
    }
    void utf16LoneSurrogatesSurvive()
    {
        QFETCH(Encoding, encoding);
        QFETCH(QByteArray, bytes);
        const QByteArray whole = decode(encoding, view(bytes));
        QCOMPARE(encode(encoding, view(whole)), bytes);
        // Fed a byte at a time, the decoder gives the same text.
        Decoder d(encoding);
        QByteArray pieces;
        // Single bytes split the mark, the units and the pairs, so the decoder has to carry its
        // state from one call to the next. finish also takes the output, so that anything still
        // held back can be added at the end.
        for (const char c : bytes)
            d.decode(std::string_view(&c, 1), pieces);
        QVERIFY(d.finish(pieces));
        QCOMPARE(pieces, whole);
    }

    void utf16HalfUnitIsReported()
    {
        Decoder d(Encoding::Utf16LE);
        QByteArray out;
        // Five bytes: the mark, one full unit for the letter a, and half a unit. finish returns
        // false for the half, and the text decoded before it stays in the output.
        d.decode(std::string_view("\xff\xfe"
                                  "a\0b",
                                  5),
                 out);
        QVERIFY(!d.finish(out));
        QCOMPARE(out, QByteArray("a"));
    }

    void bomIsDroppedFromTheTextAndWrittenAgain()
    {
        const QByteArray file("\xef\xbb\xbfhello");
        QCOMPARE(decode(Encoding::Utf8Bom, view(file)), QByteArray("hello"));
        QCOMPARE(encode(Encoding::Utf8Bom, "hello"), file);
        // A missing mark is no error, and a mark cut after two of its three bytes stays in the
        // text as it is.
        QCOMPARE(decode(Encoding::Utf8Bom, "plain"), QByteArray("plain"));
        QCOMPARE(decode(Encoding::Utf8Bom, "\xef\xbb"), QByteArray("\xef\xbb"));
    }

    // The reader in chunks: a character cut by a read boundary is whole, and the first byte
    // that is not UTF-8 stops the read however far into the file it is.
    void readerChecksUtf8AcrossChunks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("fellBack");
        // One byte short of 1 MiB, the size of the test's read buffer. A character put after it
        // has its first byte at the end of the first 1 MiB and the rest beyond it.
        const QByteArray big((1 << 20) - 1, 'x');
        QTest::newRow("euro across the boundary") << big + "\xe2\x82\xac" + "tail" << true << false;
        // Falling back this late is still correct: everything handed out so far was ASCII, which
        // reads the same in Windows-1252.
        QTest::newRow("ascii, then legacy far in") << big + big + "\xe9\x80 end" << true << true;
        QTest::newRow("ascii, then legacy at once") << QByteArray("\xe9t\xe9") << true << true;
        QTest::newRow("ascii, then cut at the end") << big + "\xe2\x82" << true << true;
        // Here a UTF-8 character has already been handed out before the bad byte, so changing the
        // encoding would contradict the text given. The read fails instead.
        QTest::newRow("utf-8, then invalid") << big + "\xc3\xa9" + big + "\xe9" << false << false;
        QTest::newRow("small") << QByteArray("caf\xc3\xa9") << true << false;
    }
    void readerChecksUtf8AcrossChunks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QFETCH(bool, fellBack);
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        DecodingReader r(&source, Encoding::Utf8, Encoding::Windows1252);
        QByteArray got, chunk(1 << 20, '\0');
        qint64 n;
        while ((n = r.read(chunk.data(), chunk.size())) > 0)
            got.append(chunk.constData(), n);
        // The loop ends on zero at the end of the data and on a negative value on failure, so n
        // still tells which of the two it was.
        QCOMPARE(n < 0, !valid);
        QCOMPARE(r.invalidUtf8(), !valid);
        QCOMPARE(r.usedFallback(), fellBack);
        // After a fallback, the joined chunks must equal the whole file decoded as Windows-1252 in
        // one go.
        if (valid)
            QCOMPARE(got, r.usedFallback() ? decode(Encoding::Windows1252, view(bytes)) : bytes);
    }

    void readerDecodes()
    {
        QByteArray bytes =
            "\xff\xfe" + QByteArray("a\0", 2).repeated(300000) + QByteArray("\xe9\0", 2);
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        DecodingReader r(&source, Encoding::Utf16LE);
        // The buffer is far smaller than the text of 300002 bytes, so the result is put together
        // from many reads.
        QByteArray got, chunk(4096, '\0');
        qint64 n;
        while ((n = r.read(chunk.data(), chunk.size())) > 0)
            got.append(chunk.constData(), n);
        QCOMPARE(n, 0);
        QCOMPARE(got, QByteArray(300000, 'a') + "\xc3\xa9");
    }

    // What a file's first bytes suggest, before the rest is read.
    void likelyFromTheStart_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<Encoding>("expected");
        QTest::newRow("ascii") << QByteArray("plain") << qint64(100) << Encoding::Utf8;
        // Four bytes of a file of 100: the rest of the character may follow, so UTF-8 stays
        // likely. With a file size of 4 in the next row nothing can follow, and the fallback is
        // returned.
        QTest::newRow("character cut by the sample")
            << QByteArray("caf\xc3") << qint64(100) << Encoding::Utf8;
        QTest::newRow("character cut by the file's end")
            << QByteArray("caf\xc3") << qint64(4) << Encoding::Latin2;
        QTest::newRow("odd byte") << QByteArray("caf\xe9 x") << qint64(100) << Encoding::Latin2;
        QTest::newRow("utf-16") << QByteArray("\xfe\xff\0a") << qint64(100) << Encoding::Utf16BE;
        // The file's size decides, not the sample's: 101 bytes cannot be whole two-byte units.
        QTest::newRow("utf-16 mark, odd size")
            << QByteArray("\xfe\xff\0a") << qint64(101) << Encoding::Latin2;
    }
    void likelyFromTheStart()
    {
        QFETCH(QByteArray, head);
        QFETCH(qint64, fileSize);
        QFETCH(Encoding, expected);
        QCOMPARE(likelyEncoding(view(head), fileSize, Encoding::Latin2), expected);
    }

    // The estimate holds the whole decoded text when the file goes on as it starts.
    void sizeEstimateHoldsTheText()
    {
        // Each line has 15 bytes and decodes to 18, since 0xE9 becomes two bytes and 0x80 three.
        // The file of 150000 bytes therefore gives 180000 bytes of text, and the estimate from the
        // first 64 KiB must stay below 263536.
        const QByteArray line("caf\xe9 \x80 au lait\n");
        const QByteArray file = line.repeated(10000);
        const qint64 est =
            decodedSizeEstimate(Encoding::Windows1252, view(file.left(64 * 1024)), file.size());
        const qint64 real = decode(Encoding::Windows1252, view(file)).size();
        QVERIFY(est >= real);
        QVERIFY(est < real * 11 / 10 + 65536);
        // Even a pure ASCII sample must give more than the file's size, so the estimate leaves
        // some room.
        QVERIFY(decodedSizeEstimate(Encoding::Utf8, "abc", 1000) > 1000);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("first"); // -1 none
        // Without any break the name shown is still LF, while first stays empty. That keeps "no
        // break found" apart from a real LF.
        QTest::newRow("none") << QByteArray("abc") << "LF" << -1;
        QTest::newRow("lf") << QByteArray("a\nb\n") << "LF" << int(LineEnd::LF);
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << "CR LF" << int(LineEnd::CRLF);
        QTest::newRow("cr") << QByteArray("a\rb\r") << "CR" << int(LineEnd::CR);
        QTest::newRow("lf then crlf") << QByteArray("a\nb\r\n") << "Mixed" << int(LineEnd::LF);
        QTest::newRow("crlf then cr") << QByteArray("a\r\nb\rc") << "Mixed" << int(LineEnd::CRLF);
        // CR LF is taken as one break before the last LF is seen, so the text has two kinds, and
        // CRLF is the first.
        QTest::newRow("cr then lf") << QByteArray("a\r\n\n") << "Mixed" << int(LineEnd::CRLF);
        QTest::newRow("cr at the end") << QByteArray("a\r") << "CR" << int(LineEnd::CR);
    }
    void lineEnds()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, shown);
        QFETCH(int, first);
        const LineEnds ends = scanLineEnds(view(text));
        QCOMPARE(lineEndsName(ends), shown);
        QCOMPARE(ends.first ? int(*ends.first) : -1, first);
    }

    void names_data()
    {
        QTest::addColumn<QString>("text");
        // Stored as int so that -1 can stand for a name that fromName does not know.
        QTest::addColumn<int>("expected"); // -1 unknown
        QTest::newRow("shown") << "Windows-1252" << int(Encoding::Windows1252);
        QTest::newRow("editorconfig latin1") << "latin1" << int(Encoding::Latin1);
        QTest::newRow("editorconfig utf-8-bom") << "utf-8-bom" << int(Encoding::Utf8Bom);
        QTest::newRow("editorconfig utf-16le") << "utf-16le" << int(Encoding::Utf16LE);
        QTest::newRow("iconv name") << "cp850" << int(Encoding::Cp850);
        QTest::newRow("detector's Shift_JIS") << "SHIFT_JIS" << int(Encoding::ShiftJis);
        QTest::newRow("sjis") << "sjis" << int(Encoding::ShiftJis);
        QTest::newRow("detector's CP866") << "IBM866" << int(Encoding::Cp866);
        QTest::newRow("detector's Greek") << "WINDOWS-1253" << int(Encoding::Windows1253);
        QTest::newRow("iconv's Mac Roman") << "MACINTOSH" << int(Encoding::MacRoman);
        QTest::newRow("editorconfig-like utf-32le") << "utf-32le" << int(Encoding::Utf32LE);
        QTest::newRow("gb18030") << "gb18030" << int(Encoding::Gb18030);
        QTest::newRow("TIS-620 read as its superset") << "TIS-620" << int(Encoding::Thai);
        QTest::newRow("unknown") << "EBCDIC" << -1;
    }
    void names()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const std::optional<Encoding> e = fromName(text);
        QCOMPARE(e ? int(*e) : -1, expected);
        // Several spellings may lead to one encoding, but the name shown for it must lead back to
        // the same one.
        if (e)
            QCOMPARE(fromName(name(*e)), e);
    }
};

// The class with Q_OBJECT is defined in this source file, so the code generated by moc has to be
// included after it.
VELLUMO_TEST_MAIN(TestEncodings)
#include "tst_encodings.moc"
