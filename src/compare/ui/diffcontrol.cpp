/*
 * Holds the rows of a difference pane and paints them. Each row stores only where its text lies: a
 * line of the shared texts or an entry in the pane's own list, and the bytes are looked up and
 * decoded when a row is drawn. Every edit of the rows ends in changed(), which calls back into the
 * control to recheck the focus block, recompute the scroll ranges and repaint. The scroll bars
 * hold the view position, the vertical one in rows and the horizontal one in pixels, and painting
 * and hit testing both start from them.
 */
#include "diffcontrol.h"

#include "app/core/schemecolours.h"
#include "app/core/textcodec.h"
#include "compare/core/lines.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

using Compare::DiffRow;

void DiffTexts::split()
{
    // The views point into the buffers of bytes1 and bytes2, so both must be filled before this
    // runs and left alone afterwards.
    lines1 = Compare::SplitLines(std::string_view(bytes1.constData(), size_t(bytes1.size())));
    lines2 = Compare::SplitLines(std::string_view(bytes2.constData(), size_t(bytes2.size())));
    widestColumns =
        std::max(Compare::WidestLine(lines1, TabColumns), Compare::WidestLine(lines2, TabColumns));
}

// --- TDiffLines

void TDiffLines::append(const QString &text, int number, int colour)
{
    // The mask keeps the index within the control's 16 colours: 17 becomes 1. An empty text leaves
    // file at 0, as setText does.
    DiffRow row{0, number, 0, std::uint8_t(colour & 15)};
    if (!text.isEmpty()) {
        row.file = OwnText;
        row.line = int(m_own.size());
        m_own.push_back(encodeText(text));
    }
    m_rows.push_back(row);
    changed();
}

// Leaves m_own as it is, so a row marked OwnText must index an entry already there.
void TDiffLines::assignRows(std::vector<DiffRow> rows)
{
    m_rows = std::move(rows);
    changed();
}

std::string_view TDiffLines::bytes(int row) const
{
    if (!valid(row))
        return {};
    const DiffRow &r = m_rows[size_t(row)];
    // Checked before m_texts, so rows with a text of their own can be read even when no shared
    // texts are set.
    if (r.file == OwnText) {
        const QByteArray &own = m_own[size_t(r.line)];
        return std::string_view(own.constData(), size_t(own.size()));
    }
    if (!m_texts)
        return {};
    return Compare::RowText(r, m_texts->lines1, m_texts->lines2);
}

QString TDiffLines::text(int row) const
{
    const std::string_view b = bytes(row);
    return decodeText(b.data(), qsizetype(b.size()));
}

void TDiffLines::setText(int row, const QString &text)
{
    if (!valid(row))
        return;
    DiffRow &r = m_rows[size_t(row)];
    if (text.isEmpty()) {
        r.file = 0;
    } else {
        r.file = OwnText;
        // The new text is appended and the row pointed at it; an earlier text of the row stays in
        // m_own until clear() or copyFrom() replaces the list.
        r.line = int(m_own.size());
        m_own.push_back(encodeText(text));
    }
    changed();
}

int TDiffLines::number(int row) const
{
    return valid(row) ? m_rows[size_t(row)].number : 0;
}

void TDiffLines::setNumber(int row, int number)
{
    if (!valid(row))
        return;
    m_rows[size_t(row)].number = number;
    changed();
}

int TDiffLines::colour(int row) const
{
    return valid(row) ? m_rows[size_t(row)].colour : 0;
}

// The update count and the change callback are not copied, so this pane goes on notifying its own
// control.
void TDiffLines::copyFrom(const TDiffLines &other)
{
    m_rows = other.m_rows;
    m_own = other.m_own;
    m_texts = other.m_texts;
    changed();
}

void TDiffLines::mergeBlock(const TDiffLines &other, Compare::RowRun block)
{
    Compare::MergeBlock(m_rows, other.m_rows, block);
    // Rows past the end of either list are left out: a block of 5 from row 2, with 4 rows here and
    // 10 in other, gives min(7, 4, 10) = 4, so rows 2 and 3 are visited.
    const int end = std::min({block.first + block.count, count(), other.count()});
    for (int r = std::max(0, block.first); r < end; ++r) {
        if (other.m_rows[size_t(r)].file != OwnText)
            continue;
        // An own text's line is an index into its list's m_own. The index from other means nothing
        // here, so the text is copied over and the row renumbered.
        m_rows[size_t(r)].line = int(m_own.size());
        m_own.push_back(other.m_own[size_t(other.m_rows[size_t(r)].line)]);
    }
    changed();
}

void TDiffLines::keepUnchangedTextsOnly()
{
    m_rows = Compare::MatchingRowsOnly(m_rows);
    changed();
}

void TDiffLines::clear()
{
    m_rows.clear();
    m_own.clear();
    changed();
}

void TDiffLines::beginUpdate()
{
    ++m_updates;
}

// Updates nest: only the call that brings the count back to 0 notifies, and only if something
// changed in between. A call without a matching beginUpdate() does nothing.
void TDiffLines::endUpdate()
{
    if (m_updates == 0)
        return;
    --m_updates;
    if (m_updates == 0 && m_dirty)
        changed();
}

// Rows refer to shared lines by index, so the texts must be the ones the rows were made from.
void TDiffLines::setTexts(std::shared_ptr<const DiffTexts> texts)
{
    m_texts = std::move(texts);
    changed();
}

QByteArray TDiffLines::joined(const QByteArray &eol) const
{
    // A first pass adds up the size so that the second fills one allocation. The last row gets an
    // eol too: "ab" and "c" with a two-byte eol take 7 bytes.
    qsizetype size = 0;
    for (int r = 0; r < count(); ++r)
        size += qsizetype(bytes(r).size()) + eol.size();
    QByteArray out;
    out.reserve(size);
    for (int r = 0; r < count(); ++r) {
        const std::string_view b = bytes(r);
        out.append(b.data(), qsizetype(b.size()));
        out.append(eol);
    }
    return out;
}

void TDiffLines::changed()
{
    if (m_updates > 0) {
        m_dirty = true;
        return;
    }
    // Reset before the callback, so a later endUpdate() does not report the same change again.
    m_dirty = false;
    if (m_onChange)
        m_onChange();
}

// --- TDiffControl

namespace {

constexpr int Pad = 4;

int digits(int n)
{
    // Starts at 1, so 0 still takes one digit; 1234 is divided three times and gives 4.
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

} // namespace

TDiffControl::TDiffControl(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Columns are turned into pixels by multiplying with the width of '0', which needs a font of
    // fixed width.
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    // An invalid colour stands for "not set"; color() answers it with the palette's base colour.
    m_colors.fill(QColor());
    m_lines.m_onChange = [this] { rowsChanged(); };
    updateScrollBars();
}

void TDiffControl::setColor(int index, const QColor &color)
{
    if (index < 0 || index >= int(m_colors.size()))
        return;
    m_colors[size_t(index)] = color;
    viewport()->update();
}

QColor TDiffControl::color(int index) const
{
    if (index < 0 || index >= int(m_colors.size()))
        return {};
    const QColor c = m_colors[size_t(index)];
    return c.isValid() ? c : palette().color(QPalette::Base);
}

QColor TDiffControl::shownColor(int index) const
{
    const QColor c = color(index);
    const QColor text = palette().color(QPalette::Text);
    // A base lightness of 128 or more counts as a light palette, where the colour is used as
    // chosen.
    if (!c.isValid() || palette().color(QPalette::Base).lightness() >= 128)
        return c;
    return QColor::fromRgb(QRgb(withContrast(Rgb(c.rgb() & 0xffffff), Rgb(text.rgb() & 0xffffff))));
}

void TDiffControl::setMaxLineNum(int n)
{
    m_maxLineNum = std::max(0, n);
    updateScrollBars();
    viewport()->update();
}

void TDiffControl::setTextColumns(int columns)
{
    m_textColumns = std::max(0, columns);
    updateScrollBars();
}

int TDiffControl::topRow() const
{
    return verticalScrollBar()->value();
}

void TDiffControl::setTopRow(int row)
{
    verticalScrollBar()->setValue(row);
}

int TDiffControl::horizontalOffset() const
{
    return horizontalScrollBar()->value();
}

void TDiffControl::setHorizontalOffset(int pixels)
{
    horizontalScrollBar()->setValue(pixels);
}

void TDiffControl::setUseFocusRect(bool on)
{
    m_useFocusRect = on;
    if (!on)
        clearFocusBlock();
}

void TDiffControl::makeFocusBlock(int row)
{
    if (!m_useFocusRect)
        return;
    m_block = Compare::ColourRunAt(m_lines.rows(), row);
    viewport()->update();
}

void TDiffControl::clearFocusBlock()
{
    m_block = {};
    viewport()->update();
}

int TDiffControl::rowHeight() const
{
    // Painting, hit testing and the page size all use this one height; they must agree for rowAt()
    // to name the row drawn under the point.
    return fontMetrics().height() + 1;
}

int TDiffControl::rowAt(const QPoint &pos) const
{
    // Needed before the division, which rounds towards zero: -5 / 17 is 0 and would name the top
    // row.
    if (pos.y() < 0)
        return -1;
    const int row = topRow() + pos.y() / rowHeight();
    return row < m_lines.count() ? row : -1;
}

int TDiffControl::numberWidth() const
{
    // With a largest number of 1234 and digits 8 pixels wide this is 4 * 8 + 8 = 40.
    return digits(m_maxLineNum) * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 2 * Pad;
}

int TDiffControl::visibleRows() const
{
    // Counts whole rows only, and at least 1 so that the page step stays positive in a tiny
    // viewport.
    return std::max(1, viewport()->height() / rowHeight());
}

void TDiffControl::rowsChanged()
{
    // A block outside the rows, or over rows of another colour now, goes.
    if (m_block.count > 0) {
        const Compare::RowRun now = Compare::ColourRunAt(m_lines.rows(), m_block.first);
        // The run has to be exactly the same: one that has grown from 3 rows to 4 loses its
        // highlight too.
        if (now != m_block)
            m_block = {};
    }
    updateScrollBars();
    viewport()->update();
}

void TDiffControl::updateScrollBars()
{
    const int page = visibleRows();
    QScrollBar *v = verticalScrollBar();
    // The last page stays full: 100 rows with 30 in view scroll to top row 70 at most. A shrinking
    // range can move the bar's value, which then arrives in scrollContentsBy() like any scrolling.
    v->setRange(0, std::max(0, m_lines.count() - page));
    v->setPageStep(page);
    v->setSingleStep(1);
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const int textWidth = std::max(0, viewport()->width() - numberWidth());
    // Computed in long long because columns times pixels may exceed int; the clamp below brings it
    // back into range. 200 columns of 8 pixels want 1608, so a text area of 600 scrolls by up to
    // 1008.
    const long long wanted = static_cast<long long>(m_textColumns) * charWidth + 2LL * Pad;
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, int(std::clamp<long long>(wanted - textWidth, 0, 1 << 30)));
    h->setPageStep(std::max(1, textWidth));
    h->setSingleStep(std::max(1, charWidth * 2));
}

void TDiffControl::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    updateScrollBars();
}

void TDiffControl::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    // Row height, number column and character width all come from the font, so both ranges change
    // with it.
    if (e->type() == QEvent::FontChange)
        updateScrollBars();
}

void TDiffControl::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    // The focus block is drawn solid with focus and dashed without, hence the repaint here and in
    // focusOutEvent().
    viewport()->update();
}

void TDiffControl::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void TDiffControl::scrollContentsBy(int, int)
{
    // Repaints everything instead of shifting pixels, since the number column must stay put when
    // the text moves sideways.
    viewport()->update();
    if (m_scrollEvents)
        emit scrolled();
}

void TDiffControl::mousePressEvent(QMouseEvent *e)
{
    QAbstractScrollArea::mousePressEvent(e);
    emit mousePressed(e->position().toPoint());
}

void TDiffControl::keyPressEvent(QKeyEvent *e)
{
    const bool control = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Home:
        if (control)
            setTopRow(0);
        else
            setHorizontalOffset(0);
        return;
    case Qt::Key_End:
        if (control)
            setTopRow(verticalScrollBar()->maximum());
        else
            setHorizontalOffset(horizontalScrollBar()->maximum());
        return;
    default:
        QAbstractScrollArea::keyPressEvent(e);
    }
}

// The part of a row's text from firstColumn on, tabs expanded, for at most columns columns.
// Bytes that are not text and control characters are shown as symbols, not as their effect.
QString TDiffControl::shownText(int row, int firstColumn, int columns) const
{
    const std::string_view b = m_lines.bytes(row);
    if (b.empty())
        return {};
    const QString text = decodeText(b.data(), qsizetype(b.size()));
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), columns + 1));
    int column = 0;
    // Columns are counted from the start of the row even when scrolled, because the width of a tab
    // depends on the column it begins at.
    const int end = firstColumn + columns;
    for (const QChar c : text) {
        if (column >= end)
            break;
        if (c == QLatin1Char('\t')) {
            // The next multiple of 8: a tab at column 3 runs to 8, one at column 8 runs to 16.
            // Only its spaces inside the range are added, so a tab cut by the left edge keeps its
            // visible part.
            const int next = (column / DiffTexts::TabColumns + 1) * DiffTexts::TabColumns;
            for (; column < next; ++column)
                if (column >= firstColumn && column < end)
                    out += QLatin1Char(' ');
            continue;
        }
        if (column >= firstColumn) {
            const char16_t u = c.unicode();
            // The control pictures follow the order of the control codes, so 0x1B is shown as
            // U+241B.
            if (u < 0x20)
                out += QChar(0x2400 + u); // the control picture
            else if (u >= 0xDC80 && u <= 0xDCFF)
                out += QChar::ReplacementCharacter;
            else
                out += c;
        }
        ++column;
    }
    return out;
}

void TDiffControl::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QPalette &pal = palette();
    const int h = rowHeight();
    const int width = viewport()->width();
    const int numbers = numberWidth();
    const int charWidth = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    const int offset = horizontalOffset();
    // Whole columns hidden at the left are skipped and textX makes up the remainder. At offset 103
    // with 8-pixel characters, (103 - 4) / 8 = 12 columns are skipped and the text starts 3 pixels
    // left of the text area.
    const int firstColumn = std::max(0, (offset - Pad) / charWidth);
    // The two extra columns cover characters cut at either edge; last adds two rows for the same
    // reason at the bottom.
    const int columns = (width - numbers) / charWidth + 2;
    const int textX = numbers + Pad - offset + firstColumn * charWidth;
    const int top = topRow();
    const int last = std::min(m_lines.count(), top + viewport()->height() / h + 2);

    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    p.fillRect(QRect(0, 0, numbers, viewport()->height()), pal.color(QPalette::Window));
    for (int r = top; r < last; ++r) {
        const int y = (r - top) * h;
        const QRect textRect(numbers, y, width - numbers, h);
        const int colour = m_lines.colour(r);
        if (colour != 0)
            p.fillRect(textRect, shownColor(colour));
        const int number = m_lines.number(r);
        if (number == 0 && colour != 0) // a placeholder: the other file's line has no partner
            p.fillRect(textRect, QBrush(pal.color(QPalette::Base).lightness() < 128
                                            ? shownColor(colour).lighter(150)
                                            : shownColor(colour).darker(125),
                                        Qt::BDiagPattern));
        p.setPen(pal.color(QPalette::Text));
        if (number > 0)
            p.drawText(QRect(0, y, numbers - Pad, h), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(number));
        // Keeps text scrolled sideways out of the number column. The clip is lifted after each
        // row, or the next row's number would not be drawn.
        p.setClipRect(textRect);
        p.drawText(QPoint(textX, y + fontMetrics().ascent()), shownText(r, firstColumn, columns));
        p.setClipping(false);
    }
    if (m_block.count > 0) {
        // Only the part within the painted rows is framed: a block of 5 from row 8 with top row 10
        // is drawn around rows 10 to 12.
        const int first = std::max(m_block.first, top);
        const int end = std::min(m_block.first + m_block.count, last);
        if (first < end) {
            QPen pen(pal.color(QPalette::Highlight), 2, hasFocus() ? Qt::SolidLine : Qt::DashLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            // Inset by a pixel on each side, so the 2-pixel pen stays inside the block's rows.
            p.drawRect(QRect(numbers + 1, (first - top) * h + 1, width - numbers - 2,
                             (end - first) * h - 2));
        }
    }
}
