/*
 * Matches file names against one wildcard pattern and makes the search folder absolute. FileMask
 * folds its pattern once and each name when asked, so that wildcardMatch() can compare plain
 * characters without regard to case. Names given as bytes are decoded first and take the same
 * path.
 */
#include "search/core/filemask.h"

#include "app/core/textcodec.h"

namespace {

// The characters of a text, a surrogate pair as one and a lone surrogate (a byte that is not
// UTF-8, in the lossless decoding) as itself, each folded to its case-free form.
std::u32string foldedCharacters(const QString &text)
{
    std::u32string out;
    out.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        out.push_back(QChar::isSurrogate(c) ? c : QChar::toCaseFolded(c));
    }
    return out;
}

// Walks both texts and, on a mismatch, returns to the last star and lets it take one more
// character. With a*bc and abxbc, the star first takes nothing, fails at x, then grows to bx and
// the rest fits. Earlier stars need no retry.
bool wildcardMatch(std::u32string_view p, std::u32string_view s)
{
    size_t pi = 0, si = 0, star = std::u32string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == U'?' || (p[pi] != U'*' && p[pi] == s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            mark = si;
        } else if (star != std::u32string_view::npos) {
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

} // namespace

FileMask::FileMask(const QString &filesText)
    : m_pattern(filesText.mid(filesText.lastIndexOf(QLatin1Char('/')) + 1)),
      m_folded(foldedCharacters(m_pattern))
{
    // These two patterns skip folding and matching altogether.
    m_everything = m_pattern == QLatin1String("*") || m_pattern == QLatin1String("*.*");
}

bool FileMask::matches(const QString &name) const
{
    if (m_everything)
        return true;
    const std::u32string folded = foldedCharacters(name);
    if (wildcardMatch(m_folded, folded))
        return true;
    // As the system's search has it, "name.*" also takes the name without any extension.
    const std::u32string_view p(m_folded);
    // With read.* the name read matches, as the pattern is tried again without its last two
    // characters; a name containing a dot gets no second try.
    return p.size() >= 2 && p.substr(p.size() - 2) == U".*" &&
           folded.find(U'.') == std::u32string::npos &&
           wildcardMatch(p.substr(0, p.size() - 2), folded);
}

bool FileMask::matches(std::string_view name) const
{
    if (m_everything)
        return true;
    return matches(decodeText(name.data(), qsizetype(name.size())));
}

QString SearchDirectoryOf(const QString &dirText, const QString &currentDir, const QString &homeDir)
{
    QString dir = dirText;
    // Only a lone ~ or one before a slash is the home folder; ~abc is an ordinary relative name.
    if (dir == QLatin1String("~") || dir.startsWith(QLatin1String("~/")))
        dir = homeDir + dir.mid(1);
    if (!dir.startsWith(QLatin1Char('/'))) {
        QString base = currentDir;
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        dir = base + dir;
    }
    // The root folder is chopped to nothing here and becomes / again below.
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir + QLatin1Char('/');
}
