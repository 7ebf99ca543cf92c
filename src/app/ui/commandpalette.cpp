/*
 * Turns the menu bar's tree into a flat list for the picker and triggers the action that is
 * picked. The constructor walks the visible menus with collect(), which fills the shown items and
 * m_actions in step, so the index that chosen delivers fits both lists. The list is a snapshot:
 * captions, keys and enabled states are read once, when the box is built.
 */
#include "commandpalette.h"

#include "commandset.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// After a removal the loop steps past the character that moved into the gap, which is what keeps
// the second "&" of a pair: "A && &B" becomes "A & B".
QString withoutAccelerator(QString caption)
{
    // "&&" stands for one "&"; any other "&" marks the accelerator.
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == QLatin1Char('&'))
            caption.remove(i, 1);
    return caption;
}

void collect(const QMenu *menu, const QString &path, const CommandSet &commands,
             QList<PickerBox::Item> &items, QList<QPointer<QAction>> &actions)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString caption = withoutAccelerator(a->text());
        if (QMenu *sub = a->menu()) {
            collect(sub, path + QStringLiteral(" > ") + caption, commands, items, actions);
            continue;
        }
        PickerBox::Item e;
        e.name = caption;
        e.detail = path;
        e.key = a->shortcut().toString(QKeySequence::NativeText);
        e.enabled = a->isEnabled();
        if (!e.enabled && !a->objectName().isEmpty())
            e.reason = commands.disabledReason(a->objectName());
        e.id = a->objectName().isEmpty() ? path + QLatin1Char('|') + caption : a->objectName();
        // Both lists must grow together; an item without its action would shift each later index.
        items << e;
        actions << a;
    }
}

} // namespace

CommandPalette::CommandPalette(QWidget *window, const QMenuBar *bar, const CommandSet &commands,
                               const QStringList &recent)
    : PickerBox(window, tr("Command Palette"), tr("Type part of a command's name"))
{
    setObjectName(QStringLiteral("CommandPalette"));
    QList<Item> items;
    for (QAction *top : bar->actions())
        if (QMenu *m = top->menu(); m && top->isVisible())
            collect(m, withoutAccelerator(top->text()), commands, items, m_actions);
    setRecent(recent);
    setItems(items);
    connect(this, &PickerBox::chosen, this, [this](int index) {
        QPointer<QAction> a = m_actions.value(index);
        // The action may have been deleted or disabled since the list was built; an index outside
        // the list also ends here, as a null pointer.
        if (!a || !a->isEnabled())
            return;
        emit ran(PickerBox::items().at(index).id);
        // After the box is gone, so a command that opens a dialog or moves the focus finds
        // the window as a menu would leave it.
        QTimer::singleShot(0, a.data(), &QAction::trigger);
    });
}
