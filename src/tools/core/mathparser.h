#pragma once

#include <QChar>
#include <QString>

// The calculator's expression evaluator: a shift-reduce parser over a stack of at most
// StackSize entries (the pending operands, operators, signs, function names and open
// parentheses), computing in the extended (80-bit) floating-point type.
//
//   expression  term { ("+" | "-") term }        left to right
//   term        factor { ("*" | "/") factor }    left to right
//   factor      signed "^" factor | signed        right to left; the base must be > 0
//   signed      "-" signed | primary              no unary plus
//   primary     number | "(" expression ")" | function "(" expression ")"
//
// Set the expression, parse(), then read value() or parseError() and errorPosition().
class TMathParser
{
public:
    static constexpr int StackSize = 15;

    void setExpression(const QString &text);
    QString expression() const { return m_text; }

    void parse();

    bool parseError() const { return m_error; }
    // 1-based. A syntax error: the first character of the unexpected token, or one past the
    // end when the text ends too early. An arithmetic error (division by 0, a function's
    // argument out of range, an overflow): one past the token the parser had read when it
    // evaluated the operation.
    int errorPosition() const { return m_errorPosition; }
    long double value() const { return m_value; }

private:
    QString m_text;
    bool m_error = false;
    int m_errorPosition = 0;
    long double m_value = 0;
};

// A calculator value as the user reads it: up to 15 significant digits, the shortest form,
// fixed-point from 0.00001 up to 15 digits before the point and otherwise an exponent
// ("1.5E20", "2E-7"); decimalPoint between the whole and the fractional part.
QString formatCalcValue(long double value, QChar decimalPoint = QLatin1Char('.'));
