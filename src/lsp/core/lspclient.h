#pragma once

#include "lspconfig.h"
#include "lsptext.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

class LspServer;

struct LspDiagnostic
{
    enum Severity
    {
        Error = 1,
        Warning = 2,
        Information = 3,
        Hint = 4
    };
    LspRange range;
    int severity = Error;
    QString message;
    QString source;
};

struct LspLocation
{
    QString path;
    LspRange range;
};

// The documents kept in step with their servers: one server per configured scheme and project
// root, started with its first document and stopped with its last; a server that ends on its
// own is started again after a growing pause, and the user is told once. Documents are named by
// a number the caller chooses.
struct LspCompletion
{
    QString text;   // what goes in for the word typed
    QString detail; // a type or signature
    int kind = 0;   // the protocol's CompletionItemKind, 0 unknown
};

class LspClient : public QObject
{
    Q_OBJECT
public:
    using TextProvider = std::function<QString(int doc)>;
    using LocationsReply = std::function<void(const QList<LspLocation> &, const QString &error)>;
    using CompletionReply = std::function<void(const QList<LspCompletion> &, const QString &error)>;

    explicit LspClient(QObject *parent = nullptr);
    ~LspClient() override;

    void setServers(const QList<LspServerEntry> &entries);
    // The text of an open document, for opening it again with a restarted server.
    void setTextProvider(TextProvider provider) { m_text = std::move(provider); }

    // Opens the document with the server of its scheme; false when none serves it.
    bool openDocument(int doc, const QString &path, const QString &scheme, const QString &text);
    void changeDocument(int doc, const QJsonArray &changes);
    void saveDocument(int doc, const QString &text);
    void closeDocument(int doc);
    void closeAll();
    bool isOpen(int doc) const { return m_docs.contains(doc); }
    int version(int doc) const;
    LspServer *serverOf(int doc) const;
    QList<LspServer *> servers() const;
    QList<LspDiagnostic> diagnostics(int doc) const { return m_diagnostics.value(doc); }

    // textDocument/definition or textDocument/declaration. The reply runs once, unless the
    // request is cancelled. Returns a handle for cancel(), 0 when nothing was asked.
    int requestLocations(int doc, const QString &method, LspPosition at,
                         const LocationsReply &reply);
    // textDocument/completion at a position, the same way.
    int requestCompletion(int doc, LspPosition at, const CompletionReply &reply);
    // The items of a completion answer (a list, or an object holding one): the word each
    // puts in, its detail and kind.
    static QList<LspCompletion> completionsOf(const QJsonValue &result);
    void cancel(int handle);

    // The most diagnostics kept for one document: a server sending more is not followed.
    static constexpr int MaxDiagnostics = 1000;
    // A server that ends more often than this within CrashWindowMs is not started again.
    static constexpr int MaxRestarts = 4;
    static constexpr int CrashWindowMs = 180000;
    static constexpr int FirstRestartDelayMs = 250;
    static constexpr int RequestTimeoutMs = 15000;
    // A server that leaves this many requests in a row unanswered is cut off.
    static constexpr int MaxUnanswered = 3;
    void setRequestTimeout(int ms) { m_requestTimeout = ms; }

signals:
    void diagnosticsChanged(int doc);
    // A one-line note for the status bar.
    void statusNote(const QString &text);
    // A server answered initialize (tests and the status bar wait on it).
    void serverReady(LspServer *server);

private:
    struct Slot
    {
        QString key;
        LspServerEntry entry;
        QString root;
        LspServer *server = nullptr;
        QSet<int> docs;
        QList<qint64> crashes;
        int restartDelay = FirstRestartDelayMs;
        bool toldCrash = false;
        int unanswered = 0; // requests in a row that timed out
        bool dead = false;  // not started again (missing, cut off, or ending too often)
    };
    struct Doc
    {
        QString path;
        QString uri;
        QString languageId;
        QString key;
        int version = 0;
    };
    struct Pending
    {
        QPointer<LspServer> server;
        int id = 0;
    };

    using ResultReply = std::function<void(const QJsonValue &result, const QString &error)>;
    int request(int doc, const QString &method, LspPosition at, const ResultReply &reply);
    void startServer(Slot &slot);
    void onCrash(const QString &key, LspServer *server, const QString &reason);
    void onNotification(const QString &method, const QJsonValue &params);
    void sendOpen(LspServer *server, int doc, const QString &text);
    void retire(LspServer *server);
    void cutOff(const QString &key, LspServer *server, const QString &reason);

    QList<LspServerEntry> m_entries;
    QHash<QString, Slot> m_slots;
    QHash<int, Doc> m_docs;
    QHash<QString, int> m_docOfUri;
    QHash<int, QList<LspDiagnostic>> m_diagnostics;
    QHash<int, Pending> m_pending;
    QSet<QString> m_toldMissing;
    TextProvider m_text;
    QElapsedTimer m_clock;
    int m_nextHandle = 1;
    int m_requestTimeout = RequestTimeoutMs;
};
