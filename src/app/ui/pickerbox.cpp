/*
 * Runs a popup with a typing field over a ranked list, and reports the index of the item taken.
 * The items, their match texts and their recency are parallel lists: one index names the same item
 * in all three, and the rows carry that index. Typing starts a zero timer whose timeout rebuilds
 * the list, and an active timer therefore means that the list is behind the field. Navigation keys
 * and Enter check for that and filter at once before they act. The field keeps the focus
 * throughout, and an event filter hands the keys on.
 */
#include "pickerbox.h"

#include "app/core/fuzzymatch.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

PickerBox::PickerBox(QWidget *window, const QString &name, const QString &placeholder)
    : QFrame(window, Qt::Popup), m_field(new QLineEdit(this)), m_list(new QTreeWidget(this)),
      m_status(new QLabel(this)), m_refilter(new QTimer(this))
{
    // Closing the box by Enter, Esc or a click outside also deletes it, so a caller must not keep
    // using its pointer after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleName(name);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_field->setPlaceholderText(placeholder);
    m_field->setAccessibleName(placeholder);
    m_field->setClearButtonEnabled(true);
    m_list->setAccessibleName(name);
    m_list->setColumnCount(3);
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // The list never takes the focus from the field, so typing goes on while rows are chosen;
    // eventFilter passes the navigation keys over.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->header()->setStretchLastSection(false);
    // The name is shown whole; a long detail or reason is what gets elided.
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // Room between the name, the detail and the key.
    m_list->setStyleSheet(QStringLiteral("QTreeView::item { padding-right: 16px; }"));
    m_status->setAccessibleName(tr("Status"));
    m_status->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(m_field);
    layout->addWidget(m_list);
    layout->addWidget(m_status);
    m_field->installEventFilter(this);
    // Keys typed quickly are filtered for once, after the last of them.
    m_refilter->setSingleShot(true);
    // Zero means as soon as the waiting events are handled; each further change starts the timer
    // anew.
    m_refilter->setInterval(0);
    connect(m_refilter, &QTimer::timeout, this, &PickerBox::refilter);
    connect(m_field, &QLineEdit::textChanged, m_refilter, qOverload<>(&QTimer::start));
    connect(m_list, &QTreeWidget::itemActivated, this, &PickerBox::takeCurrent);
}

void PickerBox::setItems(const QList<Item> &items)
{
    m_items.clear();
    m_matchTexts.clear();
    m_recency.clear();
    addItems(items);
}

void PickerBox::addItems(const QList<Item> &items)
{
    for (const Item &i : items) {
        m_items << i;
        m_matchTexts << (i.match.isEmpty() ? i.name : i.match);
        // The place in the recent list, or -1 when absent: with recent ids b, a the item b gets 0,
        // a gets 1 and c gets -1.
        m_recency << int(m_recent.indexOf(i.id));
    }
    // New items were never tried against the last pattern, so narrowing its matches would miss
    // them; forgetting it makes refilter rank the whole list.
    m_lastPattern.clear();
    m_lastMatched.clear();
    refilter();
}

void PickerBox::setRecent(const QStringList &ids)
{
    m_recent = ids;
    // Recency is worked out here for items already present and in addItems for later ones, so
    // setRecent may be called before or after the items are set.
    for (qsizetype i = 0; i < m_items.size(); ++i)
        m_recency[i] = int(m_recent.indexOf(m_items[i].id));
    m_lastPattern.clear();
    m_lastMatched.clear();
    refilter();
}

void PickerBox::setStatus(const QString &text)
{
    m_status->setText(text);
    m_status->setVisible(!text.isEmpty());
}

void PickerBox::popUp()
{
    QWidget *w = parentWidget()->window();
    // Three fifths of the window, at least 560 and at most 760, where a narrow window lowers the
    // minimum to its width less 20. A window 1000 wide gives 600, 800 gives 560, 500 gives 480 and
    // 2000 gives 760.
    const int width = std::clamp(w->width() * 3 / 5, std::min(w->width() - 20, 560), 760);
    const int height = std::min(w->height() * 3 / 5, 480);
    // Centred across the window: a box of 600 in a window of 1000 starts at 200. Vertically it
    // starts 40 below the top, plus any height the contents margins take.
    const QPoint topLeft = w->mapToGlobal(QPoint((w->width() - width) / 2, 0)) +
                           QPoint(0, w->height() - w->contentsRect().height() + 40);
    setGeometry(QRect(topLeft, QSize(width, height)));
    show();
    m_field->setFocus(Qt::PopupFocusReason);
}

QStringList PickerBox::listed() const
{
    QStringList out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out << m_list->topLevelItem(i)->text(0);
    return out;
}

void PickerBox::refilter()
{
    // This run covers the field's present text, so a waiting timer would only repeat it.
    m_refilter->stop();
    const QString pattern = m_field->text();
    // A pattern that extends the one before can only match what that one matched.
    QList<Fuzzy::Ranked> ranked;
    // Going from "ma" to "mai" ranks only the matches of "ma"; deleting back to "m", or typing
    // after an empty field, ranks everything again.
    if (!m_lastPattern.isEmpty() && pattern.startsWith(m_lastPattern)) {
        ranked = Fuzzy::rankAmong(pattern, m_matchTexts, m_recency, m_lastMatched, MaxListed);
    } else {
        ranked = Fuzzy::rank(pattern, m_matchTexts, m_recency, MaxListed);
    }
    m_lastPattern = pattern;
    m_lastMatched.clear();
    m_lastMatched.reserve(ranked.size());
    for (const Fuzzy::Ranked &r : ranked)
        m_lastMatched << r.index;

    m_list->clear();
    const QColor dim = palette().color(QPalette::Disabled, QPalette::Text);
    QList<QTreeWidgetItem *> rows;
    rows.reserve(std::min<qsizetype>(ranked.size(), MaxListed));
    for (const Fuzzy::Ranked &r : ranked) {
        if (rows.size() == MaxListed)
            break;
        const Item &e = m_items[r.index];
        QString detail = e.detail;
        // A disabled item with detail "File" and reason "No document" shows both with a dash
        // between them; with an empty detail the reason stands alone.
        if (!e.enabled && !e.reason.isEmpty())
            detail += (detail.isEmpty() ? QString() : QStringLiteral(" \u2014 ")) + e.reason;
        auto *row = new QTreeWidgetItem(QStringList{e.name, detail, e.key});
        // A row's position is its rank, so the item's own index is stored with it for takeCurrent.
        row->setData(0, Qt::UserRole, r.index);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        row->setForeground(1, dim);
        if (!e.enabled) {
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
            row->setForeground(0, dim);
            row->setForeground(2, dim);
        }
        rows << row;
    }
    m_list->addTopLevelItems(rows);
    // The first item that can be taken is chosen, so Enter takes the best match.
    for (QTreeWidgetItem *row : rows)
        if (row->flags() & Qt::ItemIsEnabled) {
            // When no row is enabled, none is made current here, and Enter then has nothing to
            // take.
            m_list->setCurrentItem(row);
            break;
        }
}

void PickerBox::takeCurrent()
{
    if (m_refilter->isActive())
        refilter(); // Enter right after a key takes the best match of what was typed
    // Read only after the refilter above, which deletes the old rows.
    QTreeWidgetItem *row = m_list->currentItem();
    if (!row || !(row->flags() & Qt::ItemIsEnabled))
        return;
    // Copied out before the box closes; chosen is sent last, so a listener can open other windows
    // without this popup in the way.
    const int index = row->data(0, Qt::UserRole).toInt();
    close();
    emit chosen(index);
}

bool PickerBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Without this the move would be made in the outdated list and lost when the timer
        // rebuilds it.
        if (m_refilter->isActive())
            refilter();
        QApplication::sendEvent(m_list, event);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The key is used up even when nothing can be taken; the box then stays open.
        takeCurrent();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return QFrame::eventFilter(watched, event);
    }
}
