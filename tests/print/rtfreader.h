/*
 * Turns rich text into plain text with a colour and a weight for each character, so that tests can
 * check an export without comparing markup. One pass over the bytes handles braces, control words
 * and characters; put sends a character to the font table, the colour table or the text, depending
 * on the group it stands in.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A small reader of the rich text our exports write, for tests: the font table, the colour
// table, and the text with the colour and weight of each character.
struct RtfDocument
{
    QStringList fonts;
    QList<unsigned> colors; // index 0 is the automatic colour (written as an empty entry)
    QString text;           // \par as "\n", \tab as "\t"
    // put fills this list, boldOf and text together, so the three have the same length and share
    // an index.
    QList<int> colorOf;     // per character of text: index into colors
    QList<bool> boldOf;
    int fontSize = 0; // half points (\fs)
    bool balanced = false;
};

inline RtfDocument readRtf(const QByteArray &rtf)
{
    RtfDocument d;
    enum class Dest
    {
        Body,
        FontTable,
        ColorTable,
        Skip
    };
    // One entry per open group, above a base entry for the text outside.
    QList<Dest> stack{Dest::Body};
    int depth = 0, color = 0;
    bool bold = false;
    unsigned r = 0, g = 0, b = 0;
    QString font;
    auto put = [&](QChar c) {
        if (stack.last() == Dest::FontTable) {
            if (c == QLatin1Char(';')) {
                d.fonts << font.trimmed();
                font.clear();
            } else {
                font += c;
            }
            return;
        }
        if (stack.last() == Dest::ColorTable) {
            // The semicolon ends a colour: red 255, green 128, blue 0 is stored as 0xff8000. The
            // empty first entry gives 0.
            if (c == QLatin1Char(';')) {
                d.colors << ((r << 16) | (g << 8) | b);
                r = g = b = 0;
            }
            return;
        }
        if (stack.last() != Dest::Body)
            return;
        d.text += c;
        d.colorOf << color;
        d.boldOf << bold;
    };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '{') {
            ++depth;
            // A new group starts with the destination of its parent. A table word then changes
            // only the top entry, and the closing brace brings the parent's back.
            stack << stack.last();
        } else if (c == '}') {
            --depth;
            stack.removeLast();
            if (stack.isEmpty())
                return d;
        } else if (c == '\\') {
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
            if (n == '\\' || n == '{' || n == '}') {
                put(QLatin1Char(n));
                ++i;
                continue;
            }
            if (n == '\'') {
                // Two hex digits follow, read as a Latin-1 code. With the loop's own step, i moves
                // past all four characters of \'e9.
                put(QChar(uchar(rtf.mid(i + 2, 2).toInt(nullptr, 16))));
                i += 3;
                continue;
            }
            qsizetype j = i + 1;
            while (j < rtf.size() && QChar::isLetter(uchar(rtf[j])))
                ++j;
            const QByteArray word = rtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < rtf.size() && (rtf[k] == '-' || QChar::isDigit(uchar(rtf[k]))))
                ++k;
            while (k < rtf.size() && QChar::isDigit(uchar(rtf[k])))
                ++k;
            const QByteArray num = rtf.mid(j, k - j);
            // \b alone switches bold on and \b0 switches it off; toInt gives 0 for both, so a
            // missing number has to be told apart.
            const bool hasNum = !num.isEmpty();
            const int v = num.toInt();
            // One blank after a control word only ends it and is not text: "\cf2 x" yields cf, 2
            // and the character x.
            if (k < rtf.size() && rtf[k] == ' ')
                ++k;
            i = k - 1;
            if (word == "fonttbl")
                stack.last() = Dest::FontTable;
            else if (word == "colortbl")
                stack.last() = Dest::ColorTable;
            else if (word == "red")
                r = unsigned(v);
            else if (word == "green")
                g = unsigned(v);
            else if (word == "blue")
                b = unsigned(v);
            else if (word == "par")
                put(QLatin1Char('\n'));
            else if (word == "tab")
                put(QLatin1Char('\t'));
            else if (word == "cf")
                color = v;
            else if (word == "b")
                bold = !hasNum || v != 0;
            else if (word == "fs")
                d.fontSize = v;
            else if (word == "u") {
                put(QChar(char16_t(quint16(qint16(v)))));
                ++i; // the replacement character after \uN
            }
        } else if (c == '\r' || c == '\n') {
            // Line breaks in the source are layout only; those of the text come as \par.
            continue;
        } else {
            put(QLatin1Char(c));
        }
        if (depth == 0 && c == '}')
            break;
    }
    d.balanced = depth == 0;
    return d;
}
