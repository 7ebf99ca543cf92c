// The grep engine in memory: the dialect, bad patterns, random patterns against a small
// backtracking reference, the approximate and Soundex matchers, and the classic facade.

#include "grep/bitnfa.h"
#include "grep/bytescan.h"
#include "grep/dfa.h"
#include "grep/matcher.h"
#include "grep/nfasearch.h"
#include "grep/regexparser.h"
#include "grep/unicode.h"
#include "grep/ygrep.h"

#include "testenv.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <set>

using namespace Grep;

namespace {

// -1 for no match; else the span.
QPair<int, int> run(const QByteArray &p, const QByteArray &text, bool ignoreCase = false,
                    bool shortest = false, bool wholeWord = false)
{
    // The options and error live for this call; the matcher is compiled afresh each time, so one
    // run cannot affect the next.
    CompileOptions o;
    o.ignoreCase = ignoreCase;
    o.shortest = shortest;
    o.wholeWord = wholeWord;
    CompileError e;
    auto m = compileRegex(std::string_view(p.constData(), p.size()), o, &e);
    // A pattern that does not compile comes back as -2 with the error position, so a test that
    // expects -1 for no match cannot pass because of a pattern error.
    if (!m)
        return {-2, int(e.position)};
    Span s;
    if (!m->find(std::string_view(text.constData(), text.size()), s))
        return {-1, -1};
    return {int(s.start), int(s.end)};
}

// --- A reference matcher for random tests: patterns as structures, matched by brute force.

struct RefItem
{
    char kind;      // 'c' char, '.', '[' class, 'n' negated class, '^' '$' '<' '>'
    char ch = 0;    // for 'c'
    QByteArray set; // for classes
    // '-' stands for optional, as in the engine's dialect; 0 takes the item exactly once.
    // Assertions keep 0.
    char quant = 0; // 0, '*', '+', '-'
};
using RefBranch = QVector<RefItem>;
using RefPattern = QVector<RefBranch>;

struct Reference
{
    // A reference, not a copy: the text must outlive the object. The tests build a Reference as a
    // temporary and use it within one statement.
    const QByteArray &t;
    bool icase;

    // Folds ASCII letters only ('A' is 65, 'a' is 97), which is enough for the alphabets used with
    // it here.
    static char fold(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

    // Tells whether the item takes the one byte at p. At the end of the text the answer is false,
    // which is also what stops the repeat loop in ends().
    bool atom(const RefItem &it, int p) const
    {
        if (p >= t.size())
            return false;
        const char c = t[p];
        switch (it.kind) {
        case 'c':
            return icase ? fold(c) == fold(it.ch) : c == it.ch;
        case '.':
            return c != '\n' && c != '\r';
        case '[':
            // Both sides are folded, so with icase the set "ab" takes 'A' and a set holding 'A'
            // would take 'a'.
            for (char s : it.set)
                if (icase ? fold(s) == fold(c) : s == c)
                    return true;
            return false;
        case 'n':
            // Line breaks are refused before the set is looked at: [^a] must not take LF although
            // LF is not in the set.
            if (c == '\n' || c == '\r')
                return false;
            for (char s : it.set)
                if (icase ? fold(s) == fold(c) : s == c)
                    return false;
            return true;
        }
        // Reached only for the assertion kinds, which take no byte; ends() handles those before it
        // calls atom().
        return false;
    }

    bool assertion(char kind, int p) const
    {
        const int n = t.size();
        const char prev = p > 0 ? t[p - 1] : 0;
        const char next = p < n ? t[p] : 0;
        const bool wPrev = wordCharBefore(t.constData(), 0, size_t(p));
        const bool wNext = wordCharAt(t.constData(), size_t(p), size_t(n));
        switch (kind) {
        case '^':
            return p == 0 || prev == '\n' || (prev == '\r' && next != '\n');
        case '$':
            return p == n || next == '\r' || (next == '\n' && prev != '\r');
        case '<':
            return !wPrev && wNext;
        default:
            return wPrev && !wNext;
        }
    }

    // Gives the set of positions where items i and later can finish when they start at p; an empty
    // set means they cannot match. For a*b on "aab" from 0, the star reaches 0, 1 and 2, and b
    // fits only at 2, so the result is {3}.
    std::set<int> ends(const RefBranch &b, int i, int p) const
    {
        // With no items left the branch has matched, and it ends where it stands.
        if (i == b.size())
            return {p};
        const RefItem &it = b[i];
        std::set<int> out;
        // Assertions take no text and have no quantifier, so the rest of the branch carries on
        // from the same p.
        if (it.kind == '^' || it.kind == '$' || it.kind == '<' || it.kind == '>') {
            if (assertion(it.kind, p))
                return ends(b, i + 1, p);
            return out;
        }
        std::set<int> reach;
        // '*' and '-' may take nothing, so p itself is reachable before a byte is tried.
        if (it.quant == '*' || it.quant == '-')
            reach.insert(p);
        int q = p;
        while (atom(it, q)) {
            reach.insert(q + 1);
            // A plain or optional item takes at most one byte. A starred one runs on until atom()
            // refuses, at the latest at the end of the text.
            if (it.quant != '*' && it.quant != '+')
                break;
            ++q;
        }
        // Each reachable position is followed up, so no choice is made too early; the set merges
        // ends that are reached by more than one route.
        for (int r : reach)
            for (int e : ends(b, i + 1, r))
                out.insert(e);
        return out;
    }

    // The leftmost-longest (or -shortest) match starting at from or later.
    QPair<int, int> find(const RefPattern &pat, bool shortest, int from = 0) const
    {
        // Starts are tried in rising order, so the leftmost wins before length counts. The start
        // at t.size() is included because an empty match can sit there.
        for (int s = from; s <= t.size(); ++s) {
            // Ends of all branches go into one set, so the order of the branches does not matter.
            // For ab|abcd|b in "xabcd" the start 1 gives {3, 5}: the longest match ends at 5, the
            // shortest at 3.
            std::set<int> all;
            for (const RefBranch &b : pat)
                for (int e : ends(b, 0, s))
                    all.insert(e);
            if (!all.empty())
                return {s, shortest ? *all.begin() : *all.rbegin()};
        }
        return {-1, -1};
    }
};

// Draws a pattern as a structure, so render() can write it for the engine or for grep while
// Reference reads the same structure directly. It avoids forms the parser rejects, and so a
// compile error in a random test is a real failure.
RefPattern randomPattern(QRandomGenerator &rng, bool withAssertions)
{
    RefPattern pat;
    // In one draw out of four there are one to three branches; otherwise bounded(1) gives 0 and
    // there is a single branch.
    const int branches = 1 + rng.bounded(rng.bounded(4) == 0 ? 3 : 1);
    for (int b = 0; b < branches; ++b) {
        RefBranch br;
        const int items = 1 + rng.bounded(4);
        for (int i = 0; i < items; ++i) {
            RefItem it;
            // 0 to 4 give a character, 5 a dot, 6 a class, 7 and 8 a negated class, and 9 to 11 an
            // assertion. Without assertions the range stops at 8.
            const int k = rng.bounded(withAssertions ? 12 : 9);
            // The capital beside the small letters gives ignoring case something to change.
            static const char chars[] = "abA";
            if (k < 5) {
                it.kind = 'c';
                it.ch = chars[rng.bounded(3)];
            } else if (k == 5) {
                it.kind = '.';
            } else if (k == 6) {
                it.kind = '[';
                it.set = rng.bounded(2) ? "ab" : "b";
            } else if (k <= 8) {
                it.kind = 'n';
                it.set = "a";
            } else {
                static const char as[] = "^$<>";
                it.kind = as[rng.bounded(4)];
            }
            // A repeated assertion such as "^*" is a bad pattern, so assertions are left without a
            // quantifier.
            if (it.kind != '^' && it.kind != '$' && it.kind != '<' && it.kind != '>') {
                // Three of the six entries are 0, so half the items that may repeat are plain
                // ones.
                static const char qs[] = {0, 0, 0, '*', '+', '-'};
                it.quant = qs[rng.bounded(6)];
            }
            br.push_back(it);
        }
        pat.push_back(br);
    }
    return pat;
}

// ere: write the form GNU grep -E reads ("?" for optional).
QByteArray render(const RefPattern &pat, bool ere)
{
    // Nothing is escaped here, because the characters and sets the tests draw contain no operator.
    // Adding one such as '.' or '*' to those alphabets would make the written pattern differ from
    // the structure.
    QByteArray out;
    for (int b = 0; b < pat.size(); ++b) {
        if (b)
            out += '|';
        for (const RefItem &it : pat[b]) {
            switch (it.kind) {
            case 'c':
                out += it.ch;
                break;
            case '.':
                out += '.';
                break;
            case '[':
                out += "[" + it.set + "]";
                break;
            case 'n':
                out += "[^" + it.set + "]";
                break;
            case '<':
                out += "\\<";
                break;
            case '>':
                out += "\\>";
                break;
            // '^' and '$' are written as they stand in both forms.
            default:
                out += it.kind;
            }
            if (it.quant)
                out += (ere && it.quant == '-') ? '?' : it.quant;
        }
    }
    return out;
}

// Lengths run from 0 to maxLen inclusive, so empty texts turn up too. The alphabet is measured
// with strlen, so it cannot hold a NUL byte.
QByteArray randomText(QRandomGenerator &rng, int maxLen, const char *alphabet)
{
    QByteArray t;
    const int n = rng.bounded(maxLen + 1);
    const int k = int(strlen(alphabet));
    for (int i = 0; i < n; ++i)
        t += alphabet[rng.bounded(k)];
    return t;
}

// The number of inserted, removed or replaced bytes that turns all of a into all of b, computed
// with two rows. prev[j] is the cost for the part of a done so far against the first j bytes of b;
// "hello" against "helo" gives 1.
int editDistance(const QByteArray &a, const QByteArray &b)
{
    QVector<int> prev(b.size() + 1), cur(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        prev[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (int j = 1; j <= b.size(); ++j)
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] != b[j - 1])});
        // After the swap the finished row is in prev, so the result is read from there, also when
        // a is empty and the loop never ran.
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

// Smallest edit distance between the pattern and any substring of text.
int bestDistance(const QByteArray &p, const QByteArray &t)
{
    // col[i] is the least cost of matching the first i pattern bytes against some piece of text
    // that ends at the current byte. col[0] stays 0, so a piece may begin anywhere at no cost. For
    // "abc" in "xabd" the last entry goes 3, 3, 2, 1, 1, and the best is 1.
    QVector<int> col(p.size() + 1);
    for (int i = 0; i <= p.size(); ++i)
        col[i] = i;
    // The empty piece counts as a substring and costs the whole pattern, so an error limit as
    // large as the pattern accepts any text, even an empty one.
    int best = col[p.size()];
    for (char c : t) {
        // diag keeps the previous column's entry for i - 1, which the loop has already overwritten
        // by the time it is needed.
        int diag = col[0];
        for (int i = 1; i <= p.size(); ++i) {
            const int up = col[i];
            col[i] = std::min({up + 1, col[i - 1] + 1, diag + (p[i - 1] != c)});
            diag = up;
        }
        best = std::min(best, col[p.size()]);
    }
    return best;
}

// Every line findLine reports in text, as "line number:matched text".
QByteArrayList reportedLines(const QByteArray &pattern, int errors, bool ignoreCase,
                             const QByteArray &text)
{
    // Walks the buffer the way a file search does, one findLine call per reported line, and turns
    // byte offsets into line numbers to compare with a list.
    CompileOptions o;
    o.maxErrors = errors;
    o.ignoreCase = ignoreCase;
    auto m = compileApproximate(std::string_view(pattern.constData(), pattern.size()), o);
    QByteArrayList got;
    if (!m)
        return {"no matcher"};
    const char *buf = text.constData();
    const size_t end = size_t(text.size());
    // counted marks how far line breaks have been counted. It only moves forward, so the buffer is
    // read once for numbering however many hits there are.
    size_t from = 0, counted = 0;
    int number = 1; // line breaks before counted: LF, CR LF and lone CR
    LineHit hit;
    while (from < end && m->findLine(buf, from, end, hit)) {
        // A CR followed by LF is not counted; its LF is. In "zz\r\nx" the CR at 2 adds nothing and
        // the LF at 3 adds one, so a hit in the line starting at 4 is numbered 2.
        for (; counted < hit.lineStart; ++counted)
            number += buf[counted] == '\n' || (buf[counted] == '\r' && buf[counted + 1] != '\n');
        got << QByteArray::number(number) + ":" +
                   text.mid(int(hit.match.start), int(hit.match.end - hit.match.start));
        // Going on from the next line means a line with several matches is listed once.
        from = hit.nextLine;
    }
    return got;
}

} // namespace

class TestGrepEngine : public QObject
{
    Q_OBJECT

private slots:
    void dialect_data();
    void dialect();
    void badPatterns_data();
    void badPatterns();
    void randomAgainstReference();
    void randomUtf8WordsAgainstReference();
    void wordLinesInUtf8_data();
    void wordLinesInUtf8();
    void findAt_data();
    void findAt();
    void randomFindAtAgainstReference();
    void matchIterator_data();
    void matchIterator();
    void randomAgainstGrep();
    void approximate_data();
    void approximate();
    void approximateRandom();
    void approximateAgainstTreAgrep();
    void approximateLines_data();
    void approximateLines();
    void approximateLinesRandom();
    void approximateFilterGivesWay();
    void soundex_data();
    void soundex();
    void facadeMemoryMode();
    void hostilePatternsStayLinear();
    void literalSetAgainstBruteForce();
    void wordAlternationsAgainstReference();
    void bitNfaAgainstDfa();
    void nfaSearchAgainstDfa();
    void overflowingCacheGoesBitParallel();
    void growingCacheGoesBitParallel_data();
    void literalFinderAgainstFind_data();
    void literalFinderAgainstFind();
    void growingCacheGoesBitParallel();
};

void TestGrepEngine::dialect_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<bool>("shortest");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end"); // start -1: no match

    auto row = [](const char *name, const char *p, const QByteArray &t, int s, int e,
                  bool ic = false, bool sh = false) {
        QTest::newRow(name) << QByteArray(p) << t << ic << sh << s << e;
    };
    row("literal", "lo w", "hello world", 3, 7);
    row("leftmost longest alternation", "ab|abcd|b", "xabcd", 1, 5);
    row("longest star", "a*", "aaab", 0, 3);
    row("empty match at start", "x*", "abc", 0, 0);
    row("plus", "ab+c", "ac abbbc", 3, 8);
    row("dash makes optional", "colou-r", "color", 0, 5);
    row("dash optional present", "colou-r", "colour", 0, 6);
    row("dash literal in class", "[a-]+", "x-a-y", 1, 4);
    row("escaped operators", "\\|\\&\\^\\$\\.\\*\\+\\-\\[\\]\\\\", "|&^$.*+-[]\\", 0, 11);
    row("paren question brace literal", "(a?){1}", "x(a?){1}", 1, 8);
    row("dot not CR or LF", "a.b", "a\nb a\rb axb", 8, 11);
    row("class range", "[b-d]+", "abcde", 1, 4);
    row("negated class", "[^a-c]+", "abcxyz", 3, 6);
    row("negated class skips LF", "[^a]+", "a\nb", 2, 3);
    row("bracket first in class", "[]a]+", "x]a]", 1, 4);
    row("caret line start", "^b", "ab\nb", 3, 4);
    row("caret after lone CR", "^b", "a\rb", 2, 3);
    row("dollar before CR LF", "a$", "ab a\r\n", 3, 4);
    row("CR LF escapes", "end\\r\\n", "the end\r\n", 4, 9);
    row("word start", "\\<cat", "concat cat", 7, 10);
    row("word end", "cat\\>", "cats cat", 5, 8);
    row("whole word underscore is word", "\\<a\\>", "_a a", 3, 4);
    row("UTF-8 letters are word characters", "\\<ab\\>",
        "\xc3\xa9"
        "ab ab",
        5, 7);
    // Word characters are Unicode letters, marks and digits, decoded from UTF-8.
    row("dash before a word", "\\<foo\\>",
        "x\xe2\x80\x94"
        "foo",
        4, 7);
    row("dash after a word", "\\<foo\\>", "foo\xe2\x80\x94", 0, 3);
    row("letter after a word", "foo\\>", "foo\xc3\xa9", -1, -1);
    row("no-break space is no word character", "\\<ab",
        "\xc2\xa0"
        "ab",
        2, 4);
    row("ideograph is a letter", "\\<ab",
        "\xe4\xb8\xad"
        "ab",
        -1, -1);
    row("combining mark belongs to the word", "\\<ab",
        "e\xcc\x81"
        "ab",
        -1, -1);
    row("Arabic-Indic digit is a digit", "ab\\>", "ab\xd9\xa3", -1, -1);
    row("Greek word", "\\<\xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82\\>",
        "\xce\xbf \xce\xbb\xcf\x8c\xce\xb3\xce\xbf\xcf\x82.", 3, 13);
    row("invalid byte is no word character", "\\<ab",
        "\xff"
        "ab",
        1, 3);
    row("lone lead byte is no word character", "ab\\>", "ab\xc3", 0, 2);
    // Simple case folding, ASCII letters included.
    row("k matches the Kelvin sign", "k", "\xe2\x84\xaa", 0, 3, true);
    row("Kelvin sign matches K", "\xe2\x84\xaa", "K", 0, 1, true);
    row("s matches the long s", "S", "\xc5\xbf", 0, 2, true);
    row("long s matches s", "\xc5\xbf", "s", 0, 1, true);
    row("word with long s", "mississippi", "MI\xc5\xbf\xc5\xbfISSIPPI", 0, 13, true);
    row("long s before the ASCII form", "sun",
        "\xc5\xbf"
        "un sun",
        0, 4, true);
    row("ASCII form before the long s", "sun",
        "sun \xc5\xbf"
        "un",
        0, 3, true);
    row("Kelvin sign in a longer pattern", "k.s",
        "x\xe2\x84\xaa"
        "as kas",
        1, 6, true);
    row("class range takes the Kelvin sign", "[j-l]+",
        "\xe2\x84\xaa"
        "J",
        0, 4, true);
    row("negated class leaves out the Kelvin sign", "[^k]", "\xe2\x84\xaa", -1, -1, true);
    row("theta and its symbol", "\xce\xb8", "\xcf\x91", 0, 2, true);
    row("capital theta symbol", "\xcf\x91", "\xcf\xb4", 0, 2, true);
    row("micro sign and mu", "\xc2\xb5", "\xce\x9c", 0, 2, true);
    row("sharp s and capital sharp s", "\xc3\x9f", "\xe1\xba\x9e", 0, 3, true);
    row("dotless i is not i", "i", "\xc4\xb1", -1, -1, true);
    row("match case keeps the Kelvin sign apart", "k", "\xe2\x84\xaa", -1, -1);
    row("and both parts", "cat&dog", "dog and cat", 0, 11);
    row("and missing part", "cat&dog", "cat only", -1, -1);
    row("and with alternation", "x|cat&dog", "dog x", 0, 5);
    row("ignore case ascii", "HeLLo", "say hello", 4, 9, true);
    row("ignore case class", "[a-c]+", "xABCx", 1, 4, true);
    row("ignore case UTF-8", "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", 0, 5, true);
    row("ignore case UTF-8 class", "[\xc3\xa0-\xc3\xbe]+", "x\xc3\x80\xc3\x89y", 1, 5, true);
    row("ignore case Greek", "\xcf\x83", "\xce\xa3", 0, 2, true);
    row("match case keeps UTF-8 case", "\xc3\xa9", "\xc3\x89", -1, -1);
    row("dot takes a whole UTF-8 character", "a.b",
        "a\xc3\xa9"
        "b",
        0, 4);
    row("UTF-8 range class", "[\xc3\xa0-\xc3\xbf]+", "x\xc3\xa9\xc3\xa8y", 1, 5);
    row("negated class never splits a character", "[^\xc3\xa9]", "\xc3\xa9", -1, -1);
    row("tags longest", "<.+>", "<a>text<b>", 0, 10);
    row("tags shortest", "<.+>", "x<a>text<b>", 1, 4, false, true);
    row("tags do not cross lines", "<.+>", "<a\nb>", -1, -1);
    row("binary bytes", "\x01\xff", QByteArray("a\0\x01\xff", 4), 2, 4);
    row("empty pattern", "", "abc", 0, 0);
    row("no match", "zz", "abc", -1, -1);
    row("match in later line", "b+$", "bx\nabb\r\n", 4, 6);
}

void TestGrepEngine::dialect()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, text);
    QFETCH(bool, ignoreCase);
    QFETCH(bool, shortest);
    QFETCH(int, start);
    QFETCH(int, end);
    const auto got = run(pattern, text, ignoreCase, shortest);
    QCOMPARE(got.first, start);
    // A row without a match has no end worth comparing.
    if (start >= 0)
        QCOMPARE(got.second, end);
}

void TestGrepEngine::badPatterns_data()
{
    // The position is where the error is reported: the opening bracket for an unclosed class, the
    // operator itself for a misplaced one, and the first character of the range for a reversed
    // one.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("position");
    QTest::newRow("unclosed class") << "ab[cd" << 2;
    QTest::newRow("stray bracket") << "ab]" << 2;
    QTest::newRow("trailing backslash") << "ab\\" << 2;
    QTest::newRow("leading star") << "*a" << 0;
    QTest::newRow("plus after bar") << "a|+b" << 2;
    QTest::newRow("repeat an assertion") << "^*" << 1;
    QTest::newRow("reversed range") << "[z-a]" << 1;
    // The ']' counts as a member, so the class is never closed and the error is at its opening
    // bracket.
    QTest::newRow("class of nothing") << "[]" << 0;
    QTest::newRow("negated class unclosed") << "[^" << 0;
}

void TestGrepEngine::badPatterns()
{
    QFETCH(QString, pattern);
    QFETCH(int, position);
    const auto got = run(pattern.toUtf8(), "text");
    QCOMPARE(got.first, -2);
    QCOMPARE(got.second, position);
    // The classic facade must refuse the same patterns with a nonzero result, and a search with
    // the record left by the failed compile must find nothing.
    YGrepRecord rec;
    QVERIFY(CompileRGrep(pattern.toUtf8().constData(), 0, &rec) != 0);
    QCOMPARE(RGrep("text", &rec), 0);
}

void TestGrepEngine::randomAgainstReference()
{
    QRandomGenerator rng(20261222);
    for (int round = 0; round < 4000; ++round) {
        const RefPattern pat = randomPattern(rng, true);
        // Space and '_' make word edges and LF makes line edges, so the assertions hold in some
        // places and fail in others even in nine bytes.
        const QByteArray text = randomText(rng, 9, "abA \n_");
        const bool icase = rng.bounded(3) == 0;
        const bool shortest = rng.bounded(4) == 0;
        const QByteArray p = render(pat, false);
        const auto want = Reference{text, icase}.find(pat, shortest);
        const auto got = run(p, text, icase, shortest);
        if (got != want)
            qWarning() << "pattern" << p << "text" << text << "icase" << icase << "shortest"
                       << shortest;
        // Printed first and compared after, because the comparison leaves the test function on
        // failure. A pattern that fails to compile gives -2, which the reference never returns.
        QCOMPARE(got, want);
    }
}

// Word assertions beside UTF-8 letters, punctuation and invalid bytes, over a whole text and
// line by line. The patterns' characters and classes are ASCII, so that the byte-wise
// reference reads the text as the engine does.
void TestGrepEngine::randomUtf8WordsAgainstReference()
{
    static const char *const tokens[] = {
        "a", "b", "A", " ", "_", "\n", "\xff", "\xc3\xa9", "\xe2\x80\x94", "\xd9\xa3"};
    QRandomGenerator rng(20270104);
    for (int round = 0; round < 3000; ++round) {
        RefPattern pat = randomPattern(rng, true);
        for (RefBranch &b : pat)
            for (RefItem &it : b)
                if (it.kind == '.' || it.kind == 'n') {
                    it.kind = 'c';
                    it.ch = 'a';
                }
        QByteArray text;
        for (int n = int(rng.bounded(10)); n > 0; --n)
            text += tokens[rng.bounded(int(std::size(tokens)))];
        const bool icase = rng.bounded(3) == 0;
        const QByteArray p = render(pat, false);
        const auto want = Reference{text, icase}.find(pat, false);
        const auto got = run(p, text, icase);
        if (got != want)
            qWarning() << "pattern" << p << "text" << text << "icase" << icase;
        QCOMPARE(got, want);

        // The first line holding a match, as the line search finds it.
        int wantLine = -1, line = 0;
        for (const QByteArray &l : text.split('\n')) {
            if (Reference{l, icase}.find(pat, false).first >= 0) {
                wantLine = line;
                break;
            }
            ++line;
        }
        CompileOptions o;
        o.ignoreCase = icase;
        auto m = compileRegex(std::string_view(p.constData(), p.size()), o);
        QVERIFY(m);
        m->setSpansWanted(false);
        LineHit hit;
        int gotLine = -1;
        if (!text.isEmpty() && m->findLine(text.constData(), 0, size_t(text.size()), hit))
            gotLine = int(text.left(int(hit.lineStart)).count('\n'));
        if (text.isEmpty() && wantLine == 0)
            wantLine = -1; // no line to report in an empty text
        if (gotLine != wantLine)
            qWarning() << "lines: pattern" << p << "text" << text << "icase" << icase;
        QCOMPARE(gotLine, wantLine);
    }
}

// The line search over lines of UTF-8 text: a line where the automaton needs the characters
// around a word assertion, then lines after it; a line where k or s has its other form before
// a line with the ASCII letters.
void TestGrepEngine::wordLinesInUtf8_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("lineStart"); // -1: no line
    auto row = [](const char *name, const char *p, const QByteArray &t, bool ic, int ls) {
        QTest::newRow(name) << QByteArray(p) << t << ic << ls;
    };
    row("letter before, then a dash", "\\<[ab]+\\>",
        "\xc3\xa9"
        "ab\n\xe2\x80\x94"
        "ab\n",
        false, 5);
    row("no match in UTF-8 lines, then ASCII", "\\<[ab]+\\>",
        "x\xc3\xa9"
        "a\r\nab\xc3\xa9\r\nc ab\r\n",
        false, 12);
    row("every line has a letter beside", "\\<[ab]+\\>",
        "\xc3\xa9"
        "ab\nab\xc3\xa9",
        false, -1);
    row("long s in an earlier line", "sun",
        "moon\nx\xc5\xbf"
        "un\nsun\n",
        true, 5);
    row("Kelvin sign in an earlier line, a class after", "k[ae]y",
        "moon\n\xe2\x84\xaa"
        "ay\nkey\n",
        true, 5);
    row("no other form anywhere", "sun", "moon\nSUN\n", true, 5);
}

void TestGrepEngine::wordLinesInUtf8()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, text);
    QFETCH(bool, ignoreCase);
    QFETCH(int, lineStart);
    CompileOptions o;
    o.ignoreCase = ignoreCase;
    auto m = compileRegex(std::string_view(pattern.constData(), pattern.size()), o);
    QVERIFY(m);
    for (const bool spans : {false, true}) {
        m->setSpansWanted(spans);
        LineHit hit;
        const bool found = m->findLine(text.constData(), 0, size_t(text.size()), hit);
        QCOMPARE(found ? int(hit.lineStart) : -1, lineStart);
    }
}

// A search from the middle of a text: the text before at is context, never part of a match.
void TestGrepEngine::findAt_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end"); // start -1: no match

    auto row = [](const char *name, const char *p, const QByteArray &t, int at, int s, int e,
                  bool ww = false, bool ic = false, MatcherKind kind = MatcherKind::Regex) {
        QTest::newRow(name) << int(kind) << QByteArray(p) << ww << ic << t << at << s << e;
    };
    row("line start is not at", "^b", "ab b", 1, -1, -1);
    row("line start after a break", "^b", "ab\nb", 1, 3, 4);
    row("line start at at", "^b", "a\nb", 2, 2, 3);
    row("line end after at", "x$", "ax bx", 1, 4, 5);
    row("line end at at", "$", "ab\ncd", 2, 2, 2);
    row("line end before CR LF", "b$", "ab\r\nb", 1, 1, 2);
    row("word start sees the word before", "\\<bar", "foobar bar", 3, 7, 10);
    row("word end at at", "\\> c", "ab cd", 2, 2, 4);
    row("whole word inside a word", "bar", "foobar bar", 3, 7, 10, true);
    row("whole word at a word start", "bar", "foo bar", 4, 4, 7, true);
    row("UTF-8 letter before is a word", "\\<b",
        "\xc3\xa4"
        "b b",
        2, 4, 5);
    row("ignore case from at", "BAR", "foobar", 3, 3, 6, false, true);
    row("literal before at is passed", "ab", "ab ab", 1, 3, 5);
    row("empty match at the end", "x-", "ab", 2, 2, 2);
    row("at past the end", "a", "a", 2, -1, -1);
    row("and parts from at", "a&c", "abc a c", 1, 2, 5);
    row("pattern with a line break", "\\nc", "ab\ncd", 1, 2, 4);
    row("approximate from at", "abc", "abc zzz abc", 3, 8, 11, false, false,
        MatcherKind::Approximate);
    row("Soundex word begun before at", "Robert", "Robertson Rupert", 2, 10, 16, false, false,
        MatcherKind::Soundex);
    row("Soundex word at at", "Robert", "a Rupert", 2, 2, 8, false, false, MatcherKind::Soundex);
    row("Soundex word after a dash", "Robert", "x\xe2\x80\x94Rupert", 0, 4, 10, false, false,
        MatcherKind::Soundex);
    row("Soundex word begun with a letter before at", "Robert", "\xc3\xa9Rupert Robert", 2, 9, 15,
        false, false, MatcherKind::Soundex);
    row("whole word after a dash", "foo",
        "x\xe2\x80\x94"
        "foo",
        1, 4, 7, true);
    row("whole word from inside a UTF-8 word", "foo",
        "\xc3\xa9"
        "foo foo",
        2, 6, 9, true);
    row("approximate ignoring case takes the long s", "sun", "x\xc5\xbfun", 0, 1, 5, false, true,
        MatcherKind::Approximate);
}

void TestGrepEngine::findAt()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, pattern);
    QFETCH(bool, wholeWord);
    QFETCH(bool, ignoreCase);
    QFETCH(QByteArray, text);
    QFETCH(int, at);
    QFETCH(int, start);
    QFETCH(int, end);
    CompileOptions o;
    o.wholeWord = wholeWord;
    o.ignoreCase = ignoreCase;
    auto m = compile(MatcherKind(kind), std::string_view(pattern.constData(), pattern.size()), o);
    QVERIFY(m);
    Span span;
    const bool found = m->findAt(std::string_view(text.constData(), text.size()), size_t(at), span);
    QCOMPARE(found, start >= 0);
    // The span is compared only after a match, since the test relies on nothing about it
    // otherwise.
    if (found)
        QCOMPARE((QPair<int, int>(int(span.start), int(span.end))), (QPair<int, int>(start, end)));
}

void TestGrepEngine::randomFindAtAgainstReference()
{
    QRandomGenerator rng(20261223);
    for (int round = 0; round < 4000; ++round) {
        const RefPattern pat = randomPattern(rng, true);
        const QByteArray text = randomText(rng, 9, "abA \n_");
        const bool icase = rng.bounded(3) == 0;
        const bool shortest = rng.bounded(4) == 0;
        // The start may equal the text size, so a search with nothing left to read is covered too.
        const int at = rng.bounded(text.size() + 1);
        const QByteArray p = render(pat, false);
        CompileOptions o;
        o.ignoreCase = icase;
        o.shortest = shortest;
        auto m = compileRegex(std::string_view(p.constData(), p.size()), o);
        QVERIFY(m);
        Span s;
        QPair<int, int> got(-1, -1);
        if (m->findAt(std::string_view(text.constData(), text.size()), size_t(at), s))
            got = {int(s.start), int(s.end)};
        // The reference keeps the whole text and only starts later, so its assertions see the
        // bytes before at, as the engine's must.
        const auto want = Reference{text, icase}.find(pat, shortest, at);
        if (got != want)
            qWarning() << "pattern" << p << "text" << text << "at" << at << "icase" << icase
                       << "shortest" << shortest;
        QCOMPARE(got, want);
    }
}

void TestGrepEngine::matchIterator_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("previousEnd"); // -1: none
    QTest::addColumn<QString>("spans");

    QTest::newRow("non-empty matches")
        << QByteArray("ab") << QByteArray("abab") << 0 << -1 << "0-2 2-4";
    QTest::newRow("empty at the start is taken")
        << QByteArray("a*") << QByteArray("baa") << 0 << -1 << "0-0 1-3";
    // After 0-2 an empty match at 2 would touch the one before, so it is passed over and the next
    // one is at 3.
    QTest::newRow("empty after a match is skipped")
        << QByteArray("a*") << QByteArray("aab") << 0 << -1 << "0-2 3-3";
    QTest::newRow("empty where the previous ended moves on")
        << QByteArray("x-") << QByteArray("a x") << 0 << 0 << "1-1 2-3";
    // An empty match at 0 is refused because a match ended there. The step onward must cross both
    // bytes of the character; a step of one byte would report an empty match at 1.
    QTest::newRow("moving on steps a whole character")
        << QByteArray("x-") << QByteArray("\xc3\xa4x") << 0 << 0 << "2-3";
    QTest::newRow("moving on steps a kept byte")
        << QByteArray("x-") << QByteArray("\xffx") << 0 << 0 << "1-2";
    QTest::newRow("nothing after an empty match at the end")
        << QByteArray("x-") << QByteArray("ab") << 2 << 2 << "";
    // An empty match is refused only where the previous one ended. That was 0, so the one at 1,
    // where the search begins, counts.
    QTest::newRow("previous end elsewhere")
        << QByteArray("x-") << QByteArray("ab") << 1 << 0 << "1-1 2-2";
}

void TestGrepEngine::matchIterator()
{
    QFETCH(QByteArray, pattern);
    QFETCH(QByteArray, text);
    QFETCH(int, at);
    QFETCH(int, previousEnd);
    QFETCH(QString, spans);
    auto m = compileRegex(std::string_view(pattern.constData(), pattern.size()), {});
    QVERIFY(m);
    MatchIterator it(*m, std::string_view(text.constData(), text.size()), size_t(at),
                     previousEnd < 0 ? MatchIterator::npos : size_t(previousEnd));
    QStringList got;
    Span s;
    // The limit of ten turns an iterator that fails to move on into a failed comparison, not an
    // endless loop.
    while (got.size() < 10 && it.next(s))
        got << QStringLiteral("%1-%2").arg(s.start).arg(s.end);
    QCOMPARE(got.join(QLatin1Char(' ')), spans);
}

void TestGrepEngine::randomAgainstGrep()
{
    const QString grep = QStandardPaths::findExecutable("grep");
    if (grep.isEmpty())
        QSKIP("grep is not installed");
    QTemporaryDir dir;
    QRandomGenerator rng(7);
    QByteArray content;
    QVector<QByteArray> lines;
    for (int i = 0; i < 60; ++i) {
        // The alphabet has no line break, so index i in the list is line i + 1 in the file and in
        // grep's output.
        lines.push_back(randomText(rng, 12, "abAc _"));
        content += lines.back() + "\n";
    }
    QFile f(dir.filePath("lines.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    for (int round = 0; round < 150; ++round) {
        const RefPattern pat = randomPattern(rng, true);
        const bool icase = rng.bounded(3) == 0;
        QProcess proc;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // In the C locale grep works on bytes, whatever the language settings of the machine.
        env.insert("LC_ALL", "C");
        proc.setProcessEnvironment(env);
        QStringList args{"-n", "-E"};
        if (icase)
            args << "-i";
        args << "-e" << QString::fromLatin1(render(pat, true)) << f.fileName();
        proc.start(grep, args);
        QVERIFY(proc.waitForFinished());
        std::set<int> want;
        // Each output line starts with the line number and a colon. Just the set of matching lines
        // is compared, since grep's output here gives no match positions.
        for (const QByteArray &l : proc.readAllStandardOutput().split('\n'))
            if (!l.isEmpty())
                want.insert(l.left(l.indexOf(':')).toInt());
        std::set<int> got;
        for (int i = 0; i < lines.size(); ++i)
            if (run(render(pat, false), lines[i], icase).first >= 0)
                got.insert(i + 1);
        if (got != want)
            qWarning() << "pattern" << render(pat, false);
        QVERIFY(got == want);
    }
}

void TestGrepEngine::approximate_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("errors");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("span"); // the matched text, empty for no match
    // With one error allowed, "hell" and "hello!" would qualify as well; the row asks for the
    // piece that needs no error.
    QTest::newRow("exact") << QByteArray("hello") << 1 << false << QByteArray("say hello!")
                           << QByteArray("hello");
    QTest::newRow("substitution") << QByteArray("hello") << 1 << false << QByteArray("a hallo b")
                                  << QByteArray("hallo");
    QTest::newRow("insertion") << QByteArray("hello") << 1 << false << QByteArray("helllo")
                               << QByteArray("helllo");
    QTest::newRow("deletion") << QByteArray("hello") << 1 << false << QByteArray("x helo y")
                              << QByteArray("helo");
    QTest::newRow("too many errors")
        << QByteArray("hello") << 1 << false << QByteArray("hxllx") << QByteArray();
    QTest::newRow("two errors") << QByteArray("hello") << 2 << false << QByteArray("hxllx")
                                << QByteArray("hxllx");
    QTest::newRow("ignore case") << QByteArray("HELLO") << 1 << true << QByteArray("Helo")
                                 << QByteArray("Helo");
    // The accented letter is two bytes but one character, so replacing e with it uses up the
    // single error allowed.
    QTest::newRow("UTF-8 character is one error")
        << QByteArray("cafe") << 1 << false << QByteArray("caf\xc3\xa9!")
        << QByteArray("caf\xc3\xa9");
    QTest::newRow("UTF-8 ignore case")
        << QByteArray("\xc3\xa9t\xc3\xa9") << 0 << true << QByteArray("\xc3\x89T\xc3\x89")
        << QByteArray("\xc3\x89T\xc3\x89");
    const QByteArray longPattern = QByteArray("abcdefghij").repeated(8); // 80 characters
    // One replaced and one removed character put this text at distance 2: found when two errors
    // are allowed, not found in the row that allows one.
    QByteArray longText = longPattern;
    longText[10] = 'X';
    longText.remove(40, 1);
    QTest::newRow("pattern over 64 characters")
        << longPattern << 2 << false << ("<" + longText + ">") << longText;
    QTest::newRow("pattern over 64 characters too far")
        << longPattern << 1 << false << longText << QByteArray();
    // If a match could cross the break, the LF would be a single inserted character and within the
    // limit.
    QTest::newRow("no match across lines")
        << QByteArray("abcdef") << 1 << false << QByteArray("abc\ndef") << QByteArray();
}

void TestGrepEngine::approximate()
{
    QFETCH(QByteArray, pattern);
    QFETCH(int, errors);
    QFETCH(bool, ignoreCase);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, span);
    CompileOptions o;
    o.maxErrors = errors;
    o.ignoreCase = ignoreCase;
    auto m = compileApproximate(std::string_view(pattern.constData(), pattern.size()), o);
    QVERIFY(m);
    Span s;
    const bool found = m->find(std::string_view(text.constData(), text.size()), s);
    // An empty span column stands for no match, so a row in this table cannot expect an empty
    // match.
    QCOMPARE(found, !span.isEmpty());
    if (found)
        QCOMPARE(text.mid(int(s.start), int(s.end - s.start)), span);
}

void TestGrepEngine::approximateRandom()
{
    QRandomGenerator rng(99);
    for (int round = 0; round < 3000; ++round) {
        QByteArray p = randomText(rng, 6, "abc");
        if (p.isEmpty())
            p = "a";
        const QByteArray t = randomText(rng, 12, "abcd");
        CompileOptions o;
        // Up to three errors against patterns from one character on, so the limit sometimes
        // reaches the pattern length and even an empty text must match.
        o.maxErrors = rng.bounded(4);
        auto m = compileApproximate(std::string_view(p.constData(), p.size()), o);
        QVERIFY(m);
        Span s;
        const bool found = m->find(std::string_view(t.constData(), t.size()), s);
        const bool want = bestDistance(p, t) <= o.maxErrors;
        if (found != want)
            qWarning() << p << t << o.maxErrors;
        QCOMPARE(found, want);
        // Which piece is chosen is left open here; it must merely lie within the allowed distance
        // itself.
        if (found)
            QVERIFY(editDistance(p, t.mid(int(s.start), int(s.end - s.start))) <= o.maxErrors);
    }
}

void TestGrepEngine::approximateAgainstTreAgrep()
{
    const QString tre = QStandardPaths::findExecutable("tre-agrep");
    if (tre.isEmpty())
        QSKIP("tre-agrep is not installed");
    QTemporaryDir dir;
    QRandomGenerator rng(5);
    QVector<QByteArray> lines;
    QByteArray content;
    for (int i = 0; i < 80; ++i) {
        lines.push_back(randomText(rng, 14, "abcde"));
        content += lines.back() + "\n";
    }
    QFile f(dir.filePath("a.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    for (int round = 0; round < 40; ++round) {
        // The leading a keeps the pattern from being empty.
        const QByteArray p = "a" + randomText(rng, 6, "abcde");
        const int k = 1 + rng.bounded(3);
        QProcess proc;
        // tre-agrep takes the number of errors allowed as an option, "-2" for two, and counts
        // insertions, removals and replacements, as the engine does.
        proc.start(tre, {"-n", QString("-%1").arg(k), QString::fromLatin1(p), f.fileName()});
        QVERIFY(proc.waitForFinished());
        std::set<int> want, got;
        for (const QByteArray &l : proc.readAllStandardOutput().split('\n'))
            if (!l.isEmpty())
                want.insert(l.left(l.indexOf(':')).toInt());
        CompileOptions o;
        o.maxErrors = k;
        auto m = compileApproximate(std::string_view(p.constData(), p.size()), o);
        for (int i = 0; i < lines.size(); ++i) {
            Span s;
            if (m->find(std::string_view(lines[i].constData(), lines[i].size()), s))
                got.insert(i + 1);
        }
        if (got != want)
            qWarning() << p << k;
        QVERIFY(got == want);
    }
}

void TestGrepEngine::approximateLines_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<int>("errors");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArrayList>("lines");
    // "development" splits into pieces of two characters at k = 4 and three at k = 2, so
    // the rows run both the filtered and the unfiltered scan.
    const QByteArray filler = "lorem ipsum dolor sit amet\n";
    QTest::newRow("hit at line start")
        << QByteArray("development") << 4 << false << QByteArray("devlopment x\nnothing\n")
        << QByteArrayList{"1:devlopment"};
    QTest::newRow("hit at line end, filtered")
        << QByteArray("development") << 2 << false << QByteArray("zz\nx developmnt")
        << QByteArrayList{"2:developmnt"};
    QTest::newRow("hit at line end before CR LF")
        << QByteArray("development") << 4 << false << QByteArray("zz\r\nx dvelopmen\r\nq\r\n")
        << QByteArrayList{"2:dvelopmen"};
    QTest::newRow("lone CR ends a line")
        << QByteArray("abcdef") << 2 << false << QByteArray("abc\rdef\rabxdef\r")
        << QByteArrayList{"3:abxdef"};
    QTest::newRow("no match across CR LF")
        << QByteArray("abcdefghijkl") << 4 << false << QByteArray("abcdef\r\nghijkl\r\n")
        << QByteArrayList{};
    QTest::newRow("no match across lone CR") << QByteArray("abcdefghijkl") << 4 << false
                                             << QByteArray("abcdef\rghijkl") << QByteArrayList{};
    // Three of the four characters may go, so one shared character is enough: "zzd" has the d. The
    // first line shares none and the empty line would need four removals.
    QTest::newRow("k one less than the pattern")
        << QByteArray("abcd") << 3 << false << QByteArray("xyz\n\nzzd\n") << QByteArrayList{"3:d"};
    // The first two lines hold "infor" and "mation", each a whole half of the word, yet neither
    // line comes within one error of all of it.
    QTest::newRow("filter passes a line without a match")
        << QByteArray("information") << 1 << false << QByteArray("inform xx\nmation\ninformaton")
        << QByteArrayList{"3:informaton"};
    QTest::newRow("no errors") << QByteArray("abc") << 0 << false << QByteArray("ab\nxabcx\n")
                               << QByteArrayList{"2:abc"};
    QTest::newRow("short pattern, no errors")
        << QByteArray("ab") << 0 << false << QByteArray("a b\nxabx\nab")
        << QByteArrayList{"2:ab", "3:ab"};
    QTest::newRow("ignore case, unfiltered")
        << QByteArray("DEVELOPMENT") << 4 << true << QByteArray("a\nthe DevelOpmnt of\n")
        << QByteArrayList{"2:DevelOpmnt"};
    QTest::newRow("ignore case, filtered")
        << QByteArray("information") << 1 << true << QByteArray("INFORMATON\nnone\n")
        << QByteArrayList{"1:INFORMATON"};
    QTest::newRow("UTF-8 character is one error")
        << QByteArray("development") << 4 << false
        << QByteArray("\xc3\xa9\xc3\xa9\n d\xc3\xa9velopment\n")
        << QByteArrayList{"2:d\xc3\xa9velopment"};
    QTest::newRow("UTF-8 pattern")
        << QByteArray("d\xc3\xa9veloppement") << 4 << false << QByteArray("x\ndeveloppement\n")
        << QByteArrayList{"2:developpement"};
    QTest::newRow("invalid byte is one error") << QByteArray("development") << 4 << false
                                               << QByteArray("de\xff"
                                                             "elopment\n")
                                               << QByteArrayList{"1:de\xff"
                                                                 "elopment"};
    QByteArray many = filler.repeated(800); // over 20 kB: several stretches
    // A filler line is 27 bytes, so this is 481 lines, 12987 bytes in.
    const int fourthStretch = 13000 / filler.size();
    // The later line goes in first, while offsets are still multiples of the filler. The insertion
    // at 150 then pushes it down by one, hence number 481 + 2; the last line follows 802 others
    // and is number 803.
    many.insert(fourthStretch * filler.size(), "developmant\n");
    many.insert(150 * filler.size(), "devellopment\n");
    many += "dvelopment";
    QTest::newRow("hits in several stretches")
        << QByteArray("development") << 4 << false << many
        << QByteArrayList{"151:devellopment",
                          QByteArray::number(fourthStretch + 2) + ":developmant", "803:dvelopment"};
    // The text lacks the last four characters of the pattern, which is within the seven allowed.
    QTest::newRow("64 characters")
        << QByteArray("abcdefgh").repeated(8) << 7 << false
        << ("x\n" + QByteArray("abcdefgh").repeated(7) + "abcd\n")
        << QByteArrayList{"2:" + QByteArray("abcdefgh").repeated(7) + "abcd"};
    // The first letter becomes a two-byte character: still 64 characters, but 65 bytes. Dropping
    // it or replacing it with a costs one error either way, and the expected match leaves the a
    // out.
    const QByteArray wide = "\xc3\xa9" + QByteArray("abcdefgh").repeated(8).mid(1);
    QTest::newRow("64 characters, one of them UTF-8")
        << wide << 7 << false << ("x\n" + QByteArray("abcdefgh").repeated(8).left(60) + "\n")
        << QByteArrayList{"2:" + QByteArray("abcdefgh").repeated(8).mid(1, 59)};
    QTest::newRow("over 64 characters")
        << QByteArray("abcdefghij").repeated(7) << 5 << false
        << ("x\n" + QByteArray("abcdefghij").repeated(6) + "abcdefghi\n")
        << QByteArrayList{"2:" + QByteArray("abcdefghij").repeated(6) + "abcdefghi"};
}

void TestGrepEngine::approximateLines()
{
    QFETCH(QByteArray, pattern);
    QFETCH(int, errors);
    QFETCH(bool, ignoreCase);
    QFETCH(QByteArray, text);
    QFETCH(QByteArrayList, lines);
    QCOMPARE(reportedLines(pattern, errors, ignoreCase, text), lines);
}

// Whole buffers of many lines against the distance of each line on its own, with patterns
// and error counts that run both the filtered and the unfiltered scan (four columns side by
// side, in AVX2 lanes where the processor has them).
void TestGrepEngine::approximateLinesRandom()
{
    QRandomGenerator rng(17);
    for (int round = 0; round < 60; ++round) {
        QVector<QByteArray> lines;
        QByteArray text;
        const int count = 50 + rng.bounded(600);
        for (int i = 0; i < count; ++i) {
            lines.push_back(randomText(rng, 40, "abcdeAB \xff"));
            static const char *const breaks[] = {"\n", "\r\n", "\r"};
            QByteArray lineBreak = breaks[rng.bounded(3)];
            // An empty line after a lone CR puts the two breaks side by side, and the line numbers
            // would no longer agree with the list.
            if (lines.back().isEmpty() && text.endsWith('\r') && lineBreak == "\n")
                lineBreak = "\r\n"; // a lone CR and then LF would be one CR LF
            text += lines.back() + lineBreak;
        }
        // A byte that is no UTF-8 is one character of its own; in the pattern it turns the
        // filter off.
        QByteArray p = randomText(rng, 12, rng.bounded(3) == 0 ? "abcde\xff" : "abcde");
        if (p.isEmpty())
            p = "abc";
        // The limit stays below the pattern length, at four at most, so an empty line never
        // matches.
        const int k = rng.bounded(std::min(5, int(p.size())));
        const bool ignoreCase = rng.bounded(2) == 1;
        QByteArrayList want;
        for (int i = 0; i < lines.size(); ++i) {
            // Lowering the line is enough, because the pattern is drawn from small letters. The
            // distance counts bytes, which here equals characters, as a lone 0xff is one
            // character.
            const QByteArray line = ignoreCase ? lines[i].toLower() : lines[i];
            if (bestDistance(p, line) <= k)
                want << QByteArray::number(i + 1);
        }
        QByteArrayList got;
        // The matched text is cut off and line numbers alone are compared, since several pieces of
        // a line can be equally close.
        for (const QByteArray &hit : reportedLines(p, k, ignoreCase, text))
            got << hit.left(hit.indexOf(':'));
        if (got != want)
            qWarning() << p << k << ignoreCase;
        QCOMPARE(got, want);
    }
}

// Over a megabyte, a filter that passes mostly lines without a match gives way to the plain
// scan in the middle of a buffer; every line must still come out as a search of that line
// alone finds it.
void TestGrepEngine::approximateFilterGivesWay()
{
    QRandomGenerator rng(23);
    QByteArray text;
    QByteArrayList want;
    CompileOptions o;
    o.maxErrors = 2;
    // Searches each line by itself with find(), so its answers do not depend on how a scan over a
    // large buffer changes its method.
    auto single = compileApproximate("abcdef", o);
    // Stops at about one and a half megabytes, which leaves room to scan after the change.
    for (int number = 1; text.size() < 3 * 1024 * 1024 / 2; ++number) {
        QByteArray line = randomText(rng, 60, "abcdefgh ");
        // About one line in 500 gets a piece with one replaced character, which is sure to be
        // within two errors.
        if (rng.bounded(500) == 0)
            line.insert(line.size() / 2, "abcxef");
        text += line + "\n";
        Span s;
        if (single->find(std::string_view(line.constData(), line.size()), s))
            want << QByteArray::number(number) + ":" + line.mid(int(s.start), int(s.end - s.start));
    }
    // Guards the test itself: with few expected lines, a scan that lost some might go unnoticed.
    QVERIFY(want.size() > 1000);
    QCOMPARE(reportedLines("abcdef", 2, false, text), want);
}

void TestGrepEngine::soundex_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("code");
    QTest::newRow("Robert") << QByteArray("Robert") << QByteArray("R163");
    QTest::newRow("Rupert") << QByteArray("Rupert") << QByteArray("R163");
    QTest::newRow("Rubin") << QByteArray("Rubin") << QByteArray("R150");
    // s and c share the code 2 and the h between them does not part them, so they give one digit:
    // A, 2, then 6 for r and 1 for f.
    QTest::newRow("h between same codes") << QByteArray("Ashcraft") << QByteArray("A261");
    // c and z stand together and give one 2; the a after them separates, so k gives another: T, 5,
    // 2, 2.
    QTest::newRow("vowel separates") << QByteArray("Tymczak") << QByteArray("T522");
    // f has the same code as the first letter beside it and is dropped, which leaves s, t and r as
    // 2, 3 and 6.
    QTest::newRow("first letter's code") << QByteArray("Pfister") << QByteArray("P236");
    QTest::newRow("padded") << QByteArray("Lee") << QByteArray("L000");
    QTest::newRow("lower case") << QByteArray("honeyman") << QByteArray("H555");
    QTest::newRow("no letter") << QByteArray("123") << QByteArray();
}

void TestGrepEngine::soundex()
{
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, code);
    QCOMPARE(QByteArray::fromStdString(soundexCode(word.toStdString())), code);
}

void TestGrepEngine::facadeMemoryMode()
{
    YGrepRecord rec;
    // The options hold for the compiles that follow, so the calls in this test depend on their
    // order; the plain value is set again after the part that adds 32.
    YGrepOptions(16);
    QCOMPARE(CompileRGrep("w\\.rld", 1, &rec), 0);
    const char *text = "hello w.rld\r\n";
    QVERIFY(RGrep(text, &rec) > 0);
    // The facade gives pointers into the caller's text, the end one past the match: "w.rld" is
    // bytes 6 to 11.
    QCOMPARE(rec.MatchStart, text + 6);
    QCOMPARE(rec.MatchEnd, text + 11);
    // The second argument set to 1 asks for matching case, so capitals find nothing; with 0 the
    // same pattern is found.
    QCOMPARE(CompileRGrep("HELLO", 1, &rec), 0);
    QCOMPARE(RGrep(text, &rec), 0);
    QCOMPARE(CompileRGrep("HELLO", 0, &rec), 0);
    QVERIFY(RGrep(text, &rec) > 0);

    YGrepOptions(16 | 32);
    QCOMPARE(CompileRGrep("<.+>", 0, &rec), 0);
    const char *html = "<p>one</p>";
    QVERIFY(RGrep(html, &rec) > 0);
    // With 32 added the match stops at the first '>', three bytes for "<p>"; the longest match
    // would take the whole text.
    QCOMPARE(rec.MatchEnd - rec.MatchStart, 3);
    YGrepOptions(16);

    // The approximate calls run as a set on one record: init, compile, search, empty. The record
    // was used for a regular expression before and serves Soundex next.
    AGrepInit(&rec);
    // "wrold" turns into "w.rld" by adding the dot and dropping the o, exactly the two errors
    // allowed.
    QCOMPARE(CompileAGrep("wrold", 2, 1, &rec), 0);
    QVERIFY(AGrep(text, &rec) > 0);
    AGrepEmpty(&rec);

    // Soundex reports both positions one lower.
    QCOMPARE(CompileSGrep("Robert", 0, &rec), 0);
    const char *names = "Ms Rupert";
    QVERIFY(SGrep(names, &rec) > 0);
    QCOMPARE(rec.MatchStart + 1, names + 3);
    QCOMPARE(rec.MatchEnd + 1, names + 9);
    // A pattern without a letter has no Soundex code, so compiling it must fail.
    QVERIFY(CompileSGrep("42", 0, &rec) != 0);
}

void TestGrepEngine::hostilePatternsStayLinear()
{
    // Patterns that blow up a backtracking matcher; the automata answer in linear time
    // (a hang here ends in the test's time-out).
    const QByteArray text = QByteArray("a").repeated(5000) + "!";
    QCOMPARE(run("a*a*a*a*a*a*a*a*a*a*b", text).first, -1);
    QCOMPARE(run("[a-z]*[a-z]*[a-z]*$x", text, true).first, -1);
    QCOMPARE(run("\\<.*.*.*.*\\>z", text).first, -1);
    // Twelve optional letters and twelve required ones: the longest match takes all of them, 24
    // bytes, where a backtracking matcher may try a great many ways to share the letters out.
    QCOMPARE(run("a-a-a-a-a-a-a-a-a-a-a-a-aaaaaaaaaaaa", text), qMakePair(0, 24));
    QCOMPARE(run(".*.*=.*", text).first, -1);
    // Many states: the DFA cache fills, empties and goes on.
    QByteArray many;
    for (int i = 0; i < 400; ++i)
        many += char('a' + i % 3);
    QCOMPARE(run("[ab]*a[ab][ab][ab][ab][ab][ab][ab][ab][ab][ab][ab][ab]c", many).first, -1);
}

// Compares byte by byte, folding ASCII case when asked. The length check keeps the loop inside the
// text. An empty needle would occur everywhere, which is why the caller leaves those out.
static bool occursAt(const QByteArray &t, int at, const QByteArray &needle, bool icase)
{
    if (at + needle.size() > t.size())
        return false;
    for (int i = 0; i < needle.size(); ++i)
        if (icase ? Reference::fold(t[at + i]) != Reference::fold(needle[i])
                  : t[at + i] != needle[i])
            return false;
    return true;
}

// Few needles take the two-byte filter, many the hash filter or the automaton; texts long
// enough for the filters' 32-, 16- and 8-byte blocks and their tails, needles sharing
// prefixes and suffixes.
void TestGrepEngine::literalSetAgainstBruteForce()
{
    // Both vector paths of the filter: AVX2 where the processor has it, and SSE2.
    for (const bool avx2 : {true, false}) {
        // The switch reaches beyond this test, so it is turned on again at the end for whatever
        // runs later.
        allowAvx2(avx2);
        // Seeded inside the loop, so both vector paths get the same needles and texts.
        QRandomGenerator rng(20270101);
        for (int round = 0; round < 3000; ++round) {
            // Every third round: many needles of three bytes or more, which go through the
            // hash filter, with bytes that OR-ing 0x20 folds together though they are no
            // letters ("@" and "`").
            const bool grams = round % 3 == 2;
            // Gram rounds take 9 to 208 needles, the others at most 4 or at most 20 in turn, so
            // small and large sets are both covered.
            const int count = grams ? 9 + rng.bounded(200) : 1 + rng.bounded(round % 2 ? 4 : 20);
            std::vector<std::string> needles;
            QVector<QByteArray> copies;
            for (int i = 0; i < count; ++i) {
                QByteArray w = grams ? QByteArray() : randomText(rng, 5, "abAB_\n");
                for (int n = grams ? 3 + rng.bounded(4) : 0; n > 0; --n)
                    w += "abAB@`"[rng.bounded(6)];
                if (w.isEmpty())
                    continue;
                needles.push_back(w.toStdString());
                copies.push_back(w);
            }
            const bool icase = rng.bounded(2);
            const QByteArray text =
                randomText(rng, grams ? 200 : 90, grams ? "abAB@` \n" : "abAB_ \n");
            // The search may begin anywhere up to the end of the text, so the block loops meet
            // different offsets and lengths, even nothing at all.
            const int from = rng.bounded(text.size() + 1);
            const LiteralSetFinder finder(needles, icase);
            const char *hit = finder.find(text.constData() + from, text.constData() + text.size());
            // The first end of any occurrence from from on.
            int firstEnd = -1;
            // Collects the smallest end of all occurrences. The finder need not return the
            // leftmost start: it may return any occurrence as long as none ends at or before it.
            // With "b" and "abab" in "xabab" the smallest end is 3, so 1 and 2 are both accepted,
            // but 4 is not.
            for (int s = from; s < text.size(); ++s)
                for (const QByteArray &w : copies)
                    if (occursAt(text, s, w, icase) && (firstEnd < 0 || s + w.size() < firstEnd))
                        firstEnd = s + int(w.size());
            if ((hit != nullptr) != (firstEnd >= 0))
                qWarning() << "needles" << copies << "text" << text << "from" << from << icase;
            QCOMPARE(hit != nullptr, firstEnd >= 0);
            if (!hit)
                continue;
            const int at = int(hit - text.constData());
            bool occurs = false;
            for (const QByteArray &w : copies)
                occurs = occurs || occursAt(text, at, w, icase);
            QVERIFY(occurs);
            QVERIFY(at >= from);
            QVERIFY2(firstEnd > at, "an occurrence lies wholly before the one found");
            // With a single needle there is less freedom: the set finder must agree with the
            // finder made for one literal.
            if (copies.size() == 1) {
                const LiteralFinder single(needles.front(), icase);
                const char *first =
                    single.find(text.constData() + from, text.constData() + text.size());
                QCOMPARE(first, hit);
            }
        }
    }
    allowAvx2(true);
}

// Alternations of words, some with an operator inside a branch, up to many branches: the
// prefilter must neither lose a match nor move one, in memory and over a file's lines.
void TestGrepEngine::wordAlternationsAgainstReference()
{
    QRandomGenerator rng(20270102);
    for (int round = 0; round < 3000; ++round) {
        RefPattern pat;
        // Two to five branches, and in each third round two to fifteen.
        const int branches = 2 + rng.bounded(round % 3 ? 4 : 14);
        for (int b = 0; b < branches; ++b) {
            RefBranch br;
            const int items = 1 + rng.bounded(4);
            for (int i = 0; i < items; ++i) {
                RefItem it;
                it.kind = 'c';
                it.ch = "abAB"[rng.bounded(4)];
                // One item in eight is a class and one in eight has a quantifier, so most branches
                // are plain words and some are not pure literals.
                if (rng.bounded(8) == 0) {
                    it.kind = '[';
                    it.set = "ab";
                }
                if (rng.bounded(8) == 0)
                    it.quant = "*+-"[rng.bounded(3)];
                br.push_back(it);
            }
            pat.push_back(br);
        }
        const QByteArray text = randomText(rng, 70, "abAB \n");
        const bool icase = rng.bounded(2);
        const bool shortest = rng.bounded(4) == 0;
        const QByteArray p = render(pat, false);
        CompileOptions o;
        o.ignoreCase = icase;
        o.shortest = shortest;
        auto m = compileRegex(std::string_view(p.constData(), p.size()), o);
        QVERIFY(m);
        const int at = rng.bounded(text.size() + 1);
        Span s;
        QPair<int, int> got(-1, -1);
        if (m->findAt(std::string_view(text.constData(), text.size()), size_t(at), s))
            got = {int(s.start), int(s.end)};
        const auto want = Reference{text, icase}.find(pat, shortest, at);
        if (got != want)
            qWarning() << "pattern" << p << "text" << text << "at" << at << icase << shortest;
        QCOMPARE(got, want);

        // File mode: each line reported is the next one the reference finds a match in.
        size_t from = 0;
        int lineStart = 0;
        LineHit hit;
        // The first hit is fetched ahead of the loop, which then uses up hits in step with the
        // lines. An empty text has no lines to search.
        bool more = !text.isEmpty() && m->findLine(text.constData(), 0, size_t(text.size()), hit);
        while (lineStart <= text.size()) {
            int lineEnd = int(text.indexOf('\n', lineStart));
            if (lineEnd < 0)
                lineEnd = int(text.size());
            const QByteArray line = text.mid(lineStart, lineEnd - lineStart);
            // The reference sees the line alone, so its positions count from the start of the
            // line, while the engine's count from the start of the buffer.
            const auto inLine = Reference{line, icase}.find(pat, shortest);
            // What follows the last LF is no line when it is empty, although a pattern such as a*
            // would match there: for "ab\n" the loop comes to an empty piece at 3 and passes over
            // it.
            if (inLine.first >= 0 && !(lineEnd == text.size() && line.isEmpty())) {
                if (!more)
                    qWarning() << "pattern" << p << "text" << text << "line" << lineStart;
                // The reference has found a match, so a hit must be waiting, and it must be for
                // this very line. A hit for a line without a match shows up here too, as a wrong
                // line start.
                QVERIFY(more);
                QCOMPARE(int(hit.lineStart), lineStart);
                QCOMPARE(int(hit.match.start) - lineStart, inLine.first);
                QCOMPARE(int(hit.match.end) - lineStart, inLine.second);
                from = hit.nextLine;
                more = from < size_t(text.size()) &&
                       m->findLine(text.constData(), from, size_t(text.size()), hit);
            }
            lineStart = lineEnd + 1;
        }
        // Any hit left over would be a line the reference did not match.
        QVERIFY(!more);
    }
}

// The bit-parallel simulation answers each of the DFA's three searches as the DFA does (the
// DFA being checked against the reference above), on random patterns without assertions.
void TestGrepEngine::bitNfaAgainstDfa()
{
    QRandomGenerator rng(20270103);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray p = render(randomPattern(rng, false), false);
        CompileOptions o;
        o.ignoreCase = rng.bounded(3) == 0;
        std::vector<RegexPart> parts;
        QVERIFY(parseRegex(std::string_view(p.constData(), p.size()), o, parts, nullptr));
        const Nfa forward = buildNfa(parts.front(), false);
        const Nfa reversed = buildNfa(parts.front(), true);
        if (!BitNfa::fits(forward)) // "." and "[^a]" take a position per UTF-8 byte range
            continue;
        const QByteArray text = randomText(rng, 24, "abA \n\r_");
        const char *t = text.constData();
        const size_t n = size_t(text.size());
        const size_t begin = rng.bounded(int(n) + 1);
        const size_t end = begin + rng.bounded(int(n - begin) + 1);
        const bool shortest = rng.bounded(2);
        for (const bool noBreaks : {false, true}) {
            Dfa scan(&forward, false, true, noBreaks);
            const BitNfa bits(forward, true, noBreaks);
            if (bits.earliestEnd(t, begin, end) != scan.earliestEnd(t, begin, end))
                qWarning() << "pattern" << p << "text" << text << begin << end << noBreaks;
            QCOMPARE(bits.earliestEnd(t, begin, end), scan.earliestEnd(t, begin, end));
        }
        Dfa anchored(&forward, false, false, false);
        const BitNfa anchoredBits(forward, false, false);
        if (anchoredBits.anchoredEnd(t, begin, end, shortest) !=
            anchored.anchoredEnd(t, begin, end, begin, shortest))
            qWarning() << "pattern" << p << "text" << text << begin << end << shortest;
        QCOMPARE(anchoredBits.anchoredEnd(t, begin, end, shortest),
                 anchored.anchoredEnd(t, begin, end, begin, shortest));
        Dfa reverse(&reversed, true, true, false);
        const BitNfa reverseBits(reversed, true, false);
        if (reverseBits.leftmostStart(t, begin, end) != reverse.leftmostStart(t, begin, end))
            qWarning() << "pattern" << p << "text" << text << begin << end;
        QCOMPARE(reverseBits.leftmostStart(t, begin, end), reverse.leftmostStart(t, begin, end));
    }
}

// a, sixteen [ab] and b over random lines of a and b: the DFA would need 2^17 states, its cache
// overflows and the searches go bit-parallel in the middle of a scan, with no line lost or
// added. A line matches when some a is followed by a b 17 bytes on.
// The simulation the DFA hands its UTF-8 word searches to gives the DFA's results wherever
// the DFA decides alone (ASCII text), for random patterns with assertions and random bounds.
void TestGrepEngine::nfaSearchAgainstDfa()
{
    QRandomGenerator rng(20270105);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray p = render(randomPattern(rng, true), false);
        CompileOptions o;
        o.ignoreCase = rng.bounded(3) == 0;
        std::vector<RegexPart> parts;
        QVERIFY(parseRegex(std::string_view(p.constData(), p.size()), o, parts, nullptr));
        const Nfa forward = buildNfa(parts.front(), false);
        const Nfa reversed = buildNfa(parts.front(), true);
        const QByteArray text = randomText(rng, 24, "abA \n\r_");
        const char *t = text.constData();
        const size_t n = size_t(text.size());
        const size_t lo = rng.bounded(int(n) + 1);
        const size_t begin = lo + rng.bounded(int(n - lo) + 1);
        const size_t end = begin + rng.bounded(int(n - begin) + 1);
        const bool shortest = rng.bounded(2);
        const auto check = [&](size_t want, size_t got, const char *search) {
            if (want != got)
                qWarning() << search << "pattern" << p << "text" << text << lo << begin << end;
            QCOMPARE(got, want);
        };
        for (const bool noBreaks : {false, true}) {
            Dfa scan(&forward, false, true, noBreaks);
            NfaSearch exact(&forward, true, noBreaks);
            check(scan.earliestEnd(t, begin, end, lo), exact.earliestEnd(t, lo, begin, end),
                  "earliestEnd");
        }
        Dfa anchored(&forward, false, false, false);
        NfaSearch anchoredExact(&forward, false, false);
        check(anchored.anchoredEnd(t, begin, end, lo, shortest),
              anchoredExact.anchoredEnd(t, lo, begin, end, shortest), "anchoredEnd");
        Dfa reverse(&reversed, true, true, false);
        NfaSearch reverseExact(&reversed, true, false);
        check(reverse.leftmostStart(t, begin, end, lo),
              reverseExact.leftmostStart(t, lo, begin, end), "leftmostStart");
    }
}

// a, sixteen [ab] and b over random lines of a and b: the DFA would need 2^17 states, its cache
// overflows and the searches go bit-parallel in the middle of a scan, with no line lost or
// added. A line matches when some a is followed by a b 17 bytes on.
void TestGrepEngine::overflowingCacheGoesBitParallel()
{
    QRandomGenerator rng(20270104);
    QByteArray text;
    for (int line = 0; line < 15000; ++line) {
        // One byte in eight is a fixed a and the rest are even draws, so a is somewhat more common
        // than b.
        for (int i = 0; i < 40; ++i)
            text += rng.bounded(8) ? "ab"[rng.bounded(2)] : 'a';
        text += '\n';
    }
    const QByteArray p = "a" + QByteArray("[ab]").repeated(16) + "b";
    auto m = compileRegex(std::string_view(p.constData(), p.size()), CompileOptions());
    QVERIFY(m);
    std::vector<RegexPart> parts;
    QVERIFY(
        parseRegex(std::string_view(p.constData(), p.size()), CompileOptions(), parts, nullptr));
    const Nfa forward = buildNfa(parts.front(), false);
    // A DFA of the test's own, kept for all lines so that its cache goes on growing. It runs
    // beside the matcher because it can be asked whether it has switched.
    Dfa lines(&forward, false, true, true);
    size_t from = 0;
    LineHit hit;
    bool switched = false;
    // Each line is 40 bytes and its LF, so lines start 41 bytes apart.
    for (int lineStart = 0; lineStart < text.size(); lineStart += 41) {
        const QByteArray line = text.mid(lineStart, 40);
        int start = -1;
        // The expected answer comes from plain byte comparisons: the leftmost a with a b 17
        // further on. In 40 bytes such an a stands at 22 at the latest.
        for (int i = 0; i + 17 < line.size() && start < 0; ++i)
            if (line[i] == 'a' && line[i + 17] == 'b')
                start = i;
        const size_t e =
            lines.earliestEnd(text.constData(), size_t(lineStart), size_t(lineStart + 40));
        // Only whether an end exists is compared; the exact span is checked through the matcher
        // below.
        QCOMPARE(e != Dfa::npos, start >= 0);
        switched = switched || lines.usesBitNfa();
        if (start < 0)
            continue;
        // The matcher starts after its last hit and must pass over the lines without a match on
        // its own, so a lost or added line shows as a wrong line start.
        QVERIFY(m->findLine(text.constData(), from, size_t(text.size()), hit));
        QCOMPARE(int(hit.lineStart), lineStart);
        QCOMPARE(int(hit.match.start), lineStart + start);
        from = hit.nextLine;
    }
    QVERIFY(!m->findLine(text.constData(), from, size_t(text.size()), hit));
    // Without this the test could pass even though the cache never overflowed and the change of
    // method was never tried.
    QVERIFY(switched);
}

void TestGrepEngine::growingCacheGoesBitParallel_data()
{
    QTest::addColumn<QByteArray>("pattern");
    QTest::addColumn<bool>("forwardBits"); // the line scan goes bit-parallel
    QTest::addColumn<bool>("reverseBits"); // the reverse scan does
    const QByteArray ab = "[ab]";
    // Few states: the table holds them all long before the text ends.
    QTest::newRow("a[ab]{3}b") << "a" + ab.repeated(3) + "b" << false << false;
    QTest::newRow("(ab|ba)*b") << QByteArray("(ab|ba)*b") << false << false;
    // Thousands of states, each line of random a and b finding new ones: the cache stays far
    // below its limit, and the simulation still takes over.
    QTest::newRow("a[ab]{12}b") << "a" + ab.repeated(12) + "b" << true << true;
    QTest::newRow("b[ab]{11}a|a[ab]{11}b")
        << "b" + ab.repeated(11) + "a|a" + ab.repeated(11) + "b" << true << true;
    // Read backwards, the match's start is found with few states.
    QTest::newRow("[ab]*a[ab]{12}") << "[ab]*a" + ab.repeated(12) << true << false;
}

// Each line searched on its own and as part of the whole text, by the forward, reverse and
// anchored automata, agrees with the plain NFA simulation, before and after the switch.
void TestGrepEngine::growingCacheGoesBitParallel()
{
    QFETCH(QByteArray, pattern);
    QFETCH(bool, forwardBits);
    QFETCH(bool, reverseBits);
    QRandomGenerator rng(20270106);
    QByteArray text;
    for (int line = 0; line < 6000; ++line) {
        const int length = rng.bounded(60);
        for (int i = 0; i < length; ++i)
            text += "ab"[rng.bounded(2)];
        text += line % 7 ? "\n" : "\r\n";
    }
    std::vector<RegexPart> parts;
    QVERIFY(parseRegex(std::string_view(pattern.constData(), pattern.size()), CompileOptions(),
                       parts, nullptr));
    const Nfa forward = buildNfa(parts.front(), false);
    const Nfa reversed = buildNfa(parts.front(), true);
    Dfa lines(&forward, false, true, true);
    Dfa reverse(&reversed, true, true, false);
    Dfa anchored(&forward, false, false, false);
    NfaSearch linesExact(&forward, true, true);
    NfaSearch reverseExact(&reversed, true, false);
    NfaSearch anchoredExact(&forward, false, false);
    const char *t = text.constData();
    const size_t n = size_t(text.size());
    size_t from = 0;
    while (from < n) {
        size_t to = from;
        while (t[to] != '\r' && t[to] != '\n')
            ++to;
        QCOMPARE(lines.earliestEnd(t, from, n), linesExact.earliestEnd(t, from, from, n));
        QCOMPARE(lines.earliestEnd(t, from, to), linesExact.earliestEnd(t, from, from, to));
        const size_t start = reverse.leftmostStart(t, from, to);
        QCOMPARE(start, reverseExact.leftmostStart(t, from, from, to));
        const size_t at = start == Dfa::npos ? from : start;
        QCOMPARE(anchored.anchoredEnd(t, at, to, at, false),
                 anchoredExact.anchoredEnd(t, at, at, to, false));
        from = t[to] == '\r' ? to + 2 : to + 1;
    }
    QCOMPARE(lines.usesBitNfa(), forwardBits);
    QCOMPARE(reverse.usesBitNfa(), reverseBits);
}

void TestGrepEngine::literalFinderAgainstFind_data()
{
    QTest::addColumn<QByteArray>("needle");
    QTest::addColumn<QByteArray>("text");
    const QByteArray filler = QByteArray("int count = alloc(size);\n").repeated(12);
    QTest::newRow("empty text") << QByteArray("allocator") << QByteArray();
    QTest::newRow("text is the needle") << QByteArray("allocator") << QByteArray("allocator");
    QTest::newRow("last bytes, no final newline")
        << QByteArray("allocator") << filler + "std::allocator";
    QTest::newRow("one byte short at the end") << QByteArray("allocator") << filler + "allocato";
    QTest::newRow("CRLF lines") << QByteArray("alloc(size)")
                                << QByteArray("x = alloc(size);\r\n").repeated(40);
    QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9")
                           << filler + "un caf\xc3\xa9 \xc3\xa9t\xc3\xa9";
    QTest::newRow("two bytes") << QByteArray("zq") << filler + "zzqzq" + filler;
    QTest::newRow("one byte") << QByteArray("q") << filler + "q" + filler;
    QTest::newRow("one byte repeated") << QByteArray("aaaa") << QByteArray(200, 'a') + "b";
    QTest::newRow("near misses") << QByteArray("allocator")
                                 << QByteArray("allocatoR alloc_tor allcator ").repeated(20) +
                                        "allocator";
    QTest::newRow("huge line") << QByteArray("needle")
                               << QByteArray(70000, 'e') + "needle" + QByteArray(70000, 'n');
}

// The first occurrence from every start, against the standard search, with the AVX2 blocks
// and the SSE2 ones and the tails after them.
void TestGrepEngine::literalFinderAgainstFind()
{
    QFETCH(QByteArray, needle);
    QFETCH(QByteArray, text);
    const std::string_view all(text.constData(), size_t(text.size()));
    const LiteralFinder finder(needle.toStdString(), false);
    const size_t step = text.size() > 5000 ? 997 : 1;
    for (const bool avx2 : {true, false}) {
        allowAvx2(avx2);
        for (size_t from = 0; from <= all.size(); from += step) {
            const size_t want = all.find(std::string_view(needle.constData(), needle.size()), from);
            const char *hit = finder.find(all.data() + from, all.data() + all.size());
            const size_t got = hit ? size_t(hit - all.data()) : std::string_view::npos;
            if (got != want)
                qWarning() << "from" << from << "avx2" << avx2;
            QCOMPARE(got, want);
        }
    }
    allowAvx2(true);
}

// The class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// after it; without that its meta-object would be undefined.
VELLUMO_TEST_MAIN(TestGrepEngine)
#include "tst_grepengine.moc"
