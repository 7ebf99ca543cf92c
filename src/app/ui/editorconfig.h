#pragma once

#include "app/core/filestyle.h"
#include "app/core/schemes.h"

#include <QColor>
#include <QFont>

class EditorView;
class QsciLexer;

// The application's two fonts, from the settings.
struct AppFonts
{
    QFont screen;
    QColor screenColor = Qt::black;
    QFont printer;
    QColor printerColor = Qt::black;
};

// A colour kept in the settings as a 32-bit value (blue in the high byte, red in the low).
QColor colorFromSetting(int value);
int colorToSetting(const QColor &c);

// The fonts from the settings; "Courier New" 10 / 9 unless both name and size are stored.
// The family name stays as stored; the monospaced style hint lets the system pick a font with
// the same metrics where that family is missing.
AppFonts LoadFonts();

// Everything a new view takes from the settings and the window's state.
struct ViewSetup
{
    QFont font;
    QColor fontColor = Qt::black;
    int indentSpaces = 4;
    int spacesInTab = 4;
    int rightMarginPos = 80;
    int wordWrapBreak = 0;
    bool replaceTabs = false;
    bool autoIndent = true;
    bool overwriteBlocks = true;
    bool highlightURL = false;
    bool markWord = true;
    bool markTrailingBlanks = false;
    int backgroundColor = 0;
    int lineHighlightType = 0;
    int lineHighlightColor = 0;
    bool lineNumbers = false, bookmarkNumbers = false, spaces = false, rightMargin = false;
    bool folding = true;
    // The dark display: the view's and the scheme's dark colours; the light settings of the
    // screen font colour, background and current line colours are left for the light one.
    bool dark = false;
    bool columnBlockMode = false;
    bool overwrite = false;
};

// The view flags (line numbers, bookmark numbers, spaces, right margin) are settings.
ViewSetup currentViewSetup(const AppFonts &fonts, bool columnBlockMode, bool overwrite);
void ConfigureView(EditorView *view, const ViewSetup &setup);
// A file's own style over the settings: indentation, tab width, the line end of new lines
// and the right margin's column.
void ApplyFileStyle(EditorView *view, const FileStyle &style);
// The save rules of the style (trailing blanks, the final line end) applied to the view's
// text as one undoable change; false when nothing changed.
bool ApplySaveRules(EditorView *view, const FileStyle &style);

// The word delimiters of every view, besides the codes 0 to 32.
inline constexpr const char *WordDelimiters = "{}+-/*():=,;><$.#[]!^@&~|%";

// A lexer for a scheme's lexer id, coloured by the scheme in the light or the dark display,
// every style in the screen font; null for an unknown id. In the dark display every style
// the lexer has takes the dark default first, so none keeps a colour meant for white paper.
QsciLexer *makeLexer(const Scheme &scheme, const QFont &font, const QColor &color,
                     bool dark = false);
