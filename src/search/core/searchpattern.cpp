/*
 * Translates the text of a search box into the byte pattern and case flag the engine takes, and
 * checks regular expressions before use. Literal text is escaped so that it runs through the same
 * pattern syntax as a regular expression. Word marks and a line-end tail are then added around it,
 * and the result is encoded last.
 */
#include "search/core/searchpattern.h"

#include "app/core/textcodec.h"
#include "grep/ygrep.h"

#include <QStringList>

namespace {

// The engine's operators; a backslash before one makes it literal.
const QString LiteralOperators = QStringLiteral("\\|&^$.*+-[]");

const QString LineEndPattern = QStringLiteral("\\r\\n");

// A final "$" is the end-of-line anchor only when it is not itself escaped: "a\$" asks for a
// literal dollar sign and must not become "a\\r\n".
bool EndsWithAnchor(const QString &text)
{
    if (!text.endsWith(QLatin1Char('$')))
        return false;
    qsizetype backslashes = 0;
    for (qsizetype i = text.size() - 2; i >= 0 && text.at(i) == QLatin1Char('\\'); --i)
        ++backslashes;
    // Backslashes pair up from the left, so an even run leaves the dollar unescaped: two before it
    // are one literal backslash, and the "$" is still an anchor.
    return backslashes % 2 == 0;
}

// 0 ignores case, and Soundex gets it whatever matchCase says. A case-sensitive search needs 1 in
// memory mode and -1 otherwise.
int CaseFlag(const SearchOptions &options, CompileMode mode)
{
    if (!options.matchCase || options.searchType == SearchType::Soundex)
        return 0;
    return mode == CompileMode::Memory ? 1 : -1;
}

} // namespace

QString EscapeLiteral(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        // "<" and ">" are not among the operators, since a backslash would turn them into the word
        // marks used for whole words. "a.b" becomes "a\.b".
        if (LiteralOperators.contains(c))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

EnginePattern MakeEnginePattern(const QString &text, const SearchOptions &options, CompileMode mode,
                                FinalDollar dollar)
{
    EnginePattern result;
    result.caseFlag = CaseFlag(options, mode);

    const SearchType type = options.searchType;
    if (type != SearchType::Literal && type != SearchType::RegularExpression) {
        // Soundex and Approximate texts go to the engine unescaped, and wholeWord and the final
        // dollar have no effect on them.
        result.pattern = encodeText(text);
        return result;
    }

    QString body = text;
    QString tail;
    if (type == SearchType::RegularExpression && dollar == FinalDollar::LineEnd &&
        EndsWithAnchor(text)) {
        // "end$" becomes "end\r\n", or "\<end\>\r\n" with whole words, and appendCrLf records that
        // the pattern now includes the line break.
        body.chop(1);
        tail = LineEndPattern;
        result.appendCrLf = true;
    }
    if (type == SearchType::Literal)
        body = EscapeLiteral(body);
    // The word end goes before the line break: after the LF no word can end.
    if (options.wholeWord)
        body = QStringLiteral("\\<") + body + QStringLiteral("\\>");
    result.pattern = encodeText(body + tail);
    return result;
}

std::optional<QString> ValidateRegularExpression(const QString &text,
                                                 const PatternCompileCheck &compiles)
{
    static const QStringList MatchesAnything = {
        QStringLiteral("+"), QStringLiteral("*"),  QStringLiteral("."),  QStringLiteral("^"),
        QStringLiteral("$"), QStringLiteral(".+"), QStringLiteral(".*"),
    };
    // Only a text that equals one of these exactly is refused here; ".*a" goes on to the compile
    // check.
    if (MatchesAnything.contains(text))
        return QStringLiteral("Regular expression search pattern cannot consist only of \"") +
               text + QLatin1Char('"');
    if (!compiles(encodeText(text)))
        return QStringLiteral("Invalid regular expression");
    return std::nullopt;
}

std::optional<QString> ValidateRegularExpression(const QString &text)
{
    // The compiled record is thrown away, as only the return code matters, with 0 meaning the
    // pattern was accepted.
    return ValidateRegularExpression(text, [](const QByteArray &pattern) {
        YGrepRecord scratch;
        return CompileRGrep(pattern.constData(), 0, &scratch) == 0;
    });
}
