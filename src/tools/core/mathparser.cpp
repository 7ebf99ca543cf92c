/*
 * Evaluates an arithmetic expression in one pass and formats the resulting number. Scanner cuts
 * the text into tokens on demand; Parse::run pushes them on a fixed stack and lets reduce and
 * closeParenthesis collapse finished parts into single values, so no tree is built. Failure
 * travels up as false together with a position, which TMathParser::parse turns into its 1-based
 * error state. Working values are long double throughout, and an operation that would leave the
 * finite range is reported as an error.
 */
#include "mathparser.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {

enum class Fn
{
    Abs,
    Atan,
    Cos,
    Sin,
    Exp,
    Ln,
    Log,
    Round,
    Trunc,
    Sqrt,
    Sqr
};

struct FunctionName
{
    const char *name;
    Fn fn;
};

constexpr FunctionName Functions[] = {
    {"ABS", Fn::Abs},     {"ATAN", Fn::Atan}, {"COS", Fn::Cos}, {"SIN", Fn::Sin},
    {"EXP", Fn::Exp},     {"LN", Fn::Ln},     {"LOG", Fn::Log}, {"ROUND", Fn::Round},
    {"TRUNC", Fn::Trunc}, {"SQRT", Fn::Sqrt}, {"SQR", Fn::Sqr},
};

// Beyond these the sine and cosine lose every digit, EXP leaves the extended range, and
// ROUND and TRUNC leave the whole numbers the calculator is meant for.
constexpr long double TrigLimit = 9e18L;
constexpr long double ExpLimit = 11356.0L;
constexpr long double WholeLimit = 1e9L;

// Halves go to the even neighbour, whatever rounding mode the process is in.
long double roundHalfEven(long double x)
{
    const long double whole = std::trunc(x);
    // For 2.5 the half, 1.25, rounds to 1 and doubles to 2; for 3.5 it is 1.75, which rounds to 2
    // and doubles to 4. Other values have a single nearest whole number.
    if (std::fabs(x - whole) == 0.5L)
        return 2.0L * std::round(x / 2.0L);
    return std::round(x);
}

// False means the argument is outside the function's range, and *out is then left as it was.
bool apply(Fn fn, long double x, long double *out)
{
    switch (fn) {
    case Fn::Abs:
        *out = std::fabs(x);
        return true;
    case Fn::Atan:
        *out = std::atan(x);
        return true;
    case Fn::Cos:
    case Fn::Sin:
        if (std::fabs(x) > TrigLimit)
            return false;
        *out = fn == Fn::Cos ? std::cos(x) : std::sin(x);
        return true;
    case Fn::Exp:
        if (std::fabs(x) > ExpLimit)
            return false;
        *out = std::exp(x);
        return true;
    case Fn::Ln:
    case Fn::Log:
        if (x <= 0)
            return false;
        *out = fn == Fn::Ln ? std::log(x) : std::log10(x);
        return true;
    case Fn::Round:
    case Fn::Trunc:
        if (std::fabs(x) > WholeLimit)
            return false;
        *out = fn == Fn::Round ? roundHalfEven(x) : std::trunc(x);
        return true;
    case Fn::Sqrt:
        if (x < 0)
            return false;
        *out = std::sqrt(x);
        return true;
    case Fn::Sqr:
        // Tested before multiplying, so an argument whose square would overflow is refused rather
        // than turned into infinity.
        if (std::fabs(x) > std::sqrt(LDBL_MAX))
            return false;
        *out = x * x;
        return true;
    }
    return false;
}

// A higher number binds tighter; reduce compares these with the precedence of the incoming
// operator, where 0 stands below them all.
int precedence(char op)
{
    switch (op) {
    case '+':
    case '-':
        return 1;
    case '*':
    case '/':
        return 2;
    default:
        return 3; // '^'
    }
}

bool binary(char op, long double a, long double b, long double *out)
{
    long double r = 0;
    switch (op) {
    case '+':
        r = a + b;
        break;
    case '-':
        r = a - b;
        break;
    case '*':
        r = a * b;
        break;
    case '/':
        if (b == 0)
            return false;
        r = a / b;
        break;
    default:
        // Zero and negative bases are refused whatever the exponent. As a sign is applied before
        // the power, -2^2 has the base -2 and is an error, not -4.
        if (a <= 0)
            return false;
        r = std::pow(a, b);
        break;
    }
    // An overflow is an error, never an infinite "result".
    if (!std::isfinite(r))
        return false;
    *out = r;
    return true;
}

// The number's text in the C locale's form, whatever locale the program runs in.
bool toValue(const QString &digits, long double *out)
{
    // Created once, on the first call, and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    QByteArray text = digits.toLatin1();
    if (text.startsWith('.'))
        text.prepend('0');
    const long double v = strtold_l(text.constData(), nullptr, c);
    // Underflow gives 0 or a denormal, which is the value; overflow gives no number.
    if (!std::isfinite(v))
        return false;
    *out = v;
    return true;
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isNameStart(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
}
bool isNameChar(QChar c)
{
    return isNameStart(c) || isDigit(c);
}

struct Token
{
    enum Kind
    {
        Number,
        Operator, // + - * / ^
        Open,
        Close,
        Function,
        End,
        Bad
    };
    // Bad is the starting state, so a scanning function that gives up early returns an error token
    // without setting anything.
    Kind kind = Bad;
    int start = 0; // 0-based
    int end = 0;   // one past the last character
    char op = 0;
    Fn fn = Fn::Abs;
    long double value = 0;
};

class Scanner
{
public:
    explicit Scanner(const QString &text) : m_s(text) {}
    Token next();

private:
    Token number(int start);
    Token name(int start);

    // The text is not copied; the string given to the constructor must stay alive and unchanged
    // while scanning goes on.
    const QString &m_s;
    int m_pos = 0;
};

Token Scanner::next()
{
    const int len = int(m_s.size());
    // Only the space character is skipped; a tab becomes a Bad token.
    while (m_pos < len && m_s[m_pos] == QLatin1Char(' '))
        ++m_pos;
    Token t;
    // At the end of the text both positions equal its length, so "1+" fails at index 2 and is
    // reported as position 3.
    t.start = t.end = m_pos;
    if (m_pos == len) {
        t.kind = Token::End;
        return t;
    }
    const QChar c = m_s[m_pos];
    if (isDigit(c) || c == QLatin1Char('.'))
        return number(m_pos);
    if (isNameStart(c))
        return name(m_pos);
    t.end = ++m_pos;
    switch (c.unicode()) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
        t.kind = Token::Operator;
        t.op = char(c.unicode());
        break;
    case '(':
        t.kind = Token::Open;
        break;
    case ')':
        t.kind = Token::Close;
        break;
    default:
        t.kind = Token::Bad;
        break;
    }
    return t;
}

// Digits with at most one period, then an exponent of up to four digits. A fifth exponent
// digit starts the next token.
Token Scanner::number(int start)
{
    const int len = int(m_s.size());
    // digits counts both sides of the period, which makes "5." and ".5" numbers while "." alone
    // stays Bad.
    int i = start, digits = 0;
    while (i < len && isDigit(m_s[i]))
        ++i, ++digits;
    if (i < len && m_s[i] == QLatin1Char('.')) {
        ++i;
        while (i < len && isDigit(m_s[i]))
            ++i, ++digits;
    }
    Token t;
    t.start = start;
    if (digits == 0) { // a lone period
        t.end = m_pos = i;
        return t;
    }
    // The letter belongs to the number only if a digit follows, with or without a sign between. In
    // "2e+" the number is just 2, and the "e" is scanned next as an unknown name.
    if (i < len && (m_s[i] == QLatin1Char('e') || m_s[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < len && (m_s[j] == QLatin1Char('+') || m_s[j] == QLatin1Char('-')))
            ++j;
        if (j < len && isDigit(m_s[j])) {
            // "1e12345" is read as 1e1234, and the 5 left over is a second number, which run
            // rejects because no operator stands before it.
            for (int n = 0; n < 4 && j < len && isDigit(m_s[j]); ++n)
                ++j;
            i = j;
        }
    }
    t.end = m_pos = i;
    // A number too large for long double, such as 1e9999, keeps the kind Bad, so the error points
    // at its first character.
    if (toValue(m_s.mid(start, i - start), &t.value))
        t.kind = Token::Number;
    return t;
}

Token Scanner::name(int start)
{
    const int len = int(m_s.size());
    int i = start;
    // Digits and underscores are part of a name, so "LOG10" is one unknown word and not LOG
    // followed by 10.
    while (i < len && isNameChar(m_s[i]))
        ++i;
    Token t;
    t.start = start;
    t.end = m_pos = i;
    const QString word = m_s.mid(start, i - start);
    // Whole words are compared, which keeps SQR and SQRT apart; a word not in the table leaves the
    // token Bad.
    for (const FunctionName &f : Functions)
        if (word.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            t.kind = Token::Function;
            t.fn = f.fn;
        }
    return t;
}

// One stack slot. Only the field belonging to its kind has meaning: value for Value, op for
// Operator, fn for Function; Negate and Open use none.
struct Entry
{
    enum Kind
    {
        Value,
        Operator,
        Negate,
        Open,
        Function
    };
    Kind kind = Value;
    long double value = 0;
    char op = 0;
    Fn fn = Fn::Abs;
};

class Parse
{
public:
    explicit Parse(const QString &text) : m_scanner(text) {}
    // False with the 0-based error position in *where.
    bool run(long double *value, int *where);

private:
    // A full stack is a parse error, reported at the token that did not fit: with 15 slots, the
    // sixteenth opening parenthesis in a row fails.
    bool push(const Entry &e)
    {
        return m_n < TMathParser::StackSize ? (m_st[m_n++] = e, true) : false;
    }
    // Decides how run reads the next token: with a value on top it must be an operator, a closing
    // parenthesis or the end, otherwise something that starts an operand. This is also what
    // separates a subtracting "-" from a sign.
    bool afterOperand() const { return m_n > 0 && m_st[m_n - 1].kind == Entry::Value; }
    bool reduce(int incoming);
    bool closeParenthesis();

    Scanner m_scanner;
    std::array<Entry, TMathParser::StackSize> m_st;
    int m_n = 0;
};

// Evaluates what binds tighter than an incoming operator of that precedence (0: everything,
// at a closing parenthesis or the end). "^" groups to the right, the others to the left.
bool Parse::reduce(int incoming)
{
    while (m_n >= 2 && m_st[m_n - 1].kind == Entry::Value) {
        Entry &below = m_st[m_n - 2];
        const long double v = m_st[m_n - 1].value;
        // Signs are folded in before precedences are compared, so they bind tighter than every
        // operator. Two in a row cancel on successive turns of the loop.
        if (below.kind == Entry::Negate) {
            below = Entry{Entry::Value, -v};
            --m_n;
            continue;
        }
        if (below.kind != Entry::Operator)
            break;
        const int p = precedence(below.op);
        // In 8-3-2 the second "-" finds an equal precedence and 8-3 is computed first, giving 3.
        // In 2^3^2 the equal precedence stops the loop, so 3^2 is computed first and the result is
        // 512.
        if (p < incoming || (p == incoming && p == 3))
            break;
        long double r = 0;
        // The left operand is sure to be at m_n - 3, because run pushes an Operator only on top of
        // a Value.
        if (!binary(below.op, m_st[m_n - 3].value, v, &r))
            return false;
        m_n -= 2;
        m_st[m_n - 1] = Entry{Entry::Value, r};
    }
    return true;
}

// Each turn takes one token. *where is first set to the token's start, which suits syntax errors
// and a full stack; failed calculations move it to the token's end. In "1/0+2" the division runs
// when "+" is read at index 3, so the index becomes 4 and the reported position 5.
bool Parse::run(long double *value, int *where)
{
    for (;;) {
        const Token t = m_scanner.next();
        *where = t.start;
        if (t.kind == Token::Bad)
            return false;
        if (!afterOperand()) {
            // After a function name only its parenthesis may come.
            if (m_n > 0 && m_st[m_n - 1].kind == Entry::Function && t.kind != Token::Open)
                return false;
            Entry e;
            switch (t.kind) {
            case Token::Number:
                e = Entry{Entry::Value, t.value};
                break;
            case Token::Operator:
                if (t.op != '-')
                    return false;
                e.kind = Entry::Negate;
                break;
            case Token::Open:
                e.kind = Entry::Open;
                break;
            case Token::Function:
                e.kind = Entry::Function;
                e.fn = t.fn;
                break;
            // A closing parenthesis or the end where an operand is due: "()" and "2*" fail here.
            default:
                return false;
            }
            if (!push(e))
                return false;
            continue;
        }
        switch (t.kind) {
        case Token::Operator: {
            const bool reduced = reduce(precedence(t.op));
            if (!reduced)
                *where = t.end;
            if (!reduced || !push(Entry{Entry::Operator, 0, t.op}))
                return false;
            break;
        }
        case Token::Close:
            if (!reduce(0)) {
                *where = t.end;
                return false;
            }
            // reduce(0) has stopped either at an opening parenthesis or with one value left; in
            // the second case this ")" has no partner.
            if (m_n < 2 || m_st[m_n - 2].kind != Entry::Open)
                return false;
            if (!closeParenthesis()) {
                *where = t.end;
                return false;
            }
            break;
        case Token::End:
            if (!reduce(0)) {
                *where = t.end;
                return false;
            }
            if (m_n != 1) // an open parenthesis: the text ends too early
                return false;
            *value = m_st[0].value;
            return true;
        // A number, name or "(" directly after an operand is refused, as multiplication is never
        // implied: "2(3)" fails at the parenthesis.
        default:
            return false;
        }
    }
}

// The value and its parenthesis become one value, through the function before them if any.
bool Parse::closeParenthesis()
{
    long double v = m_st[m_n - 1].value;
    // For SQRT(9) the stack holds Function, Open, Value. Dropping two leaves the function on top,
    // its slot is released after the call, and 3 is stored there. No test for a full stack is
    // needed, since at least two slots have just been freed.
    m_n -= 2;
    if (m_n > 0 && m_st[m_n - 1].kind == Entry::Function) {
        if (!apply(m_st[m_n - 1].fn, v, &v))
            return false;
        --m_n;
    }
    m_st[m_n++] = Entry{Entry::Value, v};
    return true;
}

} // namespace

// Clears the previous outcome too, so until parse() runs the value reads 0 and no error is
// reported.
void TMathParser::setExpression(const QString &text)
{
    m_text = text;
    m_error = false;
    m_errorPosition = 0;
    m_value = 0;
}

void TMathParser::parse()
{
    // A new Parse starts with an empty stack and the scanner at the first character, so parse()
    // can be repeated on the same text.
    Parse p(m_text);
    int where = 0;
    long double v = 0;
    m_error = !p.run(&v, &where);
    // Position 0 means no error, as real positions start at 1.
    m_errorPosition = m_error ? where + 1 : 0;
    m_value = m_error ? 0 : v;
}

QString formatCalcValue(long double value, QChar decimalPoint)
{
    // NaN and infinity must be handled first: their text has no exponent part for the code below
    // to split off.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0"); // -0 too
    // d.dddddddddddddde±x: the 15 significant digits and the exponent, in the C form.
    char buf[64];
    // Rounding happens here, before the layout is chosen, so 999999999999999.9 already becomes
    // 1.00000000000000e+15 and comes out as 1E15.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const QString sci = QString::fromLatin1(buf, int(r.ptr - buf));
    const bool negative = sci.startsWith(QLatin1Char('-'));
    const qsizetype e = sci.indexOf(QLatin1Char('e'));
    QString digits = sci.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.mid(e + 1).toInt();
    // Trailing zeros go, but one digit always stays. 1234.5 leaves the digits 12345 with exponent
    // 3.
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);

    QString out;
    if (exponent >= 15 || exponent < -5) {
        out = digits.left(1);
        if (digits.size() > 1)
            out += decimalPoint + digits.mid(1);
        out += QLatin1Char('E') + QString::number(exponent);
    } else if (exponent >= 0) {
        // Puts back whole-number zeros that were stripped: 1200 has the digits 12 and exponent 3,
        // and is padded to four places.
        const QString whole =
            digits.left(exponent + 1).leftJustified(exponent + 1, QLatin1Char('0'));
        out = whole;
        if (digits.size() > exponent + 1)
            out += decimalPoint + digits.mid(exponent + 1);
    } else {
        // For 0.00125 the exponent is -3, so two zeros stand between the point and the digits 125.
        out = QLatin1Char('0') + QString(decimalPoint) + QString(-exponent - 1, QLatin1Char('0')) +
              digits;
    }
    return negative ? QLatin1Char('-') + out : out;
}
