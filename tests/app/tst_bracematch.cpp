/*
 * Checks the bracket search with a table of small texts and then with style callbacks. Each table
 * row gives a caret position and a search window, and states which bracket should be found and
 * where its partner is. "No answer" and "unmatched" are kept apart: the first is an empty result,
 * the second a partner of -1.
 */
#include "app/core/bracematch.h"
#include "testenv.h"

#include <QTest>

// The bracket at or before the caret and its partner, bounded and aware of styles.
class TestBraceMatch : public VellumoTest::TestCase
{
    Q_OBJECT

private slots:
    void partners_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("pos");
        // Counted from the bracket: with 4, a bracket at 0 finds its partner at 4 but not one at
        // 9.
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("at");      // -2: no answer
        QTest::addColumn<int>("partner"); // -1: unmatched
        struct Row
        {
            const char *what, *text;
            int pos, window, at, partner;
        };
        const Row rows[] = {
            {"at the caret", "f(a)", 1, 100, 1, 3},
            {"before the caret", "f(a)", 4, 100, 3, 1},
            {"at wins over before", "()()", 2, 100, 2, 3},
            {"nested skipped", "{[(x)]{}}", 0, 100, 0, 8},
            {"backwards nested", "{[(x)]{}}", 9, 100, 8, 0},
            {"other kinds ignored", "(]})", 0, 100, 0, 3},
            {"unmatched open", "(()", 0, 100, 0, -1},
            {"unmatched close", "())", 3, 100, 2, -1},
            {"not a bracket", "abc", 1, 100, -2, 0},
            {"empty text", "", 0, 100, -2, 0},
            {"caret at the end after a bracket", "x)", 2, 100, 1, -1},
            {"partner beyond the window: no answer", "(xxxxxxxx)", 0, 4, -2, 0},
            {"partner just inside the window", "(xxx)", 0, 4, 0, 4},
            {"window reaching the text's end: unmatched", "(xx", 0, 4, 0, -1},
            {"angle brackets are no brackets here", "a<b>", 1, 100, -2, 0},
        };
        for (const Row &r : rows)
            QTest::newRow(r.what) << QByteArray(r.text) << r.pos << r.window << r.at << r.partner;
    }
    void partners()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, pos);
        QFETCH(int, window);
        QFETCH(int, at);
        QFETCH(int, partner);
        const auto f =
            BraceMatch::find(std::string_view(text.constData(), size_t(text.size())), pos, window);
        // Where no answer is expected the row ends here, so its partner value of 0 is never
        // compared.
        QCOMPARE(f.has_value(), at != -2);
        if (!f)
            return;
        QCOMPARE(f->at, long(at));
        QCOMPARE(f->partner, long(partner));
    }

    // Brackets of another style (in a string, say) are passed over.
    void stylesMustAgree()
    {
        // Offsets 2 to 4 are the quoted part. The bracket at 1 has style 0, so the ")" at 3 with
        // style 1 is skipped and the one at 8 is its partner.
        const std::string_view text = "f(\")\", x)";
        //                              012 3 45678
        const auto style = [](long p) { return p >= 2 && p <= 4 ? 1 : 0; };
        const auto f = BraceMatch::find(text, 1, 100, style);
        QVERIFY(f);
        QCOMPARE(f->partner, 8L);
        QCOMPARE(BraceMatch::find(text, 1, 100)->partner, 3L); // without styles: the first
        // A style of -1 does not rule a bracket out, so the ")" at 3 is taken again.
        const auto unstyledYet = [](long p) { return p >= 2 ? -1 : 0; };
        QCOMPARE(BraceMatch::find(text, 1, 100, unstyledYet)->partner, 3L);
    }
};

VELLUMO_TEST_MAIN(TestBraceMatch)
#include "tst_bracematch.moc"
