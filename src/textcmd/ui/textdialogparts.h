#pragma once

#include "app/ui/formsettings.h"

#include <QGroupBox>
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

// Centres a dialog over its parent window; the text tools' dialogs open there each time, with
// their controls at the values they are built with.
void centreOnParent(QDialog *dialog);

} // namespace TextTools
