// What assistive technology reads of the program: every toolbar button, pane and panel of
// the main window with every subsystem in it, and every control of every dialog, has a name;
// and the toolbar's icons have pixmaps for screens of twice the density.

#include "app/ui/aboutbox.h"
#include "app/ui/favorites.h"
#include "app/ui/helpwindow.h"
#include "app/ui/mainwindow.h"
#include "app/ui/openpreview.h"
#include "app/ui/pickerbox.h"
#include "app/ui/recovery.h"
#include "app/ui/ruler.h"
#include "compare/ui/compareselect.h"
#include "compare/ui/comparewindow.h"
#include "options/ui/consolecommand.h"
#include "options/ui/optionsdialog.h"
#include "options/ui/usertools.h"
#include "print/ui/emaildialog.h"
#include "print/ui/exportpdf.h"
#include "print/ui/pagesetupdialog.h"
#include "search/ui/finddialog.h"
#include "search/ui/findfilesdialog.h"
#include "search/ui/navigation.h"
#include "search/ui/replacedialog.h"
#include "search/ui/replacefilesdialog.h"
#include "spell/ui/spelldialogs.h"
#include "subsystems.h"
#include "textcmd/ui/columndialogs.h"
#include "textcmd/ui/linedialogs.h"
#include "textcmd/ui/reformatdialog.h"
#include "textcmd/ui/tidydialog.h"
#include "textcmd/ui/wordlistdialog.h"
#include "tools/ui/asciiwindow.h"
#include "tools/ui/calcwindow.h"
#include "tools/ui/colorpicker.h"
#include "tools/ui/errorcodeswindow.h"
#include "tools/ui/numberconverter.h"
#include "windowtest.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

// The name assistive technology reads: the widget's own, or that of the label that labels it
// (for a combo box Qt gives its current text as the name, and the label only by relation).
QString accessibleName(QWidget *w)
{
    // Qt keeps the interface in its own cache, so it is not deleted here. A widget without one
    // yields an empty name and so counts as unnamed.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return {};
    // Trimmed, so that a name made only of blanks counts as none.
    const QString name = iface->text(QAccessible::Name).trimmed();
    if (!name.isEmpty())
        return name;
    // A blank label is passed over, so a later one can still supply the name.
    for (const auto &[label, relation] : iface->relations(QAccessible::Labelled))
        if (!label->text(QAccessible::Name).trimmed().isEmpty())
            return label->text(QAccessible::Name).trimmed();
    return {};
}

// Identifies a widget in a failure message by its class, its object name if set, and its nearest
// named ancestor. A nameless QToolButton inside ToolBar1 reads "QToolButton in ToolBar1".
QString describe(const QWidget *w)
{
    QString s = QLatin1String(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        s += QLatin1Char(' ') + w->objectName();
    // Names starting with "qt_" belong to Qt's internal helpers, such as a scroll area's viewport,
    // and would not help to find the widget, so the climb goes on past them.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            s += QLatin1String(" in ") + p->objectName();
            break;
        }
    return s;
}

// Widgets the user can tab to, now or once shown, that are their own control: the edit field
// inside a combo box or a spin box is read as part of its owner.
bool isOwnControl(const QWidget *w)
{
    // Tests the one bit, so StrongFocus and WheelFocus, which contain it, pass too, while a widget
    // that takes focus by click alone is left out. Visibility is not asked, so controls on hidden
    // pages count.
    if (!(w->focusPolicy() & Qt::TabFocus))
        return false;
    // Starts at the parent, so a combo box or spin box is itself still a control, and climbs all
    // the way up, because the inner field need not be a direct child.
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p))
            return false;
    return true;
}

// The controls of a window that assistive technology cannot name.
QStringList unnamedControls(QWidget *window)
{
    // The search goes down through all levels but does not include the window itself; a caller
    // that cares about the window's own name has to check it separately.
    QStringList unnamed;
    for (QWidget *w : window->findChildren<QWidget *>())
        if (isOwnControl(w) && accessibleName(w).isEmpty())
            unnamed << describe(w);
    return unnamed;
}

} // namespace

// Each test, and each row of a table test, gets its own main window through init() and cleanup().
// Parts known by name are checked one by one with accessibleName(), while unnamedControls() sweeps
// a whole window and gathers all offenders, so that one failure message lists them together.
class TestAccessibility : public VellumoTest::WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // This slot hides the base class's slot of the same name, which Qt Test therefore does not
        // call by itself.
        VellumoTest::TestCase::initTestCase();
        // Done once, ahead of the first init(), so the subsystems are registered before any main
        // window is started.
        registerSubsystems();
    }
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }

    void everyToolbarButtonHasANameAndASharpIcon()
    {
        auto *bar = m_w->findChild<QToolBar *>(QStringLiteral("ToolBar1"));
        QVERIFY(bar);
        QAccessibleInterface *barIface = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(barIface);
        QVERIFY(!barIface->text(QAccessible::Name).isEmpty());
        int buttons = 0;
        // Walks the accessible children and not the child widgets, because that is the tree
        // assistive technology sees.
        for (int i = 0; i < barIface->childCount(); ++i) {
            QAccessibleInterface *child = barIface->child(i);
            auto *button = qobject_cast<QToolButton *>(child->object());
            // Separators and helper widgets are children of the bar as well; only a tool button
            // that stands for an action is held to the rules below.
            if (!button || !button->defaultAction())
                continue;
            ++buttons;
            QAction *a = button->defaultAction();
            QVERIFY2(!child->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(a->objectName()));
            QCOMPARE(child->role(), QAccessible::Button);
            // A screen of twice the density is given a pixmap of twice the size, not one
            // blown up from the toolbar's size.
            const QList<QSize> sizes = a->icon().availableSizes();
            // With an icon size of 24 by 24, for example, the icon must offer both 24 by 24 and 48
            // by 48.
            QVERIFY2(sizes.contains(bar->iconSize()), qPrintable(a->objectName()));
            QVERIFY2(sizes.contains(bar->iconSize() * 2), qPrintable(a->objectName()));
        }
        // Keeps the test from passing emptily if the loop skipped everything, for instance because
        // the buttons had lost their default actions.
        QVERIFY(buttons >= 20);
    }

    // Every command as the menus offer it.
    void everyMenuItemHasAName()
    {
        int items = 0;
        // Submenus are QMenu children too, so this search reaches them without any recursion here.
        for (QMenu *menu : m_w->findChildren<QMenu *>()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
            QVERIFY(iface);
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface *item = iface->child(i);
                // An unset user tool's item is hidden, and read by nobody.
                auto *a = qobject_cast<QAction *>(item->object());
                // Separators have no text to read. An item with no QAction behind it leaves a
                // null, and is then checked like a visible one.
                if (item->role() == QAccessible::Separator || (a && !a->isVisible()))
                    continue;
                ++items;
                // An item without a name cannot be reported by it, so the message gives the menu's
                // object name and the item's position.
                QVERIFY2(!item->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(menu->objectName() + QLatin1Char(' ') + QString::number(i)));
            }
        }
        // A floor that fails the test if the menus were empty or nearly all of their items were
        // skipped.
        QVERIFY(items >= 100);
    }

    // The boxes that pick a command, a file or a function by a few typed letters.
    void everyPickerAndItsControlsHaveNames_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *name : {"actCommandPalette", "actQuickOpen", "actGoToSymbol"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyPickerAndItsControlsHaveNames()
    {
        QFETCH(QString, command);
        // The text holds one function, so that the picker of functions has something to offer.
        m_w->workspace().newDocument(QStringLiteral("int main()\n{\n}\n"));
        m_w->action(command)->trigger();
        PickerBox *box = nullptr;
        // Retried while events are processed, since the box may appear only after the trigger
        // returns. The assignment sits inside the condition so that each try looks the box up
        // afresh.
        QTRY_VERIFY((box = m_w->findChild<PickerBox *>()) && box->isVisible());
        QVERIFY(!accessibleName(box).isEmpty());
        QVERIFY(!accessibleName(box->field()).isEmpty());
        QVERIFY(!accessibleName(box->list()).isEmpty());
        // Gathered before the box is closed and judged after it: a failing QVERIFY returns at once
        // and would leave the box open.
        const QStringList unnamed = unnamedControls(box);
        box->close();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    // The panes and panels, shown, and every control of the window.
    void everyPaneAndControlOfTheWindowHasAName()
    {
        const QString file = m_dir->write(QStringLiteral("notes.txt"), "text\n");
        tabs().OpenDocument(file, false, false);
        // Splitting gives the tab its second view, which the next check needs; a missing view
        // fails there and is not dereferenced.
        m_w->action(QStringLiteral("actSplitVertical"))->trigger();
        // Only the end of the name is fixed, so a view may put words of its own before the file
        // name.
        for (EditorView *v : {tabs().CurrentTab()->view1(), tabs().CurrentTab()->view2()})
            QVERIFY(v && accessibleName(v).endsWith(QLatin1String("notes.txt")));
        for (const char *name : {"actViewClipLists", "actViewOutputWindow", "actViewRuler"}) {
            QAction *a = m_w->action(QLatin1String(name));
            // These actions toggle, so triggering one that is already checked would hide the pane
            // that is to be looked at.
            if (!a->isChecked())
                a->trigger();
        }
        QStringList panes;
        for (const char *name : {"DCHeaderPanel1", "lstOutput", "ToolBar1"})
            panes << QLatin1String(name);
        for (const QString &name : panes) {
            auto *w = m_w->findChild<QWidget *>(name);
            QVERIFY2(w, qPrintable(name));
            QVERIFY2(!accessibleName(w).isEmpty(), qPrintable(name));
        }
        const QList<QWidget *> panels = m_w->statusBar()->findChildren<QWidget *>(
            QRegularExpression(QStringLiteral("^Status1Panel")));
        // A pattern that matched nothing would let the loop below pass without checking a panel.
        QVERIFY(panels.size() >= 5);
        // A panel reads as what it is with what it shows.
        for (QWidget *p : panels) {
            // The cast is not checked at run time, so every widget whose name starts with
            // Status1Panel has to be a QLabel.
            const QString shown = static_cast<QLabel *>(p)->text().trimmed();
            QVERIFY2(!accessibleName(p).isEmpty(), qPrintable(p->objectName()));
            // Both sides are trimmed, so blanks around the text make no difference. For an empty
            // panel endsWith() is true of any name, which leaves the check above as the one that
            // counts.
            QVERIFY2(accessibleName(p).endsWith(shown), qPrintable(accessibleName(p)));
        }
        const QList<QTabBar *> tabBars = m_w->findChildren<QTabBar *>();
        QVERIFY(!tabBars.isEmpty());
        // Checked directly, because the sweep at the end passes over a tab bar that does not take
        // focus by Tab.
        for (QTabBar *t : tabBars)
            QVERIFY2(!accessibleName(t).isEmpty(), qPrintable(describe(t)));
        QVERIFY(!m_w->findChildren<Ruler *>().isEmpty());
        for (Ruler *r : m_w->findChildren<Ruler *>())
            QVERIFY2(!accessibleName(r).isEmpty(), qPrintable(describe(r)));
        // Comes last, so that the second view and the panes switched on above are part of the
        // sweep.
        const QStringList unnamed = unnamedControls(m_w.get());
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    // The dialogs a command builds in place, looked at as the command shows them.
    void everyControlOfACommandsDialogHasAName_data()
    {
        QTest::addColumn<QString>("command");
        for (const char *name : {"actFileProperties", "actFileReopenWithEncoding",
                                 "actFileSaveWithEncoding", "actWindowList"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyControlOfACommandsDialogHasAName()
    {
        QFETCH(QString, command);
        tabs().OpenDocument(m_dir->write(QStringLiteral("a.txt"), "one\n"), false, false);
        QStringList unnamed;
        bool shown = false;
        // Has to be in place before the command is triggered, because the dialog is shown and
        // answered inside trigger(). The lambda only collects: it must return an int, which a
        // QVERIFY in it, returning nothing on failure, would not allow.
        m_prompts->answerDialog([&](QDialog *d) {
            shown = true;
            unnamed = unnamedControls(d);
            return int(QDialog::Rejected);
        });
        m_w->action(command)->trigger();
        // Without this, a command that showed no dialog would leave the list empty and pass.
        QVERIFY(shown);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }

    void everyControlOfADialogHasAName_data()
    {
        // The rows carry functions that make a dialog, not dialogs: the table is filled once,
        // before the first init(), when there is no main window to build them on.
        QTest::addColumn<std::function<QWidget *(TfrmMain &)>>("make");
        using Make = std::function<QWidget *(TfrmMain &)>;
        // Turns each lambda into the column's type. Streamed directly, a lambda would have a type
        // of its own, which does not match the column.
        auto row = [](const char *name, Make make) { QTest::newRow(name) << make; };
        row("Find", [](TfrmMain &m) { return new TfrmFind(m.workspace()); });
        row("Replace", [](TfrmMain &m) { return new TfrmReplace(m.workspace()); });
        row("Find In Files", [](TfrmMain &m) { return new TfrmFindFiles(m.workspace()); });
        row("Find In Files progress", [](TfrmMain &m) { return new TfrmFindFilesProgress(&m); });
        row("Replace In Files", [](TfrmMain &m) { return new TfrmReplaceFiles(m.workspace()); });
        row("Go To Line",
            [](TfrmMain &m) { return new TfrmGoToLine(TfrmGoToLine::Mode::Line, 1, &m); });
        // The same class as the row above in its other mode, so that both forms of the dialog are
        // looked at.
        row("Go To Column",
            [](TfrmMain &m) { return new TfrmGoToLine(TfrmGoToLine::Mode::Column, 1, &m); });
        row("Options", [](TfrmMain &m) { return new TfrmOptions(m.workspace()); });
        row("User tools", [](TfrmMain &m) { return new TfrmUserTools(m.workspace()); });
        row("Run DOS Command", [](TfrmMain &m) { return new TfrmDOS(m.workspace()); });
        row("Sort", [](TfrmMain &m) { return new TfrmSort(m.workspace()); });
        row("Number lines", [](TfrmMain &m) { return new TfrmAutonum(m.workspace()); });
        row("Insert text", [](TfrmMain &m) { return new TfrmInsertText(m.workspace()); });
        row("Delete text", [](TfrmMain &m) { return new TfrmDeleteText(m.workspace()); });
        row("Insert file names", [](TfrmMain &) { return new TfrmInsertFilenamesDialogExt; });
        row("Reformat", [](TfrmMain &m) { return new TfrmReformat(m.workspace()); });
        row("To delimited", [](TfrmMain &m) { return new TfrmToDelimited(m.workspace()); });
        // The conversion is a stub that returns an empty string; only the controls matter here.
        row("To fixed", [](TfrmMain &m) {
            return new TfrmToFixed(m.workspace(), [](const QString &, bool) { return QString(); });
        });
        row("Tidy",
            [](TfrmMain &m) { return new TfrmTidy(m.workspace(), m.workspace().currentView()); });
        // One entry is enough to give the list a row.
        row("Word list", [](TfrmMain &m) {
            return new TfrmWordList(m.workspace(), QStringLiteral("a.txt"),
                                    {{QStringLiteral("word"), QStringLiteral("    1"), 1}});
        });
        row("Spell check", [](TfrmMain &m) { return new TfrmSpellCheck(&m); });
        // The lookup is a stub with one meaning and one synonym, so the dialog has content without
        // needing a real thesaurus.
        row("Thesaurus", [](TfrmMain &m) {
            return new TfrmThesaurus(
                [](const QString &) {
                    return QList<ThesaurusMeaning>{
                        {QStringLiteral("(noun) word"), {QStringLiteral("term")}}};
                },
                &m);
        });
        row("Compare select", [](TfrmMain &m) { return new TfrmCompareSelect(m.workspace(), &m); });
        row("Compare", [](TfrmMain &m) { return new TfrmCompare(m.workspace(), QString(), &m); });
        row("Page Setup", [](TfrmMain &m) { return new TfrmPageSetup(m.workspace()); });
        row("Export To PDF", [](TfrmMain &m) { return new TfrmExportPDF(m.workspace()); });
        row("E-mail", [](TfrmMain &m) { return new TfrmEmail(m.workspace()); });
        // Unlike a row that uses new, this one and Help hand out a window that is kept elsewhere,
        // and the test must not delete it.
        row("Favorites", [](TfrmMain &m) { return m.favorites(); });
        row("About", [](TfrmMain &m) { return new AboutBox(&m); });
        row("Recovery", [](TfrmMain &m) {
            return new RecoveryDialog(
                {{QStringLiteral("a.txt"), QDateTime::currentDateTime(), 5, false}}, &m);
        });
        row("Help", [](TfrmMain &m) { return HelpWindow::instance(&m); });
        row("Open preview", [](TfrmMain &) { return new OpenPreviewPanel; });
        row("ASCII Table", [](TfrmMain &m) { return new TfrmASCII(m.workspace()); });
        row("Calculator", [](TfrmMain &m) { return new TfrmCalc(m.workspace()); });
        row("HTML Color Picker", [](TfrmMain &m) { return new TfrmColorPicker(m.workspace()); });
        row("Windows Error Codes", [](TfrmMain &m) { return new TfrmErrorCodes(m.workspace()); });
        row("Number Converter", [](TfrmMain &m) { return new TfrmNumberConverter(m.workspace()); });
    }
    void everyControlOfADialogHasAName()
    {
        QFETCH(std::function<QWidget *(TfrmMain &)>, make);
        // Opened before make() runs, since a dialog may depend on the current document; the Tidy
        // row, for one, passes the current view to its constructor.
        m_w->workspace().newDocument(QStringLiteral("some text\n"));
        QWidget *w = make(*m_w);
        QVERIFY(w);
        // Decides who deletes the widget. A dialog made for this row is deleted when the test
        // function returns, before cleanup() stops the main window, and a deleted child removes
        // itself from its parent. For Favorites and Help the pointer stays null, so nothing is
        // deleted.
        const bool owned = w != m_w->favorites() && !qobject_cast<HelpWindow *>(w);
        std::unique_ptr<QWidget> keep(owned ? w : nullptr);
        // Set before show(), because Qt does not apply a change of modality to a window that is
        // already visible.
        w->setWindowModality(Qt::NonModal); // looked at, not run
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QStringList unnamed = unnamedControls(w);
        // Hidden before the verdict, because a failing QVERIFY returns at once, and a window that
        // is not deleted here would stay on screen.
        w->hide();
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1String(", "))));
    }
};

// The include after this brings in the meta-object code of the test class, without which its slots
// could not be found and run.
VELLUMO_GUI_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
