#pragma once

#include "app/core/completionsource.h"
#include "lsp/core/lspclient.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class Document;
class EditorView;
class QTimer;
class WordCompletion;
class Workspace;

// The window's side of the language servers: the shown documents of a configured scheme kept
// in step with their server from the control's change notices, the diagnostics drawn in
// their views (underlines, margin markers, a tooltip), and go to definition with a history to
// go back along, and the server's completions ranked above the words of the documents.
// Nothing here waits on a server.
class LspWorkspace : public QObject, public CompletionSource
{
    Q_OBJECT
public:
    explicit LspWorkspace(Workspace &ws);
    ~LspWorkspace() override;

    static LspWorkspace *of(const Workspace &ws);

    LspClient &client() { return *m_client; }
    // The client's number of a document kept in step, 0 for none.
    int idOf(const Document *d) const;

    // Definition, or declaration: where the server finds the name at the caret.
    void goToDefinition(bool declaration);
    void goBack();
    void goToDiagnostic(bool forward);
    void listDiagnostics();
    qsizetype historySize() const { return m_history.size(); }
    // The messages of the diagnostics over a byte position of the view's text, one a line.
    QString messagesAt(EditorView *view, qsizetype pos) const;

    // Completion: a new query cancels the one still under way.
    bool serves(const QString &fileName) const override;
    void complete(const CompletionQuery &query,
                  std::function<void(const QList<CompletionItem> &)> reply) override;

    // How long the changes of a burst of typing gather before they are sent.
    static constexpr int ChangeDelayMs = 30;

private:
    struct Tracked
    {
        QPointer<Document> doc;
        QPointer<EditorView> view;
        int id = 0;
        QString path;
        LspChangeQueue queue;
        int notices = 0;     // insertions and deletions heard from the control
        int textChanges = 0; // text changes the control announced
        bool dirty = false;
        QList<QMetaObject::Connection> connections;
    };
    struct Place
    {
        QString fileName;
        qsizetype pos = 0;
    };

    bool enabled() const;
    void applySettings();
    void track(Document *d);
    void untrack(Document *d);
    void untrackAll();
    Tracked *trackedOf(const Document *d);
    Tracked *trackedById(int id);
    void flush(Tracked &t);
    void flushAll();
    void paint(Tracked &t);
    void configureView(EditorView *v);
    void clearMarks(EditorView *v);
    void cancelPending();
    bool goTo(const QString &fileName, LspPosition at, qsizetype bytePos);

    Workspace &m_ws;
    LspClient *m_client;
    QTimer *m_flushTimer;
    QHash<const Document *, Tracked> m_tracked;
    int m_nextId = 1;
    QList<Place> m_history;
    int m_pending = 0; // the definition request under way
    QPointer<EditorView> m_pendingView;
    qsizetype m_pendingPos = -1;
    int m_completing = 0; // the completion request under way
    QPointer<WordCompletion> m_words;
};

void installLanguageServers(Workspace &ws);
