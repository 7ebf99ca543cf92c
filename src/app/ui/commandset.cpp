/*
 * Creates one QAction for each row of the command table and places that same object in the menus,
 * the toolbar and the pop-ups, so a change of its state shows wherever it appears. The constructor
 * makes the actions first, then the empty menus, then fills them, since each step looks up what
 * the one before stored. Afterwards handlers are attached with bind(), and
 * bindRemainingAsPending() disables whatever is left. From then on setEnabled() combines the
 * caller's wish with the pending mark.
 */
#include "commandset.h"

#include "app/core/datafile.h"
#include "app/core/keymap.h"
#include "app/core/paths.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

// A caption or hint of the command table in the user's language (the English text itself when
// no translation is installed).
static QString commandText(const char *text)
{
    if (!*text)
        return {};
    return QCoreApplication::translate("Commands", text);
}

// Drops the accelerator marks for use as a tooltip. Doubled ampersands are parked as \x01 so that
// the removal does not take them: "Find && &Replace" ends as "Find & Replace".
static QString plainCaption(const QString &caption)
{
    QString s = caption;
    s.replace(QLatin1String("&&"), QLatin1String("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return s;
}

// The split-view commands have no fitting theme icon: draw a window with its panes, at the
// toolbar's size and at twice its density, so a high-density screen gets a sharp pixmap.
static QPixmap splitPixmap(const QString &name, qreal ratio)
{
    // With ratio 2 the pixmap has 44 by 44 device pixels, yet the painter still works in 22 by 22
    // units, so the coordinates below serve both densities.
    QPixmap pm(QSize(22, 22) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(0x2e, 0x34, 0x36), 1));
    p.setBrush(QColor(0xee, 0xee, 0xec));
    // The half-unit offsets centre the one-unit pen on whole pixels: the left edge at 2.5 covers 2
    // to 3 and stays sharp.
    p.drawRect(QRectF(2.5, 3.5, 17, 15));
    p.fillRect(QRectF(3, 4, 16, 3), QColor(0x72, 0x9f, 0xcf));
    p.setPen(QPen(QColor(0x34, 0x65, 0xa4), 2));
    // A name that matches neither test, such as actUnsplit, gets the window without a dividing
    // line.
    if (name == QLatin1String("actSplitHorizontal"))
        p.drawLine(QPointF(3, 12), QPointF(19, 12));
    else if (name == QLatin1String("actSplitVertical"))
        p.drawLine(QPointF(11, 7), QPointF(11, 18));
    return pm;
}

// A command's icon: its PNG from the data folder at 22 pixels and, where shipped, NAME@2x.png
// at 44 pixels; the icon picks the one that fits the screen's density.
static QIcon commandIcon(const QString &name)
{
    QIcon icon;
    if (name.startsWith(QLatin1String("actSplit")) || name == QLatin1String("actUnsplit")) {
        icon.addPixmap(splitPixmap(name, 1));
        icon.addPixmap(splitPixmap(name, 2));
        return icon;
    }
    const QString base = Paths::dataFile(QLatin1String("icons/") + name);
    const QString file = base + QLatin1String(".png");
    const QString file2x = base + QLatin1String("@2x.png");
    for (const QString &f : {file, file2x})
        if (QFileInfo::exists(f))
            icon.addPixmap(QPixmap(f));
    return icon;
}

namespace {

// Menus whose disabled items still take the pointer, so a command that cannot run shows why
// in the status bar ("Not available yet", or its own hint).
class MenuStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *data) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

} // namespace

CommandSet::CommandSet(QWidget *window) : QObject(window), m_window(window)
{
    m_menuStyle = new MenuStyle;
    // QWidget::setStyle does not take ownership, so the style shared by the menus needs a parent
    // to delete it.
    m_menuStyle->setParent(this);
    for (const CommandRow &row : commandTable()) {
        const QString name = QLatin1String(row.name);
        const QString caption = commandText(row.caption);
        auto *a = new QAction(caption, window);
        a->setObjectName(name);
        if (*row.shortcut)
            a->setShortcut(
                QKeySequence::fromString(QLatin1String(row.shortcut), QKeySequence::PortableText));
        a->setShortcutContext(Qt::WindowShortcut);
        const QString hint = commandText(row.hint);
        a->setStatusTip(hint);
        // A command without a hint shows its caption as the tooltip, without accelerator marks.
        a->setToolTip(hint.isEmpty() ? plainCaption(caption) : hint);
        a->setProperty("helpContext", row.helpContext);
        a->setCheckable(row.flags & Checkable);
        a->setIcon(commandIcon(name));
        // The icon is there for the toolbar; the menus show text only.
        a->setIconVisibleInMenu(false);
        window->addAction(a); // shortcuts work while the menus are hidden
        m_actions.insert(name, a);
        // The row's distance from the start of the table is its index, so the third row fills slot
        // 2. This needs row to be a reference into the table, not a copy, and the values of Cmd to
        // follow the order of the rows.
        m_byId[size_t(&row - commandTable().data())] = a;
    }

    for (const MenuRow &row : menuTable()) {
        auto *m = new QMenu(commandText(row.caption), window);
        m->setStyle(m_menuStyle);
        m->setObjectName(QLatin1String(row.name));
        m->menuAction()->setStatusTip(commandText(row.hint));
        m->setToolTipsVisible(false);
        m_menus.insert(row.menu, m);
    }
    for (const SubmenuRow &row : submenuTable()) {
        auto *m = new QMenu(commandText(row.caption), window);
        m->setStyle(m_menuStyle);
        m->setObjectName(QLatin1String(row.name));
        m->menuAction()->setObjectName(QLatin1String(row.name));
        m->menuAction()->setProperty("helpContext", row.helpContext);
        m_submenus.insert(QLatin1String(row.name), m);
    }

    // Menus in table order; a submenu is placed where its first command stands.
    QSet<Submenu> placed;
    // A second pass over the table, possible only now that the actions and menus exist.
    for (const CommandRow &row : commandTable()) {
        QMenu *m = m_menus.value(row.menu);
        // A row whose menu is not in the menu table is placed in no menu, but its action stays on
        // the window and keeps its shortcut.
        if (!m)
            continue;
        QAction *a = m_actions.value(QLatin1String(row.name));
        if (row.submenu != Submenu::None) {
            QMenu *sub = nullptr;
            for (const SubmenuRow &s : submenuTable())
                if (s.submenu == row.submenu)
                    sub = m_submenus.value(QLatin1String(s.name));
            if (!sub)
                continue;
            // Later rows of the same submenu only add to it; the submenu itself enters the menu
            // once.
            if (!placed.contains(row.submenu)) {
                m->addMenu(sub);
                placed.insert(row.submenu);
            }
            sub->addAction(a);
        } else {
            m->addAction(a);
        }
        // The separator goes into the outer menu even when the row belongs to a submenu, so there
        // it follows the submenu's entry.
        if (row.flags & SeparatorAfter)
            m->addSeparator();
    }

    // User tools: after the Tools menu's last separator, hidden until configured.
    for (int i = 1; i <= UserToolCount; ++i) {
        auto *a = new QAction(window);
        a->setObjectName(QStringLiteral("UserTool%1").arg(i));
        // The number, counted from 1, is kept as the action's data; userTool(n) finds the same
        // action at index n - 1.
        a->setData(i);
        a->setVisible(false);
        m_menus.value(Menu::Tools)->addAction(a);
        m_userTools << a;
    }

    // The pop-ups come after the actions, because buildPopup() looks commands up with action(),
    // which stops the program on an unknown name.
    m_popTab = buildPopup("popTab", tabMenuLayout());
    m_popText = buildPopup("popText", textMenuLayout());
}

// Reads a layout item by item: "|" is a separator, ">ChangeCase" a submenu filled from the command
// table, "!Redo" a separate Redo entry, and anything else must be a command's name. The ordinary
// entries are the shared actions, not copies.
QMenu *CommandSet::buildPopup(const char *name, std::span<const char *const> layout)
{
    auto *m = new QMenu(m_window);
    m->setStyle(m_menuStyle);
    m->setObjectName(QLatin1String(name));
    for (const char *item : layout) {
        const QString s = QLatin1String(item);
        if (s == QLatin1String("|")) {
            m->addSeparator();
        } else if (s == QLatin1String(">ChangeCase")) {
            QMenu *sub = m->addMenu(QCoreApplication::translate("Commands", "&Change Case"));
            sub->setObjectName(QStringLiteral("popChangeCase"));
            for (const CommandRow &row : commandTable())
                if (row.submenu == Submenu::ChangeCase)
                    sub->addAction(action(QLatin1String(row.name)));
        } else if (s == QLatin1String("!Redo")) {
            // The pop-up's own Redo, not tied to the action's enabled state.
            m_popTextRedo = m->addAction(QCoreApplication::translate("Commands", "&Redo"));
            // This entry has an action of its own, which passes the click on to the Redo command,
            // so the handler bound there does the work.
            m_popTextRedo->setObjectName(QStringLiteral("popTextRedo"));
            connect(m_popTextRedo, &QAction::triggered, this,
                    [this] { action(Cmd::actRedo)->trigger(); });
        } else {
            m->addAction(action(s));
        }
    }
    return m;
}

QAction *CommandSet::action(const QString &name) const
{
    QAction *a = m_actions.value(name);
    if (!a)
        qFatal("CommandSet: no command is named %s", qPrintable(name));
    return a;
}

// Direct lookup without a range check: id must be a real command, below CommandCount.
QAction *CommandSet::action(Cmd id) const
{
    return m_byId[size_t(id)];
}

void CommandSet::buildMenuBar(QMenuBar *bar)
{
    for (const MenuRow &row : menuTable())
        bar->addMenu(m_menus.value(row.menu));
}

void CommandSet::buildToolBar(QToolBar *bar)
{
    for (const char *item : toolbarLayout()) {
        if (QLatin1String(item) == QLatin1String("|"))
            bar->addSeparator();
        else
            bar->addAction(action(QLatin1String(item)));
    }
}

// Call this before bindRemainingAsPending(). A later bind clears the pending mark, but it neither
// enables the action again nor restores its hint; a setEnabled() call is then needed to enable it.
void CommandSet::bind(Cmd id, std::function<void()> handler)
{
    const QString name = QLatin1String(commandName(id));
    // Two connections would run both handlers on one trigger, so a second bind stops the program
    // instead.
    if (m_bound.contains(name))
        qFatal("CommandSet: %s is bound twice", qPrintable(name));
    m_bound.insert(name);
    m_pending.remove(name);
    connect(action(id), &QAction::triggered, this, [h = std::move(handler)] { h(); });
}

void CommandSet::bindRemainingAsPending()
{
    const QString notYet = tr("Not available yet");
    for (const CommandRow &row : commandTable()) {
        const QString name = QLatin1String(row.name);
        if (m_bound.contains(name))
            continue;
        m_pending.insert(name);
        // A command whose subsystem is not there does nothing: it stays disabled, and its
        // hint says why wherever it shows (menu, toolbar button, status bar).
        QAction *a = m_actions.value(name);
        // Set directly on the action; the pending mark is what later keeps setEnabled() from
        // undoing it.
        a->setEnabled(false);
        a->setStatusTip(notYet);
        a->setToolTip(notYet);
    }
}

QStringList CommandSet::pendingCommands() const
{
    QStringList out(m_pending.begin(), m_pending.end());
    // The set has no fixed order, so sorting makes the result repeatable.
    out.sort();
    return out;
}

// Lines are applied in file order, so when two of them give different commands the same key, the
// later one keeps it. Names are compared in upper case with the prefix added: "redo" becomes
// "ACTREDO", which matches actRedo.
void CommandSet::applyKeyboardMap(const QList<KeyMapLine> &lines, DataFileFault *fault)
{
    for (const KeyMapLine &line : lines) {
        const QString wanted = QStringLiteral("ACT") + line.action.toUpper();
        if (fault && !line.action.isEmpty() &&
            std::none_of(commandTable().begin(), commandTable().end(), [&](const CommandRow &r) {
                return QString::fromLatin1(r.name).toUpper() == wanted;
            }))
            fault->note(line.line, quotedPiece(line.action) + QStringLiteral(" is not a command."));
        // Skipped only after the command name was checked, so an unknown name is noted even when
        // its shortcut text is too short to use.
        if (line.shortcut.size() < 2)
            continue;
        if (fault && isBadShortcutText(line.shortcut))
            fault->note(line.line,
                        quotedPiece(line.shortcut) + QStringLiteral(" is not a shortcut."));
        const std::optional<QString> text = parseShortcutText(line.shortcut);
        // Text that parses to nothing leaves an empty sequence, and setting that below removes the
        // command's shortcut.
        const QKeySequence key =
            text ? QKeySequence::fromString(*text, QKeySequence::PortableText) : QKeySequence();
        // The whole table is walked because one pass both sets the key on the named command and
        // clears it from any other that holds it.
        for (const CommandRow &row : commandTable()) {
            QAction *a = m_actions.value(QLatin1String(row.name));
            if (QString::fromLatin1(row.name).toUpper() == wanted)
                a->setShortcut(key);
            else if (!key.isEmpty() && a->shortcut() == key)
                a->setShortcut(QKeySequence());
        }
    }
}

// The order is that of the hash and means nothing. User tools are not in m_actions, so their keys
// are not included.
QList<QKeySequence> CommandSet::shortcuts() const
{
    QList<QKeySequence> out;
    for (QAction *a : m_actions)
        if (!a->shortcut().isEmpty())
            out << a->shortcut();
    return out;
}

void CommandSet::setEnabled(const QString &name, bool on, const QString &reason)
{
    // The reason is kept only while the caller wants the command off; enabling drops it, so an old
    // reason cannot turn up later.
    if (on)
        m_reasons.remove(name);
    else
        m_reasons.insert(name, reason);
    // Submenus are tried first, since action() would stop the program on a submenu's name. Only
    // the entry that opens the submenu changes; the commands inside keep their own state.
    if (QMenu *sub = m_submenus.value(name)) {
        sub->menuAction()->setEnabled(on);
        return;
    }
    // A pending command stays disabled even when on is true.
    action(name)->setEnabled(on && !m_pending.contains(name));
}

void CommandSet::setEnabled(Cmd id, bool on, const QString &reason)
{
    setEnabled(QLatin1String(commandName(id)), on, reason);
}

void CommandSet::setEnabled(std::span<const char *const> names, bool on, const QString &reason)
{
    for (const char *n : names)
        setEnabled(QLatin1String(n), on, reason);
}

QString CommandSet::disabledReason(const QString &name) const
{
    // The pending mark outranks a stored reason, because no change of state would make such a
    // command run.
    if (m_pending.contains(name))
        return tr("Not available yet");
    return m_reasons.value(name);
}
