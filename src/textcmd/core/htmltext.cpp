#include "htmltext.h"

#include "app/core/textcodec.h"
#include "app/core/workcontrol.h"
#include "common/utf8.h"
#include "grep/matcher.h"

#include <QSet>
#include <QStringList>

#include <cstring>
#include <string_view>

namespace HtmlText {

static std::string_view view(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), size_t(bytes.size()));
}

// ---- Convert To HTML ----

QString htmlHead()
{
    return QStringLiteral("<HTML>\r\n<HEAD>\r\n<STYLE TYPE=\"text/css\">\r\n  body {font-family: "
                          "Monospace}\r\n</STYLE>\r\n</HEAD>\r\n<BODY>\r\n<P>");
}

QString htmlTail()
{
    return QStringLiteral("\r\n</BODY>\r\n</HTML>");
}

QString htmlPage(const QString &fragment)
{
    return htmlHead() + fragment + htmlTail();
}

static QString hexColour(quint32 rgb)
{
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

static QString spanStart(const Look &look)
{
    QStringList parts;
    if (look.fore != 0x000000)
        parts << QStringLiteral("color: ") + hexColour(look.fore);
    if (look.back != 0xFFFFFF)
        parts << QStringLiteral("background-color: ") + hexColour(look.back);
    if (look.bold)
        parts << QStringLiteral("font-weight: bold");
    if (look.italic)
        parts << QStringLiteral("font-style: italic");
    if (look.underline)
        parts << QStringLiteral("text-decoration: underline");
    return QStringLiteral("<SPAN style=\"") + parts.join(QLatin1String("; ")) +
           QStringLiteral("\">");
}

namespace {

// Writes the characters of a line-structured text as HTML, keeping the column for tabs and
// whether the last character written was a blank (a browser folds a blank after a blank).
class FragmentWriter
{
public:
    FragmentWriter(QString &out, int tabWidth) : m_out(out), m_tabWidth(qMax(1, tabWidth)) {}

    void write(QByteArrayView bytes)
    {
        const std::string_view s = view(bytes);
        size_t i = 0;
        while (i < s.size()) {
            const unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == '\n' && m_afterCr) { // the LF of a CR LF that a style run split
                m_afterCr = false;
                ++i;
                continue;
            }
            m_afterCr = false;
            if (b == '\r' || b == '\n') {
                lineBreak();
                m_afterCr = b == '\r';
                ++i;
                continue;
            }
            char32_t cp = 0;
            const int len = Utf8::decode(s, i, cp);
            if (len == 0) {
                // A byte that is not UTF-8 stays that byte in the new document.
                m_out += QChar(char16_t(0xDC00 + b));
                afterCharacter(false);
                ++i;
                continue;
            }
            character(cp);
            i += size_t(len);
        }
    }

private:
    void lineBreak()
    {
        m_out += QLatin1String("<BR>\r\n");
        m_column = 0;
        m_afterBlank = true; // a blank at the start of a line would be dropped too
    }
    void blank()
    {
        m_out += m_afterBlank ? QLatin1String("&nbsp;") : QLatin1String(" ");
        afterCharacter(true);
    }
    void afterCharacter(bool wasBlank)
    {
        m_afterBlank = wasBlank;
        ++m_column;
    }
    void character(char32_t cp)
    {
        switch (cp) {
        case U' ':
            blank();
            return;
        case U'\t':
            for (int n = m_tabWidth - m_column % m_tabWidth; n > 0; --n)
                blank();
            return;
        case U'&':
            m_out += QLatin1String("&amp;");
            break;
        case U'<':
            m_out += QLatin1String("&lt;");
            break;
        case U'>':
            m_out += QLatin1String("&gt;");
            break;
        case U'"':
            m_out += QLatin1String("&quot;");
            break;
        default:
            // References keep the page readable whatever encoding a browser assumes for it.
            if (cp < 0x80)
                m_out += QChar(char16_t(cp));
            else
                m_out += QStringLiteral("&#%1;").arg(quint32(cp));
        }
        afterCharacter(false);
    }

    QString &m_out;
    int m_tabWidth;
    int m_column = 0;
    bool m_afterBlank = true;
    bool m_afterCr = false;
};

} // namespace

QString htmlFragment(QByteArrayView text, QByteArrayView styles, const QHash<int, Look> &looks,
                     int tabWidth, WorkControl *control)
{
    QString out;
    out.reserve(text.size() + text.size() / 2);
    FragmentWriter writer(out, tabWidth);
    const Look plain;
    auto lookAt = [&](qsizetype i) {
        const int style = i < styles.size() ? static_cast<unsigned char>(styles[i]) : 0;
        return looks.value(style, plain);
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if ((i & 0xFFFF) == 0) {
            if (stopRequested(control))
                return out;
            if (control)
                control->setProgress(i, n);
        }
        // A run of the same look, whichever style numbers give it.
        const Look look = lookAt(i);
        qsizetype j = i + 1;
        while (j < n && lookAt(j) == look)
            ++j;
        const bool marked = look != plain;
        if (marked)
            out += spanStart(look);
        writer.write(text.sliced(i, j - i));
        if (marked)
            out += QLatin1String("</SPAN>");
        i = j;
    }
    return out;
}

// ---- Remove HTML Tags ----

static std::unique_ptr<Grep::Matcher> compileIgnoringCase(const char *pattern, bool shortest)
{
    Grep::CompileOptions options;
    options.ignoreCase = true;
    options.shortest = shortest;
    return Grep::compileRegex(pattern, options);
}

// The text with each line break (CR LF, CR or LF) written as lineEnd.
static QByteArray withLineEnds(const QByteArray &text, const QByteArray &lineEnd)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            out += lineEnd;
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// Every entity (ASCII, compared without regard to case) replaced by c, in one pass: a
// replace that moves the rest of the text for each occurrence would take the square of the
// text's size.
static QByteArray replacedIgnoringCase(const QByteArray &text, std::string_view entity, char c)
{
    QByteArray out;
    out.reserve(text.size());
    const char *p = text.constData();
    const char *const end = p + text.size();
    while (p < end) {
        const char *amp = static_cast<const char *>(std::memchr(p, '&', size_t(end - p)));
        if (!amp) {
            out.append(p, end - p);
            break;
        }
        out.append(p, amp - p);
        if (size_t(end - amp) >= entity.size() &&
            qstrnicmp(amp, entity.data(), entity.size()) == 0) {
            out.append(c);
            p = amp + entity.size();
        } else {
            out.append('&');
            p = amp + 1;
        }
    }
    return out;
}

namespace {

// The tags of a text in turn: "<.+>" matched shortest-first from its leftmost start, that is a
// "<", at least one character that is no line break, and the first ">" after it on its line.
// Scanned for directly rather than by the engine, whose search takes time in proportion to
// the rest of the line for each match, which grows with the square of a long line (a
// minified page is one line). Every byte is looked at a bounded number of times.
class TagScanner
{
public:
    explicit TagScanner(std::string_view s) : m_s(s) {}

    // The first tag that starts at or after from.
    bool next(size_t from, Grep::Span &tag)
    {
        constexpr size_t npos = std::string_view::npos;
        while (from < m_s.size()) {
            const size_t open = m_s.find('<', from);
            if (open == npos)
                return false;
            // The ">" found before serves every "<" up to two places before it.
            if (m_close < open + 2) {
                m_close = m_s.find('>', open + 2);
                if (m_close == npos)
                    return false;
            }
            const size_t brk = m_s.substr(open, m_close - open).find_first_of("\r\n");
            if (brk == npos) {
                tag = {open, m_close + 1};
                return true;
            }
            // No tag starts on this line from here: a later "<" has no ">" this one lacks.
            from = open + brk;
        }
        return false;
    }

private:
    std::string_view m_s;
    size_t m_close = 0;
};

} // namespace

QString removeHtmlTags(QByteArrayView text, const QString &lineEnd, WorkControl *control)
{
    // Deleting the leftmost tag and searching again from the start finds the same tags as
    // one pass that goes on after each: a tag cannot span lines, and no "<" stands before the
    // leftmost tag on its line, so nothing before a deleted tag can start a new one.
    if (stopRequested(control))
        return {};
    const std::string_view s = view(text);
    QByteArray kept;
    kept.reserve(text.size());
    size_t from = 0;
    TagScanner tags(s);
    Grep::Span span;
    int step = 0;
    while (tags.next(from, span)) {
        kept.append(s.data() + from, qsizetype(span.start - from));
        from = span.end;
        if ((++step & 0x3FFF) == 0) {
            if (stopRequested(control))
                return {};
            if (control)
                control->setProgress(qint64(span.end), qint64(s.size()) * 2);
        }
    }
    kept.append(s.data() + from, qsizetype(s.size() - from));
    // The order matters: "&amp;lt;" becomes "&lt;" and then "<".
    static const std::pair<std::string_view, char> entities[] = {
        {"&nbsp;", ' '}, {"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}};
    int done = 0;
    for (const auto &[entity, c] : entities) {
        if (stopRequested(control))
            return {};
        kept = replacedIgnoringCase(kept, entity, c);
        if (control)
            control->setProgress(5 + ++done, 12);
    }
    return decodeText(withLineEnds(kept, encodeText(lineEnd)));
}

// ---- Extract E-mail Addresses, Extract URLs ----

// The document text (lines joined by CR LF) with every quote made a blank and every comma
// followed by one, one blank in front and, so that an address at the very end is found too,
// one blank after it. Each CR and LF of the line breaks is written as a blank: every class of
// the patterns takes them as it takes a blank, so the matches are the same, and a match then
// holds no blank but its first and last character (see scan()).
static QByteArray preparedText(QByteArrayView text)
{
    // At most two bytes for each one, and the blanks at both ends.
    QByteArray out(2 * text.size() + 2, Qt::Uninitialized);
    char *o = out.data();
    *o++ = ' ';
    const char *p = text.data();
    const char *const end = p + text.size();
    while (p < end) {
        const char c = *p++;
        switch (c) {
        case '"':
            *o++ = ' ';
            break;
        case ',':
            *o++ = ',';
            *o++ = ' ';
            break;
        case '\r':
            if (p < end && *p == '\n')
                ++p;
            [[fallthrough]];
        case '\n':
            *o++ = ' ';
            *o++ = ' ';
            break;
        default:
            *o++ = c;
        }
    }
    *o++ = ' ';
    out.truncate(o - out.constData());
    return out;
}

// A found span without the strip characters and the blanks and control characters around it.
static QString cleanSpan(std::string_view s, const Grep::Span &span)
{
    QString t = decodeText(s.data() + span.start, qsizetype(span.end - span.start));
    t.removeIf([](QChar c) {
        switch (c.unicode()) {
        case '<':
        case '>':
        case ';':
        case ',':
        case '(':
        case ')':
        case '\t':
        case '\r':
        case '\n':
            return true;
        default:
            return false;
        }
    });
    qsizetype a = 0, b = t.size();
    while (a < b && t[a].unicode() <= 32)
        ++a;
    while (b > a && t[b - 1].unicode() <= 32)
        --b;
    return t.mid(a, b - a);
}

namespace {

// The report: heading, empty line, each distinct item once.
class FoundList
{
public:
    explicit FoundList(const QString &heading) : m_out(heading + QLatin1String("\r\n\r\n")) {}
    void add(const QString &item)
    {
        if (item.isEmpty() || m_seen.contains(item))
            return;
        m_seen.insert(item);
        m_out += item + QLatin1String("\r\n");
    }
    QString text() const { return m_out; }

private:
    QString m_out;
    QSet<QString> m_seen;
};

} // namespace

// The next place at or after from where needle stands in s, letters compared without
// regard to case; the needle's first character is no letter.
static size_t findNeedle(std::string_view s, std::string_view needle, size_t from)
{
    for (size_t at = s.find(needle[0], from); at != std::string_view::npos;
         at = s.find(needle[0], at + 1))
        if (s.size() - at >= needle.size() &&
            qstrnicmp(s.data() + at + 1, needle.data() + 1, needle.size() - 1) == 0)
            return at;
    return std::string_view::npos;
}

// Each match of pattern in s in turn, the next search starting where the previous match
// ended, cleaned, to take; false when stopped. No match holds a blank but its first and last
// character, so each lies in a piece of s from one blank to the next (both included; s
// starts with one): only the pieces holding needle, which every match holds, are searched,
// each on its own. So the work stays in proportion to the text, where a search of the whole
// text would look at the rest of it for every match.
template <typename Take>
static bool scan(const char *pattern, std::string_view needle, std::string_view s,
                 WorkControl *control, qint64 doneBefore, qint64 total, Take take)
{
    if (stopRequested(control))
        return false;
    auto matcher = compileIgnoringCase(pattern, false);
    constexpr size_t npos = std::string_view::npos;
    size_t from = 0; // where the previous match ended
    int step = 0;
    for (size_t at = findNeedle(s, needle, 0); at != npos;) {
        const size_t piece = s.rfind(' ', at);
        const size_t blank = s.find(' ', at);
        const size_t end = blank == npos ? s.size() : blank + 1;
        const std::string_view text = s.substr(piece, end - piece);
        Grep::Span span;
        size_t inPiece = from > piece ? from - piece : 0;
        while (inPiece < text.size() && matcher->findAt(text, inPiece, span)) {
            take(cleanSpan(s, {piece + span.start, piece + span.end}));
            from = piece + span.end;
            inPiece = span.end;
        }
        if ((++step & 0x3FFF) == 0) {
            if (stopRequested(control))
                return false;
            if (control)
                control->setProgress(doneBefore + qint64(piece), total);
        }
        // The next piece starts at the blank that ended this one.
        at = blank == npos ? npos : findNeedle(s, needle, blank);
    }
    return !stopRequested(control);
}

QString extractEmailAddresses(QByteArrayView text, const QString &fileName, WorkControl *control)
{
    FoundList found(QStringLiteral("E-mail addresses extracted from ") + fileName);
    const QByteArray prepared = preparedText(text);
    const std::string_view s = view(prepared);
    scan(R"([ ,<(\r\n][^ \r\n]+@[^ \r\n]+\.[^ \r\n]+[ \.,)>\r\n])", "@", s, control, 0,
         qint64(s.size()), [&found](QString address) {
             if (address.endsWith(QLatin1Char('.')))
                 address.chop(1);
             if (address.startsWith(QLatin1String("mailto:")))
                 address.remove(0, 7);
             found.add(address);
         });
    return found.text();
}

QString extractUrls(QByteArrayView text, const QString &fileName, WorkControl *control)
{
    FoundList found(QStringLiteral("URLs extracted from ") + fileName);
    const QByteArray prepared = preparedText(text);
    const std::string_view s = view(prepared);
    // Each suffix pattern with the text every match of it holds.
    static const std::pair<const char *, std::string_view> suffixes[] = {
        {"\\.com", ".com"}, {"\\.net", ".net"},    {"\\.org", ".org"}, {"\\.edu", ".edu"},
        {"\\.gov", ".gov"}, {"\\.mil", ".mil"},    {"\\.biz", ".biz"}, {"\\.info", ".info"},
        {"\\.ws", ".ws"},   {"\\.[a-z][a-z]", "."}};
    const QByteArray start = R"([ ,"<(\r\n][^ @\r\n]+)";
    const QByteArray withPath = R"(/[^ \r\n]+[ \.,)>"\r\n])";
    const QByteArray end = R"([ \.,)>"\r\n])";
    auto take = [&found](QString url) {
        if (url.count(QLatin1Char('\'')) == 2) {
            const qsizetype a = url.indexOf(QLatin1Char('\''));
            url = url.mid(a + 1, url.indexOf(QLatin1Char('\''), a + 1) - a - 1);
        }
        // The period that ends a sentence belongs to no URL (the match takes it as its end).
        if (url.endsWith(QLatin1Char('.')))
            url.chop(1);
        if (url.endsWith(QLatin1Char('/')))
            url.chop(1);
        found.add(url);
    };
    const qint64 total = qint64(s.size()) * qint64(std::size(suffixes)) * 2;
    qint64 done = 0;
    for (const auto &[suffix, needle] : suffixes) {
        for (const QByteArray &tail : {withPath, end}) {
            const QByteArray pattern = start + suffix + tail;
            if (!scan(pattern.constData(), needle, s, control, done, total, take))
                return found.text();
            done += qint64(s.size());
        }
    }
    return found.text();
}

} // namespace HtmlText
