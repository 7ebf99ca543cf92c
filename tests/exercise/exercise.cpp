// A seeded random session in the program's real window: keys, clicks, Ctrl+clicks and drags
// in the views, the multi-caret commands, folding, split and unsplit, undo and redo, cut and
// paste, tab switches, new and closed documents, and dialogs closed, documents closed and Esc
// pressed while their long work runs. Built with the sanitizers, a memory fault anywhere in
// the session stops it with a report and the last steps taken; the seed replays the session.
//
//   vellumo-exercise [-seed N] [-minutes M] [-steps K] [-verbose]

#include "app/ui/documenttab.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/mainwindow.h"
#include "app/ui/prompts.h"
#include "scriptedprompts.h"
#include "search/ui/finddialog.h"
#include "search/ui/replacedialog.h"
#include "search/ui/searchdialog.h"
#include "search/ui/searchrun.h"
#include "subsystems.h"
#include "testenv.h"
#include "viewinput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <deque>
#include <random>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Every random choice below, the prompt answers included, draws from this one generator, so the
// order of draws is part of what a seed replays. Adding, removing or moving a draw changes all
// that follows it for the same seed.
std::mt19937 g_random;

// Gives a number from 0 to n - 1. For n of 1 or less it returns 0 without drawing, so an empty
// range causes no division by zero and leaves the generator where it was.
int below(int n)
{
    return n <= 1 ? 0 : int(g_random() % unsigned(n));
}

// True for the lowest values of a draw from 0 to 99: chance(30) holds for 0 to 29, chance(0)
// never, chance(100) always.
bool chance(int percent)
{
    return below(100) < percent;
}

// The last steps, printed when a sanitizer ends the process.
std::deque<std::string> g_steps;
// Raised once at the start of each Session::step. It numbers the notes, so several notes of one
// step share a number, and main compares it with the -steps limit.
long g_stepCount = 0;
bool g_verbose = false;

// Callers note an action just before they perform it, so when the process dies the last line names
// what was running.
void note(const QString &step)
{
    const std::string line = std::to_string(g_stepCount) + " " + step.toStdString();
    if (g_verbose)
        std::fprintf(stderr, "%s\n", line.c_str());
    g_steps.push_back(line);
    // Only the newest 60 notes stay. A step can write several, so they may cover fewer than 60
    // steps.
    if (g_steps.size() > 60)
        g_steps.pop_front();
}

// Referenced only when the address sanitizer is compiled in, hence the attribute. The lines were
// already built by note, so nothing is read from the window or its documents here.
[[maybe_unused]] void printSteps()
{
    std::fprintf(stderr, "Last steps of the session:\n");
    for (const std::string &s : g_steps)
        std::fprintf(stderr, "  %s\n", s.c_str());
}

// Answers every question at random among what it offers; file, font, colour and print
// dialogs are cancelled, the program's own dialogs accepted or rejected as they come.
class RandomPrompts : public Prompts
{
public:
    // Walks the button bits from lowest to highest and collects those set in the request. Yes|No
    // gives a list of two, and below(2) picks one. A request that names no button is answered with
    // Ok.
    QMessageBox::StandardButton message(const MessageRequest &r) override
    {
        QList<QMessageBox::StandardButton> offered;
        for (int b = QMessageBox::FirstButton; b <= QMessageBox::LastButton; b <<= 1)
            if (r.flags.buttons & b)
                offered << QMessageBox::StandardButton(b);
        return offered.isEmpty() ? QMessageBox::Ok : offered.at(below(int(offered.size())));
    }
    FileDialogResult fileDialog(const FileDialogRequest &) override { return {}; }
    std::optional<QFont> font(const QFont &, const QString &) override { return std::nullopt; }
    std::optional<QColor> color(const QColor &, const QString &) override { return std::nullopt; }
    bool printDialog(QPrinter *, bool, bool) override { return false; }
    // Returns a result without running the dialog, so no nested event loop waits for input and the
    // dialog's fields stay as its caller left them.
    int execDialog(QDialog *) override
    {
        return chance(40) ? QDialog::Accepted : QDialog::Rejected;
    }
};

class Session
{
public:
    Session(TfrmMain &w, const QString &dir) : m_w(w), m_dir(dir) {}

    void step();
    void end();

private:
    DocumentTabs &tabs() { return *m_w.tabs(); }
    // Asked anew at each use, because a step can close or switch the current tab. It may be null,
    // when there is nothing to act on.
    EditorView *view() { return tabs().CurrentView(); }
    // Uses the same threshold from which longWork sizes its text, so a document made there counts
    // as big. No view counts as not big.
    bool big() { return view() && view()->characters().size() >= LongWork::threshold(); }
    void trigger(const char *name);
    void open(const QString &name, const QByteArray &text);
    void key();
    void click();
    void longWork();

    TfrmMain &m_w;
    QString m_dir;
    // Put in front of each file name, so repeated names get different paths: 1code.c, then
    // 2code.c.
    int m_files = 0;
};

// The name is noted even if the action is missing or disabled, so a noted command may have had no
// effect.
void Session::trigger(const char *name)
{
    QAction *a = m_w.action(QLatin1String(name));
    note(QLatin1String(name));
    if (a && a->isEnabled())
        a->trigger();
}

void Session::open(const QString &name, const QByteArray &text)
{
    const QString path = m_dir + QLatin1Char('/') + QString::number(++m_files) + name;
    QFile f(path);
    // A failed open or a short write drops the step without a note. The caller then carries on
    // with whatever tab is current.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return;
    // Closing writes out the buffered bytes, which must be on disk before OpenDocument reads the
    // path.
    f.close();
    note(QStringLiteral("open ") + name);
    tabs().OpenDocument(path, false, false);
}

void Session::key()
{
    EditorView *v = view();
    if (!v)
        return;
    static const char typed[] = "abc xyz_<>{}()\"'\t;";
    static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Left,
                                   Qt::Key_Right,  Qt::Key_Up,        Qt::Key_Down,   Qt::Key_Home,
                                   Qt::Key_End,    Qt::Key_PageDown,  Qt::Key_Escape, Qt::Key_Tab};
    if (chance(60)) {
        // The array ends in a zero byte, which the - 1 leaves out: 18 characters, so indexes 0 to
        // 17.
        const char c = typed[below(int(sizeof typed) - 1)];
        note(QStringLiteral("type ") + QLatin1Char(c));
        QTest::keyClick(v, c);
        return;
    }
    const Qt::Key k = keys[below(int(std::size(keys)))];
    Qt::KeyboardModifiers mods;
    // Shift and Ctrl are drawn separately, so both are held in about 4.5 percent of these key
    // presses.
    if (chance(30))
        mods |= Qt::ShiftModifier;
    if (chance(15))
        mods |= Qt::ControlModifier;
    // Key and modifiers are noted in hexadecimal: Shift+Return reads "key 1000004 2000000".
    note(QStringLiteral("key %1 %2").arg(int(k), 0, 16).arg(int(mods), 0, 16));
    QTest::keyClick(v, k, mods);
}

void Session::click()
{
    EditorView *v = view();
    if (!v)
        return;
    const int lines = v->lineCount();
    const int line = below(lines + 2);
    const int column = below(12);
    // The draw reaches two lines past the end and is clamped here, which favours the last line: of
    // 10 lines, draws 9, 10 and 11 all land on index 9. The note keeps the unclamped number.
    const QPoint at = VellumoTest::pointOf(*v, qMin(line, lines - 1), column);
    // Ctrl comes in 45 percent of clicks, Shift in a fifth of the rest (11 percent), no modifier
    // in the other 44.
    const Qt::KeyboardModifiers mods =
        chance(45) ? Qt::ControlModifier : (chance(20) ? Qt::ShiftModifier : Qt::NoModifier);
    const bool drag = chance(25);
    note(QStringLiteral("%1 %2:%3 mods %4")
             .arg(drag ? QStringLiteral("drag") : QStringLiteral("click"))
             .arg(line)
             .arg(column)
             .arg(int(mods), 0, 16));
    VellumoTest::mouse(*v, QEvent::MouseButtonPress, at, mods);
    if (drag) {
        // The end point is worked out after the press, so it fits the view as the press left it.
        // It may lie before the start, which makes a backward drag.
        const QPoint to = VellumoTest::pointOf(*v, below(lines), below(12));
        VellumoTest::mouse(*v, QEvent::MouseMove, to, mods);
        VellumoTest::mouse(*v, QEvent::MouseButtonRelease, to, mods);
    } else {
        VellumoTest::mouse(*v, QEvent::MouseButtonRelease, at, mods);
    }
}

// Work large enough to go to a worker thread, with the window used while it runs: its dialog
// closed, its document closed or switched away from, or Esc.
void Session::longWork()
{
    QByteArray text;
    // Each line below is 16 characters with its line break, and the extra line makes up for the
    // rounding down. A threshold of 1000 would give 63 lines, 1008 characters.
    const int lines = int(LongWork::threshold() / 16) + 1;
    text.reserve(lines * 16);
    for (int i = 0; i < lines; ++i)
        text += "word other word\n";
    open(QStringLiteral("big.txt"), text);
    // The tab may be closed while the work runs, so it is held by a QPointer, which turns null
    // when the tab is deleted, and is tested again before the clean-up.
    QPointer<DocumentTab> doc = tabs().CurrentTab();
    if (!doc)
        return;
    const int meanwhile = below(4);
    // Queues one disturbance instead of doing it now, so it is delivered when events are next
    // processed, by which time the work can be under way. It therefore has to be called before the
    // work is started. Without a dialog, case 0 leaves the work undisturbed.
    auto during = [this, meanwhile](QObject *dialog) {
        switch (meanwhile) {
        case 0:
            if (dialog)
                QMetaObject::invokeMethod(dialog, "close", Qt::QueuedConnection);
            break;
        case 1:
            QCoreApplication::postEvent(
                &m_w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            break;
        case 2:
            QMetaObject::invokeMethod(
                &m_w, [this] { trigger("actFileClose"); }, Qt::QueuedConnection);
            break;
        default:
            QMetaObject::invokeMethod(
                &m_w, [this] { trigger("actNextWindow"); }, Qt::QueuedConnection);
        }
    };
    note(QStringLiteral("long work, meanwhile %1").arg(meanwhile));
    // A quarter of the runs search. Of the rest, 70 percent replace or delete lines (52.5 percent
    // of all), and the remaining 22.5 percent run a text command.
    if (chance(25)) {
        // A search of the whole text (its word is nowhere in it), in the background at once.
        trigger("actFind");
        QPointer<TfrmFind> d = TfrmFind::of(m_w.workspace());
        d->cboFind->setEditText(QStringLiteral("absent"));
        d->grpScope->setItemIndex(below(3));
        d->chkDisplayList->setChecked(chance(50));
        // Must be set before the search starts. After the start below, 100 milliseconds is put in
        // place for later searches.
        setSearchMoment(std::chrono::milliseconds(0));
        during(d);
        const int how = below(3);
        note(QStringLiteral("Find, how %1").arg(how));
        if (how == 0)
            d->cmdFind->click();
        else if (how == 1)
            d->cmdCount->click();
        else
            trigger("actFindNext");
        setSearchMoment(std::chrono::milliseconds(100));
    } else if (chance(70)) {
        trigger("actReplace");
        QPointer<TfrmReplace> d = m_w.findChild<TfrmReplace *>(QStringLiteral("frmReplace"));
        // Without the dialog the big document stays open. Session::step closes it once it finds it
        // current.
        if (!d)
            return;
        d->cboFind->setEditText(QStringLiteral("word"));
        // Both lengths change the text size: with its two matches replaced, a line of 16
        // characters becomes 10 with "w" or 18 with "words".
        d->cboReplace->setEditText(chance(50) ? QStringLiteral("w") : QStringLiteral("words"));
        d->grpScope->setItemIndex(below(4));
        during(d);
        note(QStringLiteral("Replace All"));
        (chance(80) ? d->cmdReplaceAll : d->cmdDeleteLines)->click();
    } else {
        static const char *const commands[] = {"actSort", "actInvertLines", "actDeleteBlankLines",
                                               "actListDistinctLines"};
        during(nullptr);
        trigger(commands[below(int(std::size(commands)))]);
    }
    // The work may still run (text commands finish on their own); the document goes once it
    // is over.
    QDeadlineTimer until(60000);
    // qWait keeps events flowing, so the queued disturbance and the work's own results can arrive.
    // After 60 seconds the session goes on even if the work is still busy.
    while (!LongWork::of(m_w.workspace()).isIdle() && !until.hasExpired())
        QTest::qWait(10);
    // Runs before the document is made current again, so after a tab switch the undo meets another
    // document.
    if (chance(50))
        trigger("actUndo");
    if (doc) {
        // The modified flag is cleared first, so unsaved changes give no reason for a question
        // that would be answered at random. The tab is then activated because the close command
        // takes no tab, and the current one may have changed.
        doc->view1()->setModified(false);
        tabs().activate(doc);
        trigger("actFileClose");
    }
}

// Tops up the tabs, or closes one, or does something random. The first two return early, yet still
// count as steps.
void Session::step()
{
    ++g_stepCount;
    // With at least two tabs, the commands that change windows have somewhere to go. Only one
    // document is added per step, so an empty window needs two steps.
    if (!view() || tabs().tabs().size() < 2) {
        if (chance(50))
            open(QStringLiteral("code.c"),
                 "#include <stdio.h>\n\nint main(void)\n{\n    if (1) {\n        puts(\"<a>\");\n"
                 "    }\n    return 0;\n}\n\nstatic int f(int x)\n{\n    return x * 2;\n}\n");
        else
            trigger("actFileNew");
        return;
    }
    // A large document left over from long work goes (typing at millions of carets would take
    // the session's time), and so do documents beyond a few.
    if (big() || tabs().tabs().size() > 8) {
        // The view is not null here, since the check above returned when there was none.
        view()->setModified(false);
        trigger("actFileClose");
        return;
    }
    // Entries are drawn evenly, so listing one twice would double its share. Closing a file is
    // left out because it has its own branch below.
    static const char *const commands[] = {"actAddNextOccurrence",
                                           "actSelectAllOccurrences",
                                           "actUndo",
                                           "actRedo",
                                           "actCut",
                                           "actCopy",
                                           "actPaste",
                                           "actFoldAll",
                                           "actUnfoldAll",
                                           "actToggleFold",
                                           "actViewFolding",
                                           "actSplitHorizontal",
                                           "actSplitVertical",
                                           "actUnsplit",
                                           "actNextWindow",
                                           "actPreviousWindow",
                                           "actFileNew",
                                           "actSelectAll",
                                           "actSelectWord",
                                           "actSelectLine",
                                           "actDeleteLine",
                                           "actDeleteWord",
                                           "actIndent",
                                           "actUnindent",
                                           "actUpperCase",
                                           "actColumnBlockMode",
                                           "actToggleWordWrap",
                                           "actMatchBrace",
                                           "actSort",
                                           "actInvertLines",
                                           "actCutAppend",
                                           "actDeleteToEndOfLine",
                                           "actReformatParagraph",
                                           "actFind",
                                           "actReplace"};
    // Of 1000 rolls, 400 are keys, 200 clicks, 390 commands, 6 closes and 4 long work. With just
    // two tabs open the close branch is barred, and its 6 rolls go to long work too.
    const int roll = below(1000);
    if (roll < 400)
        key();
    else if (roll < 600)
        click();
    else if (roll < 990)
        trigger(commands[below(int(std::size(commands)))]);
    else if (roll < 996 && tabs().tabs().size() > 2) {
        view()->setModified(false);
        trigger("actFileClose");
    } else {
        longWork();
    }
    // Delivers what the step queued or posted before the open dialogs are looked at.
    QCoreApplication::processEvents();
    // Dialogs opened by the commands go again, as a user closes them.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &m_w && w->isVisible() && qobject_cast<QDialog *>(w) && chance(30)) {
            note(QStringLiteral("close ") + w->objectName());
            w->close();
        }
}

// Clears the flag in every open tab. main calls it while the window still exists.
void Session::end()
{
    for (DocumentTab *t : tabs().tabs())
        t->view1()->setModified(false);
}

} // namespace

int main(int argc, char *argv[])
{
    // Done before the QApplication is built, because Qt reads environment settings while it
    // starts.
    VellumoTest::prepareEnvironment();
    VellumoTest::installMessageFilter();
    QApplication app(argc, argv);
    unsigned seed = 1;
    double minutes = 0;
    long steps = 0;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // An option at the end of the line gets an empty value, which converts to 0, as does text
        // that is no number. Unknown arguments are skipped.
        const QString value = i + 1 < args.size() ? args.at(i + 1) : QString();
        if (a == QLatin1String("-seed"))
            seed = value.toUInt(), ++i;
        else if (a == QLatin1String("-minutes"))
            minutes = value.toDouble(), ++i;
        else if (a == QLatin1String("-steps"))
            steps = value.toLong(), ++i;
        else if (a == QLatin1String("-verbose"))
            g_verbose = true;
    }
    // Also catches values that came out as 0, so the loop below has a limit.
    if (minutes <= 0 && steps <= 0)
        steps = 2000;
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback(&printSteps);
#endif
    g_random.seed(seed);
    registerSubsystems();
    // Installed before the window is created, so questions asked while it is built already get
    // random answers.
    installPrompts(std::make_unique<RandomPrompts>());
    VellumoTest::startModalWatchdog();

    const QString dir = VellumoTest::testHome() + QStringLiteral("/files");
    QDir().mkpath(dir);
    {
        // The inner block destroys the session and then the window before the result is printed,
        // so a memory fault during their destruction still ends the run with a report.
        TfrmMain w(QStringList{}, TfrmMain::Start::Nothing);
        w.resize(900, 700);
        w.show();
        Session session(w, dir);
        // Half a minute gives 30000 milliseconds. If both limits are given, the time wins. It is
        // checked between steps, so a long step can run past it.
        const QDeadlineTimer deadline(qint64(minutes * 60000));
        while (minutes > 0 ? !deadline.hasExpired() : g_stepCount < steps)
            session.step();
        session.end();
    }
    // A modal window shown behind the prompts would wait for a person in every test.
    const QStringList modal = VellumoTest::modalWindowsSeen();
    if (!modal.isEmpty()) {
        std::printf("Seed %u: modal windows outside the prompts: %s\n", seed,
                    qPrintable(modal.join(QStringLiteral(", "))));
        return 1;
    }
    // Reached only if no sanitizer ended the process earlier. The seed is printed so that the run
    // can be repeated.
    std::printf("Seed %u: %ld steps, no fault found.\n", seed, g_stepCount);
    return 0;
}
