/*
 * Builds a searchable index of a folder of HTML pages. HelpIndex::load reads each page and parse
 * runs a fresh Parser over it, which cuts the page into sections at its headings, each with an
 * anchor, a heading and case-folded text. HelpIndex::search splits the query into words folded the
 * same way, counts them in every section and returns the pages that hold all of them, most hits
 * first. Folding on both sides is what makes the search ignore case, so the two must stay alike.
 */
#include "helpindex.h"

#include "fspath.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The few named entities the pages use or a writer is likely to; numeric ones are decoded
// in full.
QString entity(QStringView name)
{
    static const QHash<QString, QString> named{
        {QStringLiteral("amp"), QStringLiteral("&")},
        {QStringLiteral("lt"), QStringLiteral("<")},
        {QStringLiteral("gt"), QStringLiteral(">")},
        {QStringLiteral("quot"), QStringLiteral("\"")},
        {QStringLiteral("apos"), QStringLiteral("'")},
        {QStringLiteral("nbsp"), QStringLiteral(" ")},
        {QStringLiteral("yuml"), QStringLiteral("\u00ff")},
        {QStringLiteral("copy"), QStringLiteral("\u00a9")},
        {QStringLiteral("ndash"), QStringLiteral("\u2013")},
        {QStringLiteral("mdash"), QStringLiteral("\u2014")},
        {QStringLiteral("hellip"), QStringLiteral("\u2026")},
    };
    // Numeric form: "#65" is read as decimal and "#x41" as hexadecimal, and both give "A".
    if (name.startsWith(u'#')) {
        bool ok = false;
        const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // Digits that do not parse, zero and values beyond the last Unicode code point give an
        // empty string, which run takes as "no entity".
        if (!ok || code == 0 || code > 0x10FFFF)
            return {};
        const char32_t c = code;
        return QString::fromUcs4(&c, 1);
    }
    // An unknown name gives an empty string too. Names are matched with their case as written.
    return named.value(name.toString());
}

// Tags that separate words. Without the space element adds for them, the last word of one table
// cell would join the first word of the next.
bool isBlock(const QString &tag)
{
    static const QStringList blocks{
        QStringLiteral("p"),   QStringLiteral("br"),  QStringLiteral("li"),
        QStringLiteral("ul"),  QStringLiteral("ol"),  QStringLiteral("dl"),
        QStringLiteral("dt"),  QStringLiteral("dd"),  QStringLiteral("tr"),
        QStringLiteral("td"),  QStringLiteral("th"),  QStringLiteral("table"),
        QStringLiteral("pre"), QStringLiteral("div"), QStringLiteral("blockquote"),
        QStringLiteral("hr")};
    return blocks.contains(tag);
}

// Gives 1 to 6 for h1 to h6 and 0 for other tags, "hr" included. The tag must be in lower case, as
// markup passes it.
int headingLevel(const QString &tag)
{
    if (tag.size() == 2 && tag[0] == u'h' && tag[1] >= u'1' && tag[1] <= u'6')
        return tag[1].unicode() - '0';
    return 0;
}

QString attribute(QStringView tag, const QString &name)
{
    // The leading blank keeps the tag's own name from matching. The value lands in group 2 when in
    // double quotes, 3 in single quotes, 4 when bare.
    static const QRegularExpression re(
        QStringLiteral(R"re(\s([a-zA-Z-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    for (auto it = re.globalMatch(tag); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 2; i <= 4; ++i)
            if (m.capturedStart(i) >= 0)
                return m.captured(i);
    }
    return {};
}

// Walks the markup once, handing text, tags and the characters of entities to the parser.
class Parser
{
public:
    explicit Parser(const QString &file) { m_page.file = file; }

    HelpIndex::Page run(const QString &html)
    {
        qsizetype i = 0;
        const qsizetype n = html.size();
        while (i < n) {
            const QChar c = html[i];
            if (c == u'<') {
                i = markup(html, i);
            } else if (c == u'&') {
                const qsizetype end = html.indexOf(u';', i + 1);
                // A semicolon more than 10 places on does not belong to this ampersand. For
                // "&amp;" the distance is 4 and the name handed over is "amp".
                const QString decoded = end > i && end - i <= 10
                                            ? entity(QStringView(html).mid(i + 1, end - i - 1))
                                            : QString();
                // Not an entity: the ampersand stays as text and only one character is consumed,
                // so what follows is read normally, tags included.
                if (decoded.isEmpty()) {
                    text(QStringLiteral("&"));
                    ++i;
                } else {
                    text(decoded);
                    i = end + 1;
                }
            } else {
                qsizetype stop = i;
                while (stop < n && html[stop] != u'<' && html[stop] != u'&')
                    ++stop;
                text(html.mid(i, stop - i));
                i = stop;
            }
        }
        // Sections are otherwise closed by the next heading, so the last one has to be closed
        // here.
        finishSection();
        // The page's first heading names it as its text does; the head's title carries the
        // product's name besides.
        const auto named =
            std::find_if(m_page.sections.cbegin(), m_page.sections.cend(),
                         [](const HelpIndex::Section &s) { return !s.heading.isEmpty(); });
        m_page.title = named != m_page.sections.cend() ? named->heading : m_title.simplified();
        return m_page;
    }

private:
    // Returns the index after the markup that starts at i.
    qsizetype markup(const QString &html, qsizetype i)
    {
        // Comments are found before tags because they may contain ">". One that is never closed
        // swallows the rest of the page.
        if (html.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = html.indexOf(QLatin1String("-->"), i + 4);
            return end < 0 ? html.size() : end + 3;
        }
        const qsizetype end = html.indexOf(u'>', i);
        if (end < 0)
            return html.size();
        const QStringView tag = QStringView(html).mid(i + 1, end - i - 1);
        const bool closing = tag.startsWith(u'/');
        // Finds the end of the tag's name, past the slash of a closing tag: for "/h2" k runs from
        // 1 to 3 and the name is "h2".
        qsizetype k = closing ? 1 : 0;
        while (k < tag.size() && (tag[k].isLetterOrNumber()))
            ++k;
        const QString name = tag.mid(closing ? 1 : 0, k - (closing ? 1 : 0)).toString().toLower();
        if (name == QLatin1String("style") || name == QLatin1String("script")) {
            if (closing)
                return end + 1;
            // Skips the content, which is no text and may contain "<". The index returned is that
            // of the closing tag, which the next call then passes over through the branch above.
            const qsizetype close =
                html.indexOf(QLatin1String("</") + name, end, Qt::CaseInsensitive);
            return close < 0 ? html.size() : close;
        }
        // The navigation line names the other pages on every page: it is no page's text.
        if (!closing && name == QLatin1String("p") &&
            attribute(tag, QStringLiteral("class")) == QLatin1String("nav")) {
            const qsizetype close = html.indexOf(QLatin1String("</p"), end, Qt::CaseInsensitive);
            // Stops at the closing tag, not after it, so that element still sees the end of the
            // paragraph and adds its space.
            return close < 0 ? html.size() : close;
        }
        element(name, closing, tag);
        return end + 1;
    }

    void element(const QString &name, bool closing, QStringView tag)
    {
        if (name == QLatin1String("head")) {
            m_inHead = !closing;
            return;
        }
        // Has to come before the m_inHead test, since the title lies inside the head and would be
        // dropped with it.
        if (name == QLatin1String("title")) {
            m_inTitle = !closing;
            return;
        }
        if (m_inHead)
            return;
        if (!closing) {
            const QString id = attribute(tag, QStringLiteral("id"));
            const QString aName =
                name == QLatin1String("a") ? attribute(tag, QStringLiteral("name")) : QString();
            const QString anchor = aName.isEmpty() ? id : aName;
            // The latest anchor waits here for the next heading, so one placed just before a
            // heading names that section. An id on the heading tag itself arrives the same way. On
            // an a tag, name wins over id.
            if (!anchor.isEmpty())
                m_anchor = anchor;
            // An anchor inside the heading names the section it heads.
            if (!anchor.isEmpty() && m_inHeading && m_section.anchor.isEmpty())
                m_section.anchor = anchor;
        }
        if (headingLevel(name)) {
            if (!closing) {
                // Copied first because finishSection clears m_anchor; the new section gets it only
                // after the old one has been stored.
                const QString anchor = m_anchor;
                finishSection();
                m_section.anchor = anchor;
                m_inHeading = true;
            } else {
                m_inHeading = false;
            }
            // Added at both ends of a heading, so its words do not run into the text around it.
            m_text += u' ';
            return;
        }
        if (isBlock(name))
            m_text += u' ';
    }

    void text(const QString &t)
    {
        if (m_inTitle) {
            m_title += t;
            return;
        }
        if (m_inHead)
            return;
        // Heading text goes into the section's text as well, so a search finds words that occur
        // only in a heading.
        m_text += t;
        if (m_inHeading)
            m_heading += t;
    }

    // Stores the section collected so far and resets the collecting fields for the next. The
    // heading keeps its case for display while the text is folded for searching. A section with
    // neither, such as the blanks before a first heading, is dropped; text before the first
    // heading becomes a section without heading or anchor.
    void finishSection()
    {
        m_section.heading = m_heading.simplified();
        m_section.text = m_text.simplified().toCaseFolded();
        if (!m_section.text.isEmpty() || !m_section.heading.isEmpty())
            m_page.sections << m_section;
        m_section = {};
        m_heading.clear();
        m_text.clear();
        m_anchor.clear();
    }

    HelpIndex::Page m_page;
    HelpIndex::Section m_section;
    QString m_title, m_heading, m_text, m_anchor;
    bool m_inHead = false, m_inTitle = false, m_inHeading = false;
};

// Counts occurrences that do not overlap, also inside longer words: "aa" occurs twice in "aaaa",
// and "file" once in "profiles". The word must not be empty, or the position would never advance;
// words guarantees that by skipping empty parts.
int count(const QString &text, const QString &word)
{
    int n = 0;
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size()))
        ++n;
    return n;
}

} // namespace

HelpIndex::Page HelpIndex::parse(const QString &file, const QString &html)
{
    return Parser(file).run(html);
}

HelpIndex HelpIndex::load(const QString &folder)
{
    HelpIndex index;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        const std::optional<QByteArray> bytes = FsPath::readFile(dir.filePath(name));
        // A page that cannot be read is left out and the others are still indexed. The bare file
        // name, not the full path, identifies the page.
        if (bytes)
            index.add(parse(name, QString::fromUtf8(*bytes)));
    }
    return index;
}

QStringList HelpIndex::words(const QString &query)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return query.toCaseFolded().split(space, Qt::SkipEmptyParts);
}

QList<HelpIndex::PageHit> HelpIndex::search(const QString &query) const
{
    const QStringList ws = words(query);
    QList<PageHit> out;
    if (ws.isEmpty())
        return out;
    for (const Page &page : m_pages) {
        PageHit hit{page.file, page.title, 0, {}};
        // Totals for each word over the whole page, because the words may stand in different
        // sections.
        QList<int> perWord(ws.size(), 0);
        for (const Section &s : page.sections) {
            int inSection = 0;
            for (qsizetype w = 0; w < ws.size(); ++w) {
                const int n = count(s.text, ws[w]);
                perWord[w] += n;
                inSection += n;
            }
            if (inSection)
                hit.sections << SectionHit{s.anchor, s.heading, inSection};
            hit.hits += inSection;
        }
        // For two words, 2 hits of the first in one section and 3 of the second in another give
        // totals 2 and 3: the page is listed with 5 hits and both sections. Were either total 0,
        // the page would be left out however often the other word occurs.
        if (std::all_of(perWord.begin(), perWord.end(), [](int n) { return n > 0; }))
            out << hit;
    }
    // The stable sort leaves pages with equal hits in the order of m_pages, so the same query
    // lists them the same way each time.
    std::stable_sort(out.begin(), out.end(),
                     [](const PageHit &a, const PageHit &b) { return a.hits > b.hits; });
    return out;
}
