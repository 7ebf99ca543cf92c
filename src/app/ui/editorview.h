#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QColor>
#include <QIODevice>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class QTimer;

// A selection rectangle: first and last line and column (0-based, columns in characters).
struct SelectionRect
{
    int firstLine = 0, firstColumn = 0, lastLine = 0, lastColumn = 0;
    bool operator==(const SelectionRect &) const = default;
};

// The editing control of one pane: the one adapter around QScintilla. It speaks the
// program's terms (0-based lines, columns in characters of the lossless decoding) and keeps
// the document's bytes exact. Nothing outside this class sends editor messages.
class EditorView : public QsciScintilla
{
    Q_OBJECT
public:
    explicit EditorView(QWidget *parent = nullptr);

    // Shows the document of another view (the second view of a split tab). The owner keeps
    // showing it to this view when it replaces its document (a reload).
    void attachDocumentOf(EditorView *owner);

    // Document.
    int lineCount() const; // the control's lines: a final line break starts an empty one
    // The lines as the document holds them: a final line break ends the last line and starts
    // no new one (0 for an empty document).
    int documentLineCount() const;
    QString line(int i) const; // an index past the end gives an empty string
    // The first maxChars UTF-16 units of line i at most, read without the rest of the line.
    QString lineHead(int i, int maxChars) const;
    void setLine(int i, const QString &text);
    void addLine(const QString &text);
    // Bytes added at the end as they are, in one change that the control reports once.
    void appendBytes(std::string_view bytes);
    void insertLine(int i, const QString &text);
    void deleteLine(int i);
    void clearLines();
    // The lines joined with CR LF, no break after the last.
    QString wholeText() const;
    // Replaces all lines; the text is split at CR LF, CR or LF.
    void setWholeText(const QString &text);
    // The document's bytes as they are, and their replacement (undo history emptied,
    // caret to the start, modification events off while loading).
    QByteArray bytes() const;
    // The same bytes in place, without a copy; valid until the document next changes.
    std::string_view characters() const;
    // Replaces the bytes [start, end) of the document with `with`, as one undoable step.
    void replaceBytes(size_t start, size_t end, std::string_view with);
    // Writes the document's bytes to a device without copying them first.
    bool writeTo(QIODevice &device) const;
    void loadBytes(const QByteArray &bytes);
    // The same from a device, read in chunks (a large file is never held twice) into a new
    // document that both views then show. False on a read error: the document, its undo
    // history and its modified state stay as they were. An `unstyled` document will get no
    // lexer: it keeps no styles (a byte per character) unless a line is long enough to be
    // styled in runs.
    bool loadFrom(QIODevice &device, qint64 sizeHint, bool unstyled = false);
    // The line end the document joins lines with ("\n" by default).
    void setLineEnd(const QByteArray &eol);
    QByteArray lineEnd() const;
    // Every line end of the document becomes eol, as one undoable step, and new lines get it.
    void convertLineEnds(const QByteArray &eol);

    // Also true after setModified(true) with no change since: the control's own isModified()
    // knows only its save point.
    bool isModified() const; // NOLINT(bugprone-derived-method-shadowing-base-method)
    void setModified(bool modified) override;
    void setReadOnly(bool readOnly) override;

    // Caret. Columns count characters from the line's start; a column near the last one
    // asked for is counted from there, so caret moves along a long line stay cheap.
    int caretLine() const;
    int caretColumn() const;
    void setCaretLine(int line);
    void setCaretColumn(int column);
    void setCaret(int line, int column);
    void caretToStart();
    void caretToEnd();
    void centreCaret();
    int leftColumn() const;
    // The x position where text starts: the width of the margins and the text padding.
    int textOffset() const;
    // The same in the coordinates of the viewport, where the control draws.
    int textAreaLeft() const;
    // Where column 0 is drawn in the viewport (left of the text area when scrolled), and the
    // width of one column in the view's font, as the control itself places text.
    qreal columnZeroX() const;
    qreal columnWidth() const;

    // Selection.
    bool hasSelection() const;
    QString selectedTextWithBreaks() const; // each piece followed by CR LF, the last included
    SelectionRect selectionRect() const;
    void selectRange(int column1, int line1, int column2, int line2, bool block);
    void selectWordAtCaret();
    void selectAll2() { selectAll(true); }
    void selectCaretLine();
    void replaceSelection(const QString &text); // one undoable step
    // Replaces each selected range by fn(its text), in one undoable step; the selection
    // then covers the new text.
    void transformSelections(const std::function<QString(const QString &)> &fn);
    void deleteSelection();
    bool isBlockSelection() const;

    // Several carets and selections. Typing, Backspace, Delete, Tab and paste act at every
    // caret (the control does it); the commands that read "the selection" read the main one.
    // A column block is one selection of its own kind, never counted as several.
    bool hasExtraCarets() const;
    int caretCount() const; // 1 for a single caret or selection, and for a block
    // Every caret or selection, in document order, as first and last line and column.
    QList<SelectionRect> selections() const;
    // A caret or a selection (from the anchor to the caret) beside the ones there are; it
    // becomes the main one.
    void addCaret(int line, int column);
    void addSelection(int column1, int line1, int column2, int line2);
    // Back to the main caret and its selection; false when there was nothing to drop.
    bool dropExtraCarets();
    // The next occurrence of the main selection, or of the word at a lone caret, after the
    // main selection (wrapping at the end) as a further selection; all of them at once.
    // Started from a caret in a word they match whole words in the word's case, started from
    // a selection any text equal to it, ignoring case.
    void addNextOccurrence();
    void selectAllOccurrences();

    // Editing.
    // The text goes in at the caret and the caret after it; a selection is left in the text,
    // no longer selected (only the main caret takes the text).
    void insertAtCaret(const QString &text);
    void insertLinesAtCaret(const QStringList &lines);
    void setKeepTabs(bool keep) { m_keepTabs = keep; }
    bool keepsTabs() const { return m_keepTabs; }
    void deleteCaretLine();
    void deleteWordAtCaret();
    void deleteToLineStart();
    void deleteToLineEnd();
    void indentSelection();
    void unindentSelection();
    void undoEdit() { undo(); }
    void redoEdit() { redo(); }
    bool canUndoEdit() const;
    bool canRedoEdit() const;
    void clearHistory();
    void cutSelection();
    void copySelection() const;
    void pasteClipboard();
    // Moves the caret from the bracket at it to its partner; false when there is none.
    bool matchBrace();
    void setOverwrite(bool on);
    bool overwrite() const;

    // Bookmarks 1..9 (markers kept in the document, so both views show them).
    void toggleBookmark(int n);
    bool gotoBookmark(int n);
    void clearBookmark(int n);
    void clearBookmarks();
    int bookmarkLine(int n) const; // -1 when not set

    // Display.
    bool wordWrap() const;
    int displayLines(int line) const; // how many screen lines a wrapped line takes
    void setWordWrap(bool on);        // keeps wrapping at the wrap column when one is set
    int scrollRangeColumns() const { return m_scrollColumns; }
    void setScrollRangeColumns(int columns); // accepted from 40 to 9999
    // Drawing and behaviour options (the editor set-up).
    void setLineNumbersShown(bool on);
    void setGutterShown(bool on); // the 16-pixel bookmark gutter with the numbered images
    void setSpecialSymbolsShown(bool on);
    // The fold margin, driven by the lexer's own fold levels. Hiding it unfolds everything:
    // no text may stay hidden without the margin that shows it.
    void setFoldingShown(bool on);
    bool foldingShown() const { return folding() != NoFoldStyle; }
    void foldAllBlocks();   // the outermost blocks
    void unfoldAllBlocks(); // every block, nested ones too
    // The block whose header is the caret line, else the block the caret is in; false when
    // the caret is in no block.
    bool toggleFoldAtCaret();
    bool isLineShown(int line) const;
    void setRightMargin(int column, bool shown);
    void showRightMarginLine(bool shown);
    // Word wrap breaks at this column (kept while the view resizes); 0: at the window edge.
    void setWrapColumn(int column);
    void setWordDelimiters(const QByteArray &delimiters);
    void setIndentWidth(int width);
    void setTabStopWidth(int width);
    void setAutoIndentOn(bool on) { setAutoIndent(on); }
    // Off: typing inserts at the caret and leaves the selected text alone.
    void setOverwriteBlocks(bool on) { m_overwriteBlocks = on; }
    void setColumnBlockMode(bool on);
    bool columnBlockMode() const { return m_columnBlock; }
    void setUrlHighlight(bool on);
    // A background colour over the whole view; invalid: the plain background.
    void setBackground(const QColor &color);
    // 0 none, 1 the caret line filled with color, 2 outlined.
    void setCurrentLineHighlight(int type, const QColor &color);
    void setSelectionColors(const QColor &back, const QColor &fore);
    // The colours around the text (margins, fold boxes, caret, right margin line, links) and
    // the plain paper, of the light or the dark display.
    void setDarkColours(bool dark);
    bool darkColours() const { return m_dark; }
    // The narrow margin beside the text that marks the lines changed since the last commit.
    // The marks live in the document (both views of a split tab show them) and move with
    // the lines they mark as the text is edited.
    enum class ChangeMark
    {
        Added,
        Changed,
        DeletedAfter, // lines were removed below this one
        DeletedBefore // above the first line
    };
    struct ChangeRun
    {
        ChangeMark kind = ChangeMark::Added;
        int first = 0;
        int count = 1;
        bool operator==(const ChangeRun &) const = default;
    };
    void setChangeMarginShown(bool on);
    bool changeMarginShown() const;
    void setChangeMarks(const QList<ChangeRun> &runs);
    // The marks as the document holds them now, one run per block of adjacent lines of a
    // kind.
    QList<ChangeRun> changeMarks() const;
    // The document line beside a point of the change margin (viewport coordinates); -1 for
    // a point elsewhere.
    int changeMarginLineAt(const QPoint &pos) const;
    // A language server's diagnostics: the bytes [start, end) underlined (nothing when the
    // range is empty) and a circle beside the line of start, red for an error, amber for
    // the rest. Kept in the document like the change marks; the margin is shown per view.
    struct DiagnosticMark
    {
        long start = 0, end = 0;
        bool error = true;
        bool operator==(const DiagnosticMark &) const = default;
    };
    static constexpr int DiagnosticErrorIndicator = 18;
    static constexpr int DiagnosticWarningIndicator = 19;
    static constexpr int DiagnosticErrorMarker = 16;
    static constexpr int DiagnosticWarningMarker = 17;
    static constexpr int DiagnosticMargin = 4;
    static constexpr int DiagnosticMarginWidth = 12;
    void setDiagnostics(const QList<DiagnosticMark> &marks); // replaces the ones there are
    void setDiagnosticMarginShown(bool on);
    bool diagnosticMarginShown() const;
    // How long the pointer rests before the control reports a dwell (SCN_DWELLSTART).
    void setPointerRestTime(int ms);

    // The syntax lexer (owned by the view; null for plain text) with keyword lists that
    // replace the lexer's own. A view in dark colours also gets the light lexer of the same
    // scheme (owned too): printing and export read their colours from it, for white paper.
    void setSyntaxLexer(QsciLexer *lexer, const QMap<int, QString> &keywords,
                        QsciLexer *paperLexer = nullptr);
    QsciLexer *syntaxLexer() const { return lexer(); }
    // The bytes from start to end (byte offsets; end -1: the end of the document) with the
    // style number of each byte and the look of each style among them, for exporters. The
    // range is styled first: a document never shown may not be styled yet.
    struct StyleLook
    {
        QColor fore, back;
        bool bold = false, italic = false, underline = false;
    };
    struct StyledRange
    {
        QByteArray text;
        QByteArray styles; // one style number per byte of text
        QMap<int, StyleLook> looks;
    };
    StyledRange styledRange(qint64 start, qint64 end) const;
    // Marks in the visible part of the text, kept up as it scrolls and changes: the bracket at
    // or before the caret and its partner (always), the other occurrences of the word at the
    // caret or of the selected text (after a short pause), and blanks at line ends.
    void setWordMarks(bool on);
    void setTrailingBlankMarks(bool on);
    // The marked brackets: the one at the caret and its partner (-1 when unmatched); both -1
    // when none is marked. And the ranges [start, end) a mark covers, for tests and tools.
    std::pair<long, long> braceMarks() const { return m_braces; }
    enum class Mark
    {
        Word,
        TrailingBlank
    };
    QList<std::pair<long, long>> markedRanges(Mark mark) const;

    // Completion. The bytes [start, end) of the document (copied out, read in place), and the
    // whole lines that hold them: the start of the first and the end of the last, before its
    // line end.
    QByteArray bytesBetween(long start, long end) const { return range(start, end); }
    std::pair<long, long> lineSpan(long start, long end) const;
    // The bytes [start, end) widened to whole words: back to the byte after a non-word byte,
    // on to one; {-1, -1} when that would take more than limit bytes.
    std::pair<long, long> wordSpan(long start, long end, long limit) const;
    long caretPosition() const;
    // The caret to a byte position (clamped to the document), scrolled into view.
    void setCaretPosition(long pos);
    // Byte positions and the control's lines: the line holding a position, where a line
    // starts, a line's bytes without its line end (read in place, valid until the next
    // change), the byte at a position and the position of the next character.
    int lineOfPosition(long pos) const;
    long lineStartPosition(int line) const { return lineStart(line); }
    std::string_view lineBytes(int line) const;
    char byteAt(long pos) const;
    long positionAfter(long pos) const;
    // The word characters before the caret, and the whole word around it (bytes).
    QByteArray wordBeforeCaret() const;
    QByteArray wordAroundCaret() const;
    // The keywords of the view's scheme (the lists it set, else the lexer's own).
    QStringList schemeKeywords() const;
    // The list of words to choose from at every caret, in the given order, the prefixBytes
    // before the main caret the part typed; Enter or Tab takes the chosen one, Esc closes.
    void showCompletions(int prefixBytes, const QStringList &words);
    bool completionsShown() const;
    void closeCompletions();
    // The words the list shows now (in its order), for tests.
    QStringList shownCompletions() const
    {
        return completionsShown() ? m_completions : QStringList();
    }

    // Clears the editor's own key bindings for the keys the window's commands use.
    void releaseKeys(const QList<QKeySequence> &keys);
    void configureBasics(const QFont &font);

signals:
    void changed();
    void selectionChanged2();
    void stateChanged();
    void mouseReleased(const QPoint &pos, Qt::MouseButton button);
    // Where the columns are drawn changed: margins, horizontal scroll, font or zoom.
    void columnsMoved();
    // Emitted by the view that owns the document, once for each change of it by any of its
    // views, before the change: length bytes inserted or deleted at position.
    void documentEditing(long position, long length, bool insertion);
    // The document changed without a notice of each change (a load, a rewrite in one step).
    void documentRewritten();
    // A character was typed into the view (at each caret, told once).
    void charTyped(int ch);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool event(QEvent *e) override;

private:
    struct DocumentSettings;
    long send(unsigned int msg, unsigned long w = 0, long l = 0) const;
    void *documentPointer() const;
    void showDocument(void *doc);
    DocumentSettings documentSettings() const;
    void applyDocumentSettings(const DocumentSettings &s);
    bool appendFrom(QIODevice &device, qint64 sizeHint, bool unstyled);
    void showNewDocument(long options, long codePage);
    void keepStyles(qint64 sizeHint);
    // Follows the text of a load for a stretch with no line feed long enough to hold a line
    // that is styled in runs.
    struct LongLineWatch
    {
        long pos = 0, lastFeed = -1;
        bool seen = false;
        void read(const char *text, long n);
    };
    void replaceSelectionBytes(const QByteArray &bytes);
    bool extendBlock(const QKeyEvent *e);
    void setBlock(long anchor, long anchorSpace, long caret, long caretSpace);
    void applyLineAscent();
    long positionOf(int line, int column) const;
    int columnOf(long pos) const;
    QByteArray range(long start, long end) const;
    long lineStart(int line) const;
    long lineEndPos(int line) const;
    QString expandTabs(const QString &text, int startColumn) const;
    void forSelectedLines(void (QsciScintilla::*op)(int line));
    void matchCaretModes();
    bool startOccurrences();
    void addOccurrences(unsigned int msg);
    void showSelectedLines();
    void collapseSelections();
    void blockToMainPiece();
    bool addCaretByMouse(QMouseEvent *e);
    void editAtEveryCaret(const std::function<void()> &edit);
    void pasteAtEveryCaret(const QList<QByteArray> &texts);

    EditorView *owner() const { return m_owner ? m_owner.data() : const_cast<EditorView *>(this); }

    QPointer<EditorView> m_owner;            // the view that owns the document, when not this
    QList<QPointer<EditorView>> m_followers; // the views showing this view's document
    QMap<int, QString> m_keywords;           // the lexer's keyword lists, kept for a reload
    QFont m_screenFont;
    bool m_forcedModified = false;  // set by commands, on the owning view
    int m_bookmarkColumns[10] = {}; // the column of each bookmark, on the owning view
    bool m_keepTabs = true;
    bool m_columnBlock = false;
    bool m_overwriteBlocks = true;
    bool m_urls = false;
    int m_wrapColumn = 0;
    QColor m_background;
    bool m_dark = false;
    QPointer<QsciLexer> m_paperLexer;
    void applyWrapColumn();
    void applyBackground();
    void applyViewColours();
    void markUrls();
    void setUpMarks();
    void applyMarkColours();
    void applyChangeMarkColours();
    void applyDiagnosticColours();
    void markBraces();
    void markWords(bool now);
    void markTrailingBlanks();
    std::pair<long, long> visibleRange() const;
    QTimer *m_wordTimer = nullptr;
    bool m_markWords = false;
    bool m_markTrailing = false;
    QByteArray m_markedWord; // what the word marks show now
    bool m_markedWhole = false;
    std::pair<long, long> m_wordMarked{0, 0};     // the range they were made in
    std::pair<long, long> m_trailingMarked{0, 0}; // the same for the blanks at line ends
    std::pair<long, long> m_braces{-1, -1};
    void styleNeeded(int position);
    std::vector<std::pair<long, long>> longLinesIn(long start, long end, const char *text) const;
    void textModified(int position, int type);
    void matchLayoutCache();
    static constexpr int LayoutPerLineLines = 64; // see matchLayoutCache
    int m_layoutCache = -1;                       // the control's layout cache level, as last set
    long m_reportedCaret = -1;                    // the caret position last told by stateChanged
    int m_scrollColumns = 1000;
    // How the occurrences of the last Add Next Occurrence match, and the main selection it
    // left: a later call continues with the same flags while that selection is still main.
    int m_occurrenceFlags = 0;
    long m_occurrenceStart = -1, m_occurrenceEnd = -1;
    int m_comingChanges = 0;       // the changes an edit at every caret announced
    bool m_everyCaretEdit = false; // this view makes an edit at every caret now
    QStringList m_completions;     // what the completion list shows
    void tellEditing(int position, int type, int length);
    long m_firstChange = -1; // where the first of them is
    // The last column counted (see columnOf): the start of its line, its position and column.
    struct ColumnCount
    {
        long lineStart = -1, pos = -1;
        int column = 0;
    };
    mutable ColumnCount m_lastColumn;
    // On the owning view: no byte of the document has had a style but 0 (no long line styled
    // in runs, no lexer), so styling it writes only the long lines.
    bool m_plainStyles = true;
};
