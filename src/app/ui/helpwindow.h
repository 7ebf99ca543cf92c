#pragma once

#include "app/core/helpindex.h"
#include "app/core/helpmap.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;
class QTextCursor;
class QTreeWidget;
class QTreeWidgetItem;

// The help window: the HTML pages of data/help in a browser, opened at the topic of a help
// context number or at the contents page. Asked for while a modal dialog is up, it shows in
// front of that dialog, where the dialog does not block it, and goes back to its own window
// when the dialog closes. Its find box searches the page shown (Ctrl+F, F3, Shift+F3), its
// search box every page at once.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    void showContents();
    // Opens the topic of a help context number; the contents page when it has none.
    void showContext(int context);
    QUrl currentSource() const;

    // The window of the running program, made on first use.
    static HelpWindow *instance(QWidget *owner);

    // The next or previous match of the find box's text in the page, wrapping at its ends.
    void findNext();
    void findPrevious();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void open(const QString &page);
    void setSource(const QString &page);
    void findInPage(bool backward, bool fromSelectionStart);
    void showSelection(const QTextCursor &match);
    void searchPages(const QString &query);
    void openResult(QTreeWidgetItem *item);
    bool findKey(QKeyEvent *e);
    void moveTo(QWidget *host);
    void placeOnScreenOf(const QWidget *host);

    QPointer<QWidget> m_home; // the window it was made for
    QPointer<QWidget> m_host; // the modal dialog it shows over, while there is one
    bool m_placed = false;
    QTextBrowser *m_browser;
    QLineEdit *m_find;
    QLabel *m_notFound;
    QLineEdit *m_search;
    QTreeWidget *m_results;
    HelpMap m_map;
    HelpIndex m_index;
    bool m_indexed = false;
    QString m_folder;
};
