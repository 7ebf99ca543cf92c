/*
 * Builds the pieces of a dialog with Qt: a radio group whose choice is an index, and functions
 * that create controls with an object name, a label or a centred position. Everything made here
 * has a parent widget, which owns it.
 */
#include "textdialogparts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace TextTools {

ChoiceGroup::ChoiceGroup(const char *name, const QString &title, const QStringList &items,
                         QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this)), m_items(items)
{
    setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        // The id is the item's position, so checkedId() gives the index directly.
        m_buttons->addButton(b, i);
        layout->addWidget(b);
    }
    // Done before the connect below, so the initial choice emits nothing. With no items the index
    // stays -1.
    setItemIndex(0);
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
}

int ChoiceGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

QAbstractButton *ChoiceGroup::choice(int index) const
{
    return m_buttons->button(index);
}

void ChoiceGroup::setItemIndex(int index)
{
    // An index without a button, such as 3 in a group of three, leaves the choice as it was.
    if (QAbstractButton *b = m_buttons->button(index))
        b->setChecked(true);
}

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text)
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // The range comes first: under the default maximum of 99, a value of 250 would be cut to 99.
    s->setRange(minimum, maximum);
    s->setValue(value);
    s->setGroupSeparatorShown(false);
    return s;
}

QLabel *labelFor(QWidget *control, const QString &text)
{
    auto *l = new QLabel(text, control->parentWidget());
    l->setBuddy(control);
    return l;
}

void centreOnParent(QDialog *dialog)
{
    dialog->adjustSize();
    // Wide enough for the caption and the window's buttons in its title bar.
    const int title = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()) + 200;
    if (dialog->width() < title)
        dialog->resize(title, dialog->height());
    if (QWidget *p = dialog->parentWidget()) {
        // The top-level window's geometry is in screen coordinates, as move() needs; a child
        // widget's own would be relative to its parent.
        const QRect g = p->window()->geometry();
        dialog->move(g.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
}

} // namespace TextTools
