#include "consolecapture.h"

#include "app/core/textcodec.h"

#include <cstring>
#include <utility>

// A character takes four bytes at most.
static constexpr qsizetype LongestCharacter = 4;

ConsoleCapture::ConsoleCapture(QByteArray lineEnd, QByteArray errorMark)
    : m_lineEnd(std::move(lineEnd)), m_errorMark(std::move(errorMark))
{
}

void ConsoleCapture::addLine(QByteArray &out, Channel channel, QByteArrayView line)
{
    if (m_lines > 0)
        out += m_lineEnd;
    if (channel == Error)
        out += m_errorMark;
    out += line;
    // The mark is not part of what the command printed.
    if (m_lines == 0) {
        m_firstLineLong = line.size() > LongestCharacter;
        if (!m_firstLineLong)
            m_firstLine = line.toByteArray();
    }
    ++m_lines;
}

static QByteArrayView withoutCr(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

QByteArray ConsoleCapture::take(Channel channel, QByteArrayView bytes)
{
    QByteArray out;
    QByteArray &pending = m_pending[channel];
    // An empty read may come with no bytes behind it at all.
    if (bytes.isEmpty())
        return out;
    const char *nl = static_cast<const char *>(std::memchr(bytes.data(), '\n', bytes.size()));
    if (!nl) {
        pending += bytes;
        return out;
    }
    out.reserve(bytes.size() + pending.size() + 64);
    // The line begun in an earlier block ends here.
    qsizetype start = nl - bytes.data();
    pending += bytes.first(start);
    addLine(out, channel, withoutCr(pending));
    pending.clear();
    ++start;
    while (start < bytes.size()) {
        const void *at = std::memchr(bytes.data() + start, '\n', bytes.size() - start);
        if (!at)
            break;
        const qsizetype end = static_cast<const char *>(at) - bytes.data();
        addLine(out, channel, withoutCr(bytes.sliced(start, end - start)));
        start = end + 1;
    }
    pending = bytes.sliced(start).toByteArray();
    return out;
}

QByteArray ConsoleCapture::finish()
{
    QByteArray out;
    // A last piece keeps a CR it ends with: no LF came after it.
    for (Channel c : {Output, Error})
        if (!m_pending[c].isEmpty())
            addLine(out, c, std::exchange(m_pending[c], {}));
    return out;
}

bool ConsoleCapture::noOutput() const
{
    if (m_lines == 0)
        return true;
    return m_lines == 1 && !m_firstLineLong && decodeText(m_firstLine).size() <= 1;
}
