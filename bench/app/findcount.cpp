// findcount [-E] [-w] [-c] FILE TEXT: loads FILE into an editor view and times Find's Count
// over the entire file (the routine the Count button runs, with a window to report to, so a
// count that takes long goes to the background as there), the mean of five runs after one to
// warm up; prints the count of matching lines and the seconds. -E regular expression, -w
// whole word, -c match case.
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/workspace.h"
#include "search/ui/finddialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>

#include <cstdio>
#include <cstring>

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
    constexpr int Runs = 5;
    double total = 0;
    int count = 0;
    for (int run = 0; run <= Runs; ++run) {
        FindState::shared().FileHitCount = 0;
        QElapsedTimer t;
        t.start();
        // A count that went to the background ends in the event loop.
        QEventLoop loop;
        bool ended = false;
        SearchDocument(&view, QString(), text, o, true, false, true, &ws, nullptr, [&](bool) {
            ended = true;
            loop.quit();
        });
        if (!ended)
            loop.exec();
        if (run > 0)
            total += t.nsecsElapsed() / 1e9;
        count = FindState::shared().FileHitCount;
    }
    std::printf("%d %.4f\n", count, total / Runs);
    return 0;
}
