#include "ruler.h"

#include <QPainter>

Ruler::Ruler(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setFixedHeight(16);
}

void Ruler::setScreenFont(const QFont &font)
{
    m_font = font;
    update();
}

void Ruler::setStart(int tens)
{
    tens = qBound(0, tens, RollLimit);
    if (tens == m_start)
        return;
    m_start = tens;
    update();
}

void Ruler::setTextOffset(int pixels)
{
    m_offset = pixels;
    update();
}

void Ruler::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor navy(0, 0, 128);
    p.setPen(navy);
    QFont small = m_font;
    small.setPointSizeF(qMax(6.0, m_font.pointSizeF() * 0.75));
    p.setFont(small);
    const QFontMetrics fm(m_font);
    const int col = qMax(1, fm.horizontalAdvance(QLatin1Char('A')));
    const int h = height();
    // Ticks every column: long ones at multiples of ten, middle ones at fives.
    for (int c = 0, x = m_offset; x < width(); ++c, x += col) {
        const int column = m_start * 10 + c;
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
