/*
 * Converts between typed digits and a set of notations for the same number: parse reads text in a
 * given base, and resultTexts turns the outcome into a list with one text per notation. seedBase
 * guesses a base from a word's characters.
 */
#include "numberconvert.h"

namespace NumberConvert {

// Letters run on to Z as 35; parse is what rejects digits too large for its base.
static int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    return -1;
}

Result parse(const QString &text, int base)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    qint64 v = 0;
    for (const QChar c : t) {
        const int d = digitValue(c);
        // The limit is tested before multiplying, so v never overflows. With a limit of 100 in
        // base 10, v = 10 accepts a 0 but refuses a 1, as (100 - 1) / 10 is 9.
        if (d < 0 || d >= base || v > (MaxValue - d) / base)
            return {Status::Error, 0};
        v = v * base + d;
    }
    return {Status::Ok, v};
}

QStringList forms(qint64 value)
{
    const QString hex = QString::number(value, 16).toUpper();
    return {hex,
            QStringLiteral("0x") + hex,
            QLatin1Char('0') + hex + QLatin1Char('h'),
            QLatin1Char('$') + hex,
            QStringLiteral("&H") + hex,
            QString::number(value),
            QString::number(value, 8),
            QString::number(value, 2)};
}

QStringList resultTexts(const Result &r)
{
    switch (r.status) {
    case Status::Ok:
        return forms(r.value);
    case Status::Error:
        return QStringList(FormCount, QStringLiteral("Error"));
    case Status::Empty:
        break;
    }
    return QStringList(FormCount, QString());
}

static bool onlyOf(const QString &word, bool (*allowed)(QChar))
{
    for (const QChar c : word)
        if (!allowed(c))
            return false;
    return true;
}

std::optional<int> seedBase(const QString &word)
{
    const QString w = word.trimmed();
    if (w.isEmpty())
        return std::nullopt;
    // Decimal is tried first because its digits are hexadecimal ones too. Inner spaces pass only
    // here: "12 34" gives 10, "1F" gives 16, "A B" gives nothing.
    if (onlyOf(w, [](QChar c) {
            return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ');
        }))
        return 10;
    if (onlyOf(w, [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
        }))
        return 16;
    return std::nullopt;
}

} // namespace NumberConvert
