#pragma once

#include <QFont>
#include <QWidget>

// The column ruler above a tab's views: white, navy ticks and numbers. One unit of the ruler
// is ten columns; its start follows the first view's left column / 10.
class Ruler : public QWidget
{
    Q_OBJECT
public:
    explicit Ruler(QWidget *parent = nullptr);

    void setScreenFont(const QFont &font);
    void setStart(int tens);
    int start() const { return m_start; }
    // Where the text starts (the width of the view's margins), so column 0 lines up.
    void setTextOffset(int pixels);

    static constexpr int RollLimit = 5000;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QFont m_font;
    int m_start = 0;
    int m_offset = 0;
};
