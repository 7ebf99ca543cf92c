#pragma once

#include "search/core/searchoptions.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// In-memory compiles take case 1 for Match case, file-mode compiles -1.
enum class CompileMode
{
    Memory,
    File
};

// What becomes of a final "$" of a regular expression: LineEnd turns it into "\r\n" and has the
// lines tested with CR LF appended; AsTyped leaves the text as it is (Replace's Find Next).
enum class FinalDollar
{
    LineEnd,
    AsTyped
};

struct EnginePattern
{
    QByteArray pattern;      // UTF-8, as the engine works on bytes
    bool appendCrLf = false; // every tested line gets CR LF appended
    int caseFlag = 0;        // 1 or -1 match case (memory or file mode), 0 ignore case
};

// The engine pattern for the typed text: final "$" of a regular expression, escaping of a
// literal, word anchors for Whole word, the case flag. Soundex and Approximate texts pass
// unchanged; Soundex always ignores case.
EnginePattern MakeEnginePattern(const QString &text, const SearchOptions &options, CompileMode mode,
                                FinalDollar dollar = FinalDollar::LineEnd);
// The same from the typed text's bytes (encodeText), so that a search that builds several
// patterns from one text encodes it once.
EnginePattern MakeEnginePattern(const QByteArray &text, const SearchOptions &options,
                                CompileMode mode, FinalDollar dollar = FinalDollar::LineEnd);

// The literal text with each engine operator escaped by a backslash.
QString EscapeLiteral(const QString &text);

// Checks a typed regular expression before a search. compiles says whether the engine accepts
// the pattern (compiled with case 0). Returns the error message to show (caption "Error",
// warning icon), or nothing when the text may be searched.
using PatternCompileCheck = std::function<bool(const QByteArray &pattern)>;
std::optional<QString> ValidateRegularExpression(const QString &text,
                                                 const PatternCompileCheck &compiles);

// The same check against the grep engine's regular-expression compiler.
std::optional<QString> ValidateRegularExpression(const QString &text);
