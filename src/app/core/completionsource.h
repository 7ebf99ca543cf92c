#pragma once

#include <QList>
#include <QString>

#include <functional>

// What a completion asks of a source beyond the words of the open documents (a language
// server): the document, where the caret is and the word typed up to it.
struct CompletionQuery
{
    QString fileName;
    int line = 0;   // 0-based
    int column = 0; // in characters
    QString prefix; // the word before the caret
};

struct CompletionItem
{
    QString text;   // what goes in for the prefix
    QString detail; // a type or signature, where the source has one
    int kind = 0;   // the source's own kind of item (function, variable...), 0 unknown
};

// A source of completions that ranks above the words of the documents. It answers through
// reply on the window's thread, at once or later; a later query of the same view supersedes
// an earlier one, whose late answer is then dropped. Never blocks.
class CompletionSource
{
public:
    virtual ~CompletionSource() = default;
    // True when the source serves the document of that file (its server runs for it).
    virtual bool serves(const QString &fileName) const = 0;
    virtual void complete(const CompletionQuery &query,
                          std::function<void(const QList<CompletionItem> &)> reply) = 0;
};
