#pragma once

#include <QFrame>
#include <QStringList>

class QLineEdit;
class QTimer;
class QTreeWidget;

// A box at the top of the main window that picks one of many items by a few typed letters
// (fuzzy matching, best first): the command palette, quick open, symbols. Each item shows its
// name, a detail in a softer colour and a key at the right; an item that cannot be chosen
// now is greyed, with its reason after the detail. Up, Down, Page Up and Page Down choose,
// Enter takes the chosen item and closes the box, Esc closes it.
class PickerBox : public QFrame
{
    Q_OBJECT
public:
    struct Item
    {
        QString name;
        QString detail;
        QString key;
        QString match; // what the letters are matched against; the name when empty
        QString id;    // what the recent list keeps
        QString reason;
        bool enabled = true;
    };

    // The most items listed at once: the best of the matches.
    static constexpr int MaxListed = 200;

    PickerBox(QWidget *window, const QString &name, const QString &placeholder);

    void setItems(const QList<Item> &items);
    // Adds items to the end (a walk's results coming in); the list is filtered again.
    void addItems(const QList<Item> &items);
    // The ids of the items taken last, newest first: they come first among equals.
    void setRecent(const QStringList &ids);
    // A line under the list ("Listing files...", "1,234 files"); empty hides it.
    void setStatus(const QString &text);

    // Shows the box over the window's top, with the typing field focused.
    void popUp();

    const QList<Item> &items() const { return m_items; }
    // The names listed now, best first.
    QStringList listed() const;
    QLineEdit *field() const { return m_field; }
    QTreeWidget *list() const { return m_list; }

signals:
    // The item at this index of items() was taken; the box has closed.
    void chosen(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refilter();
    void takeCurrent();

    QList<Item> m_items;
    QList<QString> m_matchTexts;
    QList<int> m_recency;
    QStringList m_recent;
    QString m_lastPattern;
    QList<int> m_lastMatched; // every match of m_lastPattern, not only those listed
    QLineEdit *m_field;
    QTreeWidget *m_list;
    class QLabel *m_status;
    QTimer *m_refilter;
};
