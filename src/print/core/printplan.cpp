#include "printplan.h"

#include "common/utf8.h"

#include <algorithm>

namespace PrintPlan {

int printedLineCount(int lineCount, bool lastLineEmpty)
{
    return lineCount > 1 && lastLineEmpty ? lineCount - 1 : std::max(lineCount, 0);
}

int digitCount(int n)
{
    int d = 1;
    for (n = std::abs(n); n >= 10; n /= 10)
        ++d;
    return d;
}

QString numberPrefix(int number, int width)
{
    return QStringLiteral("%1  ").arg(number, width);
}

// The selected piece of each selected line: the first and last line of a stream selection
// only as far as selected, the block's columns on every line of a block selection. A stream
// selection ending at column 0 of a later line leaves that line out.
static QList<Slice> selectedPieces(const Source &s)
{
    QList<Slice> out;
    if (s.blockSelection) {
        for (int l = s.firstLine; l <= s.lastLine; ++l)
            out.append({l, s.firstColumn, s.lastColumn, 0});
        return out;
    }
    if (s.firstLine == s.lastLine) {
        out.append({s.firstLine, s.firstColumn, s.lastColumn, 0});
        return out;
    }
    out.append({s.firstLine, s.firstColumn, -1, 0});
    for (int l = s.firstLine + 1; l < s.lastLine; ++l)
        out.append({l, 0, -1, 0});
    if (s.lastColumn > 0)
        out.append({s.lastLine, 0, s.lastColumn, 0});
    return out;
}

Plan makePlan(const Source &s)
{
    Plan p;
    const bool useSelection = s.hasSelection && s.ordinal < 1;
    if (!useSelection) {
        const int n = printedLineCount(s.lineCount, s.lastLineEmpty);
        p.slices.reserve(n);
        for (int l = 0; l < n; ++l)
            p.slices.append({l, 0, -1, s.lineNumbers ? l + 1 : 0});
        if (s.lineNumbers)
            p.numberWidth = digitCount(n);
        return p;
    }
    // The last line of the selection's line range (SelectedLineRange).
    const int rangeLast = !s.blockSelection && s.lastColumn == 0 && s.lastLine > s.firstLine
                              ? s.lastLine - 1
                              : s.lastLine;
    if (!s.lineNumbers) {
        p.slices = selectedPieces(s);
        return p;
    }
    p.numberWidth = digitCount(rangeLast + 1);
    if (s.colored) {
        p.slices = selectedPieces(s);
        for (int j = 0; j < p.slices.size(); ++j)
            p.slices[j].number = s.firstLine + j + 1;
        return p;
    }
    for (int l = s.firstLine; l <= rangeLast; ++l)
        p.slices.append({l, 0, -1, l + 1});
    return p;
}

QString expandTabs(QStringView text, int tabWidth, QList<int> *origin)
{
    if (tabWidth < 1)
        tabWidth = 1;
    QString out;
    out.reserve(text.size());
    if (origin) {
        origin->clear();
        origin->reserve(text.size());
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int n = c == QLatin1Char('\t') ? tabWidth - int(out.size() % tabWidth) : 1;
        for (int k = 0; k < n; ++k) {
            out.append(c == QLatin1Char('\t') ? QChar(QLatin1Char(' ')) : c);
            if (origin)
                origin->append(int(i));
        }
    }
    return out;
}

QList<int> wrapPoints(QStringView text, double maxWidth,
                      const std::function<double(int from, int to)> &width)
{
    QList<int> breaks;
    const int n = int(text.size());
    int start = 0;
    while (start < n && width(start, n) > maxWidth) {
        // The longest row from start that fits (widths grow with the end).
        int lo = start + 1, hi = n; // the row [start, lo) is kept even when it does not fit
        while (lo < hi) {
            const int mid = lo + (hi - lo + 1) / 2;
            if (width(start, mid) <= maxWidth)
                lo = mid;
            else
                hi = mid - 1;
        }
        int end = lo;
        // Back to just after the last space in the row, unless the row is one long word.
        if (end < n && !text[end].isSpace()) {
            int k = end;
            while (k > start && !text[k - 1].isSpace())
                --k;
            if (k > start)
                end = k;
        }
        // Spaces at the break stay at the end of the row they follow.
        while (end < n && text[end].isSpace())
            ++end;
        if (end >= n)
            break;
        breaks.append(end);
        start = end;
    }
    return breaks;
}

std::vector<Span> lineSpans(std::string_view bytes)
{
    std::vector<Span> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        out.push_back({start, i - start});
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    out.push_back({start, bytes.size() - start});
    return out;
}

QString decodeStyled(std::string_view bytes, std::string_view styles, QByteArray &charStyles)
{
    QString out;
    out.reserve(qsizetype(bytes.size()));
    charStyles.clear();
    charStyles.reserve(qsizetype(bytes.size()));
    for (size_t i = 0; i < bytes.size();) {
        const char style = i < styles.size() ? styles[i] : char(0);
        char32_t cp = 0;
        const int len = Utf8::decode(bytes, i, cp);
        if (len == 0) {
            out.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i]))));
            charStyles.append(style);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
            charStyles.append(style);
        } else {
            out.append(QChar(char16_t(cp)));
        }
        charStyles.append(style);
        i += size_t(len);
    }
    return out;
}

} // namespace PrintPlan
