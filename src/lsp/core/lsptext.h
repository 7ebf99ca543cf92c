#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <string_view>

// Positions as the protocol counts them: a 0-based line and a column in UTF-16 code units.
struct LspPosition
{
    int line = 0;
    int character = 0;
    bool operator==(const LspPosition &) const = default;
};

struct LspRange
{
    LspPosition start;
    LspPosition end;
    bool operator==(const LspRange &) const = default;
};

QJsonObject toJson(LspPosition p);
QJsonObject toJson(const LspRange &r);
LspPosition positionFromJson(const QJsonValue &v);
LspRange rangeFromJson(const QJsonValue &v);

// The UTF-16 units of a line's first bytes. A byte that is not part of valid UTF-8 counts as
// one unit: it goes to the server as U+FFFD.
int utf16Length(std::string_view bytes);
// The byte offset in line (its text without the line end) of a UTF-16 column; a column past
// the end is the end, and one inside a surrogate pair or a character is that character's start.
qsizetype byteColumn(std::string_view line, int utf16Column);
// The document's bytes as the server sees them: valid UTF-8 decoded, each other byte U+FFFD.
QString lspText(std::string_view bytes);

// The lines of the control's text, as the editor keeps them: what converting a position needs.
class LspLineSource
{
public:
    virtual ~LspLineSource() = default;
    virtual int lineCount() const = 0;
    virtual int lineOf(qsizetype bytePos) const = 0;
    virtual qsizetype lineStart(int line) const = 0;
    // The line's bytes without its line end.
    virtual std::string_view lineText(int line) const = 0;
    // 0 at or past the end of the text.
    virtual char byteAt(qsizetype pos) const = 0;
};

LspPosition lspPositionAt(const LspLineSource &text, qsizetype bytePos);
// The byte position of a protocol position, clamped into the document.
qsizetype bytePositionOf(const LspLineSource &text, LspPosition p);

// The content changes of one didChange, gathered from the control's change notices in the
// order they came; each range is taken in the text as it was just before its own change, so
// the server applying them in turn ends with the control's text. Typing on one line merges
// into one change.
class LspChangeQueue
{
public:
    // Call after bytes were inserted at bytePos.
    void inserted(const LspLineSource &text, qsizetype bytePos, std::string_view bytes);
    // Call before bytes [from, to) are deleted.
    void aboutToDelete(const LspLineSource &text, qsizetype from, qsizetype to);
    bool isEmpty() const { return m_changes.isEmpty(); }
    qsizetype size() const { return m_changes.size(); }
    QJsonArray take();

private:
    void appendChange(const LspRange &range, const QString &text);

    QJsonArray m_changes;
    // Where the last insertion ended, while the last change is a one-line insertion.
    bool m_canMerge = false;
    LspPosition m_mergeEnd;
};
