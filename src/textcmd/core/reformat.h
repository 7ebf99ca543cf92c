#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class WorkControl;

// Paragraph reformatting and line alignment against the right margin.
namespace TextReformat {

// The margin Reformat works with when Unformat asks for one line per paragraph.
constexpr qint64 UnformatWidth = 2000000000;

// Rewraps text to width columns, aligned by the letter L, C or R; separate (the text was a
// selection) puts one more line break after each paragraph. Any of CR LF, CR and LF counts as
// one line break: one joins two lines with a space, two end a paragraph, three give an empty
// paragraph between two, and longer runs repeat the rule. Each paragraph is filled with its
// words (each keeping the space after it); a word that does not fit starts a new line, and a
// paragraph's first word never leaves an empty line before it, however long. Every emitted
// line is followed by eol. A stopped job gives an incomplete text.
QString ReformatText(QStringView text, qint64 width, QChar alignment, bool separate,
                     QStringView eol = u"\r\n", WorkControl *job = nullptr);

struct Paragraph
{
    int first = 0;
    int last = 0;
};
// The non-blank lines around the caret's line, up to the blank lines before and after it or
// the ends of the document; none when the caret's line is blank.
std::optional<Paragraph> ParagraphAtCaret(int caretLine, int lineCount,
                                          const std::function<QString(int)> &line);

// Each line without its blanks at both ends, then aligned within width by L, C or R. A line
// left empty stays empty.
QStringList AlignLines(const QStringList &lines, QChar alignment, qint64 width,
                       WorkControl *job = nullptr);

} // namespace TextReformat
