#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QSettings;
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
// "checked"); stored as "chkMatchCase.Checked" under the control's subsection.
struct Binding
{
    QString control;
    QString property;
};

// Applies the stored placement; a placement that lies off every screen is moved onto the
// primary one. Call when the form is created.
void restorePlacement(QWidget *form, unsigned items, QSettings &settings);
void savePlacement(const QWidget *form, unsigned items, QSettings &settings);

// Applies stored values over the controls' design values, remembering the design values.
void restoreControls(QWidget *form, const QList<Binding> &bindings, QSettings &settings);
// Writes each value that differs from its design value and removes the others (and the
// control's subsection when it becomes empty).
void saveControls(const QWidget *form, const QList<Binding> &bindings, QSettings &settings);

// r itself when it touches a screen, else r moved (and shrunk if need be) onto the primary one.
QRect ontoAScreen(QRect r);

// The stored key of a binding: "chkMatchCase/Checked" (the subsection and the value).
QString keyOf(const Binding &b);

} // namespace FormSettings

// A control named as the form's settings and the tests find it ("cboFind").
template <typename T> T *named(T *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}
