#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// What a console command prints, turned into the bytes of the document that shows it. Each
// line ends at LF (a CR before it is dropped); standard error lines get a mark in front; the
// lines are joined with the document's line end, with no break after the last. Every other
// byte goes through as it came, so output that is not UTF-8 survives. The work is linear in
// the output: the bytes come in blocks, and a block's complete lines go out as one block.
class ConsoleCapture
{
public:
    enum Channel
    {
        Output,
        Error
    };

    explicit ConsoleCapture(QByteArray lineEnd = "\n", QByteArray errorMark = "[stderr] ");

    // The complete lines among the bytes that came on a channel, ready to be appended; a line
    // not ended yet waits for the rest of it.
    QByteArray take(Channel channel, QByteArrayView bytes);
    // The lines left unended when the output ends, in channel order.
    QByteArray finish();

    qsizetype lines() const { return m_lines; }
    // All lines joined with CR LF make one character at most.
    bool noOutput() const;

private:
    void addLine(QByteArray &out, Channel channel, QByteArrayView line);

    QByteArray m_lineEnd, m_errorMark;
    std::array<QByteArray, 2> m_pending;
    qsizetype m_lines = 0;
    // The first line while it is short enough to be one character; longer ones are output.
    QByteArray m_firstLine;
    bool m_firstLineLong = false;
};
