#pragma once

#include "textcmd/core/cliplist.h"

#include <QList>
#include <QWidget>

class QListView;
class QModelIndex;

namespace ClipBar {
class HeaderModel;
class ClipModel;
} // namespace ClipBar

// The outlook-style bar of the clip lists: a header per list, the headers up to the current
// one above its page and the others below it. One page view shows the current list, and the
// headers are rows of two views over the lists themselves, so the bar costs the same for a
// hundred thousand lists as for three: nothing is made per list.
class OutlookBar : public QWidget
{
    Q_OBJECT
public:
    explicit OutlookBar(QWidget *parent = nullptr);
    ~OutlookBar() override;

    void setLists(QList<ClipLists::ClipList> lists);
    int count() const { return int(m_lists.size()); }
    QString itemText(int i) const;
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int i);
    // The page of the current list: one row per clip, the clip's text under Qt::UserRole.
    QListView *page() const { return m_page; }
    // The headers above the page (the current list's last) and below it.
    QListView *headersAbove() const { return m_above; }
    QListView *headersBelow() const { return m_below; }

signals:
    void clipActivated(const QString &clip);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showCurrent();
    void fitHeaders();

    QList<ClipLists::ClipList> m_lists;
    int m_current = -1;
    QListView *m_above, *m_page, *m_below;
    ClipBar::HeaderModel *m_aboveModel, *m_belowModel;
    ClipBar::ClipModel *m_clips;
};
