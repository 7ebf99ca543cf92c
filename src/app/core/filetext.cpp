/*
 * Judges from the first bytes whether a file is text, and turns raw bytes, line lengths and a
 * filter setting into what the views and file dialogs show. The file test reads a block through
 * FsPath and passes it to the block test, which picks a byte, 16-bit or 32-bit check by the byte
 * order mark. The other functions work on data handed to them, apart from the same-file key, which
 * asks FsPath. No state is kept between calls, so their order is free.
 */
#include "filetext.h"

#include "fspath.h"
#include "textcodec.h"

#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace FileText {

// Text marked as UTF-16 is judged by its 16-bit units: its zero bytes are no sign of binary.
static bool isUtf16TextBlock(const QByteArray &head, bool bigEndian)
{
    // Starts behind the two-byte mark and leaves an odd last byte unjudged. For FF FE 41 00 the
    // only unit is 0x0041, which passes.
    for (qsizetype i = 2; i + 1 < head.size(); i += 2) {
        const auto a = uchar(head[i]), b = uchar(head[i + 1]);
        const unsigned u = bigEndian ? (a << 8 | b) : (b << 8 | a);
        if (u <= 8 || u == 11 || (u >= 14 && u <= 26) || (u >= 28 && u <= 31))
            return false;
    }
    return true;
}

// Text marked as UTF-32 is judged by its 32-bit units likewise.
static bool isUtf32TextBlock(const QByteArray &head, bool bigEndian)
{
    for (qsizetype i = 4; i + 3 < head.size(); i += 4) {
        const auto *p = reinterpret_cast<const uchar *>(head.constData() + i);
        const quint32 u =
            bigEndian ? (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3])
                      : (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]);
        // Values above 0x10FFFF lie beyond the last Unicode code point, so such units cannot be
        // text.
        if (u <= 8 || u == 11 || (u >= 14 && u <= 26) || (u >= 28 && u <= 31) || u > 0x10FFFF)
            return false;
    }
    return true;
}

bool isTextBlock(const QByteArray &head)
{
    // The UTF-32 little-endian mark begins with the UTF-16 one (FF FE), so it has to be tested
    // first. The explicit length 4 keeps the zero bytes in the mark.
    if (head.startsWith(QByteArray("\xFF\xFE\0\0", 4)) ||
        head.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
        return isUtf32TextBlock(head, head.startsWith('\0'));
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return isUtf16TextBlock(head, head.startsWith("\xFE\xFF"));
    // An empty block passes as text. Codes 9, 10, 12, 13 and 27 pass too.
    for (const char ch : head) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 8 || c == 11 || (c >= 14 && c <= 26) || (c >= 28 && c <= 31))
            return false;
    }
    return true;
}

std::optional<bool> IsTextFile(const QString &fileName)
{
    const int fd = FsPath::openForReading(fileName);
    if (fd < 0)
        return std::nullopt;
    QByteArray head(2000, Qt::Uninitialized);
    qsizetype got = 0;
    // One read may return less than asked for, so it repeats until the block is full or the file
    // ends.
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, size_t(head.size() - got));
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        got += n;
    }
    ::close(fd);
    // Drops the part that was not filled; its uninitialised bytes would otherwise be judged as
    // well.
    head.truncate(got);
    return isTextBlock(head);
}

QByteArray binaryViewText(const QByteArray &bytes)
{
    QByteArray out;
    const qsizetype n = bytes.size();
    // One line end for each full 80 bytes: 160 bytes grow to 162 characters.
    out.reserve(n + n / 80 + 1);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && i % 80 == 0)
            out.append('\n');
        const auto c = static_cast<unsigned char>(bytes[i]);
        out.append(c < 32 || c >= 127 ? '.' : char(c));
    }
    if (n > 0 && n % 80 == 0)
        out.append('\n'); // a size that is a multiple of 80 ends with an empty line
    return out;
}

int scrollRangeFor(const QStringList &firstLines)
{
    qsizetype longest = 1000;
    const qsizetype count = qMin<qsizetype>(firstLines.size(), 1000);
    for (qsizetype i = 0; i < count; ++i)
        longest = qMax(longest, firstLines[i].size());
    if (longest <= 1000)
        return 1000;
    // The limit is applied before the conversion to int, so a huge length cannot overflow. A
    // longest line of 1001 gives 1301, one of 8000 gives 9999 instead of 10400.
    return int(qMin<double>(MaxScrollRange, std::round(double(longest) * 1.3)));
}

QString sameFileKey(const QString &name)
{
    return FsPath::sameFileKey(name);
}

static QString qtPatterns(const QString &pattern)
{
    QStringList out;
    for (const QString &p :
         pattern.split(QRegularExpression(QStringLiteral("[;, ]+")), Qt::SkipEmptyParts))
        out << (p == QLatin1String("*.*") ? QStringLiteral("*") : p);
    return out.join(QLatin1Char(' '));
}

QStringList openDialogFilters(const QString &fileFilters)
{
    QStringList filters{QStringLiteral("All Files (*)")};
    const QStringList parts = fileFilters.split(QLatin1Char('|'));
    // A last part without a partner is ignored, such as the empty one that the closing "|" leaves.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        const QString patterns = qtPatterns(parts[i + 1]);
        if (desc.isEmpty() || patterns.isEmpty())
            continue;
        // A description that names its patterns already: keep one pair of parentheses.
        desc.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)\\s*$")));
        filters << desc + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

std::optional<QString> previewText(const QByteArray &block)
{
    for (const char ch : block.left(30)) {
        const auto c = static_cast<unsigned char>(ch);
        if (!(c == 9 || c == 10 || c == 13 || c >= 32))
            return std::nullopt;
    }
    const qsizetype lf = block.lastIndexOf('\n');
    const qsizetype cr = block.lastIndexOf('\r');
    qsizetype end = qMax(lf, cr);
    // No line break yet gives an empty preview, which differs from the nullopt of a block that is
    // not text-like.
    if (end < 0)
        return QString();
    // Steps back over the CR of a CRLF pair: in "ab\r\ncd" the end moves from 3 to 2, leaving
    // "ab".
    if (end == lf && end > 0 && block[end - 1] == '\r')
        --end;
    return decodeText(block.left(end));
}

} // namespace FileText
