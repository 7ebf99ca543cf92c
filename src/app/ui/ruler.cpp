/*
 * Paints a strip of column ticks and numbers to match text drawn elsewhere. The setters store
 * colours, font and geometry and request a repaint. paintEvent works out each tick from the stored
 * column zero and width.
 */
#include "ruler.h"

#include "app/core/schemecolours.h"

#include <QPainter>

#include <cmath>

Ruler::Ruler(QWidget *parent) : QWidget(parent)
{
    setAccessibleName(QStringLiteral("Ruler"));
    setAutoFillBackground(true);
    setDarkColours(false);
    setFixedHeight(16);
}

void Ruler::setDarkColours(bool dark)
{
    const ViewColours &c = viewColours(dark);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor::fromRgb(QRgb(c.rulerBack)));
    setPalette(p);
    m_text = QColor::fromRgb(QRgb(c.rulerText));
    update();
}

void Ruler::setScreenFont(const QFont &font)
{
    m_font = font;
    update();
}

void Ruler::setColumns(qreal columnZero, qreal columnWidth, int textLeft)
{
    // At least one pixel per column keeps the division in paintEvent defined and lets its loop
    // reach the right edge.
    columnWidth = qMax<qreal>(1, columnWidth);
    if (columnZero == m_zero && columnWidth == m_width && textLeft == m_textLeft)
        return;
    m_zero = columnZero;
    m_width = columnWidth;
    m_textLeft = textLeft;
    update();
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_text);
    QFont small = m_font;
    // A font sized in pixels reports -1 points, so it gets 6 here.
    small.setPointSizeF(qMax(6.0, m_font.pointSizeF() * 0.75));
    p.setFont(small);
    p.setClipRect(QRect(m_textLeft, 0, qMax(0, width() - m_textLeft), height()));
    const int h = height();
    // Ticks every column: long ones at multiples of ten, middle ones at fives. A number that
    // starts left of the text area is still drawn in part, as the text it stands over is.
    const int first = qMax(0, int(std::floor((m_textLeft - m_zero) / m_width)) - 9);
    // With zero at -150, width 8 and text from 20, first is 21 - 9 = 12, so column 20 at x 10
    // still gets its number, clipped at 20.
    for (int column = first;; ++column) {
        const int x = int(std::floor(xOfColumn(column)));
        if (x >= width())
            break;
        if (column % 10 == 0) {
            p.drawLine(x, h - 1, x, h - 5);
            p.drawText(x + 2, h - 5, QString::number(column));
        } else if (column % 5 == 0) {
            p.drawLine(x, h - 1, x, h - 4);
        } else {
            p.drawLine(x, h - 1, x, h - 2);
        }
    }
}
