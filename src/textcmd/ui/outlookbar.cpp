/*
 * Shows clip lists as a bar of clickable headers with the clips of the current list between them.
 * Two header models and one clip model read straight from the bar's m_lists, and the header
 * delegate reads m_current through a pointer. A click on a header goes to setCurrentIndex(), and
 * showCurrent() then moves the ranges of both header models and points the clip model at the new
 * list. Because of this sharing, the models must let go before m_lists is replaced.
 */
#include "outlookbar.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace ClipBar {

// A range of the lists' captions.
class HeaderModel : public QAbstractListModel
{
public:
    HeaderModel(const QList<ClipLists::ClipList> &lists, QObject *parent)
        : QAbstractListModel(parent), m_lists(lists)
    {
    }
    // Rows 0 to count - 1 stand for lists first to first + count - 1. The range must lie within
    // the lists, since data() does not check it. The reset makes the view drop its old rows.
    void setRange(int first, int count)
    {
        beginResetModel();
        m_first = first;
        m_count = count;
        endResetModel();
    }
    int first() const { return m_first; }
    int lists() const { return int(m_lists.size()); }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_count;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        return m_lists.at(m_first + index.row()).caption;
    }

private:
    const QList<ClipLists::ClipList> &m_lists;
    int m_first = 0, m_count = 0;
};

// The clips of one list, each shown on one row.
class ClipModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;
    // Keeps the pointer alone, so the clips must stay alive and in place until the next call; null
    // means an empty page.
    void setClips(const QStringList *clips)
    {
        beginResetModel();
        m_clips = clips;
        endResetModel();
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_clips ? 0 : int(m_clips->size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !m_clips)
            return {};
        const QString &clip = m_clips->at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            // The row shows what shownText() makes of the clip; the unchanged text goes out under
            // UserRole.
            return ClipLists::shownText(clip);
        case Qt::ToolTipRole:
            return QString(clip).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        case Qt::UserRole:
            return clip;
        default:
            return {};
        }
    }

private:
    const QStringList *m_clips = nullptr;
};

// Draws a row as the style draws the tab of a tool box; the current list's header is the
// selected one.
class HeaderDelegate : public QStyledItemDelegate
{
public:
    // Takes a pointer to the index, not its value, so a repaint follows the current list without
    // the delegate being told.
    HeaderDelegate(const int *current, QObject *parent)
        : QStyledItemDelegate(parent), m_current(current)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const auto *model = static_cast<const HeaderModel *>(index.model());
        QStyleOptionToolBox tab;
        tab.rect = option.rect;
        tab.palette = option.palette;
        tab.fontMetrics = option.fontMetrics;
        tab.state = QStyle::State_Enabled | QStyle::State_Raised;
        if (option.state & QStyle::State_MouseOver)
            tab.state |= QStyle::State_MouseOver;
        // Where the tab stands among all of them, as a tool box tells its style.
        const int i = model->first() + index.row(), last = model->lists() - 1;
        if (i == *m_current)
            tab.state |= QStyle::State_Selected;
        // A lone list counts as Beginning, because 0 is tested before last.
        tab.position = i == 0      ? QStyleOptionToolBox::Beginning
                       : i == last ? QStyleOptionToolBox::End
                                   : QStyleOptionToolBox::Middle;
        // With list 1 current, tab 2 has the selected one before it and tab 0 has it after it.
        tab.selectedPosition = i == *m_current + 1   ? QStyleOptionToolBox::PreviousIsSelected
                               : i == *m_current - 1 ? QStyleOptionToolBox::NextIsSelected
                                                     : QStyleOptionToolBox::NotAdjacent;
        tab.text = index.data().toString();
        const QWidget *w = option.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ToolBoxTab, &tab, painter, w);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), rowHeight(option.fontMetrics)};
    }
    // fitHeaders() multiplies this same height, so a header view ends on a whole row.
    static int rowHeight(const QFontMetrics &fm) { return fm.height() + 10; }

private:
    const int *m_current;
};

} // namespace ClipBar

using namespace ClipBar;

static QListView *headerView(QWidget *parent, const char *name, HeaderModel *model,
                             const int *current)
{
    auto *v = new QListView(parent);
    v->setObjectName(QLatin1String(name));
    v->setModel(model);
    v->setItemDelegate(new HeaderDelegate(current, v));
    // One row is measured for all of them, which keeps very long lists quick.
    v->setUniformItemSizes(true);
    v->setFrameShape(QFrame::NoFrame);
    v->setFocusPolicy(Qt::NoFocus);
    // No selection of the view's own: the delegate marks the current header from m_current.
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->setMouseTracking(true);
    v->viewport()->setAttribute(Qt::WA_Hover);
    v->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    v->setPalette(parent->palette());
    v->viewport()->setBackgroundRole(QPalette::Window);
    return v;
}

OutlookBar::OutlookBar(QWidget *parent) : QWidget(parent)
{
    m_aboveModel = new HeaderModel(m_lists, this);
    m_belowModel = new HeaderModel(m_lists, this);
    m_clips = new ClipModel(this);
    m_above = headerView(this, "Outbar1HeadersAbove", m_aboveModel, &m_current);
    m_below = headerView(this, "Outbar1HeadersBelow", m_belowModel, &m_current);
    m_page = new QListView(this);
    m_page->setObjectName(QStringLiteral("lstClips"));
    m_page->setModel(m_clips);
    m_page->setUniformItemSizes(true);
    m_page->setFocusPolicy(Qt::ClickFocus); // not reached with the Tab key
    m_page->setFrameShape(QFrame::NoFrame);
    m_page->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_above);
    layout->addWidget(m_page, 1);
    layout->addWidget(m_below);
    // A view's rows count from the start of its range, so first() is added to get the list's
    // index.
    connect(m_above, &QListView::clicked, this,
            [this](const QModelIndex &i) { setCurrentIndex(m_aboveModel->first() + i.row()); });
    connect(m_below, &QListView::clicked, this,
            [this](const QModelIndex &i) { setCurrentIndex(m_belowModel->first() + i.row()); });
    // UserRole gives the clip's full text, where the shown text may differ from it.
    connect(m_page, &QListView::doubleClicked, this,
            [this](const QModelIndex &i) { emit clipActivated(i.data(Qt::UserRole).toString()); });
    showCurrent();
}

OutlookBar::~OutlookBar() = default;

void OutlookBar::setLists(QList<ClipLists::ClipList> lists)
{
    // The models read the lists in place: they let go of the old ones first.
    m_clips->setClips(nullptr);
    m_aboveModel->setRange(0, 0);
    m_belowModel->setRange(0, 0);
    m_lists = std::move(lists);
    m_current = m_lists.isEmpty() ? -1 : 0;
    showCurrent();
}

QString OutlookBar::itemText(int i) const
{
    return i >= 0 && i < m_lists.size() ? m_lists.at(i).caption : QString();
}

// Ignores an index out of range and the current one, so a click on the current header leaves the
// page and its scroll position alone.
void OutlookBar::setCurrentIndex(int i)
{
    if (i < 0 || i >= m_lists.size() || i == m_current)
        return;
    m_current = i;
    showCurrent();
}

void OutlookBar::showCurrent()
{
    // Of 5 lists with list 1 current, the upper view gets lists 0 and 1 and the lower one 3 lists
    // from 2 on. With no lists m_current is -1, both ranges are empty and the page is hidden.
    const int n = int(m_lists.size());
    m_aboveModel->setRange(0, m_current + 1);
    m_belowModel->setRange(m_current + 1, n - m_current - 1);
    m_clips->setClips(m_current >= 0 ? &m_lists.at(m_current).clips : nullptr);
    m_page->setVisible(m_current >= 0);
    // The heights come first, as the scrolling below depends on them.
    fitHeaders();
    // The current header stands right above its page.
    m_above->scrollToBottom();
    m_below->scrollToTop();
}

// Each group of headers takes the room its rows need, up to a third of the bar; more rows
// than that scroll.
void OutlookBar::fitHeaders()
{
    const int row = HeaderDelegate::rowHeight(fontMetrics());
    const int most = qMax(row, height() / 3);
    for (QListView *v : {m_above, m_below}) {
        const int rows = v->model()->rowCount();
        // The limit is rounded down to whole rows. With rows of 30 and a bar 500 high, most is
        // 166, so 8 rows get 150 and a scroll bar, while 4 rows get 120 and none.
        v->setFixedHeight(qMin(rows * row, most / row * row));
        v->setVerticalScrollBarPolicy(rows * row > most ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
    }
}

// The limit depends on the bar's height, so it is worked out again on each resize.
void OutlookBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeaders();
}
