#include "app/ui/application.h"
#include "app/ui/helpwindow.h"
#include "app/ui/prompts.h"
#include "scriptedprompts.h"
#include "testenv.h"
#include "windowtest.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QWindow>

// Records whether a window is blocked by a modal dialog, as Qt tells the window itself.
class BlockSpy : public QObject
{
public:
    explicit BlockSpy(QWidget *w) { w->installEventFilter(this); }
    bool blocked = false;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowBlocked)
            blocked = true;
        if (e->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};

// Shown by the test itself, never through exec: the modal watchdog leaves it alone.
static QDialog *modalDialog(QWidget *parent)
{
    auto *d = new QDialog(parent);
    d->setWindowModality(Qt::ApplicationModal);
    VellumoTest::allowModal(d);
    d->resize(300, 200);
    return d;
}

// Keys as the window system delivers them: to the focused widget of the window, and not at
// all to a window a modal dialog blocks.
static void type(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(w->window()->windowHandle(), c.toLatin1());
}
static void press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(w->window()->windowHandle(), key, modifiers);
}

// The help window over modal dialogs, its find and search boxes, and the captions of the
// program's windows.
class TestAppWindows : public VellumoTest::WindowTest
{
    Q_OBJECT

    struct Help
    {
        HelpWindow *window;
        QTextBrowser *page;
        QLineEdit *find;
        QLabel *notFound;
        QLineEdit *search;
        QTreeWidget *results;
    };
    static Help helpOf(QWidget *main)
    {
        HelpWindow *h = HelpWindow::instance(main);
        return {h,
                h->findChild<QTextBrowser *>(QStringLiteral("txtHelp")),
                h->findChild<QLineEdit *>(QStringLiteral("txtFind")),
                h->findChild<QLabel *>(QStringLiteral("lblNotFound")),
                h->findChild<QLineEdit *>(QStringLiteral("txtSearch")),
                h->findChild<QTreeWidget *>(QStringLiteral("lstResults"))};
    }
    static int selectionAt(const Help &h) { return h.page->textCursor().selectionStart(); }
    static QString selected(const Help &h) { return h.page->textCursor().selectedText(); }

private slots:
    void init() { startWorkspace(); }
    void cleanup() { stopWindow(); }

    void helpAskedFromAModalDialogIsInFront()
    {
        QWidget main;
        main.resize(600, 400);
        main.show();
        HelpWindow *help = HelpWindow::instance(&main);
        help->showContents();
        BlockSpy spy(help);
        QDialog *dialog = modalDialog(&main);
        dialog->show();
        QVERIFY(spy.blocked); // the dialog blocks every other window of the program
        help->showContents(); // the dialog's Help button
        QVERIFY(help->isVisible());
        QVERIFY(help->isWindow());
        QVERIFY(!spy.blocked);
        QCOMPARE(help->parentWidget(), dialog);
        // A window of the dialog's kind, belonging to it: the window manager keeps it above.
        QCOMPARE(help->windowType(), Qt::Dialog);
        QCOMPARE(help->windowHandle()->transientParent(), dialog->windowHandle());
        // The dialog closing leaves help open, with the window it was made for.
        dialog->hide();
        QVERIFY(help->isVisible());
        QCOMPARE(help->parentWidget(), &main);
        QCOMPARE(help->windowType(), Qt::Window);
        QVERIFY(!spy.blocked);
        delete dialog;
        QVERIFY(help->isVisible());
        help->close();
    }

    void helpFollowsNestedDialogsBack()
    {
        QWidget main;
        main.show();
        HelpWindow *help = HelpWindow::instance(&main);
        QDialog *outer = modalDialog(&main);
        outer->show();
        help->showContents();
        BlockSpy spy(help);
        QDialog *inner = modalDialog(outer);
        inner->show();
        help->showContents();
        QCOMPARE(help->parentWidget(), inner);
        QVERIFY(!spy.blocked);
        delete inner; // a dialog deleted while shown hides first
        QCOMPARE(help->parentWidget(), outer);
        QVERIFY(help->isVisible());
        QVERIFY(!spy.blocked);
        delete outer;
        QCOMPARE(help->parentWidget(), &main);
        QVERIFY(help->isVisible());
        help->close();
    }

    void helpIsPlacedOnTheDialogsScreen_data()
    {
        QTest::addColumn<QPoint>("dialogAt");
        QTest::newRow("dialog in the middle") << QPoint(250, 200);
        QTest::newRow("dialog at the bottom right") << QPoint(10000, 10000);
        QTest::newRow("dialog at the top left") << QPoint(-50, -50);
    }
    void helpIsPlacedOnTheDialogsScreen()
    {
        QFETCH(QPoint, dialogAt);
        QWidget main;
        main.show();
        QDialog *dialog = modalDialog(&main);
        const QRect area = main.screen()->availableGeometry();
        dialog->move(qBound(area.left() - 50, dialogAt.x(), area.right() - 250),
                     qBound(area.top() - 50, dialogAt.y(), area.bottom() - 150));
        dialog->show();
        HelpWindow *help = HelpWindow::instance(&main);
        help->move(area.right() - 100, area.bottom() - 100); // left partly off screen before
        help->showContents();
        QVERIFY2(area.contains(help->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(help->frameGeometry().x())
                                .arg(help->frameGeometry().y())
                                .arg(help->frameGeometry().width())
                                .arg(help->frameGeometry().height())));
        delete dialog;
        help->close();
    }

    void findInPageAsYouType()
    {
        QWidget main;
        main.show();
        const Help h = helpOf(&main);
        h.window->showContext(1005); // file.html, the Save section
        QVERIFY(QTest::qWaitForWindowActive(h.window));
        h.page->setFocus();
        press(h.page, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(h.find->hasFocus());
        type(h.find, QStringLiteral("sav"));
        QCOMPARE(selected(h).toLower(), QStringLiteral("sav"));
        const int first = selectionAt(h);
        type(h.find, QStringLiteral("e")); // the same match grows
        QCOMPARE(selectionAt(h), first);
        QCOMPARE(selected(h).toLower(), QStringLiteral("save"));
        QVERIFY(h.notFound->text().isEmpty());

        press(h.find, Qt::Key_Return);
        const int second = selectionAt(h);
        QVERIFY(second > first);
        press(h.find, Qt::Key_F3);
        QVERIFY(selectionAt(h) > second);
        press(h.find, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(selectionAt(h), second);
        press(h.find, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(selectionAt(h), first);
        // Before the first match the search goes round to the last one.
        press(h.find, Qt::Key_F3, Qt::ShiftModifier);
        const int last = selectionAt(h);
        QVERIFY(last > second);
        press(h.find, Qt::Key_F3);
        QCOMPARE(selectionAt(h), first);

        type(h.find, QStringLiteral("qzx"));
        QCOMPARE(h.notFound->text(), QStringLiteral("Not found"));
        QVERIFY(selected(h).isEmpty());
        for (int i = 0; i < 3; ++i)
            press(h.find, Qt::Key_Backspace);
        QVERIFY(h.notFound->text().isEmpty());
        QCOMPARE(selected(h).toLower(), QStringLiteral("save"));
        press(h.find, Qt::Key_Escape);
        QVERIFY(h.page->hasFocus());
        press(h.page, Qt::Key_F3); // F3 from the page goes on with the find box's text
        QVERIFY(selectionAt(h) > first);
        h.window->close();
    }

    void searchAllPagesOpensTheFirstHit()
    {
        QWidget main;
        main.show();
        const Help h = helpOf(&main);
        h.window->showContents();
        QVERIFY(QTest::qWaitForWindowActive(h.window));
        h.search->setFocus();
        type(h.search, QStringLiteral("MYTHES"));
        QCOMPARE(h.results->topLevelItemCount(), 1);
        QTreeWidgetItem *page = h.results->topLevelItem(0);
        QCOMPARE(page->text(0), QStringLiteral("Tools menu"));
        QVERIFY(page->childCount() >= 1); // the sections that mention it
        press(h.search, Qt::Key_Return);
        QCOMPARE(h.window->currentSource().fileName(), QStringLiteral("tools.html"));
        QCOMPARE(selected(h).toLower(), QStringLiteral("mythes"));

        // Words on different pages: no page holds them all.
        h.search->clear();
        type(h.search, QStringLiteral("mythes untitled1"));
        QCOMPARE(h.results->topLevelItemCount(), 0);
        h.window->close();
    }

    void helpOverAModalDialogTakesKeys()
    {
        QWidget main;
        main.show();
        const Help h = helpOf(&main);
        QDialog *dialog = modalDialog(&main);
        dialog->show();
        h.window->showContents(); // the dialog's Help button or F1
        QVERIFY(QTest::qWaitForWindowActive(h.window));
        press(h.page, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(h.find->hasFocus());
        type(h.find, QStringLiteral("menu"));
        QCOMPARE(h.find->text(), QStringLiteral("menu"));
        QCOMPARE(selected(h).toLower(), QStringLiteral("menu"));
        delete dialog;
        h.window->close();
    }

    // A short message under a longer caption: the frame's bold caption, its icon and its
    // buttons all fit across the box.
    void messageBoxShowsItsWholeCaption()
    {
        const QString caption = QStringLiteral("Document Statistics");
        QMessageBox box(QMessageBox::Information, caption,
                        QStringLiteral("Words: 8\nLines: 4\nCharacters: 48"), QMessageBox::Ok);
        makeRoomForCaption(box);
        VellumoTest::allowModal(&box);
        box.show();
        QFont bold = box.font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        QTRY_VERIFY(box.isVisible());
        QVERIFY(box.width() >= fm.horizontalAdvance(caption) + 4 * fm.height());
    }

    void titlesAreTheProgramsOwn()
    {
        // On X11 Qt appends a display name set apart from the application name to every
        // window title ("Find — Vellumo"): the product name must come from the application
        // name alone, and still be what the program shows as its name.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Vellumo"));
        QCoreApplication::setApplicationName(QStringLiteral("probe"));
        const QString displayed = QGuiApplication::applicationDisplayName();
        VellumoApplication::setProductNames();
        QCOMPARE(displayed, QStringLiteral("probe"));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Vellumo"));
    }
};

// The program's own application object, which names the program.
VELLUMO_GUI_TEST_MAIN_IMPL(TestAppWindows, VellumoApplication)
#include "tst_appwindows.moc"
