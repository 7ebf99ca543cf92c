/*
 * Checks the case conversions and the helpers that turn a selection into lines. Conversions take a
 * string and a locale and return a new string, which may differ in length from the input. The line
 * helpers decide which lines a command covers and split text at mixed line ends; they need no
 * editor, since line lengths come through a callback.
 */
#include "testenv.h"
#include "textcmd/core/conventions.h"
#include "textcmd/core/textcase.h"

#include <QTest>

class TestTextCase : public VellumoTest::TestCase
{
    Q_OBJECT
private slots:
    void properCase_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // A lone "i" is raised anywhere, the other words only at the start of a sentence.
        QTest::newRow("sentences and i") << "hello world. this is i. here i am"
                                         << "Hello world. This is I. Here I am";
        // "friday" and "c" follow no period; they are raised because they are on a list of special
        // words.
        QTest::newRow("exception words") << "monday, friday; c"
                                         << "Monday, Friday; C";
        QTest::newRow("upper input") << "HELLO. WORLD"
                                     << "Hello. World";
        // A period that follows a separator does not start a new sentence, so "y" stays small.
        QTest::newRow("period after separators") << "x .y"
                                                 << "X .y";
        // The new sentence does not carry over a line break: "next" stays small.
        QTest::newRow("two lines") << "end.\r\nnext\r\n"
                                   << "End.\r\nnext\r\n";
        // Of the sentence marks only the period counts.
        QTest::newRow("question mark") << "one two? three"
                                       << "One two? three";
        // "pascal" is raised for being first, "delphi" for being a listed word.
        QTest::newRow("first word not tested") << "pascal and delphi"
                                               << "Pascal and Delphi";
        QTest::newRow("only separators") << " ,; ."
                                         << " ,; .";
        QTest::newRow("unicode") << "ÉCOLE. éTÉ"
                                 << "École. Été";
    }
    void properCase()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TextCase::properCase(in, QLocale::c()), out);
    }

    void capitalize_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("delimiters") << "foo-bar baz(qux)"
                                    << "Foo-Bar Baz(Qux)";
        // The apostrophe is absent from the delimiters passed below, so the "t" is not the start
        // of a word.
        QTest::newRow("apostrophe") << "don't"
                                    << "Don't";
        QTest::newRow("lines") << "ab\r\ncd ef"
                               << "Ab\r\nCd Ef";
        QTest::newRow("upper input") << "SHOUT it"
                                     << "Shout It";
    }
    void capitalize()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(TextCase::capitalizeWords(in, QStringLiteral("{}+-/*():=,;><$.#[]!^@&~|%"),
                                           QLocale::c()),
                 out);
    }

    void invertAndLocaleCase()
    {
        QCOMPARE(TextCase::invert(QStringLiteral("aBc1")), QStringLiteral("AbC1"));
        QCOMPARE(TextCase::invert(QStringLiteral("ÄöΣ")), QStringLiteral("äÖσ"));
        // A byte kept from a file (a lone surrogate) is left as it is.
        const QString kept = QStringLiteral("a") + QChar(0xDCFF) + QStringLiteral("b");
        QCOMPARE(TextCase::upper(kept, QLocale::c()),
                 QStringLiteral("A") + QChar(0xDCFF) + QStringLiteral("B"));
        QCOMPARE(TextCase::invert(kept), QStringLiteral("A") + QChar(0xDCFF) + QStringLiteral("B"));
        // The result is one character longer than the input, so positions taken before the
        // conversion may not fit afterwards.
        QCOMPARE(TextCase::upper(QStringLiteral("straße"), QLocale::c()),
                 QStringLiteral("STRASSE"));
        // Under Turkish rules the dotted capital becomes a plain "i"; elsewhere a combining dot
        // would follow it.
        QCOMPARE(TextCase::lower(QStringLiteral("İ"), QLocale(QLocale::Turkish)),
                 QStringLiteral("i"));
    }

    void lineRangeAndSplitting()
    {
        // Stands in for a document where each line is 5 characters long.
        auto len = [](int) { return 5; };
        using TextConventions::SelectedLineRange;
        const auto none = SelectedLineRange(false, 0, 0, 0, 4, len);
        QCOMPARE(none.first, 0);
        QCOMPARE(none.last, 3);
        const auto atColumn0 = SelectedLineRange(true, 1, 3, 0, 4, len);
        QCOMPARE(atColumn0.last, 2);
        QCOMPARE(atColumn0.endColumn, 5);
        const auto inside = SelectedLineRange(true, 1, 3, 2, 4, len);
        QCOMPARE(inside.last, 3);
        QCOMPARE(inside.endColumn, 2);
        QCOMPARE(TextConventions::textLines(QStringLiteral("a\r\nb\rc\n")),
                 (QStringList{"a", "b", "c"}));
        // A final break ends a line and does not open another: one empty line here, but none for
        // an empty string.
        QCOMPARE(TextConventions::textLines(QStringLiteral("\n")), QStringList{""});
        QCOMPARE(TextConventions::textLines(QString()), QStringList());
    }
};

VELLUMO_TEST_MAIN(TestTextCase)
#include "tst_textcase.moc"
