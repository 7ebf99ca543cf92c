#pragma once

#include "compare/core/comparison.h"

#include <QAbstractScrollArea>
#include <QByteArray>
#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// The lines of the two files a comparison shows, as the documents' bytes and a view per line.
// Shared by the panes; never changed once the lines are split.
struct DiffTexts
{
    QByteArray bytes1, bytes2;
    std::vector<std::string_view> lines1, lines2;
    int widestColumns = 0; // of all lines, tabs expanded (TabColumns)

    static constexpr int TabColumns = 8;
    // Splits both texts into lines (CR LF, CR or LF) and measures them.
    void split();
};

// The rows of a difference pane: each a text, a line number (0: a placeholder, shown without
// one) and a colour index. Most rows refer to a line of DiffTexts; a row given a text of its
// own keeps a copy. Changes repaint the pane, once for a whole begin/end update.
class TDiffLines
{
public:
    int count() const { return int(m_rows.size()); }
    void append(const QString &text, int number, int colour);
    void assignRows(std::vector<Compare::DiffRow> rows);
    const std::vector<Compare::DiffRow> &rows() const { return m_rows; }
    QString text(int row) const;
    void setText(int row, const QString &text);
    int number(int row) const;
    // Keeps the row's colour index.
    void setNumber(int row, int number);
    int colour(int row) const;
    // Every row of other, with its texts.
    void copyFrom(const TDiffLines &other);
    // The rows of the block take the texts and numbers of other's rows and keep their colours.
    void mergeBlock(const TDiffLines &other, Compare::RowRun block);
    // The text of every coloured row goes (Matching Lines Only).
    void keepUnchangedTextsOnly();
    void clear();
    void beginUpdate();
    void endUpdate();

    void setTexts(std::shared_ptr<const DiffTexts> texts);
    const std::shared_ptr<const DiffTexts> &texts() const { return m_texts; }
    // The row's text as bytes, in place while the row and the texts stay.
    std::string_view bytes(int row) const;
    // The rows' texts, each followed by eol.
    QByteArray joined(const QByteArray &eol) const;

private:
    friend class TDiffControl;
    static constexpr std::uint8_t OwnText = 3; // DiffRow::file of a row with a text of its own

    bool valid(int row) const { return row >= 0 && row < count(); }
    void changed();

    std::vector<Compare::DiffRow> m_rows;
    std::vector<QByteArray> m_own;
    std::shared_ptr<const DiffTexts> m_texts;
    int m_updates = 0;
    bool m_dirty = false;
    std::function<void()> m_onChange;
};

// The difference display control: rows of text with a number column, coloured by their colour
// index. It draws only the rows in view, so a comparison of a million rows scrolls as one of
// ten. A focus block highlights a run of adjacent rows of one colour.
class TDiffControl : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TDiffControl(QWidget *parent = nullptr);

    TDiffLines &Lines() { return m_lines; }
    const TDiffLines &Lines() const { return m_lines; }

    // The background of a colour index (0 to 15); index 0 invalid: the pane's base colour.
    void setColor(int index, const QColor &color);
    QColor color(int index) const;
    // The colour as drawn: on a dark palette it is darkened, hue kept, until the palette's text
    // reads on it at 4.5:1 (the chosen colours are meant for black text).
    QColor shownColor(int index) const;

    // The largest line number shown: sets the width of the number column.
    void setMaxLineNum(int n);
    int MaxLineNum() const { return m_maxLineNum; }
    // The widest text in columns, for the horizontal scroll range.
    void setTextColumns(int columns);

    int topRow() const;
    void setTopRow(int row);
    int horizontalOffset() const;
    void setHorizontalOffset(int pixels);
    // Off: scrolling, by the user or by the program, does not fire scrolled().
    void setScrollEventsEnabled(bool on) { m_scrollEvents = on; }

    void setUseFocusRect(bool on);
    bool UseFocusRect() const { return m_useFocusRect; }
    // Highlights the run of rows around row that share its colour index; ignored while focus
    // blocks are off.
    void makeFocusBlock(int row);
    void clearFocusBlock();
    int focusBlockStart() const { return m_block.first; }
    int focusBlockLength() const { return m_block.count; }

    // The row at a point of the viewport, or -1.
    int rowAt(const QPoint &pos) const;
    int rowHeight() const;

signals:
    // The pane scrolled, vertically or horizontally (OnScroll).
    void scrolled();
    // A mouse button went down on the viewport (OnMouseDown).
    void mousePressed(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void rowsChanged();
    void updateScrollBars();
    int numberWidth() const;
    int visibleRows() const;
    QString shownText(int row, int firstColumn, int columns) const;

    TDiffLines m_lines;
    std::array<QColor, 16> m_colors{};
    int m_maxLineNum = 0;
    int m_textColumns = 0;
    bool m_useFocusRect = false;
    bool m_scrollEvents = true;
    Compare::RowRun m_block;
};
