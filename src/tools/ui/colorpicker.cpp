/*
 * Lets the user choose one colour from a grid of swatches and puts its quoted text on the
 * clipboard or into the current document. Clicks, focus changes and typed text all end in
 * TfrmColorPicker::selectSwatch, the only place that changes the window's m_selected. It brings
 * the swatches, samples, text field and label into line with that one number, and Copy and Insert
 * read the colour back through it. Swatches are numbered from 1, so 0 means that nothing has been
 * selected yet.
 */
#include "colorpicker.h"

#include "app/ui/workspace.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

using WebColors::Rgb;

static QColor toColor(Rgb c)
{
    return QColor(c.red, c.green, c.blue);
}

ColorSwatch::ColorSwatch(int number, QWidget *parent) : QFrame(parent), m_number(number)
{
    setObjectName(QStringLiteral("Swatch%1").arg(number));
    setFocusPolicy(Qt::StrongFocus);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setToolTip(WebColors::hexDigits(rgb()));
    setAccessibleName(WebColors::hexDigits(rgb()));
    setGeometry(QRect(WebColors::swatchPosition(number),
                      QSize(WebColors::SwatchSize, WebColors::SwatchSize)));
}

void ColorSwatch::setSelected(bool on)
{
    if (m_selected == on)
        return;
    m_selected = on;
    update();
}

// The fill covers the whole square, so the sunken frame set in the constructor shows only when
// drawFrame paints it over the colour of the selected swatch.
void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), toColor(rgb()));
    if (m_selected)
        drawFrame(&p);
}

void ColorSwatch::focusInEvent(QFocusEvent *e)
{
    QFrame::focusInEvent(e);
    emit chosen(m_number);
}

// A swatch that already has the focus gets no focus-in event, so the press emits chosen itself.
// When the press does move the focus, chosen comes twice with the same number, and selectSwatch
// ends in the same state both times.
void ColorSwatch::mousePressEvent(QMouseEvent *e)
{
    QFrame::mousePressEvent(e);
    setFocus(Qt::MouseFocusReason);
    emit chosen(m_number);
}

// The numbering runs down the columns: up and down step by one, left and right by a column.
void ColorSwatch::keyPressEvent(QKeyEvent *e)
{
    int step = 0;
    switch (e->key()) {
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    case Qt::Key_Left:
        step = -WebColors::Rows;
        break;
    case Qt::Key_Right:
        step = WebColors::Rows;
        break;
    default:
        // Other keys go on to the base class, which leaves them unaccepted, so the dialog still
        // sees keys such as Escape.
        QFrame::keyPressEvent(e);
        return;
    }
    emit stepRequested(m_number, step);
}

static QLabel *textSample(const QColor &background, const char *name, QWidget *parent)
{
    auto *l = named(new QLabel(QStringLiteral("Text Sample"), parent), name);
    l->setAlignment(Qt::AlignCenter);
    // A label paints no background of its own by default; without this the Window colour set below
    // would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, background);
    l->setPalette(p);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

TfrmColorPicker::TfrmColorPicker(Workspace &ws)
    : ToolWindow(ws, "frmColorPicker", QStringLiteral("HTML Color Picker"), 6011)
{
    // The window is laid out on a fixed grid: the palette 6 pixels from the left and 80 from
    // the top, samples and buttons to its right.
    constexpr int paletteRight =
        WebColors::Left + WebColors::Columns * WebColors::SwatchSize; // 438
    constexpr int paletteBottom = WebColors::Top + WebColors::Rows * WebColors::SwatchSize;
    // The samples and buttons start at 438 + 12 = 450, which makes the fixed window width below
    // 450 + 116 + 8 = 574 pixels.
    constexpr int side = paletteRight + 12, sideWidth = 116;

    pnlSolidSample = named(new QFrame(this), "pnlSolidSample");
    pnlSolidSample->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlSolidSample->setAutoFillBackground(true);
    pnlSolidSample->setGeometry(WebColors::Left, 8, 64, 64);
    txtColor = named(new QLineEdit(this), "txtColor");
    txtColor->setAccessibleName(QStringLiteral("Color"));
    txtColor->setGeometry(WebColors::Left + 76, 10, 90, txtColor->sizeHint().height());
    lblColor = named(new QLabel(this), "lblColor");
    lblColor->setGeometry(WebColors::Left + 76, 44, 300, lblColor->sizeHint().height() + 4);

    for (int n = 1; n <= WebColors::SwatchCount; ++n) {
        auto *s = new ColorSwatch(n, this);
        connect(s, &ColorSwatch::chosen, this, &TfrmColorPicker::selectSwatch);
        // A step that leaves the range, such as Up from swatch 1, is dropped and the focus stays
        // where it is. Otherwise moving the focus is enough, because focusInEvent then emits
        // chosen. Down from the foot of one column goes to the top of the next.
        connect(s, &ColorSwatch::stepRequested, this, [this](int from, int step) {
            const int to = from + step;
            if (to >= 1 && to <= WebColors::SwatchCount)
                swatch(to)->setFocus(Qt::TabFocusReason);
        });
        m_swatches << s;
    }

    pnlTextOnWhite = textSample(Qt::white, "pnlTextOnWhite", this);
    pnlTextOnGrey = textSample(QColor(128, 128, 128), "pnlTextOnGrey", this);
    pnlTextOnBlack = textSample(Qt::black, "pnlTextOnBlack", this);
    int y = WebColors::Top;
    for (QLabel *l : {pnlTextOnWhite, pnlTextOnGrey, pnlTextOnBlack}) {
        l->setGeometry(side, y, sideWidth, 40);
        y += 46;
    }
    cmdCopy = named(new QPushButton(QStringLiteral("&Copy"), this), "cmdCopy");
    cmdInsert = named(new QPushButton(QStringLiteral("&Insert"), this), "cmdInsert");
    cmdClose = named(new QPushButton(QStringLiteral("C&lose"), this), "cmdClose");
    cmdHelp = makeHelpButton();
    const int buttonHeight = cmdCopy->sizeHint().height();
    // Four button heights and three gaps of 6 pixels are taken off the palette's bottom edge, so
    // the last button ends level with it.
    y = paletteBottom - 4 * buttonHeight - 3 * 6;
    for (QPushButton *b : {cmdCopy, cmdInsert, cmdClose, cmdHelp}) {
        // Otherwise Enter in the colour field would click one of these buttons.
        b->setAutoDefault(false);
        b->setGeometry(side, y, sideWidth, buttonHeight);
        y += buttonHeight + 6;
    }
    setFixedSize(side + sideWidth + 8, paletteBottom + 8);

    // textEdited is sent for the user's typing but not for setText, so the writes in selectSwatch
    // and txtColorEdited do not come back here.
    connect(txtColor, &QLineEdit::textEdited, this, &TfrmColorPicker::txtColorEdited);
    connect(cmdCopy, &QPushButton::clicked, this, &TfrmColorPicker::cmdCopyClick);
    connect(cmdInsert, &QPushButton::clicked, this, &TfrmColorPicker::cmdInsertClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // This has to follow the creation of the swatches, samples and fields, since selectSwatch
    // writes to them.
    selectSwatch(1);
    updateButtons();
}

// The QPointer turns null when the main window destroys its picker, and the next call then makes a
// new one. A call for a different main window also makes a new one, as the parent no longer
// matches.
TfrmColorPicker *TfrmColorPicker::of(Workspace &ws)
{
    static QPointer<TfrmColorPicker> picker; // owned by its main window
    if (!picker || picker->parentWidget() != ws.window())
        picker = new TfrmColorPicker(ws);
    return picker;
}

void TfrmColorPicker::selectSwatch(int number)
{
    ColorSwatch *s = swatch(number);
    if (!s)
        return;
    // On the first call m_selected is 0, which looks up index -1 and gives null. Clearing the old
    // swatch before setting the new one also keeps the mark when both are the same.
    if (ColorSwatch *old = swatch(m_selected))
        old->setSelected(false);
    s->setSelected(true);
    m_selected = number;
    const Rgb c = s->rgb();
    const QColor color = toColor(c);
    const QString digits = WebColors::hexDigits(c);
    // Writing equal text again would throw the cursor to the end while the user is still typing.
    if (txtColor->text() != digits)
        txtColor->setText(digits);
    QPalette p = pnlSolidSample->palette();
    p.setColor(QPalette::Window, color);
    pnlSolidSample->setPalette(p);
    for (QLabel *l : {pnlTextOnWhite, pnlTextOnGrey, pnlTextOnBlack}) {
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, color);
        l->setPalette(lp);
    }
    lblColor->setText(WebColors::colorLabel(c));
}

// The field shows upper case; a text that names a palette colour selects it, any other text
// changes nothing.
void TfrmColorPicker::txtColorEdited(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper != text) {
        // setText moves the cursor to the end, so its place is kept to let typing go on in the
        // middle of the text.
        const int cursor = txtColor->cursorPosition();
        txtColor->setText(upper);
        txtColor->setCursorPosition(cursor);
    }
    if (const int n = WebColors::swatchOfText(upper))
        selectSwatch(n);
}

void TfrmColorPicker::cmdCopyClick()
{
    if (ColorSwatch *s = swatch(m_selected))
        QApplication::clipboard()->setText(WebColors::quotedColor(s->rgb()));
}

void TfrmColorPicker::cmdInsertClick()
{
    if (ColorSwatch *s = swatch(m_selected))
        insertText(WebColors::quotedColor(s->rgb()));
}

void TfrmColorPicker::showEvent(QShowEvent *e)
{
    ToolWindow::showEvent(e);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored; the user's colour is kept then.
    if (e->spontaneous())
        return;
    // Each time it is shown, black is chosen and has the focus.
    selectSwatch(1);
    // No focus-in event may come from this, as when the window is not active yet, so the selection
    // above does not rely on it.
    swatch(1)->setFocus(Qt::OtherFocusReason);
    updateButtons();
}

void TfrmColorPicker::updateButtons()
{
    cmdInsert->setEnabled(hasDocument());
}
