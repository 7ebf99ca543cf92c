// Opens the window with the recovery writer, edits a file and an untitled document, prints
// "ready" with its recovery folder once both copies are on disk, and runs until killed.
#include "app/ui/documenttab.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"
#include "app/ui/recovery.h"
#include "app/ui/workspace.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

static void setText(EditorView *view, const QByteArray &bytes)
{
    view->replaceBytes(0, view->characters().size(),
                       std::string_view(bytes.constData(), size_t(bytes.size())));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString file = QFile::decodeName(argv[1]);
    const QByteArray fileText = QByteArray::fromHex(argv[2]);
    const QByteArray untitledText = QByteArray::fromHex(argv[3]);

    TfrmMain::addSubsystem(&installRecovery);
    TfrmMain w(QStringList{}, TfrmMain::Start::Nothing);
    w.show();
    Workspace &ws = w.workspace();
    auto *writer = ws.findChild<RecoveryWriter *>();
    if (!writer || !ws.openDocument(file))
        return 3;
    writer->setDelay(100);
    int written = 0;
    QObject::connect(writer, &RecoveryWriter::written, &app, [&] {
        if (++written == 2) {
            std::printf("ready %s\n", qPrintable(writer->runFolder()));
            std::fflush(stdout);
        }
    });
    setText(ws.currentView(), fileText);
    ws.currentView()->setCaret(1, 3);
    EditorView *untitled = ws.newDocument();
    if (!untitled)
        return 4;
    setText(untitled, untitledText);
    return app.exec();
}
