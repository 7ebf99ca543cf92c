#include "app/core/settingsstore.h"
#include "lsp/ui/lspworkspace.h"
#include "search/ui/finddialog.h"
#include "windowtest.h"

#include <QAction>
#include <QDir>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;
using SB = QsciScintillaBase;

// The client with the default server table over a C++ project of two files and a header,
// described by a compile_commands.json as a build system writes it.
class TestLspClangd : public VellumoTest::WindowTest
{
    Q_OBJECT

    QString m_main;

    void trigger(const char *name) { m_w->action(QString::fromLatin1(name))->trigger(); }

private slots:
    void initTestCase()
    {
        VellumoTest::TestCase::initTestCase();
        TfrmMain::addSubsystem(&installOutputAndFind);
        TfrmMain::addSubsystem(&installLanguageServers);
        if (QStandardPaths::findExecutable(u"clangd"_s).isEmpty())
            QFAIL("clangd is not installed (scripts/install-deps.sh installs it)");
    }
    void init()
    {
        startWorkspace();
        const QString dir = m_dir->path(u"proj"_s);
        m_dir->write(u"proj/util.h"_s, "#pragma once\nint helper(int x);\n");
        m_dir->write(u"proj/util.cpp"_s,
                     "#include \"util.h\"\n\nint helper(int x) { return x * 2; }\n");
        m_main = m_dir->write(
            u"proj/main.cpp"_s,
            "#include \"util.h\"\n\nint main()\n{\n    return helper(1) + undeclared_name;\n}\n");
        QByteArray commands = "[";
        for (const char *file : {"main.cpp", "util.cpp"}) {
            if (commands.size() > 1)
                commands += ",";
            commands += "{\"directory\": \"" + dir.toUtf8() + "\", \"file\": \"" + file +
                        "\", \"arguments\": [\"c++\", \"-std=c++17\", \"-c\", \"" + file + "\"]}";
        }
        m_dir->write(u"proj/compile_commands.json"_s, commands + "]");
        openWindow();
    }
    void cleanup() { stopWindow(); }

    void undeclaredNameAndDefinitionAcrossFiles()
    {
        tabs().OpenDocument(m_main, false, false);
        EditorView *v = tabs().CurrentView();
        LspWorkspace *lsp = LspWorkspace::of(m_w->workspace());
        const QByteArray text = v->bytes();
        const qsizetype name = text.indexOf("undeclared_name");
        QTRY_VERIFY_WITH_TIMEOUT(v->SendScintilla(SB::SCI_INDICATORVALUEAT,
                                                  EditorView::DiagnosticErrorIndicator,
                                                  name + 3) != 0,
                                 60000);
        QVERIFY(lsp->messagesAt(v, name + 3).contains(u"undeclared_name"_s));
        QVERIFY(v->SendScintilla(SB::SCI_MARKERGET, 4UL) &
                (1 << EditorView::DiagnosticErrorMarker));

        // helper's declaration is in the header: the header opens with the caret on it.
        const qsizetype call = text.indexOf("helper(1)");
        v->SendScintilla(SB::SCI_GOTOPOS, static_cast<unsigned long>(call + 2));
        trigger("actGoToDefinition");
        QTRY_VERIFY_WITH_TIMEOUT(
            m_w->workspace().currentDocument()->fileName().endsWith(u"util.h"_s) ||
                m_w->workspace().currentDocument()->fileName().endsWith(u"util.cpp"_s),
            30000);
        EditorView *there = m_w->workspace().currentView();
        const int line = int(there->SendScintilla(SB::SCI_LINEFROMPOSITION,
                                                  there->SendScintilla(SB::SCI_GETCURRENTPOS)));
        QCOMPARE(there->line(line).contains(u"int helper(int x)"_s), true);

        trigger("actGoBack");
        QCOMPARE(m_w->workspace().currentDocument()->fileName(), m_main);
        QCOMPARE(m_w->workspace().currentView()->SendScintilla(SB::SCI_GETCURRENTPOS), call + 2);
    }

    // After "std::to_str" Complete Word offers the standard library's to_string, from the server.
    void completionAfterStd()
    {
        tabs().OpenDocument(
            m_dir->write(u"proj/comp.cpp"_s, "#include <string>\n\nint main()\n{\n    std::to_str"),
            false, false);
        EditorView *v = tabs().CurrentView();
        v->caretToEnd();
        LspWorkspace *lsp = LspWorkspace::of(m_w->workspace());
        // The unfinished name is an error: once it is reported the headers are read, and
        // the completion no longer falls back to the file's own identifiers.
        const int id = lsp->idOf(m_w->workspace().currentDocument());
        QVERIFY(id);
        QTRY_VERIFY_WITH_TIMEOUT(!lsp->client().diagnostics(id).isEmpty(), 60000);
        trigger("actCompleteWord");
        // The document has no such word: only the server knows it.
        QTRY_VERIFY_WITH_TIMEOUT(v->shownCompletions().contains(u"to_string"_s), 60000);
    }
};

VELLUMO_GUI_TEST_MAIN(TestLspClangd)
#include "tst_lspclangd.moc"
