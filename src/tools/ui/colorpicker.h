#pragma once

#include "tools/core/webcolors.h"
#include "toolwindow.h"

#include <QFrame>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

// One colour of the picker's palette: a focusable square that is selected when it takes the
// focus (by a click, Tab or the arrow keys).
class ColorSwatch : public QFrame
{
    Q_OBJECT
public:
    ColorSwatch(int number, QWidget *parent);
    int number() const { return m_number; }
    WebColors::Rgb rgb() const { return WebColors::swatchColor(m_number); }
    void setSelected(bool on);
    bool isSelected() const { return m_selected; }

signals:
    void chosen(int number);
    // An arrow key: the swatch that many places on in the numbering.
    void stepRequested(int number, int step);

protected:
    void paintEvent(QPaintEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int m_number;
    bool m_selected = false;
};

// The HTML colour picker (frmColorPicker) over the 216 web-safe colours. One window for the
// run, made on first use and hidden when closed.
class TfrmColorPicker : public ToolWindow
{
    Q_OBJECT
public:
    explicit TfrmColorPicker(Workspace &ws);
    // The picker of a workspace, made on first use.
    static TfrmColorPicker *of(Workspace &ws);

    void selectSwatch(int number);
    int selectedSwatch() const { return m_selected; }
    ColorSwatch *swatch(int number) const { return m_swatches.value(number - 1); }

    void cmdCopyClick();
    void cmdInsertClick();

    QLineEdit *txtColor;
    QLabel *lblColor;
    QFrame *pnlSolidSample;
    QLabel *pnlTextOnWhite, *pnlTextOnGrey, *pnlTextOnBlack;
    QPushButton *cmdCopy, *cmdInsert, *cmdClose, *cmdHelp;

protected:
    void showEvent(QShowEvent *e) override;
    void updateButtons() override;

private:
    void txtColorEdited(const QString &text);

    QList<ColorSwatch *> m_swatches;
    int m_selected = 0;
};
