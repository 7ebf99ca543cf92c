#include "commandpalette.h"

#include "app/core/fuzzymatch.h"
#include "commandset.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString withoutAccelerator(QString caption)
{
    // "&&" stands for one "&"; any other "&" marks the accelerator.
    for (qsizetype i = 0; i < caption.size(); ++i)
        if (caption[i] == QLatin1Char('&'))
            caption.remove(i, 1);
    return caption;
}

void collect(const QMenu *menu, const QString &path, const CommandSet &commands,
             QList<CommandPalette::Entry> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        const QString caption = withoutAccelerator(a->text());
        if (QMenu *sub = a->menu()) {
            collect(sub, path + QStringLiteral(" > ") + caption, commands, out);
            continue;
        }
        CommandPalette::Entry e;
        e.action = a;
        e.caption = caption;
        e.menu = path;
        e.key = a->shortcut().toString(QKeySequence::NativeText);
        if (!a->isEnabled())
            e.reason =
                a->objectName().isEmpty() ? QString() : commands.disabledReason(a->objectName());
        e.id = a->objectName().isEmpty() ? path + QLatin1Char('|') + caption : a->objectName();
        out.append(e);
    }
}

} // namespace

QList<CommandPalette::Entry> CommandPalette::entriesOf(const QMenuBar *bar,
                                                       const CommandSet &commands)
{
    QList<Entry> out;
    for (QAction *top : bar->actions())
        if (QMenu *m = top->menu(); m && top->isVisible())
            collect(m, withoutAccelerator(top->text()), commands, out);
    return out;
}

CommandPalette::CommandPalette(QWidget *window, QList<Entry> entries, QStringList recent)
    : QFrame(window, Qt::Popup), m_entries(std::move(entries)), m_recent(std::move(recent)),
      m_field(new QLineEdit(this)), m_list(new QTreeWidget(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CommandPalette"));
    setAccessibleName(tr("Command Palette"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_field->setPlaceholderText(tr("Type part of a command's name"));
    m_field->setAccessibleName(tr("Command name"));
    m_field->setClearButtonEnabled(true);
    m_list->setAccessibleName(tr("Commands"));
    m_list->setColumnCount(3);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->header()->setStretchLastSection(false);
    // The command's name is shown whole; a long menu path or reason is what gets elided.
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_field);
    layout->addWidget(m_list);
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &CommandPalette::refilter);
    connect(m_list, &QTreeWidget::itemActivated, this, &CommandPalette::runCurrent);
    refilter();
}

void CommandPalette::popUp()
{
    QWidget *w = parentWidget()->window();
    const int width = std::clamp(w->width() * 3 / 5, std::min(w->width() - 20, 560), 760);
    const int height = std::min(w->height() * 3 / 5, 480);
    const QPoint topLeft = w->mapToGlobal(QPoint((w->width() - width) / 2, 0)) +
                           QPoint(0, w->height() - w->contentsRect().height() + 40);
    setGeometry(QRect(topLeft, QSize(width, height)));
    show();
    m_field->setFocus(Qt::PopupFocusReason);
}

QStringList CommandPalette::listed() const
{
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out << m_list->topLevelItem(i)->text(0);
    return out;
}

void CommandPalette::refilter()
{
    QList<QString> names;
    QList<int> recency;
    names.reserve(m_entries.size());
    for (const Entry &e : m_entries) {
        names << e.caption;
        recency << int(m_recent.indexOf(e.id));
    }
    m_list->clear();
    const QList<Fuzzy::Ranked> ranked = Fuzzy::rank(m_field->text(), names, recency);
    QList<QTreeWidgetItem *> items;
    items.reserve(ranked.size());
    for (const Fuzzy::Ranked &r : ranked) {
        const Entry &e = m_entries[r.index];
        const bool enabled = e.action && e.action->isEnabled();
        QString where = e.menu;
        if (!enabled && !e.reason.isEmpty())
            where += QStringLiteral(" \u2014 ") + e.reason;
        auto *item = new QTreeWidgetItem(QStringList{e.caption, where, e.key});
        item->setData(0, Qt::UserRole, r.index);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        const QColor dim = palette().color(QPalette::Disabled, QPalette::Text);
        item->setForeground(1, dim);
        if (!enabled) {
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            item->setForeground(0, dim);
            item->setForeground(2, dim);
        }
        items << item;
    }
    m_list->addTopLevelItems(items);
    // The first command that can run is chosen, so Enter runs the best match.
    for (QTreeWidgetItem *item : items)
        if (item->flags() & Qt::ItemIsEnabled) {
            m_list->setCurrentItem(item);
            break;
        }
}

void CommandPalette::runCurrent()
{
    QTreeWidgetItem *item = m_list->currentItem();
    if (!item || !(item->flags() & Qt::ItemIsEnabled))
        return;
    const Entry e = m_entries.value(item->data(0, Qt::UserRole).toInt());
    if (!e.action || !e.action->isEnabled())
        return;
    close();
    emit ran(e.id);
    // After the box is gone, so a command that opens a dialog or moves the focus finds the
    // window as a menu would leave it.
    QTimer::singleShot(0, e.action.data(), &QAction::trigger);
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        QApplication::sendEvent(m_list, event);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        runCurrent();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}
