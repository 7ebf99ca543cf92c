#pragma once

#include <QFont>
#include <QWidget>

// The column ruler above a tab's views: white with navy ticks and numbers, or the dark
// display's colours. Its columns are where
// the first view draws them; the tab passes the view's positions on whenever they move.
class Ruler : public QWidget
{
    Q_OBJECT
public:
    explicit Ruler(QWidget *parent = nullptr);

    void setScreenFont(const QFont &font);
    void setDarkColours(bool dark);
    QColor textColour() const { return m_text; }
    // In the ruler's coordinates: where column 0 is (left of the text area when the view is
    // scrolled), the width of a column, and the text area's left edge (nothing left of it).
    void setColumns(qreal columnZero, qreal columnWidth, int textLeft);
    qreal xOfColumn(int column) const { return m_zero + column * m_width; }
    int textLeft() const { return m_textLeft; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont m_font;
    QColor m_text;
    qreal m_zero = 0;
    qreal m_width = 8;
    int m_textLeft = 0;
};
