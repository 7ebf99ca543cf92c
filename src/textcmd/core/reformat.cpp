#include "reformat.h"

#include "app/core/workcontrol.h"
#include "linetext.h"

namespace TextReformat {

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// Fills the words of one paragraph after another into lines, written straight to the result.
// A word is a run of the text and the space after it (a space of the text, or a line break
// that joins two lines). Consecutive pieces of the text are copied in one go, so a line costs
// one copy unless line breaks became spaces inside it.
class Filler
{
public:
    Filler(QStringView text, qint64 width, QChar alignment, bool separate, QStringView eol,
           WorkControl *job)
        : m_text(text), m_width(width), m_alignment(alignment), m_separate(separate), m_eol(eol),
          m_job(job)
    {
        const qsizetype n = text.size();
        m_out.reserve(n + n / 16 + 16);
    }

    // The word characters at [start, end) of the text.
    void wordText(qsizetype start, qsizetype end)
    {
        m_content = true;
        m_wordStart = start;
        m_wordLength = end - start;
    }
    // A space at pos of the text (fromText), or one made of a line break.
    void space(qsizetype pos, bool fromText)
    {
        m_content = true;
        if (m_wordLength == 0)
            m_wordStart = pos;
        addWord(true, fromText);
    }
    void endParagraph()
    {
        if (!m_content) {
            m_out.append(m_eol);
            return;
        }
        addWord(false, false);
        emitLine();
        if (m_separate)
            m_out.append(m_eol);
        m_content = false;
    }
    // At the end of the text a paragraph that was begun is finished; an empty one after a
    // final paragraph break is not a paragraph.
    QString finish()
    {
        if (m_content)
            endParagraph();
        return std::move(m_out);
    }
    bool failed() const { return m_failed; }

private:
    void addWord(bool withSpace, bool spaceFromText)
    {
        const qint64 length = m_wordLength + (withSpace ? 1 : 0);
        // An empty word (the end of a paragraph right after a space) adds nothing, so it
        // cannot push an overlong line out and leave an empty one behind. A paragraph's
        // first word goes on the first line however long it is.
        if (length == 0)
            return;
        if (m_lineLength > 0 && m_lineLength + length > m_width)
            emitLine();
        copy(m_wordStart, m_wordLength + (withSpace && spaceFromText ? 1 : 0));
        if (withSpace && !spaceFromText) {
            flush();
            m_out.append(u' ');
        }
        m_lineLength += length;
        m_wordLength = 0;
    }
    // Text to copy: joined to the pending piece when it follows on from it.
    void copy(qsizetype start, qsizetype length)
    {
        if (length == 0)
            return;
        if (m_runLength > 0 && m_runStart + m_runLength == start) {
            m_runLength += length;
            return;
        }
        flush();
        m_runStart = start;
        m_runLength = length;
    }
    void flush()
    {
        if (m_runLength > 0)
            m_out.append(m_text.sliced(m_runStart, m_runLength));
        m_runLength = 0;
    }
    void emitLine()
    {
        flush();
        const qint64 aligned = LineText::alignedLength(m_lineLength, m_alignment, m_width);
        if (tooLarge(m_job, m_out.size() + aligned - m_lineLength)) {
            m_failed = true;
            return;
        }
        if (aligned > m_lineLength) {
            const qint64 front =
                m_alignment == u'C' ? (m_width - m_lineLength) / 2 : m_width - m_lineLength;
            m_out.insert(m_lineStart, QString(front, u' '));
            m_out.append(QString(aligned - m_lineLength - front, u' '));
        }
        m_out.append(m_eol);
        m_lineStart = m_out.size();
        m_lineLength = 0;
    }

    QStringView m_text;
    qint64 m_width;
    QChar m_alignment;
    bool m_separate;
    QStringView m_eol;
    WorkControl *m_job;
    QString m_out;
    qsizetype m_wordStart = 0;
    qsizetype m_wordLength = 0;
    qsizetype m_runStart = 0;
    qsizetype m_runLength = 0;
    qsizetype m_lineStart = 0;
    qint64 m_lineLength = 0;
    bool m_content = false;
    bool m_failed = false;
};

} // namespace

QString ReformatText(QStringView text, qint64 width, QChar alignment, bool separate,
                     QStringView eol, WorkControl *job)
{
    Filler f(text, width, alignment, separate, eol, job);
    const qsizetype n = text.size();
    const QChar *p = text.data();
    qsizetype i = 0;
    while (i < n) {
        if (stopAt(job, i, n) || f.failed())
            return {};
        const QChar c = p[i];
        if (c == u' ') {
            f.space(i, true);
            ++i;
            continue;
        }
        if (!isBreak(c)) {
            qsizetype j = i + 1;
            while (j < n && p[j] != u' ' && !isBreak(p[j]))
                ++j;
            f.wordText(i, j);
            i = j;
            // Most words end with a space of the text: taken in the same step.
            if (i < n && p[i] == u' ') {
                f.space(i, true);
                ++i;
            }
            continue;
        }
        // A run of k line breaks: each three make two paragraph breaks, two left over one
        // more, and one left over a space.
        const qsizetype at = i;
        qint64 k = 0;
        while (i < n && isBreak(p[i])) {
            if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            ++i;
            ++k;
        }
        const qint64 breaks = 2 * (k / 3) + (k % 3 == 2 ? 1 : 0);
        for (qint64 b = 0; b < breaks; ++b)
            f.endParagraph();
        if (k % 3 == 1)
            f.space(at, false);
    }
    QString out = f.finish();
    if (f.failed())
        return {};
    return out;
}

std::optional<Paragraph> ParagraphAtCaret(int caretLine, int lineCount,
                                          const std::function<QString(int)> &line)
{
    if (caretLine < 0 || caretLine >= lineCount || LineText::isBlank(line(caretLine)))
        return std::nullopt;
    Paragraph p{caretLine, caretLine};
    while (p.first > 0 && !LineText::isBlank(line(p.first - 1)))
        --p.first;
    while (p.last + 1 < lineCount && !LineText::isBlank(line(p.last + 1)))
        ++p.last;
    return p;
}

QStringList AlignLines(const QStringList &lines, QChar alignment, qint64 width, WorkControl *job)
{
    QStringList out;
    out.reserve(lines.size());
    qsizetype size = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (stopAt(job, i, lines.size()))
            return {};
        const QStringView t = LineText::trimBlanks(lines[i]);
        // An empty line has nothing to align; filling it with spaces would only add
        // trailing blanks.
        if (t.isEmpty()) {
            out.append(QString());
            continue;
        }
        size += LineText::alignedLength(t.size(), alignment, width);
        if (tooLarge(job, size))
            return {};
        out.append(LineText::align(t, alignment, width));
    }
    return out;
}

} // namespace TextReformat
