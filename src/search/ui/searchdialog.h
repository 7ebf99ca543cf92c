#pragma once

// What the search dialogs share: the radio groups whose choice is saved, seeding the find box,
// the history boxes, the placement at the main window's top right, and the paste keys.

#include <QGroupBox>
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <initializer_list>

class QAction;
class QButtonGroup;
class QComboBox;
class QPushButton;
class QLabel;
class QRadioButton;
class QSpinBox;
class QDialog;
class Workspace;

// A group box of radio items whose chosen item is the property itemIndex (saved settings).
class RadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
public:
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);
    int itemIndex() const;
    void setItemIndex(int index);
    QButtonGroup *buttons() const { return m_buttons; }

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_buttons = nullptr;
};

// The text a find box starts with: the selection, the word at the caret or the history, by
// the seeding rules; current is what the box holds now.
QString seededFindText(Workspace &ws, const QString &current);

// The " Search type " group of Find and Find In Files: the four types (Literal checked) and
// "Maximum errors:"; the dialogs caption the regular-expression item differently.
struct SearchTypeGroup
{
    QGroupBox *group = nullptr;
    QRadioButton *literal = nullptr, *regexp = nullptr, *soundex = nullptr, *approximate = nullptr;
    QSpinBox *maxErrors = nullptr;
};
SearchTypeGroup makeSearchTypeGroup(QWidget *parent, const QString &regexpCaption);

// The " Type of search " group of the two Replace dialogs: Literal (checked), Regular
// expression, and the note that the replacement is always literal.
struct ReplaceTypeGroup
{
    QGroupBox *group = nullptr;
    QRadioButton *literal = nullptr, *regexp = nullptr;
    QLabel *note = nullptr;
};
ReplaceTypeGroup makeReplaceTypeGroup(QWidget *parent);

// The in-files dialogs' Browse: the folder dialog "Find in Files" starting at the box's folder;
// the chosen folder goes into the box.
void browseForFolder(QComboBox *dir);

// Shows a history in a box's drop-down with text in the box, without announcing a change.
void setHistoryBox(QComboBox *box, const QStringList &history, const QString &text);

// Fills a search dialog's boxes as it opens: the find text seeded from the editor (while a
// document is open), the others (any of them may be null) from their own histories.
void seedSearchBoxes(Workspace &ws, QComboBox *find, QComboBox *replace, QComboBox *files,
                     QComboBox *dir);

// The search dialogs' shape: their controls on the left, and on the right a column of buttons
// whose first is the default.
void layOutWithButtons(QDialog *dialog, QWidget *controls,
                       std::initializer_list<QPushButton *> buttons);

// Find and Replace open at the main window's top right, 30 pixels in from its edges.
void placeAtTopRight(QDialog *dialog, const QWidget *main);

// While a search dialog is active the main window's Paste has no shortcut, so the paste keys
// reach the dialog's boxes; it gets it back as soon as the dialog is not active.
class PasteKeys : public QObject
{
public:
    PasteKeys(Workspace &ws, QDialog *dialog);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void giveBack();

    QPointer<QAction> m_paste; // gone first when the window closes
    QKeySequence m_shortcut;
    bool m_taken = false;
};
