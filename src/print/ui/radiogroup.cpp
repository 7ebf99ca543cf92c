/*
 * Builds a group box of radio buttons whose button ids are the item indexes, so reading, choosing
 * and reporting an item all go by index.
 */
#include "radiogroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

PrintRadioGroup::PrintRadioGroup(const QString &title, const QStringList &items, int columns,
                                 QWidget *parent)
    : QGroupBox(title, parent), m_buttons(new QButtonGroup(this))
{
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_buttons->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
    setItemIndex(0);
    // Connected after the first choice, so that one emits nothing; a change toggles two buttons
    // and only the one switched on is reported.
    connect(m_buttons, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            emit itemIndexChanged(id);
    });
}

int PrintRadioGroup::itemIndex() const
{
    return m_buttons->checkedId();
}

void PrintRadioGroup::setItemIndex(int index)
{
    if (QAbstractButton *b = m_buttons->button(index))
        b->setChecked(true);
}
