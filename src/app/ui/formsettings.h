#pragma once

#include <QList>
#include <QRect>
#include <QString>

#include <initializer_list>

class QComboBox;
class QHBoxLayout;
class QPushButton;
class QSettings;
class QVBoxLayout;
class QWidget;

// Placement and control values of a form, kept in the form's own section of the settings
// store (the section is the form's object name, "frmFind").
namespace FormSettings {

enum Placement : unsigned
{
    Position = 1u << 0, // "Left", "Top"
    Size = 1u << 1,     // "Width", "Height"
    State = 1u << 2,    // "State" (normal, minimized, maximized) and "ScreenRes"
    All = Position | Size | State,
};

// A control-bound value: the control's object name and the property ("chkMatchCase",
// "checked"); stored as "chkMatchCase.Checked" in the form's section.
struct Binding
{
    QString control;
    QString property;
};

// Applies the stored placement; a placement that lies off every screen is moved onto the
// primary one. Call when the form is created.
void restorePlacement(QWidget *form, unsigned items, QSettings &settings);
void savePlacement(const QWidget *form, unsigned items, QSettings &settings);

// Applies stored values over the controls' design values, remembering the design values. A
// value still kept under the control's subsection ("chkMatchCase/Checked") is read from there
// once and moved to its own name.
void restoreControls(QWidget *form, const QList<Binding> &bindings, QSettings &settings);
// Writes each value that differs from its design value and removes the others.
void saveControls(const QWidget *form, const QList<Binding> &bindings, QSettings &settings);

// r itself when it touches a screen, else r moved (and shrunk if need be) onto the primary one.
QRect ontoAScreen(QRect r);

// The stored key of a binding: "chkMatchCase.Checked".
QString keyOf(const Binding &b);

} // namespace FormSettings

// A control named as the form's settings and the tests find it ("cboFind").
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

// An editable box over a history (the history goes into its drop-down list) whose text is
// exactly what was typed: no completion from the history, nothing added to it by Enter.
// maxLength 0: no limit.
QComboBox *historyBox(QWidget *parent, const char *name, int minimumWidth, int maxLength = 0);

// A push button named as the tests and settings find it ("cmdOK") that leaves Enter to the
// dialog's default button when it has the focus.
QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption);

// A dialog's buttons in a row at its bottom right (a stretch, then the buttons) or in a column
// at its right (the buttons, then a stretch), in the order given.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons);
QVBoxLayout *buttonColumn(std::initializer_list<QPushButton *> buttons);
