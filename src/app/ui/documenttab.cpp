/*
 * Runs the page of one document: a ruler above a splitter with two panes, the first for the main
 * editor, the second for an optional split view. Until an editor is asked for, the text, line end,
 * caret, word wrap and read-only state sit in m_held, and the getters and setters work on that.
 * view1() makes the editor, which takes over what was held; from then on the same calls go to it.
 * One event filter on the ruler and the editors tracks which editor had the focus last and keeps
 * the ruler lined up with the first one.
 */
#include "documenttab.h"

#include "app/core/filetext.h"
#include "editorview.h"
#include "ruler.h"

#include <QEvent>
#include <QSplitter>
#include <QVBoxLayout>

#include <utility>

// The layout outlives its child: after unsplit() deletes the second view, the next split finds the
// pane's layout still there and adds the new view to it.
static void fill(QWidget *parent, QWidget *child)
{
    if (parent->layout()) {
        parent->layout()->addWidget(child);
        return;
    }
    auto *l = new QVBoxLayout(parent);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(child);
}

// The number is padded to at least four digits, so 7 gives the suffix 0007 and object names such
// as TT_0007.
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
    m_ruler->installEventFilter(this);
}

QString DocumentTab::fileKey() const
{
    // An empty key means it was not worked out yet; code that changes m_fileName must clear it, or
    // the old file's key stays.
    if (m_fileKey.isEmpty())
        m_fileKey = FileText::sameFileKey(m_fileName);
    return m_fileKey;
}

EditorView *DocumentTab::view1() const
{
    // Asking for the view is what makes it, even on a const tab; members that must not cause that
    // test m_view1 instead.
    if (!m_view1)
        const_cast<DocumentTab *>(this)->makeView();
    return m_view1;
}

void DocumentTab::makeView()
{
    // Set before any signal goes out, so a viewMade handler that calls view1() gets this view and
    // does not start a second one.
    m_view1 = new EditorView(m_pane1);
    m_view1->setObjectName(QStringLiteral("Editor1_") + m_suffix);
    m_view1->installEventFilter(this);
    fill(m_pane1, m_view1);
    // Added to a shown page, a child would show only at the next event loop, and a focus
    // given it now would be lost.
    m_view1->show();
    connect(m_view1, &EditorView::columnsMoved, this, &DocumentTab::syncRuler);
    connect(m_view1, &EditorView::changed, this, &DocumentTab::changed);
    m_view1->setWordWrap(m_held.wordWrap);
    // The file's line end first: a style the owner gives the view (an .editorconfig) may set
    // another for new lines. Loading keeps it, with the document's other settings.
    m_view1->setLineEnd(m_held.lineEnd);
    emit viewMade(m_view1);
    // Emptied into a local, so the held copy of the text is released on return, once the view has
    // its own.
    const Held held = std::exchange(m_held, {});
    if (!held.bytes.isEmpty())
        m_view1->loadBytes(held.bytes);
    m_view1->setScrollRangeColumns(held.scrollColumns);
    m_view1->setReadOnly(held.readOnly);
    // The caret goes in after the text, since its line must exist by then.
    if (held.caretLine != 0 || held.caretColumn != 0) {
        m_view1->setCaretLine(held.caretLine);
        m_view1->setCaretColumn(held.caretColumn);
    }
}

std::string_view DocumentTab::characters() const
{
    if (m_view1)
        return m_view1->characters();
    // This points into the held bytes, so it must not be kept past holdText() or the making of the
    // view.
    return {m_held.bytes.constData(), size_t(m_held.bytes.size())};
}

QByteArray DocumentTab::bytes() const
{
    return m_view1 ? m_view1->bytes() : m_held.bytes;
}

bool DocumentTab::isModified() const
{
    return m_view1 && m_view1->isModified();
}

bool DocumentTab::isReadOnly() const
{
    return m_view1 ? m_view1->isReadOnly() : m_held.readOnly;
}

void DocumentTab::setReadOnly(bool on)
{
    if (m_view1)
        m_view1->setReadOnly(on);
    else
        m_held.readOnly = on;
}

bool DocumentTab::wordWrap() const
{
    return m_view1 ? m_view1->wordWrap() : m_held.wordWrap;
}

void DocumentTab::setWordWrap(bool on)
{
    if (m_view1)
        m_view1->setWordWrap(on);
    else
        m_held.wordWrap = on;
}

int DocumentTab::caretLine() const
{
    return m_view1 ? m_view1->caretLine() : m_held.caretLine;
}

int DocumentTab::caretColumn() const
{
    return m_view1 ? m_view1->caretColumn() : m_held.caretColumn;
}

void DocumentTab::setCaret(int line, int column)
{
    if (m_view1) {
        m_view1->setCaretLine(line);
        m_view1->setCaretColumn(column);
        return;
    }
    m_held.caretLine = line;
    m_held.caretColumn = column;
}

void DocumentTab::holdText(const QByteArray &bytes, const QByteArray &lineEnd, int scrollColumns)
{
    // With a view made, the text belongs to it and this call changes nothing. Otherwise the held
    // caret, word wrap and read-only state stay as they were.
    if (m_view1)
        return;
    m_held.bytes = bytes;
    m_held.lineEnd = lineEnd;
    m_held.scrollColumns = scrollColumns;
}

void DocumentTab::syncRuler()
{
    if (!m_view1)
        return;
    // Turns the view's x positions into the ruler's: with the viewport at 50 and the ruler at 10
    // in the tab, dx is 40, and a column zero at 5 is drawn at 45.
    const int dx =
        m_view1->viewport()->mapTo(this, QPoint()).x() - m_ruler->mapTo(this, QPoint()).x();
    m_ruler->setColumns(dx + m_view1->columnZeroX(), m_view1->columnWidth(),
                        dx + m_view1->textAreaLeft());
}

EditorView *DocumentTab::lastFocused() const
{
    return m_focused ? m_focused : view1();
}

bool DocumentTab::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn && o != m_ruler) {
        auto *v = qobject_cast<EditorView *>(o);
        if (v && v != m_focused) {
            // Stored before the signal, so a handler that asks lastFocused() gets the new view.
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
    // A tab already split keeps its second view; just the direction and the sizes change, and
    // secondViewCreated is not sent again.
    if (!m_view2) {
        m_view2 = new EditorView(m_pane2);
        m_view2->setObjectName(QStringLiteral("Editor2_") + m_suffix);
        m_view2->setAccessibleName(view1()->accessibleName());
        m_view2->installEventFilter(this);
        fill(m_pane2, m_view2);
        m_view2->attachDocumentOf(view1());
        emit secondViewCreated(m_view2);
    }
    m_split = how;
    // Split names the dividing line, Qt the direction the panes are laid out in: a horizontal
    // split stacks them, hence Qt::Vertical.
    m_splitter->setOrientation(how == Split::Horizontal ? Qt::Vertical : Qt::Horizontal);
    m_pane2->show();
    const int total = how == Split::Horizontal ? m_splitter->height() : m_splitter->width();
    const int half = qMax(1, total / 2);
    // A height of 401 gives 201 and 200; a splitter not laid out yet, with 0, gives 1 and 1, so
    // neither pane is asked to be empty.
    m_splitter->setSizes({qMax(1, total - half), half});
    return m_view2;
}

void DocumentTab::unsplit()
{
    if (m_view2) {
        const bool wasFocused = m_focused == m_view2;
        // The focus record moves to the first view before the delete, and the signal waits until
        // m_view2 is null, so handlers never meet the deleted view.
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
