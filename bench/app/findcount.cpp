// findcount [-E] [-w] [-c] FILE TEXT: loads FILE into an editor view and times Find's Count
// over the entire file (the routine the Count button runs, with a window to report to, so a
// count that takes long goes to the background as there); then, in the same process and
// timed the same way, the grep engine's file search that vellumo-grep -c runs over the same
// file (read from the page cache, as vellumo-grep reads it, with no process start). Median of
// five runs after one to warm up, each; prints the count of matching lines and the seconds of
// Count, then those of the engine. -E regular expression, -w whole word, -c match case.
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/workspace.h"
#include "grep/filesearch.h"
#include "grep/matcher.h"
#include "search/ui/finddialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The one view and a status bar nobody reads: what a search that goes to the background
// reports to.
class OneViewWorkspace : public Workspace
{
public:
    explicit OneViewWorkspace(EditorView *view) : m_view(view), m_commands(&m_window) {}
    EditorView *currentView() const override { return m_view; }
    Document *currentDocument() const override { return nullptr; }
    QList<Document *> documents() const override { return {}; }
    Document *documentOf(const EditorView *) const override { return nullptr; }
    Document *findDocument(const QString &) const override { return nullptr; }
    bool openDocument(const QString &, bool) override { return false; }
    EditorView *newDocument(const QString &, const QString &) override { return nullptr; }
    void activate(Document *) override {}
    bool closeCurrentDocument() override { return false; }
    void markModified(Document *) override {}
    QListView *outputList() const override { return nullptr; }
    QFrame *clipPanel() const override { return nullptr; }
    void showStatus(const QString &) override {}
    void showHelpContext(int) override {}
    CommandSet &commands() override { return m_commands; }
    QWidget *window() const override { return const_cast<QWidget *>(&m_window); }
    ProgramState &state() override { return m_state; }
    void forEachView(const std::function<void(EditorView *)> &) const override {}

private:
    EditorView *m_view;
    QWidget m_window;
    CommandSet m_commands;
    ProgramState m_state;
};

class CountingSink : public Grep::LineSink
{
public:
    bool line(const Grep::LineResult &) override
    {
        ++lines;
        return true;
    }
    int lines = 0;
};

constexpr int Runs = 5;

// The median seconds of Runs runs of run after one to warm up.
template <typename Run> double medianOfRuns(const Run &run)
{
    std::vector<double> seconds;
    for (int i = 0; i <= Runs; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        if (i > 0)
            seconds.push_back(t.nsecsElapsed() / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SearchOptions o;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        if (!std::strcmp(argv[i], "-E"))
            o.searchType = SearchType::RegularExpression;
        else if (!std::strcmp(argv[i], "-w"))
            o.wholeWord = true;
        else if (!std::strcmp(argv[i], "-c"))
            o.matchCase = true;
    }
    if (argc - i != 2) {
        std::fprintf(stderr, "usage: findcount [-E] [-w] [-c] FILE TEXT\n");
        return 2;
    }
    QFile f(QString::fromLocal8Bit(argv[i]));
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    EditorView view;
    view.loadFrom(f, f.size());
    OneViewWorkspace ws(&view);
    const QString text = QString::fromLocal8Bit(argv[i + 1]);
    int count = 0;
    const double countSeconds = medianOfRuns([&] {
        FindState::shared().FileHitCount = 0;
        // A count that went to the background ends in the event loop.
        QEventLoop loop;
        bool ended = false;
        SearchDocument(&view, QString(), text, o, true, false, true, &ws, nullptr, [&](bool) {
            ended = true;
            loop.quit();
        });
        if (!ended)
            loop.exec();
        count = FindState::shared().FileHitCount;
    });
    // The matcher vellumo-grep compiles for the same options, its spans not wanted.
    Grep::CompileOptions c;
    c.literal = o.searchType != SearchType::RegularExpression;
    c.ignoreCase = !o.matchCase;
    c.wholeWord = o.wholeWord;
    std::unique_ptr<Grep::Matcher> m =
        Grep::compile(Grep::MatcherKind::Regex, argv[i + 1], c, nullptr);
    if (!m)
        return 2;
    m->setSpansWanted(false);
    Grep::FileSearchOptions fo;
    fo.skipBinary = true;
    int engineCount = 0;
    const double engineSeconds = medianOfRuns([&] {
        CountingSink sink;
        Grep::searchFile(*m, argv[i], sink, fo);
        engineCount = sink.lines;
    });
    std::printf("%d %.4f %d %.4f\n", count, countSeconds, engineCount, engineSeconds);
    return 0;
}
