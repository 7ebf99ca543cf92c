#include "htmltext.h"

#include "app/core/textcodec.h"
#include "common/utf8.h"
#include "grep/matcher.h"
#include "jobcontrol.h"

#include <QSet>
#include <QStringList>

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
                     int tabWidth, JobControl *control)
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
static QString withLineEnds(const QString &text, const QString &lineEnd)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += lineEnd;
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

QString removeHtmlTags(QByteArrayView text, const QString &lineEnd, JobControl *control)
{
    // Deleting the leftmost tag and searching again from the start finds the same tags as
    // one pass that goes on after each: a tag cannot span lines, and no "<" stands before the
    // leftmost tag on its line, so nothing before a deleted tag can start a new one.
    if (stopRequested(control))
        return {};
    auto matcher = compileIgnoringCase("<.+>", true);
    const std::string_view s = view(text);
    QByteArray kept;
    kept.reserve(text.size());
    size_t from = 0;
    Grep::MatchIterator it(*matcher, s);
    Grep::Span span;
    int step = 0;
    while (it.next(span)) {
        kept.append(s.data() + from, qsizetype(span.start - from));
        from = span.end;
        if ((++step & 0x3FF) == 0) {
            if (stopRequested(control))
                return {};
            if (control)
                control->setProgress(qint64(span.end), qint64(s.size()) * 2);
        }
    }
    kept.append(s.data() + from, qsizetype(s.size() - from));
    QString out = decodeText(kept);
    kept = QByteArray();
    // The order matters: "&amp;lt;" becomes "&lt;" and then "<".
    static const char *const entities[][2] = {
        {"&nbsp;", " "}, {"&amp;", "&"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}};
    int done = 0;
    for (const auto &e : entities) {
        if (stopRequested(control))
            return {};
        out.replace(QLatin1String(e[0]), QLatin1String(e[1]), Qt::CaseInsensitive);
        if (control)
            control->setProgress(5 + ++done, 12);
    }
    return withLineEnds(out, lineEnd);
}

// ---- Extract E-mail Addresses, Extract URLs ----

// The document text (lines joined by CR LF) with every quote made a blank and every comma
// followed by one, one blank in front and, so that an address at the very end is found too,
// one blank after it.
static QByteArray preparedText(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 16 + 2);
    out.append(' ');
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        switch (c) {
        case '"':
            out.append(' ');
            break;
        case ',':
            out.append(", ");
            break;
        case '\r':
            out.append("\r\n");
            if (i + 1 < n && text[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            out.append("\r\n");
            break;
        default:
            out.append(c);
        }
    }
    out.append(' ');
    return out;
}

// A found span without the strip characters and the blanks and control characters around it.
static QString cleanSpan(std::string_view s, const Grep::Span &span)
{
    QString t = decodeText(s.data() + span.start, qsizetype(span.end - span.start));
    static const QString strip = QStringLiteral("<>;,()\t\r\n");
    t.removeIf([](QChar c) { return strip.contains(c); });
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

// Each match of pattern in s (the next search starting where the previous match ended),
// cleaned, to take; false when stopped.
template <typename Take>
static bool scan(const char *pattern, std::string_view s, JobControl *control, qint64 doneBefore,
                 qint64 total, Take take)
{
    if (stopRequested(control))
        return false;
    auto matcher = compileIgnoringCase(pattern, false);
    Grep::MatchIterator it(*matcher, s);
    Grep::Span span;
    int step = 0;
    while (it.next(span)) {
        if ((++step & 0xFF) == 0) {
            if (stopRequested(control))
                return false;
            if (control)
                control->setProgress(doneBefore + qint64(span.end), total);
        }
        take(cleanSpan(s, span));
    }
    return !stopRequested(control);
}

QString extractEmailAddresses(QByteArrayView text, const QString &fileName, JobControl *control)
{
    FoundList found(QStringLiteral("E-mail addresses extracted from ") + fileName);
    const QByteArray prepared = preparedText(text);
    const std::string_view s = view(prepared);
    scan(R"([ ,<(\r\n][^ \r\n]+@[^ \r\n]+\.[^ \r\n]+[ \.,)>\r\n])", s, control, 0, qint64(s.size()),
         [&found](QString address) {
             if (address.endsWith(QLatin1Char('.')))
                 address.chop(1);
             if (address.startsWith(QLatin1String("mailto:")))
                 address.remove(0, 7);
             found.add(address);
         });
    return found.text();
}

QString extractUrls(QByteArrayView text, const QString &fileName, JobControl *control)
{
    FoundList found(QStringLiteral("URLs extracted from ") + fileName);
    const QByteArray prepared = preparedText(text);
    const std::string_view s = view(prepared);
    static const char *const suffixes[] = {"\\.com", "\\.net",       "\\.org", "\\.edu",
                                           "\\.gov", "\\.mil",       "\\.biz", "\\.info",
                                           "\\.ws",  "\\.[a-z][a-z]"};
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
    for (const char *suffix : suffixes) {
        for (const QByteArray &tail : {withPath, end}) {
            const QByteArray pattern = start + suffix + tail;
            if (!scan(pattern.constData(), s, control, done, total, take))
                return found.text();
            done += qint64(s.size());
        }
    }
    return found.text();
}

} // namespace HtmlText
