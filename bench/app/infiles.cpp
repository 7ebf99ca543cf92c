// infiles find DIR MASK TEXT | infiles replace DIR MASK FIND WITH: runs Find In Files (results
// to the output window of a main window, offscreen) or Replace In Files over DIR with its
// subfolders, literal, matching case, as the dialogs start them; times it from the start to the
// finished result list (or the last file written), while an input event is posted to the
// window every 10 ms and the longest wait for one to be answered is taken. INFILES_THREADS sets
// how many files are searched at a time.
// Prints: find: the lines found, the lines listed, the seconds and the longest wait in ms;
// replace: the occurrences, the files written, the seconds and the longest wait in ms.
#include "app/ui/mainwindow.h"
#include "search/ui/findfilesdialog.h"
#include "search/ui/outputwindow.h"
#include "search/ui/replacefilesdialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QListView>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

// Posts a key event to a widget every 10 ms and keeps the longest time one waited.
class Responsiveness : public QObject
{
public:
    explicit Responsiveness(QWidget *target) : m_target(target)
    {
        target->installEventFilter(this);
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_waiting)
                return;
            m_waiting = true;
            m_posted.start();
            QCoreApplication::postEvent(
                m_target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
        });
        m_timer.start();
    }
    double longestMs() const { return m_longest; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_target && e->type() == QEvent::KeyPress && m_waiting) {
            m_longest = std::max(m_longest, m_posted.nsecsElapsed() / 1e6);
            m_waiting = false;
            return true;
        }
        return QObject::eventFilter(o, e);
    }

private:
    QWidget *m_target;
    QTimer m_timer;
    QElapsedTimer m_posted;
    bool m_waiting = false;
    double m_longest = 0;
};

InFilesScope scopeOf(const char *dir, const char *mask)
{
    InFilesScope s;
    s.directory =
        SearchDirectoryOf(QString::fromLocal8Bit(dir), QDir::currentPath(), QDir::homePath());
    s.filesText = QString::fromLocal8Bit(mask);
    s.subdirs = true;
    s.threads = qEnvironmentVariableIntValue("INFILES_THREADS"); // 0: as the program chooses
    return s;
}

SearchOptions literalMatchingCase()
{
    SearchOptions o;
    o.searchType = SearchType::Literal;
    o.matchCase = true; // as grep and sed
    return o;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool find = argc == 5 && !std::strcmp(argv[1], "find");
    const bool replace = argc == 6 && !std::strcmp(argv[1], "replace");
    if (!find && !replace) {
        std::fprintf(stderr, "usage: infiles find DIR MASK TEXT | infiles replace DIR MASK FIND "
                             "WITH\n");
        return 2;
    }
    TfrmMain::addSubsystem(&installOutputWindow);
    TfrmMain::addSubsystem(&installFindInFiles);
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    app.processEvents();
    Responsiveness ui(window.outputList());
    QEventLoop loop;
    QElapsedTimer t;
    if (find) {
        FindFilesRequest r;
        r.findText = QString::fromLocal8Bit(argv[4]);
        r.options = literalMatchingCase();
        r.scope = scopeOf(argv[2], argv[3]);
        FindFilesRun *run = FindFilesRun::of(window.workspace());
        QObject::connect(run, &FindFilesRun::finished, &loop, &QEventLoop::quit);
        t.start();
        run->start(r, FindFilesRun::OutputWindowTarget);
        loop.exec();
        app.processEvents(); // the list lays its rows out
        const double seconds = t.nsecsElapsed() / 1e9;
        OutputWindow *out = OutputWindow::of(window.workspace());
        const qsizetype listed = out->model()->rowCount();
        qsizetype hits = 0;
        for (qsizetype i = 0; i < listed; ++i)
            hits += out->model()->lines().line(i) > 0;
        std::printf("%lld %lld %.4f %.1f\n", static_cast<long long>(hits),
                    static_cast<long long>(listed), seconds, ui.longestMs());
        return 0;
    }
    ReplaceFilesRequest r;
    r.findText = QString::fromLocal8Bit(argv[4]);
    r.replaceText = QString::fromLocal8Bit(argv[5]);
    r.options = literalMatchingCase();
    r.scope = scopeOf(argv[2], argv[3]);
    ReplaceFilesRun run(window.workspace(), &window);
    ReplaceFilesTotals totals;
    QObject::connect(&run, &ReplaceFilesRun::finished, &loop, [&](const ReplaceFilesTotals &tt) {
        totals = tt;
        loop.quit();
    });
    t.start();
    run.start(r);
    loop.exec();
    std::printf("%lld %lld %.4f %.1f\n", static_cast<long long>(totals.TotalReplaceCount),
                static_cast<long long>(totals.FilesChanged), t.nsecsElapsed() / 1e9,
                ui.longestMs());
    return 0;
}
