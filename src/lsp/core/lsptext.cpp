/*
 * Converts between the editor's byte positions and the protocol's lines and UTF-16 columns, and
 * records edits as the changes the server must apply. The counting and decoding functions walk
 * UTF-8 in the same way, one unit for each invalid byte, so that columns agree with the text sent.
 * LspChangeQueue builds on them: it turns insertions and deletions into ranges as they happen,
 * takes care of CR LF pairs split by an edit, and hands over the batch through take.
 */
#include "lsptext.h"

#include "common/utf8.h"

QJsonObject toJson(LspPosition p)
{
    return QJsonObject{{QStringLiteral("line"), p.line},
                       {QStringLiteral("character"), p.character}};
}

QJsonObject toJson(const LspRange &r)
{
    return QJsonObject{{QStringLiteral("start"), toJson(r.start)},
                       {QStringLiteral("end"), toJson(r.end)}};
}

// A missing or mistyped member reads as 0 and a negative one is raised to 0, so later code can
// rely on non-negative values.
LspPosition positionFromJson(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    return {qMax(0, o.value(QStringLiteral("line")).toInt()),
            qMax(0, o.value(QStringLiteral("character")).toInt())};
}

LspRange rangeFromJson(const QJsonValue &v)
{
    const QJsonObject o = v.toObject();
    return {positionFromJson(o.value(QStringLiteral("start"))),
            positionFromJson(o.value(QStringLiteral("end")))};
}

// For example "aé😀" is 1 + 2 + 4 = 7 bytes and 1 + 1 + 2 = 4 units.
int utf16Length(std::string_view bytes)
{
    int units = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const int len = Utf8::decode(bytes, i, cp);
        if (len == 0) {
            ++units;
            ++i;
            continue;
        }
        units += cp >= 0x10000 ? 2 : 1;
        i += static_cast<std::size_t>(len);
    }
    return units;
}

qsizetype byteColumn(std::string_view line, int utf16Column)
{
    int units = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        char32_t cp = 0;
        int len = Utf8::decode(line, i, cp);
        // cp counts only when the decoding succeeded; an invalid byte is one byte wide and one
        // unit wide.
        const int width = len != 0 && cp >= 0x10000 ? 2 : 1;
        if (len == 0)
            len = 1;
        // Stops before a character that would pass the column. In "a😀b", column 2 falls inside the
        // pair and gives byte 1, while column 3 gives byte 5.
        if (units + width > utf16Column)
            break;
        units += width;
        i += static_cast<std::size_t>(len);
    }
    return static_cast<qsizetype>(i);
}

QString lspText(std::string_view bytes)
{
    QString out;
    // The byte count is an upper bound: one to three bytes give one unit and four bytes give two.
    out.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t cp = 0;
        const int len = Utf8::decode(bytes, i, cp);
        if (len == 0) {
            out += QChar(0xFFFD);
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out += QChar(QChar::highSurrogate(cp));
            out += QChar(QChar::lowSurrogate(cp));
        } else {
            out += QChar(static_cast<char16_t>(cp));
        }
        i += static_cast<std::size_t>(len);
    }
    return out;
}

LspPosition lspPositionAt(const LspLineSource &text, qsizetype bytePos)
{
    const int line = text.lineOf(bytePos);
    const std::string_view lineBytes = text.lineText(line);
    const auto offset =
        static_cast<std::size_t>(qMax<qsizetype>(0, bytePos - text.lineStart(line)));
    // A position inside the line end is past lineText, so it is clamped to the column at the end
    // of the line.
    return {line, utf16Length(lineBytes.substr(0, qMin(offset, lineBytes.size())))};
}

// Expects a line that is not negative, as positionFromJson ensures. A line past the last one gives
// the end of the text.
qsizetype bytePositionOf(const LspLineSource &text, LspPosition p)
{
    const int count = text.lineCount();
    if (count <= 0)
        return 0;
    if (p.line >= count) {
        const int last = count - 1;
        return text.lineStart(last) + static_cast<qsizetype>(text.lineText(last).size());
    }
    return text.lineStart(p.line) + byteColumn(text.lineText(p.line), p.character);
}

static bool hasLineBreak(std::string_view bytes)
{
    return bytes.find_first_of("\r\n") != std::string_view::npos;
}

void LspChangeQueue::inserted(const LspLineSource &text, qsizetype bytePos, std::string_view bytes)
{
    if (bytes.empty())
        return;
    const auto size = static_cast<qsizetype>(bytes.size());
    // The text already holds the new bytes, so what used to follow bytePos is now at bytePos +
    // size. Putting "x" into the line end of "ab\r\n" gives the range {0,2} to {1,0} and the text
    // "\rx\n".
    const bool afterCr = bytePos > 0 && text.byteAt(bytePos - 1) == '\r';
    if (afterCr && text.byteAt(bytePos + size) == '\n') {
        // Put between the CR and the LF of a line end: the server has no position there, so
        // the whole line end is replaced.
        const int line = text.lineOf(bytePos - 1);
        const LspPosition start{line, utf16Length(text.lineText(line))};
        appendChange({start, {line + 1, 0}}, u'\r' + lspText(bytes) + u'\n');
        return;
    }
    LspPosition at = lspPositionAt(text, bytePos);
    // A line feed put after a lone CR joins them into one line end: before the insertion the
    // position began the next line, which is where the server has it.
    if (afterCr && bytes.front() == '\n')
        at = {text.lineOf(bytePos - 1) + 1, 0};
    const QString inserted = lspText(bytes);
    const bool oneLine = !hasLineBreak(bytes);
    // Typing "a" at {0,0} and then "b" at {0,1} gives one change "ab", with m_mergeEnd at {0,2}. A
    // line break or an insertion elsewhere starts a new change.
    if (m_canMerge && oneLine && at == m_mergeEnd && !m_changes.isEmpty()) {
        QJsonObject last = m_changes.last().toObject();
        last[QStringLiteral("text")] = last.value(QStringLiteral("text")).toString() + inserted;
        m_changes.replace(m_changes.size() - 1, last);
        m_mergeEnd.character += static_cast<int>(inserted.size());
        return;
    }
    appendChange({at, at}, inserted);
    // Set after appendChange, which clears the flag.
    m_canMerge = oneLine;
    m_mergeEnd = {at.line, at.character + static_cast<int>(inserted.size())};
}

void LspChangeQueue::appendChange(const LspRange &range, const QString &text)
{
    m_changes.append(
        QJsonObject{{QStringLiteral("range"), toJson(range)}, {QStringLiteral("text"), text}});
    m_canMerge = false;
}

static bool insideCrLf(const LspLineSource &text, qsizetype pos)
{
    return pos > 0 && text.byteAt(pos - 1) == '\r' && text.byteAt(pos) == '\n';
}

void LspChangeQueue::aboutToDelete(const LspLineSource &text, qsizetype from, qsizetype to)
{
    if (to <= from)
        return;
    // An end between a CR and its LF is moved out of the line end, which is then put back
    // in part.
    QString kept;
    // In "ab\r\ncd", deleting only the LF, [3,4), widens the range to [2,4) and puts "\r" back;
    // deleting only the CR, [2,3), widens it to the same range and puts "\n" back.
    if (insideCrLf(text, from)) {
        --from;
        kept += u'\r';
    }
    const bool splitAtEnd = insideCrLf(text, to);
    if (splitAtEnd)
        ++to;
    const LspRange range{lspPositionAt(text, from), lspPositionAt(text, to)};
    appendChange(range, splitAtEnd ? kept + u'\n' : kept);
}

QJsonArray LspChangeQueue::take()
{
    // The batch is leaving the queue, so the next insertion must not be merged into it.
    m_canMerge = false;
    QJsonArray out;
    out.swap(m_changes);
    return out;
}
