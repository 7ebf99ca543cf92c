#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class OutlookBar;
class QFrame;
class QSplitter;
class QToolButton;
class Workspace;

// The clip lists in the window's clip panel: one page of an outlook-style bar per list of
// cliplist.dat, a double-click inserting the clip at the caret of the current document, and
// a close button in the panel's header. The panel keeps its width while it is hidden.
class ClipPanel : public QObject
{
    Q_OBJECT
public:
    explicit ClipPanel(Workspace &ws);

    // Builds the bar from a cliplist.dat (a missing file gives an empty bar); a key that is
    // not a number stops the loading with a message, the lists before it stay.
    void LoadClipLists(const QString &path);
    void ShowClipPanel();
    // storeWidth: the panel's width now is the one it gets when shown again.
    void HideClipPanel(bool storeWidth);
    int ClipListWidth() const { return m_clipListWidth; }

    OutlookBar *outbar() const { return m_outbar; }
    // Inserts a clip's text, each CR a line break, at the caret of the current view.
    void insertClip(const QString &clip);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setSplitterWidth(int width);
    QSplitter *splitter() const;

    Workspace &m_ws;
    QFrame *m_panel;
    OutlookBar *m_outbar = nullptr;
    QToolButton *m_close = nullptr;
    int m_clipListWidth = 150;
    bool m_shown = false; // the panel has been on screen, so its width is a real one
};

// Fills the clip panel from the cliplist.dat of the data folder.
void installClipLists(Workspace &ws);
