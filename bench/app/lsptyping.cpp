// lsptyping DIR FILE [KEYS]: opens FILE (a C++ file of the project DIR, which has its
// compile_commands.json) in the main window (offscreen) and times KEYS keys typed into it, each
// until the view has painted, first with the language servers off, then with clangd running
// on it; the keys are a moment apart, so the changes reach the server and its diagnostics come
// back between them, as they do while a person types. Then the time from a batch of
// diagnostics arriving from the server until they are drawn.
#include "app/core/settingsstore.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "lsp/core/lspframing.h"
#include "lsp/core/lsprpc.h"
#include "lsp/core/lspserver.h"
#include "lsp/ui/lspworkspace.h"
#include "search/ui/finddialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using SB = QsciScintillaBase;
using namespace Qt::StringLiterals;

static void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

static double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Each key as a keyboard sends it, timed until the view has painted what it typed.
static std::vector<double> typeKeys(EditorView *v, int keys)
{
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < keys; ++i) {
        const QString text(QChar(u'a' + i % 26));
        t.start();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(v, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(v, &up);
        v->viewport()->repaint();
        ms.push_back(t.nsecsElapsed() / 1e6);
        pause(60);
    }
    return ms;
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: lsptyping DIR FILE [KEYS]\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    const int keys = argc > 3 ? std::max(1, atoi(argv[3])) : 200;
    SettingsStore &s = SettingsStore::instance();
    TfrmMain::addSubsystem(&installOutputAndFind);
    TfrmMain::addSubsystem(&installLanguageServers);
    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    s.setLanguageServers(QString());
    s.setUseLanguageServers(false);
    if (!window.tabs()->OpenDocument(path, false, false))
        return 1;
    EditorView *v = window.tabs()->CurrentTab()->view1();
    v->setCaret(v->lineCount() / 2, 0);
    v->setFocus();
    app.processEvents();
    const std::vector<double> off = typeKeys(v, keys);

    s.setUseLanguageServers(true);
    LspWorkspace *lsp = LspWorkspace::of(window.workspace());
    LspClient &client = lsp->client();
    QElapsedTimer wait;
    wait.start();
    while ((client.servers().isEmpty() ||
            client.servers().first()->state() != LspServer::State::Running) &&
           wait.elapsed() < 60000)
        pause(20);
    if (client.servers().isEmpty()) {
        std::fprintf(stderr, "lsptyping: clangd did not start\n");
        return 1;
    }
    int published = 0;
    QObject::connect(&client, &LspClient::diagnosticsChanged, [&published] { ++published; });
    while (published == 0 && wait.elapsed() < 60000)
        pause(20);
    const std::vector<double> on = typeKeys(v, keys);
    pause(1000);

    // A batch of diagnostics, one on every tenth line, as the server's bytes reach the client.
    const int doc = lsp->idOf(window.workspace().currentDocument());
    QJsonArray list;
    for (int line = 0; line < v->lineCount() && list.size() < LspClient::MaxDiagnostics; line += 10)
        list.append(QJsonObject{
            {"range"_L1,
             QJsonObject{{"start"_L1, QJsonObject{{"line"_L1, line}, {"character"_L1, 4}}},
                         {"end"_L1, QJsonObject{{"line"_L1, line}, {"character"_L1, 9}}}}},
            {"severity"_L1, 2},
            {"message"_L1, "unused variable"_L1}});
    const QByteArray frame =
        lspFrame(rpcNotification(u"textDocument/publishDiagnostics"_s,
                                 QJsonObject{{"uri"_L1, fileUri(path)}, {"diagnostics"_L1, list}}));
    std::vector<double> shown;
    QElapsedTimer t;
    for (int round = 0; round < 5; ++round) {
        t.start();
        client.servers().first()->connection().receive(frame);
        v->viewport()->repaint();
        shown.push_back(t.nsecsElapsed() / 1e6);
    }
    if (client.diagnostics(doc).size() != list.size()) {
        std::fprintf(stderr, "lsptyping: the diagnostics were not taken\n");
        return 1;
    }
    std::printf("%d lines, %d keys: without a server median %.3f ms, max %.2f ms; with clangd "
                "median %.3f ms, max %.2f ms; %+.3f ms a key (goal at most +1 ms: %s)\n",
                v->lineCount(), keys, median(off), *std::max_element(off.begin(), off.end()),
                median(on), *std::max_element(on.begin(), on.end()), median(on) - median(off),
                median(on) - median(off) <= 1 ? "met" : "NOT met");
    std::printf("%lld diagnostics from their bytes to drawn: median %.2f ms of 5 (goal under "
                "100 ms: %s)\n",
                static_cast<long long>(list.size()), median(shown),
                median(shown) < 100 ? "met" : "NOT met");
    return 0;
}
