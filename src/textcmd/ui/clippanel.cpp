/*
 * Fills the window's existing clip panel with an outlook-style bar of clip lists and carries the
 * panel's width over from one showing to the next. The installer creates the ClipPanel with the
 * workspace as its QObject parent, then loads the bar from disk. A clip activated in the bar comes
 * back through insertClip to the view that is current at that moment. The width lives in
 * m_clipListWidth: splitter drags and hiding write it, and the panel's Show event applies it to
 * the splitter.
 */
#include "clippanel.h"

#include "outlookbar.h"

#include "app/core/commandids.h"
#include "app/core/paths.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textcmd/core/cliplist.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

void installClipLists(Workspace &ws)
{
    auto *panel = new ClipPanel(ws);
    panel->LoadClipLists(Paths::dataFile(QStringLiteral("cliplist.dat")));
}

ClipPanel::ClipPanel(Workspace &ws) : QObject(&ws), m_ws(ws), m_panel(ws.clipPanel())
{
    setObjectName(QStringLiteral("ClipPanel"));
    auto *layout = qobject_cast<QVBoxLayout *>(m_panel->layout());
    // The header holds the caption; the close button goes to its right end.
    if (auto *header = m_panel->findChild<QLabel *>(QStringLiteral("DCHeaderPanel1Header"))) {
        m_close = new QToolButton(header);
        m_close->setObjectName(QStringLiteral("cmdCloseClipLists"));
        m_close->setIcon(m_panel->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
        m_close->setAutoRaise(true);
        m_close->setToolTip(QStringLiteral("Hide the clip lists"));
        m_close->setFocusPolicy(Qt::NoFocus);
        m_close->setIconSize(QSize(10, 10));
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        row->addWidget(m_close);
        connect(m_close, &QToolButton::clicked, this, [this] { HideClipPanel(true); });
    }
    // The bar takes the room the frame kept free under the header.
    for (int i = layout->count() - 1; i >= 0; --i)
        if (layout->itemAt(i)->spacerItem())
            delete layout->takeAt(i);
    m_outbar = new OutlookBar(m_panel);
    m_outbar->setObjectName(QStringLiteral("Outbar1"));
    layout->addWidget(m_outbar, 1);
    connect(m_outbar, &OutlookBar::clipActivated, this, &ClipPanel::insertClip);

    // The filter also catches shows and hides that do not pass through ShowClipPanel or
    // HideClipPanel.
    m_panel->installEventFilter(this);
    if (QSplitter *s = splitter())
        connect(s, &QSplitter::splitterMoved, this, [this](int pos, int index) {
            // Handle 1 lies between the first two panes, so its position is the width of the first
            // one, the panel. Position 0 means the panel was dragged shut; it is not stored, so
            // the last usable width survives.
            if (index == 1 && m_panel->isVisible() && pos > 0)
                m_clipListWidth = pos;
        });
}

QSplitter *ClipPanel::splitter() const
{
    // Null when the panel's parent is not a splitter, which is why the callers test the result.
    return qobject_cast<QSplitter *>(m_panel->parentWidget());
}

void ClipPanel::LoadClipLists(const QString &path)
{
    ClipLists::Loaded loaded = ClipLists::load(path);
    // Just the lists are moved out; loaded.error is still intact for the test below, and lists
    // read before an error are shown anyway.
    m_outbar->setLists(std::move(loaded.lists));
    if (!loaded.error.isEmpty())
        ShowError(loaded.error);
}

void ClipPanel::insertClip(const QString &clip)
{
    EditorView *v = m_ws.currentView();
    if (!v || v->isReadOnly())
        return;
    v->insertAtCaret(ClipLists::insertionText(clip));
    v->setFocus();
}

void ClipPanel::ShowClipPanel()
{
    // Becoming visible raises the Show event, and eventFilter then restores the stored width.
    m_panel->setVisible(true);
    m_ws.commands().action(Cmd::actViewClipLists)->setChecked(true);
}

void ClipPanel::HideClipPanel(bool storeWidth)
{
    // This has to come before setVisible(false), after which isVisible() would fail the test.
    if (storeWidth && m_shown && m_panel->isVisible() && m_panel->width() > 0)
        m_clipListWidth = m_panel->width();
    m_panel->setVisible(false);
    m_ws.commands().action(Cmd::actViewClipLists)->setChecked(false);
}

void ClipPanel::setSplitterWidth(int width)
{
    QSplitter *s = splitter();
    if (!s || s->count() < 2)
        return;
    // The second pane gives or takes the difference: sizes 200 and 800 with a width of 150 become
    // 150 and 850. If the total is smaller than width, the second pane gets 1 instead of a
    // negative size, and QSplitter fits the sizes to the room it has.
    QList<int> sizes = s->sizes();
    int total = 0;
    for (int size : sizes)
        total += size;
    sizes[0] = width;
    sizes[1] = qMax(1, total - width);
    s->setSizes(sizes);
}

bool ClipPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel) {
        if (event->type() == QEvent::Show) {
            m_shown = true;
            // Once the splitter has made room for the panel, so that its sizes add up to
            // the room there is.
            QTimer::singleShot(0, this, [this] {
                // The panel may have been hidden again before this queued call runs.
                if (m_panel->isVisible())
                    setSplitterWidth(m_clipListWidth);
            });
        } else if (event->type() == QEvent::Hide && m_shown && m_panel->width() > 0 &&
                   !event->spontaneous()) {
            // Hidden through the View menu: the width it had comes back with it.
            m_clipListWidth = m_panel->width();
        }
    }
    // The events are watched, not consumed, so the panel still handles them itself.
    return QObject::eventFilter(watched, event);
}
