#include "filetext.h"

#include <QFile>

#include <cmath>

namespace FileText {

bool isTextBlock(const QByteArray &head)
{
    for (const char ch : head) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 8 || c == 11 || (c >= 14 && c <= 26) || (c >= 28 && c <= 31))
            return false;
    }
    return true;
}

std::optional<bool> IsTextFile(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(2000);
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return isTextBlock(head);
}

QByteArray binaryViewText(const QByteArray &bytes)
{
    QByteArray out;
    const qsizetype n = bytes.size();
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
    return int(qMin<double>(9999, std::round(double(longest) * 1.3)));
}

} // namespace FileText
