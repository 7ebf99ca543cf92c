// multicaret FILE [CARETS] [KEYS] [PEER-KEYS]: opens FILE in the main window (offscreen), puts
// CARETS carets on lines spread evenly through it and times each of KEYS keys typed through the
// view until it has painted; then PEER-KEYS keys on a bare editing control holding the same
// text and carets (seconds a key there: its accessibility layer counts the characters from the
// start of the document at each caret).
#include "app/ui/documenttabs.h"
#include "app/ui/editorview.h"
#include "app/ui/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

using SB = QsciScintillaBase;

struct Times
{
    double mean = 0, max = 0;
    std::vector<double> ms; // each key's
    // The mean of the first n keys, to set beside a side that typed only n.
    double meanOfFirst(size_t n) const
    {
        n = std::min(n, ms.size());
        return n ? std::accumulate(ms.begin(), ms.begin() + ptrdiff_t(n), 0.0) / double(n) : 0;
    }
};

// Each key as a keyboard sends it, timed until the view has painted what it typed.
static Times typeKeys(QWidget *target, int keys)
{
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < keys; ++i) {
        const QString text(QChar(u'a' + i % 26));
        t.start();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, text);
        QApplication::sendEvent(target, &up);
        QApplication::processEvents();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return {std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size()),
            *std::max_element(ms.begin(), ms.end()), ms};
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: multicaret FILE [CARETS] [KEYS]\n");
        return 2;
    }
    const int carets = argc > 2 ? std::max(1, atoi(argv[2])) : 1000;
    const int keys = argc > 3 ? std::max(1, atoi(argv[3])) : 50;
    const int peerKeys = argc > 4 ? std::max(0, atoi(argv[4])) : 1;
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();

    TfrmMain window({}, TfrmMain::Start::Nothing);
    window.resize(1000, 700);
    window.show();
    if (!window.tabs()->OpenDocument(path, false, false))
        return 1;
    app.processEvents();
    EditorView *v = window.tabs()->CurrentTab()->view1();
    const int lines = v->lineCount();
    const int step = std::max(1, lines / carets);
    v->setCaret(0, 0);
    for (int i = 1; i < carets; ++i)
        v->addCaret(i * step, 0);
    v->setFocus();
    app.processEvents();
    if (v->caretCount() != carets) {
        std::fprintf(stderr, "multicaret: %d carets placed, %d wanted\n", v->caretCount(), carets);
        return 1;
    }
    const qsizetype before = v->bytes().size();
    const Times ours = typeKeys(v, keys);
    if (v->bytes().size() != before + qsizetype(keys) * carets) {
        std::fprintf(stderr, "multicaret: the keys did not reach every caret\n");
        return 1;
    }

    if (peerKeys == 0) {
        std::printf("%d lines, %d carets, %d keys: Vellumo mean %.2f ms, max %.2f ms per key\n",
                    lines, carets, keys, ours.mean, ours.max);
        return 0;
    }
    // The peer: the editing control alone, as a plain widget with the same text and carets.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray text = f.readAll();
    QsciScintilla peer;
    peer.resize(1000, 700);
    peer.SendScintilla(SB::SCI_SETCODEPAGE, SB::SC_CP_UTF8);
    peer.SendScintilla(SB::SCI_APPENDTEXT, text.size(), text.constData());
    peer.SendScintilla(SB::SCI_EMPTYUNDOBUFFER);
    peer.SendScintilla(SB::SCI_SETMULTIPLESELECTION, 1L);
    peer.SendScintilla(SB::SCI_SETADDITIONALSELECTIONTYPING, 1L);
    peer.SendScintilla(SB::SCI_SETEMPTYSELECTION, 0L);
    for (int i = 1; i < carets; ++i) {
        const long pos = peer.SendScintilla(SB::SCI_POSITIONFROMLINE, i * step);
        peer.SendScintilla(SB::SCI_ADDSELECTION, pos, pos);
    }
    peer.show();
    peer.setFocus();
    app.processEvents();
    const Times plain = typeKeys(&peer, peerKeys);

    // The ratio sets the same keys beside each other: the first peerKeys of ours.
    const double oursFirst = ours.meanOfFirst(size_t(peerKeys));
    std::printf("%d lines, %d carets: Vellumo mean %.2f ms, max %.2f ms per key of %d "
                "(goal < 50 ms: %s); first %d keys: Vellumo mean %.2f ms, bare control mean "
                "%.2f ms, max %.2f ms: %.5fx\n",
                lines, carets, ours.mean, ours.max, keys, ours.max < 50 ? "met" : "NOT met",
                peerKeys, oursFirst, plain.mean, plain.max,
                plain.mean > 0 ? oursFirst / plain.mean : 0);
    return 0;
}
