/*
 * Checks how typed search text is turned into the pattern the grep engine reads. A slot ending in
 * _data fills a table, and the slot of the same name runs once for each row. The first tests
 * compare the bytes, the CR LF flag and the case flag from MakeEnginePattern. The next ones look
 * at what ValidateRegularExpression refuses, first with a compile check supplied by the test and
 * then with the function's default. The last pair compiles the patterns with CompileRGrep and runs
 * RGrep over sample lines.
 */
#include "search/core/searchpattern.h"

#include "app/core/textcodec.h"

#include "grep/ygrep.h"

#include "testenv.h"

#include <QtTest>

class SearchPatternTest : public QObject
{
    Q_OBJECT

private slots:
    void pattern_data();
    void pattern();
    void caseFlag_data();
    void caseFlag();
    void validation_data();
    void validation();
    void validationCompilesTypedText();
    void validationWithEngine_data();
    void validationWithEngine();
    void engineMatches_data();
    void engineMatches();
};

// Test columns keep their cells as QVariant values, so each enum used as a column type is declared
// to the meta-type system.
Q_DECLARE_METATYPE(SearchType)
Q_DECLARE_METATYPE(CompileMode)
Q_DECLARE_METATYPE(FinalDollar)

void SearchPatternTest::pattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchType>("type");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<FinalDollar>("dollar");
    QTest::addColumn<QByteArray>("expected");
    // Set when the pattern ends in \r\n: the line under test must then carry its own CR LF, or the
    // pattern could not match.
    QTest::addColumn<bool>("appendCrLf");

    const auto lit = SearchType::Literal;
    const auto re = SearchType::RegularExpression;
    const auto end = FinalDollar::LineEnd;
    const auto typed = FinalDollar::AsTyped;

    // The word marks \< and \> go around the escaped text and are not escaped themselves; the
    // dollar is escaped despite LineEnd, because literal text has no anchor.
    QTest::newRow("literal a.b$ whole word")
        << "a.b$" << lit << true << end << QByteArray(R"(\<a\.b\$\>)") << false;
    QTest::newRow("literal backslash doubled")
        << R"(\)" << lit << false << end << QByteArray(R"(\\)") << false;
    QTest::newRow("literal dash") << "a-b" << lit << false << end << QByteArray(R"(a\-b)") << false;
    QTest::newRow("literal parentheses stay")
        << "(x)" << lit << false << end << QByteArray("(x)") << false;
    // Escaping < or > would do harm here, as \< and \> are the word marks.
    QTest::newRow("literal other characters stay")
        << "?(){}<>/'\"" << lit << false << end << QByteArray("?(){}<>/'\"") << false;
    // Eleven characters become twenty-two. Escaping the backslash in a later pass than the others
    // would double the backslashes just added and fail this row.
    QTest::newRow("literal each operator escaped once")
        << R"(\|&^$.*+-[])" << lit << false << end << QByteArray(R"(\\\|\&\^\$\.\*\+\-\[\])")
        << false;
    QTest::newRow("literal repeated operators")
        << R"(a..b\\)" << lit << false << end << QByteArray(R"(a\.\.b\\\\)") << false;
    QTest::newRow("literal escaped-looking text")
        << R"(\.)" << lit << false << end << QByteArray(R"(\\\.)") << false;
    QTest::newRow("literal final dollar is no anchor")
        << "end$" << lit << false << end << QByteArray(R"(end\$)") << false;
    QTest::newRow("literal non-ASCII as UTF-8") << QString::fromUtf8("ü.ß") << lit << false << end
                                                << QString::fromUtf8(R"(ü\.ß)").toUtf8() << false;
    // A byte from the document that is not UTF-8 (kept as U+DC00 + byte) is searched as itself.
    QTest::newRow("literal character beyond the BMP")
        << QString::fromUtf8("\U0001F600.") << lit << false << end
        << QByteArray("\xF0\x9F\x98\x80\\.") << false;
    // 0xDC80 less 0xDC00 is 0x80, which goes into the pattern as that one byte. The final dollar
    // after it still turns into the four characters \r\n, written as escapes and not as control
    // characters.
    QTest::newRow("regex kept byte before the anchor")
        << (QStringLiteral("a") + QChar(0xDC80) + QStringLiteral("$")) << re << false << end
        << QByteArray("a\x80\\r\\n") << true;
    QTest::newRow("literal kept byte") << (QStringLiteral("a") + QChar(0xDCFF)) << lit << false
                                       << end << QByteArray("a\xff") << false;

    QTest::newRow("regex end$") << "end$" << re << false << end << QByteArray(R"(end\r\n)") << true;
    QTest::newRow("regex dollar alone")
        << "$" << re << false << end << QByteArray(R"(\r\n)") << true;
    QTest::newRow("regex operators untouched")
        << "a.c*[x-z]" << re << false << end << QByteArray("a.c*[x-z]") << false;
    QTest::newRow("regex inner dollar kept")
        << "a$b" << re << false << end << QByteArray("a$b") << false;
    // One backslash before the dollar escapes it, so it stays. In the next row the two backslashes
    // form a pair of their own, which leaves the dollar free to be the anchor and become \r\n.
    QTest::newRow("regex escaped final dollar kept")
        << R"(a\$)" << re << false << end << QByteArray(R"(a\$)") << false;
    QTest::newRow("regex escaped backslash then anchor")
        << R"(a\\$)" << re << false << end << QByteArray(R"(a\\\r\n)") << true;
    QTest::newRow("regex whole word")
        << "a.c" << re << true << end << QByteArray(R"(\<a.c\>)") << false;
    // The word marks enclose end alone, and the line end follows them. With AsTyped the dollar
    // counts as part of the text and stays inside, as in \<end$\>.
    QTest::newRow("regex whole word with anchor")
        << "end$" << re << true << end << QByteArray(R"(\<end\>\r\n)") << true;
    QTest::newRow("regex dollar as typed")
        << "end$" << re << false << typed << QByteArray("end$") << false;
    QTest::newRow("regex dollar as typed whole word")
        << "end$" << re << true << typed << QByteArray(R"(\<end$\>)") << false;

    // Neither whole word nor the final dollar has an effect for these two types: the text reaches
    // the pattern unchanged.
    QTest::newRow("soundex unchanged")
        << "a.b$" << SearchType::Soundex << true << end << QByteArray("a.b$") << false;
    QTest::newRow("approximate unchanged")
        << R"(x\-y$)" << SearchType::Approximate << true << end << QByteArray(R"(x\-y$)") << false;
}

void SearchPatternTest::pattern()
{
    QFETCH(QString, text);
    QFETCH(SearchType, type);
    QFETCH(bool, wholeWord);
    QFETCH(FinalDollar, dollar);
    QFETCH(QByteArray, expected);
    QFETCH(bool, appendCrLf);

    SearchOptions options;
    options.searchType = type;
    options.wholeWord = wholeWord;
    const EnginePattern result = MakeEnginePattern(text, options, CompileMode::Memory, dollar);
    QCOMPARE(result.pattern, expected);
    QCOMPARE(result.appendCrLf, appendCrLf);
    // Built from the text's bytes, the pattern is the same.
    const EnginePattern fromBytes =
        MakeEnginePattern(encodeText(text), options, CompileMode::Memory, dollar);
    QCOMPARE(fromBytes.pattern, expected);
    QCOMPARE(fromBytes.appendCrLf, appendCrLf);
}

// The expected flag is 0 when case is ignored, 1 for a case-sensitive search in memory and -1 for
// one in a file.
void SearchPatternTest::caseFlag_data()
{
    QTest::addColumn<SearchType>("type");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<CompileMode>("mode");
    QTest::addColumn<int>("expected");

    const auto mem = CompileMode::Memory;
    const auto file = CompileMode::File;
    QTest::newRow("literal match case memory") << SearchType::Literal << true << mem << 1;
    QTest::newRow("literal match case file") << SearchType::Literal << true << file << -1;
    QTest::newRow("literal ignore case memory") << SearchType::Literal << false << mem << 0;
    QTest::newRow("regex match case memory") << SearchType::RegularExpression << true << mem << 1;
    QTest::newRow("regex ignore case file") << SearchType::RegularExpression << false << file << 0;
    QTest::newRow("approximate match case file") << SearchType::Approximate << true << file << -1;
    QTest::newRow("approximate match case memory") << SearchType::Approximate << true << mem << 1;
    // Soundex compares sounds, so asking for matching case changes nothing and the flag stays 0 in
    // both modes.
    QTest::newRow("soundex match case memory") << SearchType::Soundex << true << mem << 0;
    QTest::newRow("soundex match case file") << SearchType::Soundex << true << file << 0;
}

void SearchPatternTest::caseFlag()
{
    QFETCH(SearchType, type);
    QFETCH(bool, matchCase);
    QFETCH(CompileMode, mode);
    QFETCH(int, expected);

    SearchOptions options;
    options.searchType = type;
    options.matchCase = matchCase;
    QCOMPARE(MakeEnginePattern(QStringLiteral("Foo"), options, mode).caseFlag, expected);
}

void SearchPatternTest::validation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("compiles");
    QTest::addColumn<QString>("error"); // empty: accepted

    const QString only =
        QStringLiteral("Regular expression search pattern cannot consist only of ");
    // The compile check would accept all of these, so a refusal here can come from the list alone.
    for (const char *t : {"+", "*", ".", "^", "$", ".+", ".*"})
        QTest::addRow("only %s", t) << t << true << only + '"' + t + '"';

    QTest::newRow("anchored text") << "a$" << true << QString();
    // The list is compared with the whole text, without trimming: neither $$ nor a dot followed by
    // a blank is on it, so both go on to the compile check.
    QTest::newRow("two dollars go to the compiler") << "$$" << true << QString();
    QTest::newRow("dot with blank goes to the compiler") << ". " << true << QString();
    QTest::newRow("compile failure") << "[a" << false << "Invalid regular expression";
}

void SearchPatternTest::validation()
{
    QFETCH(QString, text);
    QFETCH(bool, compiles);
    QFETCH(QString, error);

    // Tells the two kinds of refusal apart: messages that begin with Regular must come with no
    // call, while acceptance and Invalid regular expression take exactly one.
    int compileCalls = 0;
    const auto check = [&](const QByteArray &) {
        ++compileCalls;
        return compiles;
    };
    const std::optional<QString> result = ValidateRegularExpression(text, check);
    // An accepted text and a refusal with an empty message look the same here, so the next line
    // also checks whether a message is present at all.
    QCOMPARE(result.value_or(QString()), error);
    QCOMPARE(result.has_value(), !error.isEmpty());
    // The refusals of the list are decided before the engine sees the text.
    QCOMPARE(compileCalls, error.startsWith(QLatin1String("Regular")) ? 0 : 1);
}

// The validator must hand over the text as typed, in UTF-8 and with its final dollar, not the \r\n
// form made for searching. If the check were never called, seen would stay empty and the
// comparison would fail.
void SearchPatternTest::validationCompilesTypedText()
{
    QByteArray seen;
    const auto check = [&](const QByteArray &pattern) {
        seen = pattern;
        return true;
    };
    QVERIFY(!ValidateRegularExpression(QString::fromUtf8("ünd$"), check));
    QCOMPARE(seen, QString::fromUtf8("ünd$").toUtf8());
}

// No check is passed for these rows, so the verdict on the last three comes from the function's
// default compile step.
void SearchPatternTest::validationWithEngine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: accepted

    QTest::newRow("dollar alone")
        << "$"
        << "Regular expression search pattern cannot consist only of \"$\"";
    QTest::newRow("valid expression") << "^a.c$" << QString();
    QTest::newRow("unclosed class") << "[a"
                                    << "Invalid regular expression";
    QTest::newRow("nothing to repeat") << "+a"
                                       << "Invalid regular expression";
}

void SearchPatternTest::validationWithEngine()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QCOMPARE(ValidateRegularExpression(text).value_or(QString()), error);
}

// The patterns as the engine reads them: each line is tested the way the searches do, with
// CR LF appended when the pattern asks for it.
void SearchPatternTest::engineMatches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<SearchType>("type");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("matches");

    const auto lit = SearchType::Literal;
    const auto re = SearchType::RegularExpression;
    QTest::newRow("a$ at the line end") << "a$" << re << false << QByteArray("xya") << true;
    QTest::newRow("a$ inside the line") << "a$" << re << false << QByteArray("xay") << false;
    QTest::newRow("end$ whole word at the end")
        << "end$" << re << true << QByteArray("the end") << true;
    // The line does finish with end, but the k before it keeps \< from matching.
    QTest::newRow("end$ whole word inside a word")
        << "end$" << re << true << QByteArray("weekend") << false;
    QTest::newRow("escaped dollar is literal")
        << "a\\$" << re << false << QByteArray("cost a$ now") << true;
    QTest::newRow("literal operators match themselves")
        << R"(\|&^$.*+-[])" << lit << false << QByteArray(R"(x \|&^$.*+-[] y)") << true;
    QTest::newRow("literal operators are no operators")
        << "a.c" << lit << false << QByteArray("abc") << false;
    QTest::newRow("literal whole word") << "a.b" << lit << true << QByteArray("x a.b y") << true;
    QTest::newRow("literal whole word inside a word")
        << "a.b" << lit << true << QByteArray("xa.b y") << false;
}

void SearchPatternTest::engineMatches()
{
    QFETCH(QString, text);
    QFETCH(SearchType, type);
    QFETCH(bool, wholeWord);
    QFETCH(QByteArray, line);
    QFETCH(bool, matches);

    SearchOptions options;
    options.searchType = type;
    options.wholeWord = wholeWord;
    const EnginePattern pattern = MakeEnginePattern(text, options, CompileMode::Memory);
    YGrepRecord record;
    // Zero means the pattern compiled. A failure ends the row here, so RGrep does not run on a
    // record that was not filled in.
    QCOMPARE(CompileRGrep(pattern.pattern.constData(), pattern.caseFlag, &record), 0);
    if (pattern.appendCrLf)
        line += "\r\n";
    QCOMPARE(RGrep(line.constData(), &record) > 0, matches);
}

VELLUMO_TEST_MAIN(SearchPatternTest)
#include "tst_searchpattern.moc"
