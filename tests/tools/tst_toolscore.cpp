/*
 * Checks the logic behind the small tools without opening a window: the character table's rows,
 * the expression parser and its number format, the base converter, the colour palette, and the
 * reading and searching of the error code table. Most of it is table driven: a _data slot lists
 * inputs with expected results, and the slot of the same name runs once for each row. Failure has
 * a value of its own in each part, such as an error position, the text "Error", swatch 0 or row
 * -1, and the tables check it beside the good cases. The shipped CSV file is read from the source
 * tree by the tests that need real data.
 */
#include "testenv.h"
#include "tools/core/asciitable.h"
#include "tools/core/errorcodes.h"
#include "tools/core/mathparser.h"
#include "tools/core/numberconvert.h"
#include "tools/core/webcolors.h"

#include <QFile>
#include <QTest>

using WebColors::Rgb;
// The palette table has a column of type Rgb; addColumn and QFETCH need the type declared to Qt's
// meta-type system before they are used with it.
Q_DECLARE_METATYPE(Rgb)

// The small tools' logic: table rows, the calculator, the converter, the palette and the
// error code table.
class TestToolsCore : public VellumoTest::TestCase
{
    Q_OBJECT

    static ErrorCodes::Table realTable()
    {
        // The folder is a string macro joined to the path at compile time, so the file is found
        // whatever the working directory is. If it cannot be opened the table is empty, and the
        // tests fail on their first checks of it.
        QFile f(QStringLiteral(VELLUMO_SOURCE_DIR "/data/winerror.csv"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return ErrorCodes::parseCsv(f.readAll());
    }
    static int rowOfCode(const ErrorCodes::Table &t, const QString &code)
    {
        // This compares the whole code, so "5" does not stop at "50". findRow, which it is used to
        // check, matches parts of a text.
        for (int i = 0; i < t.rows.size(); ++i)
            if (t.rows[i][0] == code)
                return i;
        return -1;
    }

private slots:
    void asciiRows_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("shown");
        QTest::newRow("65") << 65 << " 65  41  A"
                            << " 65  41  A";
        QTest::newRow("255") << 255 << QStringLiteral("255  FF  \u00FF")
                             << QStringLiteral("255  FF  \u00FF");
        QTest::newRow("1, a control")
            << 1 << QStringLiteral("  1  01  \u0001") << QStringLiteral("  1  01  SOH");
        // The raw row carries the character itself, here a line feed that would break a list entry
        // in two. The display row puts a short name in its place.
        QTest::newRow("10 stays on its row")
            << 10 << QStringLiteral(" 10  0A  \n") << QStringLiteral(" 10  0A  LF");
        // The raw row ends in three blanks: two part the columns and the third is the character
        // itself.
        QTest::newRow("space") << 32 << QStringLiteral(" 32  20   ")
                               << QStringLiteral(" 32  20  SP");
        QTest::newRow("126, last printable")
            << 126 << QStringLiteral("126  7E  ~") << QStringLiteral("126  7E  ~");
        QTest::newRow("127") << 127 << QStringLiteral("127  7F  \u007F")
                             << QStringLiteral("127  7F  DEL");
        // Codes 128 to 159 are control characters as well and get names, like those below 32.
        QTest::newRow("first C1 control")
            << 128 << QStringLiteral("128  80  \u0080") << QStringLiteral("128  80  PAD");
        QTest::newRow("last C1 control")
            << 159 << QStringLiteral("159  9F  \u009F") << QStringLiteral("159  9F  APC");
        QTest::newRow("no-break space")
            << 160 << QStringLiteral("160  A0  \u00A0") << QStringLiteral("160  A0  NBSP");
        QTest::newRow("soft hyphen")
            << 173 << QStringLiteral("173  AD  \u00AD") << QStringLiteral("173  AD  SHY");
        // A code with letters in its hex form shows that the digits come out in upper case.
        QTest::newRow("lower-case hex digits upper")
            << 171 << QStringLiteral("171  AB  \u00AB") << QStringLiteral("171  AB  \u00AB");
    }
    void asciiRows()
    {
        QFETCH(int, code);
        QFETCH(QString, row);
        QFETCH(QString, shown);
        QCOMPARE(AsciiTable::row(code), row);
        QCOMPARE(AsciiTable::displayRow(code), shown);
        QCOMPARE(AsciiTable::heading(), QStringLiteral(" Dec    Hex"));
    }

    void calculator_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("result"); // the value shown, or empty for an error
        QTest::addColumn<int>("errorPosition");
        // The 0 just fills the position column; the test compares a position only for expressions
        // that fail.
        auto ok = [](const char *name, const QString &e, const char *r) {
            QTest::newRow(name) << e << QString::fromLatin1(r) << 0;
        };
        // An empty result is what marks a row as an expected error, so an ok row must never expect
        // an empty text. Positions count from 1.
        auto bad = [](const char *name, const QString &e, int at) {
            QTest::newRow(name) << e << QString() << at;
        };
        ok("precedence", "2+3*4", "14");
        // Powers group from the right: 2^(3^2) = 2^9 = 512. From the left it would be 8^2 = 64.
        ok("power to the right", "2^3^2", "512");
        // The sign is applied first, which makes the base -2, and a power takes no negative base.
        // The failure shows up once the whole text is read, so the position is one past its four
        // characters.
        bad("minus binds before the power", "-2^2", 5);
        ok("negative exponent", "2^-1", "0.5");
        ok("sqrt", "sqrt(16)", "4");
        // A half goes to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The result for -0.5
        // must be shown as "0", without a sign.
        ok("round half to even down", "round(2.5)", "2");
        ok("round half to even up", "round(3.5)", "4");
        ok("round negative half", "round(-2.5)", "-2");
        ok("round minus half is 0", "round(-0.5)", "0");
        // Arithmetic errors are reported where reading has got to when the operation is carried
        // out, not at the operator. Here that is 4, one past the end.
        bad("divide by zero", "1/0", 4);
        ok("leading period", ".5*2", "1");
        bad("ends too early", "2+", 3);
        bad("stray character", "2 $ 3", 3);
        bad("exclamation mark", "2!", 2);
        bad("empty", "", 1);
        // Blanks are skipped before the parser sees that nothing follows, so the position is after
        // them.
        bad("blanks only", "   ", 4);
        bad("lone period", ".", 1);
        bad("lone period before more", "2*.+1", 3);
        // The number ends as 1.2; the second period, at position 4, cannot start another one.
        bad("second period", "1.2.3", 4);
        bad("open parenthesis left", "(1", 3);
        bad("close without open", "1)", 2);
        bad("empty parentheses", "()", 2);
        bad("no unary plus", "+2", 1);
        ok("minus after an operator", "2*-3", "-6");
        ok("minus before a product", "-2*3", "-6");
        ok("double minus", "--2", "2");
        ok("subtracting a negative", "2--2", "4");
        ok("left to right", "1-2-3", "-4");
        ok("division left to right", "8/4/2", "1");
        ok("parentheses and blanks", "( 2 + 3 ) * 4", "20");
        ok("period at the end", "2.", "2");
        ok("exponent", "1e3", "1000");
        ok("exponent with plus", "1.5E+2", "150");
        ok("exponent with minus", "2E-3", "0.002");
        // An exponent has at most four digits. "1e1234" takes six characters, so the fifth digit
        // stands at 7.
        bad("five exponent digits", "1e12345", 7);
        // Without digits after it, the e is not part of the number. It is read as a name, and the
        // error points there instead of at the 2.
        bad("e with no digits is a name", "2e", 2);
        bad("literal out of range", "1e4933", 1);
        // A literal too small to hold is not an error, unlike one that is too large; times 0 plus
        // 3 leaves 3.
        ok("literal that underflows", "1e-4999*0+3", "3");
        bad("number after a number", "2*3 4", 5);
        ok("function names in any case", "SQRT(16)+Sqrt(9)", "7");
        bad("unknown name", "foo(1)", 1);
        bad("function without parenthesis", "sqrt 4", 6);
        bad("function at the end", "sqrt", 5);
        bad("name before a parenthesis", "2sqrt(4)", 2);
        bad("sqrt of a negative", "sqrt(-1)", 9);
        // The function is worked out when its closing parenthesis has been read, so the position
        // is just behind that, with "+1" still unread.
        bad("ln of 0", "ln(0)+1", 6);
        ok("ln of 1", "ln(1)", "0");
        ok("log", "log(100)", "2");
        bad("log of a negative", "log(-1)", 8);
        ok("exp", "exp(0)", "1");
        bad("exp out of range", "exp(11357)", 11);
        ok("exp at the limit", "exp(-11356)*0", "0");
        ok("trunc", "trunc(-2.7)", "-2");
        bad("trunc out of range", "trunc(1e10)", 12);
        // The bound on round is tighter than that of a signed 32-bit integer, which could hold
        // -1.5e9.
        bad("round out of range", "round(-1.5e9)", 14);
        ok("abs", "abs(-3)", "3");
        ok("atan", "atan(1)*4", "3.14159265358979");
        ok("cos", "cos(0)", "1");
        bad("sin out of range", "sin(1e19)", 10);
        ok("sqr", "sqr(-3)", "9");
        bad("sqr out of range", "sqr(1e2467)", 12);
        // A power needs a base above zero, so 0 is refused like the negative base further up.
        bad("zero base", "0^2", 4);
        bad("power overflow", "10^5000", 8);
        // 1e4000 is accepted as a literal, far past the range of a double, which ends near
        // 1.8e308. It is the product, 1e8000, that is out of range.
        bad("product overflow", "1e4000*1e4000", 14);
        // The division is carried out once the plus sign has been read, because division binds
        // more tightly. The position is therefore 5, behind the sign.
        bad("arithmetic error before more text", "1/0+5", 5);
        ok("nested functions", "sqrt(abs(-16))", "4");
        ok("fifteen digits", "1/3", "0.333333333333333");
        // To fifteen significant digits the root of 2 is 1.41421356237310; the last zero is
        // dropped.
        ok("trailing zeros dropped", "2^0.5", "1.4142135623731");
        ok("fifteen digits before the point", "10^14", "100000000000000");
        // 10^14 has fifteen digits and is written out. 10^15 needs a sixteenth and changes to the
        // exponent form.
        ok("sixteen digits take an exponent", "10^15", "1E15");
        ok("smallest fixed value", "1e-5", "0.00001");
        ok("smaller takes an exponent", "1e-6", "1E-6");
        ok("negative with exponent", "-1.5e20", "-1.5E20");
        // In binary the sum is not exactly 0.3. Rounding to fifteen significant digits hides the
        // difference.
        ok("rounds to fifteen digits", "0.1+0.2", "0.3");
        // The stack holds 15 entries: each open parenthesis and sign waits on it.
        ok("fourteen parentheses", QString(14, '(') + "1" + QString(14, ')'), "1");
        // Fourteen parentheses and the number fill the fifteen entries. With fifteen parentheses
        // the number would be the sixteenth, so the error is at its position, 16.
        bad("fifteen parentheses", QString(15, '(') + "1" + QString(15, ')'), 16);
        ok("fourteen signs", QString(14, '-') + "1", "1");
        bad("fifteen signs", QString(15, '-') + "1", 16);
        // A pending power keeps two entries waiting, its base and its sign, as powers group from
        // the right. Seven of them and the last number make 15. The eighth sign would be entry 16,
        // and it is also character 16.
        ok("seven pending powers", "2^1^1^1^1^1^1^1", "2");
        bad("eight pending powers", "2^1^1^1^1^1^1^1^1", 16);
        // Sums group from the left, so each one is worked out before the next plus sign is stored
        // and the stack stays shallow however long the text is.
        ok("a long flat sum needs no depth", QString("1") + QString("+1").repeated(100), "101");
    }
    void calculator()
    {
        QFETCH(QString, expression);
        QFETCH(QString, result);
        QFETCH(int, errorPosition);
        TMathParser p;
        p.setExpression(expression);
        p.parse();
        // This checks both directions: an expected error must be reported, and a good expression
        // must not report one.
        QCOMPARE(p.parseError(), result.isEmpty());
        if (p.parseError())
            QCOMPARE(p.errorPosition(), errorPosition);
        else
            QCOMPARE(formatCalcValue(p.value()), result);
    }

    void aParserIsUsedAgain()
    {
        TMathParser p;
        p.setExpression(QStringLiteral("1/0"));
        p.parse();
        QVERIFY(p.parseError());
        // The failed parse before this leaves an error and a position behind; a new parse on the
        // same object has to clear both.
        p.setExpression(QStringLiteral("6*7"));
        p.parse();
        QVERIFY(!p.parseError());
        QCOMPARE(p.errorPosition(), 0);
        // The cast gives QCOMPARE two operands of the same type.
        QCOMPARE(double(p.value()), 42.0);
    }

    void valuesTakeTheDecimalSeparator_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fraction") << 0.5 << "0,5";
        QTest::newRow("exponent") << 1.5e20 << "1,5E20";
        QTest::newRow("small exponent") << -2.25e-9 << "-2,25E-9";
        QTest::newRow("whole") << 1234.0 << "1234";
        // The sign of a negative zero must not reach the text.
        QTest::newRow("negative zero") << -0.0 << "0";
    }
    void valuesTakeTheDecimalSeparator()
    {
        QFETCH(double, value);
        QFETCH(QString, shown);
        QCOMPARE(formatCalcValue(value, QLatin1Char(',')), shown);
    }

    void converter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<QStringList>("results");
        const QStringList error(8, QStringLiteral("Error"));
        // The results come in a fixed order: plain hex, four prefixed or suffixed hex styles,
        // decimal, octal and binary. The style with h has a 0 in front even when the number starts
        // with a digit, as in 00h and 07FFFFFFFh.
        QTest::newRow("decimal 255")
            << "255" << 10
            << QStringList{"FF", "0xFF", "0FFh", "$FF", "&HFF", "255", "377", "11111111"};
        QTest::newRow("hex 1g") << "1g" << 16 << error;
        QTest::newRow("decimal 0")
            << "0" << 10 << QStringList{"0", "0x0", "00h", "$0", "&H0", "0", "0", "0"};
        QTest::newRow("hex in lower case with blanks")
            << "  ff\t" << 16
            << QStringList{"FF", "0xFF", "0FFh", "$FF", "&HFF", "255", "377", "11111111"};
        QTest::newRow("largest value")
            << "2147483647" << 10
            << QStringList{"7FFFFFFF",   "0x7FFFFFFF", "07FFFFFFFh",  "$7FFFFFFF",
                           "&H7FFFFFFF", "2147483647", "17777777777", QString(31, '1')};
        QTest::newRow("one above") << "2147483648" << 10 << error;
        QTest::newRow("hex one above") << "80000000" << 16 << error;
        // This text is far beyond what 64 bits can hold, so the range has to be checked while the
        // digits are read; a value that wrapped round could look valid.
        QTest::newRow("far above, no overflow") << "99999999999999999999999" << 10 << error;
        // The expected list comes from forms() itself, so these rows check the parsing and leave
        // the layout to the written-out lists. Thirty-one ones are 2^31 - 1 = 2147483647.
        QTest::newRow("largest binary")
            << QString(31, '1') << 2 << NumberConvert::forms(2147483647);
        // The limit is on the value, not on the number of digits: leading zeros count for nothing.
        QTest::newRow("35 binary digits with leading zeros")
            << QString(34, '0') + "1" << 2 << NumberConvert::forms(1);
        QTest::newRow("octal") << "777" << 8 << NumberConvert::forms(511);
        QTest::newRow("8 is no octal digit") << "8" << 8 << error;
        QTest::newRow("2 is no binary digit") << "102" << 2 << error;
        QTest::newRow("hex letter in decimal") << "1a" << 10 << error;
        QTest::newRow("sign") << "-1" << 10 << error;
        QTest::newRow("inner blank") << "1 0" << 10 << error;
        // U+0661 is a digit in Unicode and passes QChar::isDigit, but it is not one of 0 to 9 and
        // is refused.
        QTest::newRow("non-ASCII digit") << QStringLiteral("\u0661") << 10 << error;
        // Nothing typed is a state of its own: eight empty texts, not eight errors. Blanks alone
        // count as nothing typed.
        QTest::newRow("empty") << "" << 10 << QStringList(8, QString());
        QTest::newRow("blanks") << "   " << 16 << QStringList(8, QString());
    }
    void converter()
    {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(QStringList, results);
        QCOMPARE(NumberConvert::resultTexts(NumberConvert::parse(text, base)), results);
    }

    void converterSeedsFromAWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("base"); // 0: not taken
        // 255 is also valid hexadecimal, so decimal has to be tried first.
        QTest::newRow("decimal") << "255" << 10;
        QTest::newRow("decimal with blanks") << " 42 " << 10;
        QTest::newRow("hex lower case") << "ff" << 16;
        QTest::newRow("hex mixed") << "12aB" << 16;
        QTest::newRow("prefixed hex") << "0x1F" << 0;
        QTest::newRow("letters") << "xyz" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void converterSeedsFromAWord()
    {
        QFETCH(QString, word);
        QFETCH(int, base);
        // No base is an empty optional; 0 can stand for it here because it is not a base.
        QCOMPARE(NumberConvert::seedBase(word).value_or(0), base);
    }

    void paletteOrderAndLayout_data()
    {
        QTest::addColumn<int>("swatch");
        QTest::addColumn<Rgb>("color");
        QTest::addColumn<QPoint>("position");
        // With i = number - 1, red is i % 6, green i / 6 % 6 and blue i / 36, each times 51.
        // Columns hold 12 swatches 24 apart: x = 6 + 24 * (i / 12) and y = 80 + 24 * (i % 12).
        // Swatch 216 has i = 215, so it is white at 6 + 24 * 17 = 414 and 80 + 24 * 11 = 344.
        QTest::newRow("1 black") << 1 << Rgb{0, 0, 0} << QPoint(6, 80);
        QTest::newRow("2 red first") << 2 << Rgb{51, 0, 0} << QPoint(6, 104);
        QTest::newRow("6 pure red") << 6 << Rgb{255, 0, 0} << QPoint(6, 200);
        QTest::newRow("7 green next") << 7 << Rgb{0, 51, 0} << QPoint(6, 224);
        QTest::newRow("12 bottom of column 1") << 12 << Rgb{255, 51, 0} << QPoint(6, 344);
        QTest::newRow("13 top of column 2") << 13 << Rgb{0, 102, 0} << QPoint(30, 80);
        QTest::newRow("37 blue last") << 37 << Rgb{0, 0, 51} << QPoint(78, 80);
        QTest::newRow("216 white") << 216 << Rgb{255, 255, 255} << QPoint(414, 344);
    }
    void paletteOrderAndLayout()
    {
        QFETCH(int, swatch);
        QFETCH(Rgb, color);
        QFETCH(QPoint, position);
        QCOMPARE(WebColors::swatchColor(swatch), color);
        QCOMPARE(WebColors::swatchPosition(swatch), position);
        // Turning the colour into digits and looking them up must lead back to the same number,
        // which ties the two directions together.
        QCOMPARE(WebColors::swatchOfText(WebColors::hexDigits(color)), swatch);
    }

    void colorTyping_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("swatch"); // 0: changes nothing
        QTest::newRow("pure red in lower case") << "ff0000" << 6;
        QTest::newRow("pure red") << "FF0000" << 6;
        // 12 in hex is 18, which is not a multiple of 51, so no swatch has it.
        QTest::newRow("not a palette colour") << "123456" << 0;
        QTest::newRow("palette colour") << "33CC99" << 134;
        QTest::newRow("white") << "ffffff" << 216;
        QTest::newRow("black") << "000000" << 1;
        QTest::newRow("five digits") << "ff000" << 0;
        QTest::newRow("seven digits") << "ff00000" << 0;
        QTest::newRow("number sign") << "#f0000" << 0;
        // A general hex conversion would accept the prefix and read this as 0000FF, which is a
        // palette colour. Six characters are not enough; each must be a hex digit. The plus sign
        // and the leading blank below test the same rule.
        QTest::newRow("hex prefix") << "0x00FF" << 0;
        QTest::newRow("plus sign") << "+FFFFF" << 0;
        QTest::newRow("leading blank") << " FF000" << 0;
        QTest::newRow("not hexadecimal") << "GG0000" << 0;
    }
    void colorTyping()
    {
        QFETCH(QString, text);
        QFETCH(int, swatch);
        QCOMPARE(WebColors::swatchOfText(text), swatch);
    }

    void colorTexts()
    {
        const Rgb red{255, 0, 0};
        QCOMPARE(WebColors::quotedColor(red), QStringLiteral("\"#FF0000\""));
        QCOMPARE(WebColors::colorLabel(red), QStringLiteral("Red: 255   Green: 0   Blue: 0"));
        // A channel of 0 still takes two digits; without the padding the text would be too short
        // to read back.
        QCOMPARE(WebColors::hexDigits({0, 153, 204}), QStringLiteral("0099CC"));
    }

    void csvFields_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QList<QStringList>>("rows");
        const QByteArray head = "\"Code\",\"Description\",\"Name\"\n";
        QTest::newRow("plain") << head + "5,\"Access is denied.\",ERROR_ACCESS_DENIED\n"
                               << QList<QStringList>{
                                      {"5", "Access is denied.", "ERROR_ACCESS_DENIED"}};
        // Inside quotes a doubled quote stands for one, and a comma does not end the field. The
        // backslash is an ordinary character: the two quotes after it still make one, and the
        // third closes the field.
        QTest::newRow("doubled quotes and commas")
            << head + "1,\"not \"\"urn\"\", or \\\"\"\",X\n"
            << QList<QStringList>{{"1", "not \"urn\", or \\\"", "X"}};
        // The CR must not stay on the last field of a row, and a last row without a line break
        // still counts.
        QTest::newRow("CR LF and no final break")
            << QByteArray("\"Code\",\"Description\",\"Name\"\r\n0,\"a\",A\r\n1,\"b\",B")
            << QList<QStringList>{{"0", "a", "A"}, {"1", "b", "B"}};
        QTest::newRow("line break inside quotes") << head + "2,\"two\nlines\",Y\n"
                                                  << QList<QStringList>{{"2", "two\nlines", "Y"}};
        // Rows are brought to the three columns of the heading: missing fields become empty and
        // extra ones are dropped. Code that reads a row can then index 0 to 2 without asking for
        // its length.
        QTest::newRow("short and long lines padded and cut")
            << head + "3,\"c\"\n4,\"d\",D,extra\n"
            << QList<QStringList>{{"3", "c", ""}, {"4", "d", "D"}};
        QTest::newRow("blank lines skipped") << head + "\n6,\"e\",E\n\n"
                                             << QList<QStringList>{{"6", "e", "E"}};
        QTest::newRow("empty quoted field") << head + "7,\"\",F\n"
                                            << QList<QStringList>{{"7", "", "F"}};
    }
    void csvFields()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QList<QStringList>, rows);
        const ErrorCodes::Table t = ErrorCodes::parseCsv(csv);
        QCOMPARE(t.heading, (QStringList{"Code", "Description", "Name"}));
        QCOMPARE(t.rows, rows);
    }

    void theShippedTableIsWhole()
    {
        const ErrorCodes::Table t = realTable();
        QCOMPARE(t.heading, (QStringList{"Code", "Description", "Name"}));
        QCOMPARE(t.rows.size(), 1901);
        QCOMPARE(t.rows.first(),
                 (QStringList{"0", "The operation completed successfully.", "ERROR_SUCCESS"}));
        QCOMPARE(t.rows.last().first(), QStringLiteral("14080"));
        // Starting at -1 lets code 0 pass. The strict comparison below rules out duplicates as
        // well as a wrong order.
        int previous = -1;
        for (const QStringList &r : t.rows) {
            bool ok = false;
            const int code = r[0].toInt(&ok);
            QVERIFY2(ok && code > previous, qPrintable(r[0]));
            QVERIFY2(!r[1].isEmpty() && !r[2].isEmpty(), qPrintable(r[0]));
            previous = code;
        }
    }

    void searchingTheTable()
    {
        const ErrorCodes::Table t = realTable();
        QVERIFY(!t.rows.isEmpty());
        // From the top, "denied" in the descriptions finds code 5; again, below it.
        const int first = ErrorCodes::findRow(t.rows, 1, QStringLiteral("denied"), 0);
        // value() gives an empty text for a row of -1, so a failed search shows up as a mismatch
        // and not as an access out of range.
        QCOMPARE(t.rows.value(first).value(0), QStringLiteral("5"));
        // The start row is itself searched, so going on from a hit means passing the row after it.
        const int second = ErrorCodes::findRow(t.rows, 1, QStringLiteral("denied"), first + 1);
        QCOMPARE(t.rows.value(second).value(0), QStringLiteral("65"));
        QCOMPARE(ErrorCodes::findRow(t.rows, 1, QStringLiteral("DENIED"), 0), first);
        // The column counts: the names hold no "denied" before ERROR_ACCESS_DENIED either.
        QCOMPARE(ErrorCodes::findRow(t.rows, 2, QStringLiteral("access_denied"), 0), first);
        // Column 0 is searched as text and for parts of it, so this holds because no row above
        // code 5 has a 5 in its code.
        QCOMPARE(ErrorCodes::findRow(t.rows, 0, QStringLiteral("5"), 0), rowOfCode(t, "5"));
        QCOMPARE(ErrorCodes::findRow(t.rows, 0, QStringLiteral("0"), 0), 0);
        // No wrapping: code 0 is not found again from below it.
        QCOMPARE(ErrorCodes::findRow(t.rows, 2, QStringLiteral("error_success"), 1),
                 rowOfCode(t, "1641"));
        // The text is in the description of code 0, so a search that wrapped round would return 0
        // here.
        QCOMPARE(ErrorCodes::findRow(t.rows, 1, QStringLiteral("operation completed succ"),
                                     rowOfCode(t, "1641") + 1),
                 -1);
        QCOMPARE(ErrorCodes::findRow(t.rows, 1, QStringLiteral("no such text"), 0), -1);
        // A start just past the last row is allowed and finds nothing.
        QCOMPARE(ErrorCodes::findRow(t.rows, 1, QStringLiteral("denied"), int(t.rows.size())), -1);
    }

    void searchFoldsOnlyAToZ()
    {
        const QList<QStringList> rows{{"1", QStringLiteral("caf\u00C9"), "X"}, {"2", "CAFE", "Y"}};
        // Case is ignored for A to Z alone, so the two forms of the accented letter do not match.
        QCOMPARE(ErrorCodes::findRow(rows, 1, QStringLiteral("caf\u00E9"), 0), -1);
        // An e without its accent does not match the accented letter of row 0 either, so the hit
        // is row 1.
        QCOMPARE(ErrorCodes::findRow(rows, 1, QStringLiteral("Cafe"), 0), 1);
        QCOMPARE(ErrorCodes::findRow(rows, 5, QStringLiteral("1"), 0), -1); // no such column
    }

    void searchAndCopyTexts()
    {
        QCOMPARE(ErrorCodes::notFoundMessage(QStringLiteral("denied")),
                 QStringLiteral("\"denied\" not found"));
        QCOMPARE(
            ErrorCodes::cellsText({{"5", "Access is denied."}, {"6", "The handle is invalid."}}),
            QStringLiteral("5\tAccess is denied.\r\n6\tThe handle is invalid.\r\n"));
        // A single cell gets the line end too, but no tab.
        QCOMPARE(ErrorCodes::cellsText({{"ERROR_SUCCESS"}}), QStringLiteral("ERROR_SUCCESS\r\n"));
    }
};

VELLUMO_TEST_MAIN(TestToolsCore)
#include "tst_toolscore.moc"
