/*
 * Turns stored settings, a file's own style and a syntax scheme into the look and behaviour of an
 * editor view. Settings flow through LoadFonts into currentViewSetup, which takes a plain snapshot
 * that ConfigureView then pushes into a view. ApplyFileStyle lays a file's own values over that
 * result, so it has to run after ConfigureView, which sets the same properties again from the
 * settings. ApplySaveRules edits the text itself, and makeLexer builds a coloured lexer separately
 * from the view.
 */
#include "editorconfig.h"

#include "app/core/schemecolours.h"
#include "app/core/settingsstore.h"
#include "darkcolours.h"
#include "editorview.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

#include <QApplication>
#include <QPalette>

static SettingsStore &settings()
{
    return SettingsStore::instance();
}

QColor colorFromSetting(int value)
{
    // Unsigned, so that a negative stored value shifts predictably; the top byte is ignored. For
    // example 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF.
    const auto v = static_cast<quint32>(value);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

int colorToSetting(const QColor &c)
{
    // The inverse of colorFromSetting for opaque colours: red 0x00, green 0x80, blue 0xFF give
    // 0xFF8000. Alpha is dropped.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

static QFont monospaced(const QString &family, int points)
{
    QFont f(family, points);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

AppFonts LoadFonts()
{
    SettingsStore &s = settings();
    AppFonts fonts;
    // A font is named only when both its name and its size are stored.
    const QString screenName = s.ScreenFontName();
    if (!screenName.isEmpty() && s.isSet(Setting::ScreenFontSize)) {
        // QFont takes a size of zero or less as a request for its default size, so a stored 0
        // becomes 1 point instead.
        fonts.screen = monospaced(screenName, qMax(1, s.ScreenFontSize()));
        fonts.screenColor = colorFromSetting(s.ScreenFontColor());
    } else {
        // The stored colour is skipped along with the font, so the text colour stays the black
        // that AppFonts starts with.
        fonts.screen = monospaced(QStringLiteral("Courier New"), 10);
    }
    const QString printName = s.PrintFontName();
    if (!printName.isEmpty() && s.isSet(Setting::PrintFontSize)) {
        fonts.printer = monospaced(printName, qMax(1, s.PrintFontSize()));
        fonts.printerColor = colorFromSetting(s.PrintFontColor());
        // Bold and italic are read only for a stored printer font; the fallback below prints
        // regular and in black.
        fonts.printer.setBold(s.PrintFontBold());
        fonts.printer.setItalic(s.PrintFontItalic());
    } else {
        fonts.printer = monospaced(QStringLiteral("Courier New"), 9);
    }
    return fonts;
}

// Block mode and overwrite come in as arguments because they are the window's state, not settings.
// The result is a copy: a setting changed later reaches a view only through a new setup.
ViewSetup currentViewSetup(const AppFonts &fonts, bool columnBlockMode, bool overwrite)
{
    SettingsStore &s = settings();
    ViewSetup v;
    v.font = fonts.screen;
    v.fontColor = fonts.screenColor;
    v.indentSpaces = s.IndentSpaces();
    v.spacesInTab = s.SpacesInTab();
    v.rightMarginPos = s.RightMarginPos();
    v.wordWrapBreak = s.WordWrapBreak();
    v.replaceTabs = s.ReplaceTabs();
    v.autoIndent = s.AutoIndent();
    v.overwriteBlocks = s.OverwriteBlocks();
    v.highlightURL = s.HighlightURL();
    v.markWord = s.MarkWordAtCursor();
    v.markTrailingBlanks = s.MarkTrailingBlanks();
    v.backgroundColor = s.BackgroundColor();
    v.lineHighlightType = s.LineHighlightType();
    v.lineHighlightColor = s.LineHighlightColor();
    v.lineNumbers = s.ShowLineNumbers();
    v.bookmarkNumbers = s.ShowBookmarkNumbers();
    v.spaces = s.ShowSpaces();
    v.rightMargin = s.ShowRightMargin();
    v.folding = s.ShowFolding();
    v.dark = DarkColoursOn();
    v.columnBlockMode = columnBlockMode;
    v.overwrite = overwrite;
    return v;
}

void ConfigureView(EditorView *view, const ViewSetup &s)
{
    // Setting the font clears every style, the lexer's colours too: only when it changed.
    if (view->property("configuredFont").value<QFont>() != s.font ||
        !view->property("configuredFont").isValid()) {
        // The last font applied is remembered as a dynamic property on the view. It is invalid on
        // a view not yet configured, and would then read as a default QFont that might equal the
        // wanted one, so the validity test makes the first call go through regardless.
        view->configureBasics(s.font);
        view->setProperty("configuredFont", s.font);
    }
    const ViewColours &colours = viewColours(s.dark);
    auto colour = [](Rgb rgb) { return QColor::fromRgb(QRgb(rgb)); };
    view->setDarkColours(s.dark);
    view->setColor(s.dark ? colour(colours.text) : s.fontColor);
    view->setFrameShape(QFrame::NoFrame);
    view->setWordDelimiters(WordDelimiters);
    view->setIndentWidth(s.indentSpaces);
    view->setTabStopWidth(s.spacesInTab);
    view->setRightMargin(s.rightMarginPos, s.rightMargin);
    // With wordWrapBreak 0 and the margin at 80 the wrap column is 80, whether or not the margin
    // line is shown; with any other value it is 0.
    view->setWrapColumn(s.wordWrapBreak == 0 ? s.rightMarginPos : 0);
    view->setLineNumbersShown(s.lineNumbers);
    view->setGutterShown(s.bookmarkNumbers);
    view->setFoldingShown(s.folding);
    view->setSpecialSymbolsShown(s.spaces);
    // These two go together: the first governs indentation, the second whether insertAtCaret keeps
    // tabs in inserted text or expands them to spaces.
    view->setIndentationsUseTabs(!s.replaceTabs);
    view->setKeepTabs(!s.replaceTabs);
    view->setAutoIndentOn(s.autoIndent);
    view->setOverwriteBlocks(s.overwriteBlocks);
    const QPalette pal = QApplication::palette();
    if (s.dark)
        view->setSelectionColors(colour(colours.selectionBack), colour(colours.selectionFore));
    else
        view->setSelectionColors(pal.color(QPalette::Highlight),
                                 pal.color(QPalette::HighlightedText));
    view->setColumnBlockMode(s.columnBlockMode);
    view->setUrlHighlight(s.highlightURL);
    view->setWordMarks(s.markWord);
    view->setTrailingBlankMarks(s.markTrailingBlanks);
    // Stored black (0) and white (0xFFFFFF) both count as no background of the user's own, and the
    // view then gets an invalid QColor; so black cannot be chosen as a background here.
    const bool plain = s.dark || s.backgroundColor == 0 || s.backgroundColor == 0xFFFFFF;
    view->setBackground(plain ? QColor() : colorFromSetting(s.backgroundColor));
    view->setCurrentLineHighlight(s.lineHighlightType,
                                  s.dark ? colour(colours.currentLine)
                                         : colorFromSetting(s.lineHighlightColor));
    view->setOverwrite(s.overwrite);
}

void ApplyFileStyle(EditorView *view, const FileStyle &style)
{
    // Tests whether the style says anything about tabs, not what it says: a stored false still
    // overrides the settings, while an empty optional leaves them.
    if (style.useTabs) {
        view->setIndentationsUseTabs(*style.useTabs);
        view->setKeepTabs(*style.useTabs);
    }
    if (style.indentSize > 0)
        view->setIndentWidth(style.indentSize);
    if (style.tabWidth > 0)
        view->setTabStopWidth(style.tabWidth);
    // New lines only: the lines the file has keep their ends.
    if (!style.lineEnd.isEmpty())
        view->setLineEnd(style.lineEnd);
    // Only the column moves; whether the margin line shows is read back from the view, so the
    // user's choice stands.
    if (style.maxLineLength > 0)
        view->setRightMargin(style.maxLineLength, view->edgeMode() != QsciScintilla::EdgeNone);
}

bool ApplySaveRules(EditorView *view, const FileStyle &style)
{
    const bool trim = style.trimTrailingBlanks.value_or(false);
    const bool final = style.finalLineEnd.value_or(false);
    // Leaves before the whole text is copied, since a rule that is not given counts as off.
    if (!trim && !final)
        return false;
    const std::string_view chars = view->characters();
    // A copy of its own, because characters() points into the control's buffer, which the
    // replacement below changes.
    const QByteArray before(chars.data(), qsizetype(chars.size()));
    const QByteArray after = applySaveRules(before, trim, final, view->lineEnd());
    // Without this, saving text that already meets the rules would still add an undo step.
    if (after == before)
        return false;
    // The whole text in one step: a span replaced inside a view set up for a window could
    // land at the document's start.
    view->replaceBytes(0, size_t(before.size()),
                       std::string_view(after.constData(), size_t(after.size())));
    return true;
}

// Ids are matched exactly, case included. The lexer has no parent, so whoever receives it from
// makeLexer must take ownership.
static QsciLexer *lexerFor(const QString &id)
{
    if (id == QLatin1String("cpp"))
        return new QsciLexerCPP;
    if (id == QLatin1String("csharp"))
        return new QsciLexerCSharp;
    if (id == QLatin1String("java"))
        return new QsciLexerJava;
    if (id == QLatin1String("javascript"))
        return new QsciLexerJavaScript;
    if (id == QLatin1String("python"))
        return new QsciLexerPython;
    if (id == QLatin1String("pascal"))
        return new QsciLexerPascal;
    if (id == QLatin1String("html"))
        return new QsciLexerHTML;
    if (id == QLatin1String("xml"))
        return new QsciLexerXML;
    if (id == QLatin1String("css"))
        return new QsciLexerCSS;
    if (id == QLatin1String("sql"))
        return new QsciLexerSQL;
    if (id == QLatin1String("perl"))
        return new QsciLexerPerl;
    if (id == QLatin1String("ruby"))
        return new QsciLexerRuby;
    if (id == QLatin1String("lua"))
        return new QsciLexerLua;
    if (id == QLatin1String("bash"))
        return new QsciLexerBash;
    if (id == QLatin1String("makefile"))
        return new QsciLexerMakefile;
    if (id == QLatin1String("cmake"))
        return new QsciLexerCMake;
    if (id == QLatin1String("properties"))
        return new QsciLexerProperties;
    if (id == QLatin1String("batch"))
        return new QsciLexerBatch;
    if (id == QLatin1String("markdown"))
        return new QsciLexerMarkdown;
    if (id == QLatin1String("yaml"))
        return new QsciLexerYAML;
    if (id == QLatin1String("json"))
        return new QsciLexerJSON;
    if (id == QLatin1String("diff"))
        return new QsciLexerDiff;
    return nullptr;
}

QsciLexer *makeLexer(const Scheme &scheme, const QFont &font, const QColor &color, bool dark)
{
    QsciLexer *lx = lexerFor(scheme.lexer);
    if (!lx)
        return nullptr;
    // Every style in the screen font (setDefaultFont alone leaves some styles proportional).
    lx->setDefaultFont(font);
    // Style -1 means every style. This also clears the bold or italic a lexer gives its styles by
    // default; only the scheme's own styles bring them back below.
    lx->setFont(font, -1);
    lx->setDefaultColor(color);
    const SchemeLook look = schemeLook(scheme, dark);
    if (dark) {
        const QColor fore(look.fore), paper(look.back);
        lx->setDefaultColor(fore);
        lx->setDefaultPaper(paper);
        for (int style = 0; style <= 255; ++style) {
            // A lexer describes only the style numbers it uses, so an empty description marks one
            // to skip.
            if (lx->description(style).isEmpty())
                continue;
            lx->setColor(fore, style);
            lx->setPaper(paper, style);
        }
    } else {
        // A new lexer takes its paper from the application palette, which may be dark: the
        // light display is white (and its lexer is the one printing reads).
        const QColor old = lx->defaultPaper();
        for (int style = 0; style <= 255; ++style)
            if (!lx->description(style).isEmpty() && lx->paper(style) == old)
                lx->setPaper(Qt::white, style);
        lx->setDefaultPaper(Qt::white);
    }
    // The scheme's styles come last so that they win over the defaults set above. An empty colour
    // or background leaves the one already there.
    for (const SchemeStyle &st : look.styles) {
        if (!st.color.isEmpty())
            lx->setColor(QColor(st.color), st.style);
        if (!st.background.isEmpty())
            lx->setPaper(QColor(st.background), st.style);
        // Each style starts from the plain screen font, so bold from one entry does not carry over
        // to the next.
        QFont f = font;
        f.setBold(st.bold);
        f.setItalic(st.italic);
        f.setUnderline(st.underline);
        lx->setFont(f, st.style);
    }
    return lx;
}
