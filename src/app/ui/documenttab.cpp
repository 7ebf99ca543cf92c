/*
 * Builds one document page as a column, a ruler strip above a splitter with two panes, and keeps
 * the second pane hidden until a split needs it. The same event filter watches the views and the
 * ruler: it remembers which view took the focus last and realigns the ruler when the layout
 * shifts. A split creates the second view on the first view's text; removing the split deletes
 * that view again but leaves its empty pane for the next one.
 */
#include "documenttab.h"

#include "editorview.h"
#include "ruler.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

static void fill(QWidget *parent, QWidget *child)
{
    // After an unsplit the second pane still has its layout, so the next second view goes into
    // that one; a widget accepts only one layout.
    if (parent->layout()) {
        parent->layout()->addWidget(child);
        return;
    }
    auto *l = new QVBoxLayout(parent);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(child);
}

DocumentTab::DocumentTab(int number, const QString &fileName, Kind kind, QWidget *parent)
    : QWidget(parent), m_suffix(QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'))),
      m_fileName(fileName), m_kind(kind)
{
    setObjectName(QStringLiteral("TT_") + m_suffix);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_rulerPanel = new QWidget(this);
    m_rulerPanel->setObjectName(QStringLiteral("RulerPanel_") + m_suffix);
    m_ruler = new Ruler(m_rulerPanel);
    m_ruler->setObjectName(QStringLiteral("Ruler_") + m_suffix);
    fill(m_rulerPanel, m_ruler);
    m_rulerPanel->setFixedHeight(16);
    m_rulerPanel->hide();
    layout->addWidget(m_rulerPanel);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter_") + m_suffix);
    m_splitter->setChildrenCollapsible(false);
    m_pane1 = new QWidget(m_splitter);
    m_pane1->setObjectName(QStringLiteral("Pane1_") + m_suffix);
    m_pane2 = new QWidget(m_splitter);
    m_pane2->setObjectName(QStringLiteral("Pane2_") + m_suffix);
    m_pane2->hide();
    layout->addWidget(m_splitter);

    m_view1 = new EditorView(m_pane1);
    m_view1->setObjectName(QStringLiteral("Editor1_") + m_suffix);
    m_view1->installEventFilter(this);
    fill(m_pane1, m_view1);
    connect(m_view1, &EditorView::columnsMoved, this, &DocumentTab::syncRuler);
    m_ruler->installEventFilter(this);
}

void DocumentTab::syncRuler()
{
    // Both origins are mapped into the tab, so dx is the viewport's left edge as seen from the
    // ruler. With the viewport at 40, the ruler at 0 and column zero at 5 inside the viewport, the
    // ruler draws column zero at 45.
    const int dx =
        m_view1->viewport()->mapTo(this, QPoint()).x() - m_ruler->mapTo(this, QPoint()).x();
    m_ruler->setColumns(dx + m_view1->columnZeroX(), m_view1->columnWidth(),
                        dx + m_view1->textAreaLeft());
}

EditorView *DocumentTab::lastFocused() const
{
    return m_focused ? m_focused : m_view1;
}

bool DocumentTab::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && o != m_ruler) {
        auto *v = qobject_cast<EditorView *>(o);
        if (v && v != m_focused) {
            m_focused = v;
            emit viewFocused(v);
        }
    }
    // The view and the ruler move apart only when the tab's layout changes.
    const bool moved =
        e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize;
    if (moved && (o == m_ruler || o == m_view1))
        syncRuler();
    return QWidget::eventFilter(o, e);
}

EditorView *DocumentTab::splitView(Split how)
{
    if (!m_view2) {
        m_view2 = new EditorView(m_pane2);
        m_view2->setObjectName(QStringLiteral("Editor2_") + m_suffix);
        m_view2->installEventFilter(this);
        fill(m_pane2, m_view2);
        m_view2->attachDocumentOf(m_view1);
        emit secondViewCreated(m_view2);
    }
    m_split = how;
    // Split names the direction of the dividing line, Qt the direction in which the panes follow
    // each other, hence the swap.
    m_splitter->setOrientation(how == Split::Horizontal ? Qt::Vertical : Qt::Horizontal);
    m_pane2->show();
    const int total = how == Split::Horizontal ? m_splitter->height() : m_splitter->width();
    // A total of 401 gives 201 and 200; a total of 0, before any layout, gives 1 and 1, so neither
    // pane is asked to be empty.
    const int half = qMax(1, total / 2);
    m_splitter->setSizes({qMax(1, total - half), half});
    return m_view2;
}

void DocumentTab::unsplit()
{
    if (m_view2) {
        const bool wasFocused = m_focused == m_view2;
        // The focus record moves off the second view before the delete, and viewFocused waits
        // until view2() is null, so listeners cannot reach the deleted view through this tab.
        if (wasFocused)
            m_focused = m_view1;
        delete m_view2;
        m_view2 = nullptr;
        if (wasFocused)
            emit viewFocused(m_view1);
    }
    m_pane2->hide();
    m_split = Split::None;
    m_splitter->setOrientation(Qt::Vertical);
}
