#pragma once

#include "app/core/completionsource.h"
#include "app/core/wordindex.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class Document;
class EditorView;
class Workspace;

// Completing the word before the caret: Complete Word (Ctrl+Space) lists the words that
// continue it, and with the AutoCompleteWords setting the list opens by itself after three
// typed word characters. The words come from the sources a language server adds, the
// document, the other open documents and the scheme's keywords, best first.
//
// Each document's words are counted once, on a worker for a large one, from a copy of its
// bytes; from then on the view's change notices keep the count: before each change the words
// it touches are taken out, and the stretch they took is counted again at the next change or
// when the list is wanted. A change too large for that (a paste of megabytes, a reload) has
// the words counted again on a worker.
class WordCompletion : public QObject
{
    Q_OBJECT
public:
    // The completion of a workspace, made on first use; it goes with the workspace.
    static WordCompletion &of(Workspace &ws);
    explicit WordCompletion(Workspace &ws);
    ~WordCompletion() override;

    // A source ranked above the words (not owned; removed before it goes).
    void addSource(CompletionSource *source);
    void removeSource(CompletionSource *source);

    // Shows the list for the word before the caret of the current view (Complete Word).
    void complete();
    // The same for a view, now: explicit as the command, else as after a typed character.
    void update(EditorView *view, bool explicitly);

    // Whether a document's words are counted and kept up to date (not being counted).
    bool isIndexed(const Document *document) const;
    // The count of one word in a document, for tests; 0 when not indexed.
    qint64 wordCount(const Document *document, const QByteArray &word);

    static constexpr int MaxShown = 60;
    // Rewrites larger than this many bytes go to a recount instead of a rescan of lines.
    static constexpr long MaxRescan = 1 << 20;

signals:
    // A document's words were counted.
    void indexed(Document *document);

private:
    struct Words;
    // A document of fewer bytes than this is counted at once (the first shown, the others),
    // a larger one on a worker.
    static constexpr size_t CountAtOnce = size_t(256) * 1024;
    static constexpr size_t OthersAtOnce = size_t(16) * 1024;
    Words *ensure(Document *document, size_t atOnce = CountAtOnce);
    void hook(Words &w);
    void hookView(EditorView *view);
    void startCount(Words &w, size_t atOnce = CountAtOnce);
    void markStale(Words &w);
    void flush(Words &w);
    void editing(Words &w, long position, long length, bool insertion);
    void schedule(EditorView *view, bool explicitly);
    Document *doc(EditorView *view) const;
    void show(EditorView *view, Document *document, const QByteArray &prefix);
    QList<WordCandidate> candidates(EditorView *view, Document *doc, const QByteArray &prefix);

    Workspace &m_ws;
    QHash<const Document *, std::shared_ptr<Words>> m_words;
    QList<CompletionSource *> m_sources;
    // The answer of the sources to the last query, for that view and prefix.
    struct ServerAnswer
    {
        QPointer<EditorView> view;
        QByteArray prefix;
        QList<CompletionItem> items;
    };
    ServerAnswer m_answer;
    int m_query = 0;
    QPointer<EditorView> m_scheduled;
    bool m_scheduledExplicitly = false;
};
