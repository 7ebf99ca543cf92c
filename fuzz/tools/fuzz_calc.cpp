// Fuzzes the calculator's parser with any text. Every result is checked: an error position
// lies inside the text or one past its end, a value is finite, a value shown reads back as
// itself, and on texts short enough never to fill the parser's stack the result agrees with
// a plain recursive-descent evaluation of the same grammar written here.

#include "fuzzcheck.h"
#include "tools/core/mathparser.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <optional>

namespace {

// The reference: recursion over the grammar, evaluating as it goes.
class Reference
{
public:
    // Keeps a reference to text and no copy, so the caller's string has to outlive the object.
    explicit Reference(const QString &text) : m_s(text) {}

    // nullopt for any error.
    std::optional<long double> run()
    {
        const std::optional<long double> v = expression();
        // An expression that stops early leaves its next token unread. In "1 2" the 1 is
        // evaluated, peek still sees a Number, and the whole text counts as an error.
        if (!v || peek() != End)
            return std::nullopt;
        return v;
    }

private:
    enum Kind
    {
        End,
        Number,
        Op,
        Open,
        Close,
        Name,
        Bad
    };

    static bool digit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool letter(QChar c)
    {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    }

    void blanks()
    {
        // Only the space character is skipped. A tab comes out of peek as Bad and makes the text
        // an error.
        while (m_pos < m_s.size() && m_s[m_pos] == u' ')
            ++m_pos;
    }
    // Classifies the next token and consumes only the blanks before it. After any answer but End,
    // m_pos stands on the token's first character, which is why callers may read m_s[m_pos]
    // straight after the call.
    Kind peek()
    {
        blanks();
        if (m_pos >= m_s.size())
            return End;
        const QChar c = m_s[m_pos];
        if (digit(c) || c == u'.')
            return Number;
        if (letter(c))
            return Name;
        if (c == u'(')
            return Open;
        if (c == u')')
            return Close;
        if (QStringLiteral("+-*/^").contains(c))
            return Op;
        return Bad;
    }
    QChar take() { return m_s[m_pos++]; }

    std::optional<long double> number()
    {
        const qsizetype start = m_pos;
        // Counts the digits on both sides of the point, so "5." and ".5" are numbers while "."
        // alone is refused.
        int digits = 0;
        while (m_pos < m_s.size() && digit(m_s[m_pos]))
            ++m_pos, ++digits;
        if (m_pos < m_s.size() && m_s[m_pos] == u'.')
            for (++m_pos; m_pos < m_s.size() && digit(m_s[m_pos]); ++m_pos)
                ++digits;
        if (digits == 0)
            return std::nullopt;
        if (m_pos < m_s.size() && (m_s[m_pos] == u'e' || m_s[m_pos] == u'E')) {
            // The exponent is probed through j: without a digit after the e and its sign, m_pos
            // stays on the e. "2e" is thus a 2 followed by a name, which the callers refuse.
            qsizetype j = m_pos + 1;
            if (j < m_s.size() && (m_s[j] == u'+' || m_s[j] == u'-'))
                ++j;
            if (j < m_s.size() && digit(m_s[j])) {
                // At most four exponent digits are taken. In "1e12345" the number ends after
                // 1e1234, and the 5 left over is a second number, so the text fails.
                for (int n = 0; n < 4 && j < m_s.size() && digit(m_s[j]); ++n)
                    ++j;
                m_pos = j;
            }
        }
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        // The leading zero turns ".5" into "0.5". The C locale made above keeps the point as the
        // decimal sign whatever locale the process runs in.
        const QByteArray text = "0" + m_s.mid(start, m_pos - start).toLatin1();
        const long double v = strtold_l(text.constData(), nullptr, c);
        if (!std::isfinite(v))
            return std::nullopt;
        return v;
    }

    static std::optional<long double> finite(long double v)
    {
        return std::isfinite(v) ? std::optional<long double>(v) : std::nullopt;
    }

    // Applies the function called name, in any letter case. An unknown name or an argument outside
    // the function's range gives nullopt, and the range is tested before the calculation.
    static std::optional<long double> call(const QString &name, long double x)
    {
        const QString n = name.toUpper();
        if (n == u"ABS")
            return std::fabs(x);
        if (n == u"ATAN")
            return std::atan(x);
        if (n == u"COS" || n == u"SIN") {
            if (std::fabs(x) > 9e18L)
                return std::nullopt;
            return n == u"COS" ? std::cos(x) : std::sin(x);
        }
        if (n == u"EXP")
            return std::fabs(x) > 11356.0L ? std::nullopt : finite(std::exp(x));
        if (n == u"LN" || n == u"LOG") {
            if (x <= 0)
                return std::nullopt;
            return n == u"LN" ? std::log(x) : std::log10(x);
        }
        if (n == u"ROUND" || n == u"TRUNC") {
            if (std::fabs(x) > 1e9L)
                return std::nullopt;
            if (n == u"TRUNC")
                return std::trunc(x);
            // The distance from the floor finds the ties: 2.5 has down 2, even, and gives 2; 3.5
            // has down 3, odd, and gives 4; -2.5 has down -3 and gives -2.
            const long double down = std::floor(x), diff = x - down;
            if (diff != 0.5L)
                return std::round(x);
            return std::fmod(down, 2.0L) == 0 ? down : down + 1; // halves to even
        }
        if (n == u"SQRT")
            return x < 0 ? std::nullopt : std::optional<long double>(std::sqrt(x));
        if (n == u"SQR")
            return std::fabs(x) > std::sqrt(LDBL_MAX) ? std::nullopt
                                                      : std::optional<long double>(x * x);
        return std::nullopt;
    }

    std::optional<long double> primary()
    {
        switch (peek()) {
        case Number:
            return number();
        case Open: {
            take();
            const std::optional<long double> v = expression();
            if (!v || peek() != Close)
                return std::nullopt;
            take();
            return v;
        }
        case Name: {
            const qsizetype start = m_pos;
            while (m_pos < m_s.size() && (letter(m_s[m_pos]) || digit(m_s[m_pos])))
                ++m_pos;
            const QString name = m_s.mid(start, m_pos - start);
            // A name counts only before an opening bracket. As peek skips blanks, "SIN (0)" is
            // accepted and "SIN 0" is not.
            if (peek() != Open)
                return std::nullopt;
            take();
            const std::optional<long double> v = expression();
            if (!v || peek() != Close)
                return std::nullopt;
            take();
            return call(name, *v);
        }
        default:
            return std::nullopt;
        }
    }

    // Takes a run of minus signs by calling itself, so "--3" is 3. A leading plus is not in the
    // grammar: primary meets an Op and fails.
    std::optional<long double> sign()
    {
        if (peek() == Op && m_s[m_pos] == u'-') {
            take();
            const std::optional<long double> v = sign();
            return v ? std::optional<long double>(-*v) : std::nullopt;
        }
        return primary();
    }

    // The sign belongs to the base, so "-2^2" has the base -2 and is refused, as is a base of 0.
    // The call to itself groups to the right: 2^3^2 is 2^9, 512.
    std::optional<long double> factor()
    {
        const std::optional<long double> base = sign();
        if (!base || peek() != Op || m_s[m_pos] != u'^')
            return base;
        take();
        const std::optional<long double> exponent = factor();
        if (!exponent || *base <= 0)
            return std::nullopt;
        return finite(std::pow(*base, *exponent));
    }

    // Groups to the left: 8/4/2 gives 2, then 1. A result that is not finite empties v, which ends
    // the loop and is returned as the error.
    std::optional<long double> term()
    {
        std::optional<long double> v = factor();
        while (v && peek() == Op && (m_s[m_pos] == u'*' || m_s[m_pos] == u'/')) {
            const QChar op = take();
            const std::optional<long double> r = factor();
            if (!r || (op == u'/' && *r == 0))
                return std::nullopt;
            v = finite(op == u'*' ? *v * *r : *v / *r);
        }
        return v;
    }

    // Leaves products to term, so 2+3*4 is 14, and groups to the left: 10-4-3 gives 6, then 3.
    std::optional<long double> expression()
    {
        std::optional<long double> v = term();
        while (v && peek() == Op && (m_s[m_pos] == u'+' || m_s[m_pos] == u'-')) {
            const QChar op = take();
            const std::optional<long double> r = term();
            if (!r)
                return std::nullopt;
            v = finite(op == u'+' ? *v + *r : *v - *r);
        }
        return v;
    }

    const QString &m_s;
    qsizetype m_pos = 0;
};

// Every entry on the parser's stack is a token, and every token has a character that is not
// a blank: texts with no more such characters than the stack has entries never fill it.
int nonBlanks(const QString &text)
{
    int n = 0;
    for (const QChar c : text)
        n += c != u' ' ? 1 : 0;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TMathParser p;
    p.setExpression(text);
    p.parse();
    if (p.parseError()) {
        // Error positions count from 1, which leaves 0 to mean no error. For "1+" the positions 1
        // to 3 are allowed.
        check(p.errorPosition() >= 1 && p.errorPosition() <= text.size() + 1);
    } else {
        check(p.errorPosition() == 0);
        const long double v = p.value();
        check(std::isfinite(v));
        // What the user reads is a number the calculator reads back.
        const QString shown = formatCalcValue(v);
        TMathParser again;
        again.setExpression(shown);
        again.parse();
        check(!again.parseError());
        // The tolerance is relative: a value of 1000 may come back off by 1e-11. Values below
        // LDBL_MIN are left out, as they carry fewer digits.
        if (std::fabs(v) >= LDBL_MIN)
            check(std::fabs(again.value() - v) <= std::fabs(v) * 1e-14L);
        check(!formatCalcValue(v, QLatin1Char(',')).contains(QLatin1Char('.')));
    }
    // Within the stack's size both evaluations must agree exactly.
    if (nonBlanks(text) <= TMathParser::StackSize) {
        // The limit on characters also bounds the recursion, since each nested call first consumes
        // a token.
        Reference ref(text);
        const std::optional<long double> r = ref.run();
        check(r.has_value() == !p.parseError());
        if (r)
            check(*r == p.value() || (*r == 0 && p.value() == 0));
    }
    return 0;
}
