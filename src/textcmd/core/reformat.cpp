#include "reformat.h"

#include "jobcontrol.h"
#include "linetext.h"

namespace TextReformat {

namespace {

// Fills the words of one paragraph after another into lines.
class Filler
{
public:
    Filler(qint64 width, QChar alignment, bool separate, QStringView eol, JobControl *job)
        : m_width(width), m_alignment(alignment), m_separate(separate), m_eol(eol), m_job(job)
    {
    }

    // Adds a character of the current paragraph; spaces end words.
    void add(QChar c)
    {
        m_content = true;
        m_word.append(c);
        if (c == u' ')
            endWord();
    }
    void endParagraph()
    {
        if (!m_content) {
            m_out.append(m_eol);
            return;
        }
        endWord();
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
    void reserve(qsizetype n) { m_out.reserve(n); }
    bool failed() const { return m_failed; }

private:
    void endWord()
    {
        // An empty word (the end of a paragraph right after a space) adds nothing, so it
        // cannot push an overlong line out and leave an empty one behind.
        if (m_word.isEmpty())
            return;
        if (!m_line.isEmpty() && m_line.size() + m_word.size() > m_width)
            emitLine();
        m_line.append(m_word);
        m_word.clear();
    }
    void emitLine()
    {
        const qint64 len = LineText::alignedLength(m_line.size(), m_alignment, m_width);
        if (tooLarge(m_job, m_out.size() + len)) {
            m_failed = true;
            m_line.clear();
            return;
        }
        if (len == m_line.size())
            m_out.append(m_line);
        else
            m_out.append(LineText::align(m_line, m_alignment, m_width));
        m_out.append(m_eol);
        m_line.clear();
    }

    qint64 m_width;
    QChar m_alignment;
    bool m_separate;
    QStringView m_eol;
    JobControl *m_job;
    QString m_out;
    QString m_line;
    QString m_word;
    bool m_content = false;
    bool m_failed = false;
};

} // namespace

QString ReformatText(QStringView text, qint64 width, QChar alignment, bool separate,
                     QStringView eol, JobControl *job)
{
    Filler f(width, alignment, separate, eol, job);
    f.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    const QChar *p = text.data();
    qsizetype i = 0;
    while (i < n) {
        if (stopAt(job, i, n) || f.failed())
            return {};
        const char16_t c = p[i].unicode();
        if (c != u'\r' && c != u'\n') {
            f.add(p[i]);
            ++i;
            continue;
        }
        // A run of k line breaks: each three make two paragraph breaks, two left over one
        // more, and one left over a space.
        qint64 k = 0;
        while (i < n && (p[i] == u'\r' || p[i] == u'\n')) {
            if (p[i] == u'\r' && i + 1 < n && p[i + 1] == u'\n')
                ++i;
            ++i;
            ++k;
        }
        const qint64 breaks = 2 * (k / 3) + (k % 3 == 2 ? 1 : 0);
        for (qint64 b = 0; b < breaks; ++b)
            f.endParagraph();
        if (k % 3 == 1)
            f.add(u' ');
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

QStringList AlignLines(const QStringList &lines, QChar alignment, qint64 width, JobControl *job)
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
