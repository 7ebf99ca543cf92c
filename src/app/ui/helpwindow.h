#pragma once

#include "app/core/helpmap.h"

#include <QPointer>
#include <QWidget>

class QTextBrowser;

// The help window: the HTML pages of data/help in a browser, opened at the topic of a help
// context number or at the contents page. Asked for while a modal dialog is up, it shows in
// front of that dialog, where the dialog does not block it, and goes back to its own window
// when the dialog closes.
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

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void open(const QString &page);
    void moveTo(QWidget *host);
    void placeOnScreenOf(const QWidget *host);

    QPointer<QWidget> m_home; // the window it was made for
    QPointer<QWidget> m_host; // the modal dialog it shows over, while there is one
    bool m_placed = false;
    QTextBrowser *m_browser;
    HelpMap m_map;
    QString m_folder;
};
