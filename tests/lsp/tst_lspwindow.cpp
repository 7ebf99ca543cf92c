#include "app/core/settingsstore.h"
#include "lsp/core/lspserver.h"
#include "lsp/ui/lspworkspace.h"
#include "search/ui/finddialog.h"
#include "search/ui/outputwindow.h"
#include "windowtest.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using SB = QsciScintillaBase;

// The diagnostics, the commands and the document sync in the window, over the scripted server.
class TestLspWindow : public VellumoTest::WindowTest
{
    Q_OBJECT

    LspWorkspace *lsp() { return LspWorkspace::of(m_w->workspace()); }
    EditorView *open(const QString &name, const QByteArray &text)
    {
        tabs().OpenDocument(m_dir->write(u"proj/"_s + name, text), false, false);
        return tabs().CurrentView();
    }
    void trigger(const char *name) { m_w->action(QString::fromLatin1(name))->trigger(); }
    static bool underlined(EditorView *v, qsizetype pos)
    {
        return v->SendScintilla(SB::SCI_INDICATORVALUEAT, EditorView::DiagnosticErrorIndicator,
                                pos) != 0;
    }
    // Where the error indicator runs, as "start-end" pairs.
    static QStringList underlines(EditorView *v)
    {
        QStringList out;
        const long length = v->SendScintilla(SB::SCI_GETLENGTH);
        for (long p = 0; p < length;) {
            const long end =
                v->SendScintilla(SB::SCI_INDICATOREND, EditorView::DiagnosticErrorIndicator, p);
            if (underlined(v, p))
                out.append(u"%1-%2"_s.arg(p).arg(end));
            if (end <= p)
                break;
            p = end;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installOutputAndFind);
        TfrmMain::addSubsystem(&installLanguageServers);
    }
    void init()
    {
        startWorkspace();
        QDir().mkpath(m_dir->path(u"proj/.git"_s));
        openWindow(); // it reads the settings
        SettingsStore::instance().setLanguageServers(u"CPP=\"%1\" normal \"%2\""_s.arg(
            QStringLiteral(FAKE_LSP_SERVER), m_dir->path(u"log"_s)));
    }
    void cleanup() { stopWindow(); }

    void useServer(const QString &program, const QString &mode)
    {
        SettingsStore::instance().setLanguageServers(
            u"CPP=\"%1\" %2 \"%3\""_s.arg(program, mode, m_dir->path(u"log"_s)));
    }
    QByteArray logged() const { return VellumoTest::Workspace::read(m_dir->path(u"log"_s)); }

    // The control's own change notices keep the server's text in step: typed, deleted and
    // replaced text, non-ASCII and CR LF, and a change made with the notices off.
    void diagnosticsFollowTyping()
    {
        EditorView *v = open(u"a.cpp"_s, "int \xc3\xa9;\r\nan error\r\n");
        QTRY_COMPARE(underlines(v), QStringList{u"12-17"_s});
        QCOMPARE(v->SendScintilla(SB::SCI_MARKERGET, 1UL) &
                     (1 << EditorView::DiagnosticErrorMarker),
                 1 << EditorView::DiagnosticErrorMarker);
        QCOMPARE(v->marginWidth(EditorView::DiagnosticMargin), 12);
        QCOMPARE(lsp()->messagesAt(v, 15), u"found error"_s);
        QCOMPARE(lsp()->messagesAt(v, 2), QString());

        v->SendScintilla(SB::SCI_INSERTTEXT, 11UL, "\xf0\x9f\x98\x80 "); // after "an"
        v->SendScintilla(SB::SCI_DELETERANGE, 0UL, 4L);                  // "int "
        v->SendScintilla(SB::SCI_INSERTTEXT, 0UL, "error\r\n");
        QTRY_COMPARE(underlines(v), (QStringList{u"0-5"_s, u"20-25"_s}));
        // The control says nothing of this one but that the text changed.
        v->replaceBytes(0, 7, "x error ");
        QTRY_COMPARE(underlines(v), (QStringList{u"2-7"_s, u"21-26"_s}));
        QCOMPARE(
            lsp()->client().diagnostics(lsp()->idOf(m_w->workspace().currentDocument())).size(), 2);
    }

    void nextPreviousAndList()
    {
        EditorView *v = open(u"b.cpp"_s, "error one\nok\nerror two\n");
        QTRY_COMPARE(underlines(v).size(), 2);
        v->setCaret(1, 0);
        trigger("actNextDiagnostic");
        QCOMPARE(v->SendScintilla(SB::SCI_GETCURRENTPOS), 13);
        trigger("actNextDiagnostic"); // round to the first
        QCOMPARE(v->SendScintilla(SB::SCI_GETCURRENTPOS), 0);
        trigger("actPreviousDiagnostic");
        QCOMPARE(v->SendScintilla(SB::SCI_GETCURRENTPOS), 13);

        trigger("actDiagnosticsList");
        OutputWindow *out = OutputWindow::of(m_w->workspace());
        const QString name = m_dir->path(u"proj/b.cpp"_s);
        QCOMPARE(out->lineTexts().mid(1, 2), (QStringList{name + u"  (1): error: found error"_s,
                                                          name + u"  (3): error: found error"_s}));
        QCOMPARE(out->model()->index(2).data(OutputWindow::ResultLineRole).toInt(), 3);
    }

    // Go to definition moves there, and Go Back returns; moving the caret first drops it.
    void definitionAndBack()
    {
        EditorView *v = open(u"c.cpp"_s, "use();\r\nint target;\r\nint target;\r\n");
        LspClient &client = lsp()->client();
        QTRY_COMPARE(client.servers().size(), 1);
        QTRY_COMPARE(client.servers().first()->state(), LspServer::State::Running);
        v->setCaret(0, 1);
        trigger("actGoToDefinition");
        QTRY_COMPARE(v->SendScintilla(SB::SCI_GETCURRENTPOS), 12);
        QCOMPARE(lsp()->historySize(), 1);
        trigger("actGoBack");
        QCOMPARE(v->SendScintilla(SB::SCI_GETCURRENTPOS), 1);
        QCOMPARE(lsp()->historySize(), 0);
        trigger("actGoToDeclaration");
        QTRY_COMPARE(v->SendScintilla(SB::SCI_GETCURRENTPOS), 25);
        trigger("actGoBack");
        QCOMPARE(v->SendScintilla(SB::SCI_GETCURRENTPOS), 1);
    }

    // Complete Word lists the server's items above the document's words, asked at the
    // caret in the server's columns (UTF-16 units: the emoji counts two).
    void completionFromTheServer()
    {
        EditorView *v = open(u"k.cpp"_s, "int gamma;\n/* \xf0\x9f\x98\x80 */ gam");
        LspClient &client = lsp()->client();
        QTRY_COMPARE(client.servers().size(), 1);
        QTRY_COMPARE(client.servers().first()->state(), LspServer::State::Running);
        v->caretToEnd();
        trigger("actCompleteWord");
        QTRY_COMPARE(v->shownCompletions().mid(0, 2), (QStringList{u"gamma"_s, u"gammaAt1_12"_s}));
        QVERIFY(logged().contains("textDocument/completion"));
    }

    // A completion still under way when the next is asked is cancelled with the server.
    void supersededCompletionIsCancelled()
    {
        useServer(QStringLiteral(FAKE_LSP_SERVER), u"slow"_s);
        EditorView *v = open(u"l.cpp"_s, "int delta;\ndel");
        LspClient &client = lsp()->client();
        QTRY_COMPARE(client.servers().size(), 1);
        QTRY_COMPARE(client.servers().first()->state(), LspServer::State::Running);
        v->caretToEnd();
        trigger("actCompleteWord");
        QTRY_VERIFY(logged().contains("textDocument/completion"));
        QVERIFY(!logged().contains("$/cancelRequest"));
        QVERIFY(v->shownCompletions().contains(u"delta"_s)); // the document's word, at once
        v->insertAtCaret(u"t"_s);
        trigger("actCompleteWord");
        // Every query but the last is cancelled (typing with the list open asks again too).
        QTRY_VERIFY(logged().count("textDocument/completion") >= 2);
        QTRY_COMPARE(logged().count("$/cancelRequest"),
                     logged().count("textDocument/completion") - 1);
    }

    // A definition asked of a server that does not answer is dropped, and the server told,
    // when the caret moves on.
    void movedCaretCancelsDefinition()
    {
        useServer(QStringLiteral(FAKE_LSP_SERVER), u"slow"_s);
        EditorView *v = open(u"g.cpp"_s, "use();\nint target;\n");
        QTRY_VERIFY(logged().contains("textDocument/didOpen"));
        v->setCaret(0, 1);
        trigger("actGoToDefinition");
        QTRY_VERIFY(logged().contains("textDocument/definition"));
        v->setCaret(1, 2);
        QTRY_VERIFY(logged().contains("$/cancelRequest"));
        QCOMPARE(lsp()->historySize(), 0);
    }

    // A server that is not installed is a note in the status bar, never a message box.
    void missingServerIsANote()
    {
        useServer(m_dir->path(u"no-such-server"_s), u"normal"_s);
        QLabel *hint = m_w->statusPanel(StatusPanel::Hint);
        open(u"h.cpp"_s, "int h;\n");
        QTRY_COMPARE(hint->text(),
                     u"No language server: \"no-such-server\" could not be started"_s);
        QVERIFY(m_prompts->messages().isEmpty());
    }

    // Saving tells the server, and closing the last document of the server ends it.
    void savedAndClosed()
    {
        EditorView *v = open(u"f.cpp"_s, "int f;\n");
        LspClient &client = lsp()->client();
        QTRY_COMPARE(client.servers().size(), 1);
        QPointer<LspServer> server = client.servers().first();
        v->SendScintilla(SB::SCI_INSERTTEXT, 0UL, "// ");
        trigger("actFileSave");
        const auto logged = [this] { return VellumoTest::Workspace::read(m_dir->path(u"log"_s)); };
        QTRY_VERIFY(logged().contains("textDocument/didSave"));
        QVERIFY(logged().contains("\"text\":\"// int f;\\n\""));
        trigger("actFileClose");
        QTRY_VERIFY(server.isNull());
        QVERIFY(logged().contains("textDocument/didClose"));
        QVERIFY(logged().endsWith("exit\t{}\n"));
    }

    // The underline and the marker take the dark or light colours as the view does.
    void followsDarkColours()
    {
        EditorView *v = open(u"e.cpp"_s, "error\n");
        QTRY_COMPARE(underlines(v).size(), 1);
        SettingsStore &s = SettingsStore::instance();
        const bool dark = v->darkColours();
        const long fore =
            v->SendScintilla(SB::SCI_INDICGETFORE, EditorView::DiagnosticErrorIndicator);
        s.setDarkColours(!dark);
        QTRY_COMPARE(v->darkColours(), !dark);
        QTRY_VERIFY(v->SendScintilla(SB::SCI_INDICGETFORE, EditorView::DiagnosticErrorIndicator) !=
                    fore);
        s.setDarkColours(dark);
        QTRY_COMPARE(v->SendScintilla(SB::SCI_INDICGETFORE, EditorView::DiagnosticErrorIndicator),
                     fore);
    }

    void switchedOff()
    {
        EditorView *v = open(u"d.cpp"_s, "error\n");
        QTRY_COMPARE(underlines(v).size(), 1);
        SettingsStore::instance().setUseLanguageServers(false);
        QVERIFY(underlines(v).isEmpty());
        QCOMPARE(v->marginWidth(EditorView::DiagnosticMargin), 0);
        QVERIFY(lsp()->client().servers().isEmpty());
        QCOMPARE(lsp()->idOf(m_w->workspace().currentDocument()), 0);
        SettingsStore::instance().setUseLanguageServers(true);
        QTRY_COMPARE(underlines(v).size(), 1);
    }
};

VELLUMO_GUI_TEST_MAIN(TestLspWindow)
#include "tst_lspwindow.moc"
