#pragma once

#include "app/core/helpmap.h"

#include <QWidget>

class QTextBrowser;

// The help window: the HTML pages of data/help in a browser, opened at the topic of a help
// context number or at the contents page.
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

private:
    void open(const QString &page);

    QTextBrowser *m_browser;
    HelpMap m_map;
    QString m_folder;
};
