/*
 * Stores window placement and control properties in QSettings, in a group named after the form's
 * object name, and builds the named boxes, buttons and button layouts that dialogs use. Restoring
 * controls also records each one's design value as a dynamic property on the control, and saving
 * compares against it, so restoreControls() should run before saveControls() on the same form. The
 * functions that open the form's group also close it, and the keys built by the helpers are
 * relative to it. Renaming a form or control therefore loses its stored values.
 */
#include "formsettings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

namespace FormSettings {

// Only the first letter changes, so "currentIndex" becomes "CurrentIndex"; the rest keeps its
// case.
static QString capitalized(const QString &s)
{
    return s.isEmpty() ? s : s.left(1).toUpper() + s.mid(1);
}

QString keyOf(const Binding &b)
{
    return b.control + QLatin1Char('.') + capitalized(b.property);
}

// Earlier builds kept a value in a subsection named after the control, which the INI file
// shows as "chkMatchCase\Checked".
static QString subsectionKeyOf(const Binding &b)
{
    // QSettings reads the slash as a group separator, which is why the control's name can be
    // opened as a group below.
    return b.control + QLatin1Char('/') + capitalized(b.property);
}

// A value under its earlier name moves to its own name (unless that is already there), and
// the control's subsection goes once it is empty.
static void moveSubsectionValue(const Binding &b, QSettings &settings)
{
    const QString old = subsectionKeyOf(b);
    if (!settings.contains(old))
        return;
    const QString key = keyOf(b);
    // When both names exist the newer one wins, and the old value is dropped unread.
    if (!settings.contains(key))
        settings.setValue(key, settings.value(old));
    settings.remove(old);
    settings.beginGroup(b.control);
    // A control with two bound properties can still hold the other's old value here; the
    // subsection then stays until that binding has had its turn.
    const bool empty = settings.childKeys().isEmpty() && settings.childGroups().isEmpty();
    settings.endGroup();
    if (empty)
        settings.remove(b.control);
}

QRect ontoAScreen(QRect r)
{
    // Any overlap with a screen's available area is enough, so a window partly off the edge stays
    // where it is.
    for (QScreen *s : QGuiApplication::screens())
        if (s->availableGeometry().intersects(r))
            return r;
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return r;
    const QRect avail = primary->availableGeometry();
    // The size is cut first, then the corner placed 20 pixels in. An 800x600 window stored at
    // 5000,100, with one screen whose area is 1920x1080 at 0,0, comes back as 800x600 at 20,20.
    r.setSize(r.size().boundedTo(avail.size()));
    r.moveTopLeft(avail.topLeft() + QPoint(20, 20));
    return r;
}

void restorePlacement(QWidget *form, unsigned items, QSettings &settings)
{
    settings.beginGroup(form->objectName());
    const bool hasPos =
        settings.contains(QStringLiteral("Left")) && settings.contains(QStringLiteral("Top"));
    const bool hasSize =
        settings.contains(QStringLiteral("Width")) && settings.contains(QStringLiteral("Height"));
    // Starts from the form's present geometry, so whatever is not stored or not asked for keeps
    // its value.
    QRect r = form->geometry();
    if ((items & Size) && hasSize) {
        const int w = settings.value(QStringLiteral("Width")).toInt();
        const int h = settings.value(QStringLiteral("Height")).toInt();
        // A value that is no number reads as 0, so a damaged size is ignored here.
        if (w > 0 && h > 0)
            r.setSize(QSize(w, h));
    }
    if ((items & Position) && hasPos)
        r.moveTopLeft(QPoint(settings.value(QStringLiteral("Left")).toInt(),
                             settings.value(QStringLiteral("Top")).toInt()));
    const int state = settings.value(QStringLiteral("State")).toInt();
    settings.endGroup();
    // The stored rectangle is the area inside the frame (normalGeometry()): set it back as
    // that, not as the frame's position, or the window creeps by the frame's size each run.
    if (hasPos) {
        form->setGeometry(ontoAScreen(r));
    } else if (hasSize) {
        // With no stored position only the size is set, which leaves the place to the window
        // system.
        form->resize(r.size());
    }
    // Comes after the geometry, so the restored rectangle is the one the window returns to when it
    // is un-maximized. A stored 1, minimized, is not applied: the form opens normally.
    if ((items & State) && state == 2)
        form->setWindowState(form->windowState() | Qt::WindowMaximized);
}

void savePlacement(const QWidget *form, unsigned items, QSettings &settings)
{
    // For a maximized window this is the rectangle it had before, so the full-screen size is not
    // stored as its normal size. When that rectangle is not valid, the present geometry stands in.
    const QRect g = form->isWindow() ? form->normalGeometry() : form->geometry();
    const QRect r = g.isValid() ? g : form->geometry();
    settings.beginGroup(form->objectName());
    if (items & Position) {
        settings.setValue(QStringLiteral("Left"), r.x());
        settings.setValue(QStringLiteral("Top"), r.y());
    }
    if (items & Size) {
        settings.setValue(QStringLiteral("Width"), r.width());
        settings.setValue(QStringLiteral("Height"), r.height());
    }
    if (items & State) {
        settings.setValue(QStringLiteral("State"), form->isMaximized()   ? 2
                                                   : form->isMinimized() ? 1
                                                                         : 0);
        if (const QScreen *s = form->screen())
            settings.setValue(
                QStringLiteral("ScreenRes"),
                QStringLiteral("%1x%2").arg(s->size().width()).arg(s->size().height()));
    }
    settings.endGroup();
}

// Searches children at all depths and gives null for an unknown name; both callers then skip the
// binding.
static QWidget *control(const QWidget *form, const QString &name)
{
    return form->findChild<QWidget *>(name);
}

static QByteArray designKey(const QString &property)
{
    return "designValue." + property.toLatin1();
}

void restoreControls(QWidget *form, const QList<Binding> &bindings, QSettings &settings)
{
    settings.beginGroup(form->objectName());
    for (const Binding &b : bindings) {
        QWidget *c = control(form, b.control);
        if (!c)
            continue;
        // Read before a stored value is applied, and recorded even when none is stored. A second
        // call on the same form would record the restored value as the design value.
        const QVariant design = c->property(b.property.toLatin1());
        c->setProperty(designKey(b.property), design);
        moveSubsectionValue(b, settings);
        const QString key = keyOf(b);
        if (!settings.contains(key))
            continue;
        QVariant stored = settings.value(key);
        // An INI file gives values back as text, so "true" must become a bool to fit a check box.
        // A value that cannot be converted leaves the control at its design value.
        if (stored.convert(design.metaType()))
            c->setProperty(b.property.toLatin1(), stored);
    }
    settings.endGroup();
}

void saveControls(const QWidget *form, const QList<Binding> &bindings, QSettings &settings)
{
    settings.beginGroup(form->objectName());
    for (const Binding &b : bindings) {
        const QWidget *c = control(form, b.control);
        if (!c)
            continue;
        const QVariant value = c->property(b.property.toLatin1());
        const QVariant design = c->property(designKey(b.property));
        const QString key = keyOf(b);
        // A box designed unchecked stores true when checked, and loses its key again when
        // unchecked. Without a recorded design value the present value is stored in any case.
        if (design.isValid() && value == design) {
            settings.remove(key);
        } else {
            settings.setValue(key, value);
        }
    }
    settings.endGroup();
}

} // namespace FormSettings

QComboBox *historyBox(QWidget *parent, const char *name, int minimumWidth, int maxLength)
{
    auto *box = named(new QComboBox(parent), name);
    // Must come before the completer and length calls, since a box that is not editable has no
    // line edit.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // An editable box completes the typed text from its items by default, so that "a" typed
    // over a history holding "a.c" reads as "a.c"; and Enter then picks an entry that differs
    // from the text only in case.
    box->setCompleter(nullptr);
    if (maxLength > 0)
        box->lineEdit()->setMaxLength(maxLength);
    box->setMinimumWidth(minimumWidth);
    return box;
}

QPushButton *namedButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = named(new QPushButton(caption, parent), name);
    b->setAutoDefault(false);
    return b;
}

// The layout is returned without a parent; the caller takes it over by adding it to another layout
// or setting it on a widget.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *b : buttons)
        row->addWidget(b);
    return row;
}

QVBoxLayout *buttonColumn(std::initializer_list<QPushButton *> buttons)
{
    auto *column = new QVBoxLayout;
    for (QPushButton *b : buttons)
        column->addWidget(b);
    column->addStretch();
    return column;
}
