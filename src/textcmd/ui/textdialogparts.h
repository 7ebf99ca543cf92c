#pragma once

#include "app/ui/formsettings.h"

#include <QGroupBox>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

// The pieces the text tools' dialogs are built from.
namespace TextTools {

// A radio group: a titled box of choices, one chosen, with the chosen index as a property
// (saved by FormSettings as "grpX.ItemIndex").
class ChoiceGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)
public:
    ChoiceGroup(const char *name, const QString &title, const QStringList &items, QWidget *parent);
    int itemIndex() const;
    void setItemIndex(int index);
    QStringList items() const { return m_items; }
    QAbstractButton *choice(int index) const;

signals:
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_buttons;
    QStringList m_items;
};

QCheckBox *checkBox(QWidget *parent, const char *name, const QString &text);
QLineEdit *lineEdit(QWidget *parent, const char *name);
QSpinBox *spinBox(QWidget *parent, const char *name, int minimum, int maximum, int value);
// A label for a control, with the control as its buddy.
QLabel *labelFor(QWidget *control, const QString &text);

// A dialog of the text tools: made when its command runs, placed over the middle of the
// main window (or where it was last time), its chosen controls restored from and saved to
// its own section of the settings store.
class ToolDialog
{
public:
    ToolDialog(QDialog *dialog, QList<FormSettings::Binding> saved);
    // Restores placement and controls; call once the dialog is built.
    void restore();
    // Saves placement and controls; call when the dialog closes.
    void save();

private:
    QDialog *m_dialog;
    QList<FormSettings::Binding> m_saved;
};

// Centres a dialog over its parent window.
void centreOnParent(QDialog *dialog);

} // namespace TextTools
