/*
 * Drives the dark display through real scheme files, lexers and a main window, reading colours
 * back from Scintilla or from a picture of the view rather than trusting the code that set them.
 * The first tests build lexers straight from schemes and measure every described style against the
 * contrast limit. The others start from a light window, trigger the View action and compare what
 * views, ruler, palette and output list show. Two kinds of state meet here: the window and
 * settings belong to a single test, while the application palette outlives the window, so cleanup
 * has to put it back.
 */
#include "app/core/schemecolours.h"
#include "app/core/schemes.h"
#include "app/core/settingsstore.h"
#include "app/ui/darkcolours.h"
#include "app/ui/editorconfig.h"
#include "app/ui/ruler.h"
#include "windowtest.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPalette>

using SB = QsciScintillaBase;

// The dark display on real lexers and views: every style readable, and the toggle restyling
// what is open at once.
class TestDarkColours : public VellumoTest::WindowTest
{
    Q_OBJECT

    static QColor fromBgr(long bgr)
    {
        // Scintilla packs a colour with red in the lowest byte. The value 0xD69C56 gives red 0x56,
        // green 0x9C and blue 0xD6, which is the #569cd6 the tests below expect for keywords.
        return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
    }
    // QColor::rgb() sets the top byte to the alpha, 0xff for an opaque colour. The mask drops it
    // so that the value compares with the plain Rgb constants of the colour tables.
    static Rgb rgb(const QColor &c) { return Rgb(c.rgb() & 0xffffff); }
    static QColor style(EditorView *v, unsigned msg, int style)
    {
        return fromBgr(v->SendScintilla(msg, style));
    }
    static QColor get(EditorView *v, unsigned msg) { return fromBgr(v->SendScintilla(msg)); }
    static QStringList shippedSchemes()
    {
        // The schemes come from the source tree, so the test covers the files as they are kept
        // there and needs no installed data.
        const QDir dir(QStringLiteral(VELLUMO_SOURCE_DIR "/data/SYNTAX"));
        QStringList files;
        for (const QString &name : dir.entryList({QStringLiteral("*.SYN")}, QDir::Files))
            files << dir.filePath(name);
        return files;
    }
    // The lexer's every style, the ones the scheme does not name too, as the view draws it.
    static QStringList lowContrastStyles(const QsciLexer &lx)
    {
        QStringList low;
        for (int s = 0; s <= 255; ++s) {
            // QScintilla gives an empty description for a style number the lexer does not use.
            // Those numbers are passed over, as their colours are never drawn.
            if (lx.description(s).isEmpty())
                continue;
            const double ratio = contrastRatio(rgb(lx.color(s)), rgb(lx.paper(s)));
            // Shortfalls are collected rather than failed one by one, so a single run names each
            // bad style with both colours and its ratio.
            if (ratio < MinimumContrast)
                low << QStringLiteral("%1 %2 on %3 (%4:1)")
                           .arg(s)
                           .arg(lx.color(s).name(), lx.paper(s).name())
                           .arg(ratio, 0, 'f', 2);
        }
        return low;
    }
    EditorView *open(const QString &name, const QByteArray &text)
    {
        // A null result means the document did not open. Callers check the pointer before using
        // it, because CurrentView() would otherwise be the view of some earlier document.
        if (!tabs().OpenDocument(m_dir->write(name, text), false, false))
            return nullptr;
        return tabs().CurrentView();
    }
    // Going through the action rather than the setting also exercises the checked state and the
    // restyling that hang on the command.
    void toggle() { m_w->action(QStringLiteral("actViewDarkColours"))->trigger(); }

private slots:
    void init() { startWindow(); }
    void cleanup()
    {
        stopWindow();
        // Each test has a settings store of its own; the palette is the process's.
        applyApplicationColours(false);
    }

    void shippedLexersKeepContrastInDark_data()
    {
        QTest::addColumn<QString>("file");
        // One row for each scheme, named after its file, so a failure points at the scheme to
        // correct.
        for (const QString &f : shippedSchemes())
            QTest::newRow(qPrintable(QFileInfo(f).fileName())) << f;
    }
    void shippedLexersKeepContrastInDark()
    {
        QFETCH(QString, file);
        const auto scheme = loadScheme(file);
        // The check comes before the first dereference: a scheme that does not load ends the row
        // here.
        QVERIFY(scheme);
        std::unique_ptr<QsciLexer> lx(
            makeLexer(*scheme, QFont(QStringLiteral("Monospace"), 10), Qt::black, true));
        QVERIFY(lx);
        const QStringList low = lowContrastStyles(*lx);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QStringLiteral(", "))));
        // The light lexer is the scheme's own: what falls short there is reported only.
        std::unique_ptr<QsciLexer> light(
            makeLexer(*scheme, QFont(QStringLiteral("Monospace"), 10), Qt::black, false));
        const QStringList lightLow = lowContrastStyles(*light);
        // A light shortfall is only printed. Turning this into a check would make the row depend
        // on colours the schemes chose for themselves.
        if (!lightLow.isEmpty())
            qInfo("light styles below 4.5:1: %s", qPrintable(lightLow.join(QStringLiteral(", "))));
    }

    // A user's scheme with no dark section still gets readable colours for every style.
    void schemeWithoutDarkSectionIsReadableInDark()
    {
        // The three styles are hard cases for a dark paper: black, navy, and yellow on its own
        // near-white background. Yellow #ffff00 on #fffff0 has a contrast of only about 1.06:1, so
        // style 6 cannot pass with its colours left as they are.
        const auto scheme = parseScheme(QStringLiteral(
            "[Scheme]\nLexer=cpp\n[Styles]\n0=#000000\n5=#000080 bold\n6=#ffff00 back:#fffff0\n"));
        QVERIFY(scheme);
        std::unique_ptr<QsciLexer> lx(makeLexer(*scheme, QFont(), Qt::black, true));
        const QStringList low = lowContrastStyles(*lx);
        QVERIFY2(low.isEmpty(), qPrintable(low.join(QStringLiteral(", "))));
        // Adjusting a colour must leave the font alone: style 5 was declared bold and stays so.
        QVERIFY(lx->font(5).bold());
    }

    void paletteDarkness_data()
    {
        QTest::addColumn<QColor>("window");
        QTest::addColumn<bool>("dark");
        QTest::newRow("light grey desktop") << QColor(0xef, 0xef, 0xef) << false;
        QTest::newRow("white") << QColor(Qt::white) << false;
        QTest::newRow("dark grey desktop") << QColor(0x2d, 0x2d, 0x30) << true;
        QTest::newRow("dark blue") << QColor(0x10, 0x20, 0x50) << true;
        // 0x80 is 128, just above half of 255. This row fixes which side the boundary falls on.
        QTest::newRow("middle grey counts as light") << QColor(0x80, 0x80, 0x80) << false;
    }
    void paletteDarkness()
    {
        QFETCH(QColor, window);
        QFETCH(bool, dark);
        QPalette p;
        // Only the Window role differs between the rows, so that colour alone has to decide the
        // result.
        p.setColor(QPalette::Window, window);
        QCOMPARE(isDarkPalette(p), dark);
    }

    // Until the user chooses, the desktop decides; the choice is then kept.
    void defaultFollowsTheDesktopUntilChosen()
    {
        SettingsStore &s = SettingsStore::instance();
        // This holds only while nothing has stored the setting. Anything that writes it during
        // start-up would make the default look like a choice.
        QVERIFY(!s.isSet(Setting::DarkColours));
        QCOMPARE(DarkColoursOn(), desktopIsDark());
        QVERIFY(!desktopIsDark()); // the offscreen desktop is light
        QVERIFY(!m_w->action(QStringLiteral("actViewDarkColours"))->isChecked());
        // Taken before the first toggle, as the reference for both returns to the light palette
        // further down.
        const QColor window = QApplication::palette().color(QPalette::Window);
        toggle();
        QVERIFY(s.DarkColours());
        QVERIFY(DarkColoursOn());
        QVERIFY(m_w->action(QStringLiteral("actViewDarkColours"))->isChecked());
        QVERIFY(isDarkPalette(QApplication::palette()));
        QVERIFY(s.writeMain());
        // The next start, over the same settings, is dark on the same light desktop.
        m_w.reset();
        // The palette is still dark from the first window. Without this reset the check after the
        // restart would pass even if the new window did nothing to the palette.
        applyApplicationColours(false);
        QCOMPARE(QApplication::palette().color(QPalette::Window), window);
        m_w = std::make_unique<TfrmMain>(QStringList{}, TfrmMain::Start::Nothing);
        m_w->show();
        QVERIFY(m_w->action(QStringLiteral("actViewDarkColours"))->isChecked());
        QVERIFY(isDarkPalette(QApplication::palette()));
        // Turning it off is a choice too, stored as such.
        toggle();
        QVERIFY(!DarkColoursOn());
        // On a light desktop, "off" and "never chosen" look the same on screen. Only isSet() tells
        // them apart, and a later start on a dark desktop depends on it.
        QVERIFY(s.isSet(Setting::DarkColours));
        QCOMPARE(QApplication::palette().color(QPalette::Window), window);
    }

    void toggleRestylesOpenViewsAtOnce()
    {
        // Both settings are made before any view opens, so the line number margin and the current
        // line highlight are in use when their colours are read.
        SettingsStore::instance().setShowLineNumbers(true);
        SettingsStore::instance().setLineHighlightType(1);
        EditorView *plain = open(QStringLiteral("notes.txt"), "plain text\n");
        // One view without a lexer and one with: their text styles have different sources, and
        // both must follow the toggle.
        QVERIFY(plain && !plain->syntaxLexer());
        EditorView *c = open(QStringLiteral("a.c"), "int main() { return 0; }\n");
        QVERIFY(c && c->syntaxLexer());
        m_w->action(QStringLiteral("actSplitVertical"))->trigger();
        EditorView *second = tabs().SecondView();
        QVERIFY(second);
        // The a.c tab is current, so the split pane and this ruler both belong to it.
        Ruler *ruler = tabs().CurrentTab()->ruler();
        const QColor lightKeyword = style(c, SB::SCI_STYLEGETFORE, 5);
        QCOMPARE(lightKeyword, QColor(0x00, 0x00, 0x7f));

        toggle();
        const ViewColours &dark = viewColours(true);
        for (EditorView *v : {c, plain, second}) {
            const QColor paper = style(v, SB::SCI_STYLEGETBACK, SB::STYLE_DEFAULT);
            QCOMPARE(rgbName(rgb(paper)), rgbName(dark.paper));
            // Style 0 is held to the contrast limit rather than to a fixed colour, since the loop
            // mixes views with and without a lexer.
            const QColor text = style(v, SB::SCI_STYLEGETFORE, 0);
            QVERIFY2(contrastRatio(rgb(text), rgb(style(v, SB::SCI_STYLEGETBACK, 0))) >=
                         MinimumContrast,
                     qPrintable(text.name()));
            QCOMPARE(rgbName(rgb(style(v, SB::SCI_STYLEGETBACK, SB::STYLE_LINENUMBER))),
                     rgbName(dark.margin));
            QCOMPARE(rgbName(rgb(style(v, SB::SCI_STYLEGETFORE, SB::STYLE_LINENUMBER))),
                     rgbName(dark.marginText));
            QCOMPARE(rgbName(rgb(get(v, SB::SCI_GETCARETFORE))), rgbName(dark.caret));
            QCOMPARE(rgbName(rgb(get(v, SB::SCI_GETCARETLINEBACK))), rgbName(dark.currentLine));
            QCOMPARE(rgbName(rgb(get(v, SB::SCI_GETEDGECOLOUR))), rgbName(dark.edge));
        }
        // The scheme's own dark keyword colour, in the C view and its second pane.
        for (EditorView *v : {c, second})
            QCOMPARE(style(v, SB::SCI_STYLEGETFORE, 5).name(), QStringLiteral("#569cd6"));
        QCOMPARE(rgbName(rgb(ruler->textColour())), rgbName(dark.rulerText));
        QCOMPARE(rgbName(rgb(ruler->palette().color(QPalette::Window))), rgbName(dark.rulerBack));
        QVERIFY(isDarkPalette(QApplication::palette()));

        // And back: the light look as it was.
        toggle();
        const ViewColours &light = viewColours(false);
        // Compared with the colour read before the first toggle, so a round trip that left some
        // adjustment behind would show.
        QCOMPARE(style(c, SB::SCI_STYLEGETFORE, 5), lightKeyword);
        for (EditorView *v : {c, plain}) {
            QCOMPARE(style(v, SB::SCI_STYLEGETBACK, SB::STYLE_DEFAULT), QColor(Qt::white));
            QCOMPARE(rgbName(rgb(style(v, SB::SCI_STYLEGETBACK, SB::STYLE_LINENUMBER))),
                     rgbName(light.margin));
            QCOMPARE(get(v, SB::SCI_GETCARETFORE), QColor(Qt::black));
        }
        QCOMPARE(ruler->textColour(), QColor(0, 0, 128));
        QVERIFY(!isDarkPalette(QApplication::palette()));
    }

    // Views opened while the dark display is on start dark.
    void newViewsStartDark()
    {
        // The toggle comes before the file is opened; nothing restyles this view afterwards, so
        // its colours must come from the way it was set up.
        toggle();
        EditorView *py = open(QStringLiteral("s.py"), "def f():\n    return 'x'\n");
        QVERIFY(py && py->syntaxLexer());
        QVERIFY(py->darkColours());
        QCOMPARE(style(py, SB::SCI_STYLEGETFORE, 5).name(), QStringLiteral("#569cd6"));
        QCOMPARE(rgbName(rgb(style(py, SB::SCI_STYLEGETBACK, 5))), rgbName(DarkPaper));
        QCOMPARE(rgbName(rgb(tabs().CurrentTab()->ruler()->textColour())),
                 rgbName(viewColours(true).rulerText));
    }

    // Selected text is drawn in the selection's text colour, not its syntax colour: blue
    // keywords on the dark blue selection would not read.
    void selectedTextTakesTheSelectionColour()
    {
        toggle();
        // Apart from the semicolon and the spaces the line is all keywords, so any syntax colour
        // left under the selection would be plain to see.
        EditorView *c = open(QStringLiteral("k.c"), "return return return return;\n");
        QVERIFY(c);
        c->resize(600, 200);
        c->selectAll();
        c->setFocus();
        const QColor keyword = style(c, SB::SCI_STYLEGETFORE, 5);
        QCOMPARE(keyword.name(), QStringLiteral("#569cd6"));
        const QImage shot = c->viewport()->grab().toImage();
        const int lineHeight = int(c->SendScintilla(SB::SCI_TEXTHEIGHT, 0));
        int keywordPixels = 0, selectionTextPixels = 0;
        // QColor::fromRgb() ignores the alpha byte, so a table value without one still gives an
        // opaque colour.
        const QColor selectionText = QColor::fromRgb(QRgb(viewColours(true).selectionFore));
        // Sums the differences of the three channels, because smoothed glyph edges are seldom the
        // exact colour. A pixel (96, 160, 208) against #569cd6, that is (86, 156, 214), gives 10 +
        // 4 + 6 = 20, which is under 40 and counts as near.
        auto near = [](const QColor &a, const QColor &b) {
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) +
                       qAbs(a.blue() - b.blue()) <
                   40;
        };
        // Only the first line is scanned, and only from the left edge of the text, so that margin
        // pixels do not enter the counts.
        for (int y = 0; y < lineHeight && y < shot.height(); ++y)
            for (int x = c->textAreaLeft(); x < shot.width(); ++x) {
                const QColor px = shot.pixelColor(x, y);
                keywordPixels += near(px, keyword);
                selectionTextPixels += near(px, selectionText);
            }
        QCOMPARE(keywordPixels, 0);
        // Guards the check above: a blank picture has no keyword pixels either, and would pass
        // without this.
        QVERIFY(selectionTextPixels > 0);
    }

    // The output window's list follows the palette, and its text colour the display too.
    void outputWindowFollows()
    {
        auto *list = m_w->findChild<QListView *>(QStringLiteral("lstOutput"));
        QVERIFY(list);
        const QColor lightText = list->palette().color(QPalette::Text);
        toggle();
        // The wait lets the event loop run, so the list may take up the new palette after the
        // trigger has returned.
        QTRY_VERIFY(isDarkPalette(list->palette()));
        const QPalette &p = list->palette();
        QVERIFY2(contrastRatio(rgb(p.color(QPalette::Text)), rgb(p.color(QPalette::Base))) >=
                     MinimumContrast,
                 qPrintable(p.color(QPalette::Text).name()));
        toggle();
        QTRY_VERIFY(!isDarkPalette(list->palette()));
        QCOMPARE(list->palette().color(QPalette::Text), lightText);
    }

    // Print and export read the view's styles: they keep the light colours for white paper.
    void printedColoursStayLight()
    {
        EditorView *c = open(QStringLiteral("p.c"), "int x;\n");
        // Taken while the display is light; the toggle must not change what the same call returns.
        const EditorView::StyledRange light = c->styledRange(0, -1);
        toggle();
        const EditorView::StyledRange dark = c->styledRange(0, -1);
        QCOMPARE(dark.styles, light.styles);
        // On a const Qt map, operator[] returns a default value for a missing key instead of
        // failing. Checking a known key first shows that the dark result is filled at all.
        QVERIFY(dark.looks.contains(5));
        QVERIFY(light.looks[5].bold); // the scheme's keywords are bold
        for (auto it = light.looks.cbegin(); it != light.looks.cend(); ++it) {
            QCOMPARE(dark.looks[it.key()].fore, it->fore);
            QCOMPARE(dark.looks[it.key()].back, it->back);
            QVERIFY2(dark.looks[it.key()].bold == it->bold, qPrintable(QString::number(it.key())));
        }
    }
};

VELLUMO_GUI_TEST_MAIN(TestDarkColours)
#include "tst_darkcolours.moc"
