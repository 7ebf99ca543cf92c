#include "search/core/searchpattern.h"

#include "app/core/textcodec.h"
#include "grep/ygrep.h"

#include <QStringList>

#include <cstring>

namespace {

// The engine's operators; a backslash before one makes it literal. All are ASCII, and no
// byte of an encoded character other than ASCII is: the bytes of a text are escaped as the
// text is.
constexpr char LiteralOperators[] = "\\|&^$.*+-[]";

bool isOperator(char c)
{
    return c != '\0' && std::strchr(LiteralOperators, c) != nullptr;
}

QByteArray escapeLiteralBytes(const QByteArray &text)
{
    QByteArray escaped;
    escaped.reserve(text.size() * 2);
    for (const char c : text) {
        if (isOperator(c))
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// A final "$" is the end-of-line anchor only when it is not itself escaped: "a\$" asks for a
// literal dollar sign and must not become "a\\r\n".
bool EndsWithAnchor(const QByteArray &text)
{
    if (!text.endsWith('$'))
        return false;
    qsizetype backslashes = 0;
    for (qsizetype i = text.size() - 2; i >= 0 && text.at(i) == '\\'; --i)
        ++backslashes;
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
        if (c.unicode() < 0x80 && isOperator(char(c.unicode())))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

EnginePattern MakeEnginePattern(const QString &text, const SearchOptions &options, CompileMode mode,
                                FinalDollar dollar)
{
    return MakeEnginePattern(encodeText(text), options, mode, dollar);
}

EnginePattern MakeEnginePattern(const QByteArray &text, const SearchOptions &options,
                                CompileMode mode, FinalDollar dollar)
{
    EnginePattern result;
    result.caseFlag = CaseFlag(options, mode);

    const SearchType type = options.searchType;
    if (type != SearchType::Literal && type != SearchType::RegularExpression) {
        result.pattern = text;
        return result;
    }

    QByteArray body = text;
    const bool anchored = type == SearchType::RegularExpression && dollar == FinalDollar::LineEnd &&
                          EndsWithAnchor(text);
    if (anchored) {
        body.chop(1);
        result.appendCrLf = true;
    }
    if (type == SearchType::Literal)
        body = escapeLiteralBytes(body);
    // The word end goes before the line break: after the LF no word can end.
    if (options.wholeWord)
        body = "\\<" + body + "\\>";
    if (anchored)
        body += "\\r\\n";
    result.pattern = body;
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
