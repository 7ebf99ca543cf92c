/*
 * Checks the colour arithmetic, the parsing of dark sections and the styles built for light and
 * dark mode, using small scheme texts and the scheme files in the source tree. Qt Test runs the
 * private slots, and a slot whose name ends in _data first fills the rows that its partner takes
 * with QFETCH. Scheme text goes through parseScheme or loadScheme, schemeLook then builds the
 * styles for one mode, and styleContrast measures what would be seen. The class has no data
 * members, so the tests do not depend on their order.
 */
#include "app/core/schemecolours.h"
#include "app/core/schemes.h"
#include "testenv.h"

#include <QDir>
#include <QTest>

// Contrast arithmetic, the dark section of scheme files and the colours each mode draws.
class TestSchemeColours : public VellumoTest::TestCase
{
    Q_OBJECT

    static QStringList shippedSchemes()
    {
        // The path is joined at compile time from the source directory macro, so the tests read
        // the files in the tree. A directory without matches gives an empty list, not an error.
        const QDir dir(QStringLiteral(VELLUMO_SOURCE_DIR "/data/SYNTAX"));
        QStringList files;
        for (const QString &name : dir.entryList({QStringLiteral("*.SYN")}, QDir::Files))
            files << dir.filePath(name);
        return files;
    }
    // Text on the background it is drawn on: its own, else the mode's default paper.
    static double styleContrast(const SchemeLook &look, const SchemeStyle &s, Rgb lightPaper)
    {
        // The last parameter is only a fallback for a look whose back gives no colour. The light
        // test passes white for it and the dark tests pass DarkPaper.
        const Rgb paper = parseRgb(look.back).value_or(lightPaper);
        // The style's own colour comes first, then the look's text colour, then black, so a style
        // that sets just a paper can still be measured.
        const Rgb fore = parseRgb(s.color).value_or(parseRgb(look.fore).value_or(0x000000));
        return contrastRatio(fore, parseRgb(s.background).value_or(paper));
    }

private slots:
    void contrast_data()
    {
        QTest::addColumn<uint>("a");
        QTest::addColumn<uint>("b");
        QTest::addColumn<double>("ratio");
        // The ratio is (lighter + 0.05) / (darker + 0.05) on relative luminance, so black and
        // white give 1.05 / 0.05 = 21, the largest value possible.
        QTest::newRow("black on white") << 0x000000u << 0xffffffu << 21.0;
        QTest::newRow("white on black, either order") << 0xffffffu << 0x000000u << 21.0;
        QTest::newRow("a colour on itself") << 0x336699u << 0x336699u << 1.0;
        // The grey that just misses AA on white, and the one that just makes it.
        QTest::newRow("#777777 on white") << 0x777777u << 0xffffffu << 4.48;
        QTest::newRow("#767676 on white") << 0x767676u << 0xffffffu << 4.54;
        // Pure green is far brighter than pure blue of the same channel value.
        QTest::newRow("green on blue") << 0x00ff00u << 0x0000ffu << 6.26;
    }
    void contrast()
    {
        QFETCH(uint, a);
        QFETCH(uint, b);
        QFETCH(double, ratio);
        // The rows hold ratios rounded to two decimals, which can be off by 0.005, so an exact
        // compare would fail. A tolerance of 0.01 still separates 4.48 from 4.54.
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01,
                 qPrintable(QString::number(contrastRatio(a, b))));
    }

    void invertedLightness_data()
    {
        QTest::addColumn<uint>("colour");
        QTest::addColumn<uint>("inverted");
        // The expected values mirror the lightness and keep the hue: each channel moves by 255
        // minus the sum of the largest and smallest channel. For #008000 that sum is 128, the move
        // is 127, and the result is 7f, ff, 7f. For #ffe8e8 the sum is 487 and each channel moves
        // by -232.
        QTest::newRow("white") << 0xffffffu << 0x000000u;
        QTest::newRow("black") << 0x000000u << 0xffffffu;
        QTest::newRow("middle grey stays") << 0x808080u << 0x7f7f7fu;
        QTest::newRow("dark green becomes light green") << 0x008000u << 0x7fff7fu;
        QTest::newRow("pale red becomes dark red") << 0xffe8e8u << 0x170000u;
        QTest::newRow("navy becomes light blue") << 0x000080u << 0x7f7fffu;
    }
    void invertedLightness()
    {
        QFETCH(uint, colour);
        QFETCH(uint, inverted);
        // The leading :: reaches the free function, which the slot of the same name hides inside
        // the class. Comparing names makes a failure print colours instead of decimal numbers.
        QCOMPARE(rgbName(::invertedLightness(colour)), rgbName(inverted));
    }

    void withContrast_data()
    {
        QTest::addColumn<uint>("colour");
        QTest::addColumn<uint>("other");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<uint>("expected"); // 0xff000000: any colour that reaches the ratio
        QTest::newRow("enough already: unchanged") << 0xd4d4d4u << 0x1e1e1eu << 4.5 << 0xd4d4d4u;
        QTest::newRow("dark blue on dark paper gets lighter")
            << 0x00007fu << 0x1e1e1eu << 4.5 << 0xff000000u;
        QTest::newRow("pale yellow on white gets darker")
            << 0xffff80u << 0xffffffu << 4.5 << 0xff000000u;
        // Only the pair of black and white reaches 21, so the result has to go right to the end of
        // the lightness range.
        QTest::newRow("grey against black can only reach 21 as white")
            << 0x808080u << 0x000000u << 21.0 << 0xffffffu;
        QTest::newRow("grey against white can only reach 21 as black")
            << 0x808080u << 0xffffffu << 21.0 << 0x000000u;
    }
    void withContrast()
    {
        QFETCH(uint, colour);
        QFETCH(uint, other);
        QFETCH(double, ratio);
        QFETCH(uint, expected);
        const Rgb got = ::withContrast(colour, other, ratio);
        if (expected != 0xff000000u)
            QCOMPARE(rgbName(got), rgbName(expected));
        // The ratio is checked for the rows with an exact colour too, so rounding to 8-bit
        // channels must not leave a result just below the target.
        QVERIFY2(contrastRatio(got, other) >= ratio, qPrintable(rgbName(got)));
    }

    // Raising the contrast moves lightness only: a blue stays a blue.
    void withContrastKeepsTheHue()
    {
        const Rgb got = ::withContrast(0x00007f, 0x1e1e1e);
        QVERIFY(contrastRatio(got, 0x1e1e1e) >= MinimumContrast);
        const int r = int(got >> 16), g = int((got >> 8) & 0xff), b = int(got & 0xff);
        // Red and green start equal at 0 and must stay equal, with blue above them. A change that
        // favoured one of them would shift the hue and fail here.
        QVERIFY2(b > r && b > g && r == g, qPrintable(rgbName(got)));
    }

    void darkSectionParses()
    {
        // The Default line goes to darkDefault and is not counted in darkStyles, so three lines
        // give a size of 2. The text after the semicolon must not end up in the background value.
        const auto s = parseScheme(QStringLiteral(
            "[Scheme]\nLexer=cpp\n[Styles]\n1=#008000 italic\n5=#00007f bold\n"
            "[DarkStyles]\nDefault=#e0e0e0 back:#101010 ; the paper\n1=#6a9955 italic\n"
            "7=#ce9178 back:#3c1010\n"));
        QVERIFY(s);
        QVERIFY(s->hasDarkStyles);
        QCOMPARE(s->darkDefault.color, QStringLiteral("#e0e0e0"));
        QCOMPARE(s->darkDefault.background, QStringLiteral("#101010"));
        QCOMPARE(s->darkStyles.size(), 2);
        QCOMPARE(s->darkStyles[1].style, 7);
        QCOMPARE(s->darkStyles[1].background, QStringLiteral("#3c1010"));
        QCOMPARE(s->styles.size(), 2); // the light section is its own
    }

    void badDarkSectionsAreRefused_data()
    {
        // Each row is one line put under an otherwise valid header, so the refusal can come from
        // that line alone.
        QTest::addColumn<QString>("section");
        QTest::newRow("a colour name") << "1=red";
        QTest::newRow("a key that is no style") << "Keyword=#ffffff";
        QTest::newRow("a style past 255") << "256=#ffffff";
        QTest::newRow("a default with a bad paper") << "Default=#ffffff back:#12";
    }
    void badDarkSectionsAreRefused()
    {
        QFETCH(QString, section);
        // One bad line rejects the whole scheme; the result is empty, not a scheme with that line
        // dropped.
        QVERIFY(!parseScheme(QStringLiteral("[Scheme]\nLexer=cpp\n[DarkStyles]\n") + section));
    }

    // The light section keeps its old rules: "Default" is the dark section's key only.
    void lightSectionStillRefusesDefault()
    {
        QVERIFY(!parseScheme(QStringLiteral("[Scheme]\nLexer=cpp\n[Styles]\nDefault=#000000\n")));
    }

    // A user's scheme of the older kind loads as before and draws as before in light mode.
    void schemeWithoutDarkSectionIsUnchanged()
    {
        const auto s = parseScheme(QStringLiteral(
            "[Scheme]\nLexer=python\n[Styles]\n1=#008000 italic\n4=#a31515 back:#ffe8e8\n"));
        QVERIFY(s);
        QVERIFY(!s->hasDarkStyles);
        const SchemeLook light = schemeLook(*s, false);
        // Empty strings mean that the scheme names no default colours for light mode, and
        // styleContrast then uses its fallbacks.
        QVERIFY(light.fore.isEmpty() && light.back.isEmpty());
        QCOMPARE(light.styles.size(), 2);
        QCOMPARE(light.styles[0].color, QStringLiteral("#008000"));
        QCOMPARE(light.styles[1].background, QStringLiteral("#ffe8e8"));
    }

    void computedDarkStylesAreReadable_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("black text") << "#000000";
        QTest::newRow("navy") << "#000080 bold";
        QTest::newRow("light grey meant to be faint") << "#d0d0d0 italic";
        QTest::newRow("white on black") << "#ffffff back:#000000";
        QTest::newRow("dark red on pale red") << "#a31515 back:#ffe8e8";
        QTest::newRow("pale yellow paper only") << "back:#ffffe0";
        // Mid grey is the hard case: on #808080 white text reaches about 3.95:1 and black about
        // 5.32:1, so lighter text is not the way to more contrast on every dark mode paper.
        QTest::newRow("a mid grey paper") << "#000000 back:#808080";
    }
    void computedDarkStylesAreReadable()
    {
        QFETCH(QString, style);
        // The text has no [DarkStyles] header, so schemeLook has to derive the dark style from the
        // light one.
        const auto s = parseScheme(QStringLiteral("[Scheme]\nLexer=cpp\n[Styles]\n3=") + style);
        QVERIFY(s);
        const SchemeLook dark = schemeLook(*s, true);
        QCOMPARE(dark.back, rgbName(DarkPaper));
        QCOMPARE(dark.styles.size(), 1);
        const SchemeStyle &d = dark.styles[0];
        QCOMPARE(d.style, 3);
        QCOMPARE(d.bold, s->styles[0].bold);
        QCOMPARE(d.italic, s->styles[0].italic);
        QVERIFY2(styleContrast(dark, d, DarkPaper) >= MinimumContrast,
                 qPrintable(d.color + QLatin1Char(' ') + d.background));
    }

    // A dark section that leaves a style out: that style is computed, the others as given.
    void partialDarkSectionFillsTheGaps()
    {
        const auto s = parseScheme(
            QStringLiteral("[Scheme]\nLexer=cpp\n[Styles]\n1=#008000\n2=#00007f\n[DarkStyles]\n"
                           "Default=#c0c0c0 back:#000000\n1=#80ff80\n9=#ffffff\n"));
        QVERIFY(s);
        const SchemeLook dark = schemeLook(*s, true);
        QCOMPARE(dark.fore, QStringLiteral("#c0c0c0"));
        QCOMPARE(dark.back, QStringLiteral("#000000"));
        // The result is the union of both sections: 1 is in both, 2 only in the light one and 9
        // only in the dark one.
        QCOMPARE(dark.styles.size(), 3);
        QCOMPARE(dark.styles[0].color, QStringLiteral("#80ff80"));
        QCOMPARE(dark.styles[1].style, 2);
        // Taken over as it is, #00007f on black would give about 1.3:1, so this check fails if the
        // light colour is passed through.
        QVERIFY(contrastRatio(*parseRgb(dark.styles[1].color), 0x000000) >= MinimumContrast);
        QCOMPARE(dark.styles[2].style, 9);
    }

    // Every style of every shipped scheme, in the dark mode, on the paper it is drawn on.
    void shippedDarkStylesKeepContrast_data()
    {
        QTest::addColumn<QString>("file");
        for (const QString &f : shippedSchemes())
            QTest::newRow(qPrintable(QFileInfo(f).fileName())) << f;
    }
    void shippedDarkStylesKeepContrast()
    {
        QFETCH(QString, file);
        const auto s = loadScheme(file);
        QVERIFY(s);
        // Shipped schemes give their dark colours themselves, every style and the default.
        QVERIFY(s->hasDarkStyles);
        QVERIFY(!s->darkDefault.color.isEmpty() && !s->darkDefault.background.isEmpty());
        // Equal counts here and equal style numbers in the loop together show that no gap was
        // filled by a computed style.
        QCOMPARE(s->darkStyles.size(), s->styles.size());
        const SchemeLook dark = schemeLook(*s, true);
        QVERIFY(contrastRatio(*parseRgb(dark.fore), *parseRgb(dark.back)) >= MinimumContrast);
        // Shortfalls are gathered first, so one run names each weak style of the file instead of
        // stopping at the first.
        QStringList low;
        for (int i = 0; i < dark.styles.size(); ++i) {
            const SchemeStyle &d = dark.styles[i];
            QCOMPARE(d.style, s->styles[i].style);
            const double ratio = styleContrast(dark, d, DarkPaper);
            if (ratio < MinimumContrast)
                low << QStringLiteral("%1=%2 (%3:1)")
                           .arg(d.style)
                           .arg(d.color)
                           .arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QStringLiteral(", "))));
    }

    // The light colours are the schemes' own (code switched off by the preprocessor is meant
    // to be faint): shortfalls are reported, not failed.
    void shippedLightStylesReport()
    {
        // Without this count the test would pass with nothing checked if no scheme file were
        // found.
        int checked = 0;
        QStringList low;
        for (const QString &f : shippedSchemes()) {
            const auto s = loadScheme(f);
            QVERIFY(s);
            const SchemeLook light = schemeLook(*s, false);
            for (const SchemeStyle &st : light.styles) {
                ++checked;
                const double ratio = styleContrast(light, st, 0xffffff);
                if (ratio < MinimumContrast)
                    low << QStringLiteral("%1 %2=%3 (%4:1)")
                               .arg(QFileInfo(f).fileName())
                               .arg(st.style)
                               .arg(st.color)
                               .arg(ratio, 0, 'f', 2);
            }
        }
        QVERIFY(checked > 0);
        if (!low.isEmpty())
            qInfo("light styles below %.1f:1 (the schemes' own): %s", MinimumContrast,
                  qPrintable(low.join(QStringLiteral(", "))));
    }

    void viewColoursKeepContrast_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void viewColoursKeepContrast()
    {
        QFETCH(bool, dark);
        const ViewColours &c = viewColours(dark);
        // The label doubles as the failure message, which tells the pairs of the loop apart.
        const struct
        {
            const char *what;
            Rgb fore, back;
        } pairs[] = {{"text", c.text, c.paper},
                     {"line numbers", c.marginText, c.margin},
                     {"ruler", c.rulerText, c.rulerBack},
                     {"links", c.link, c.paper},
                     {"bracket pair", c.braceFore, c.braceBack},
                     {"bracket without a partner", c.badBraceFore, c.badBraceBack},
                     {"selection", c.selectionFore, c.selectionBack}};
        for (const auto &p : pairs) {
            // QByteArray makes this a comparison of characters; == on two plain char pointers
            // would compare addresses.
            if (!dark && QByteArray(p.what) == "selection")
                continue; // the light selection is the desktop palette's
            QVERIFY2(contrastRatio(p.fore, p.back) >= MinimumContrast, p.what);
        }
        // Non-text marks need 3:1 (WCAG's figure for graphics): caret and fold boxes.
        QVERIFY(contrastRatio(c.caret, c.paper) >= 3);
        // Fold boxes are measured against the fold margin they sit in, not against the paper.
        QVERIFY(contrastRatio(c.foldMarkerBack, c.foldMargin) >= 3);
        QVERIFY(contrastRatio(c.wordMark, c.paper) >= 3);
        QVERIFY(contrastRatio(c.trailingBlank, c.paper) >= 3);
        QVERIFY(contrastRatio(c.changeAdded, c.paper) >= 3);
        QVERIFY(contrastRatio(c.changeModified, c.paper) >= 3);
        QVERIFY(contrastRatio(c.changeDeleted, c.paper) >= 3);
        // Added and changed lines differ by colour alone: told apart by more than hue.
        QVERIFY(contrastRatio(c.changeAdded, c.changeModified) >= 1.1);
        // One compare covers both modes: dark paper must have a luminance below 0.18 and light
        // paper must not.
        QCOMPARE(relativeLuminance(c.paper) < 0.18, dark);
    }
};

VELLUMO_TEST_MAIN(TestSchemeColours)
#include "tst_schemecolours.moc"
