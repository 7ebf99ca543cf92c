#include "wordcompletion.h"

#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "editorview.h"
#include "longwork.h"
#include "workspace.h"

#include <QTimer>

#include <algorithm>

// The lines either side of the caret whose words count as near it, and the most bytes of them
// either side (a line may be megabytes long).
static constexpr int NearLines = 40;
static constexpr long NearBytes = 8192;
// How many of a document's words, the best by case and count, go to the ranking.
static constexpr size_t BestOfIndex = 400;

struct WordCompletion::Words
{
    QPointer<Document> document;
    QPointer<EditorView> view; // the view that owns the document's text, once it has one
    QList<QMetaObject::Connection> watches;
    WordIndex index; // while counting: the changes made since the copy was taken
    enum State
    {
        None,     // never counted, or the count was stopped
        Counting, // on a worker, from a copy
        Ready,
        Stale // changed beyond a rescan: counted again soon
    } state = None;
    int generation = 0; // of the count that may apply
    // The stretch of whole words that are out of the index until they are counted again.
    long dirtyStart = -1, dirtyEnd = -1;
    long length = 0; // the document's length as the index knows it
    int job = 0;     // the count running on a worker
    ~Words()
    {
        for (const QMetaObject::Connection &c : std::as_const(watches))
            QObject::disconnect(c);
    }
};

WordCompletion &WordCompletion::of(Workspace &ws)
{
    auto *c = ws.findChild<WordCompletion *>(QString(), Qt::FindDirectChildrenOnly);
    return c ? *c : *new WordCompletion(ws);
}

WordCompletion::WordCompletion(Workspace &ws) : QObject(&ws), m_ws(ws)
{
    connect(&ws, &Workspace::activeViewChanged, this, [this](EditorView *view) {
        if (!view)
            return;
        hookView(view);
        if (Document *d = m_ws.documentOf(view))
            ensure(d);
    });
    connect(&ws, &Workspace::documentClosed, this, [this](Document *d) { m_words.remove(d); });
}

WordCompletion::~WordCompletion() = default;

void WordCompletion::addSource(CompletionSource *source)
{
    if (source && !m_sources.contains(source))
        m_sources.append(source);
}

void WordCompletion::removeSource(CompletionSource *source)
{
    m_sources.removeAll(source);
}

bool WordCompletion::isIndexed(const Document *document) const
{
    const auto it = m_words.constFind(document);
    return it != m_words.cend() && (*it)->state == Words::Ready;
}

qint64 WordCompletion::wordCount(const Document *document, const QByteArray &word)
{
    const auto it = m_words.constFind(document);
    if (it == m_words.cend() || (*it)->state != Words::Ready)
        return 0;
    flush(**it);
    return (*it)->index.count(std::string_view(word.constData(), size_t(word.size())));
}

// The keys and changes of a view reach the completion.
void WordCompletion::hookView(EditorView *view)
{
    if (view->property("wordCompletion").toBool())
        return;
    view->setProperty("wordCompletion", true);
    connect(view, &EditorView::charTyped, this, [this, view](int ch) {
        if (view->completionsShown() ||
            (ch > 0 && ch < 0x110000 && WordIndex::isWordByte(ch < 0x80 ? uchar(ch) : 0x80)))
            schedule(view, false);
    });
    connect(view, &EditorView::changed, this, [this, view] {
        if (view->completionsShown())
            schedule(view, false);
    });
}

// The document's text is heard through the view that owns it, made when it is first shown.
void WordCompletion::hook(Words &w)
{
    if (w.view || !w.document || !w.document->hasView())
        return;
    EditorView *view = w.document->view1();
    w.view = view;
    Words *p = &w;
    w.watches.append(connect(view, &EditorView::documentEditing, this,
                             [this, p](long position, long length, bool insertion) {
                                 editing(*p, position, length, insertion);
                             }));
    w.watches.append(
        connect(view, &EditorView::documentRewritten, this, [this, p] { markStale(*p); }));
    // A document never shown held its text in the tab; now that a view holds it, an index
    // counted from that text stays right only if the text is the same length.
    if (w.state == Words::Ready && view->length() != w.length)
        markStale(w);
}

WordCompletion::Words *WordCompletion::ensure(Document *document, size_t atOnce)
{
    auto &slot = m_words[document];
    if (!slot) {
        slot = std::make_shared<Words>();
        slot->document = document;
    }
    Words &w = *slot;
    hook(w);
    if (w.state == Words::None)
        startCount(w, atOnce);
    return &w;
}

void WordCompletion::startCount(Words &w, size_t atOnce)
{
    if (!w.document)
        return;
    const int generation = ++w.generation;
    w.index.clear();
    w.dirtyStart = w.dirtyEnd = -1;
    auto text = std::make_shared<QByteArray>(w.view ? w.view->bytes() : w.document->bytes());
    w.length = text->size();
    // Counting a megabyte takes some 20 ms: only a small document is counted in the key's
    // or the tab's time.
    if (size_t(text->size()) < std::min(atOnce, LongWork::threshold())) {
        w.index = WordIndex::build(std::string_view(text->constData(), size_t(text->size())));
        w.state = Words::Ready;
        emit indexed(w.document);
        return;
    }
    w.state = Words::Counting;
    auto counted = std::make_shared<WordIndex>();
    std::weak_ptr<Words> weak = m_words.value(w.document);
    LongWork::Job job;
    job.label = tr("Gathering words");
    job.requester = this;
    // Nobody asked for it: no panel, and Esc stays with the user's own work and the list.
    job.background = true;
    job.compute = [text, counted](WorkControl &control) {
        *counted =
            WordIndex::build(std::string_view(text->constData(), size_t(text->size())), &control);
    };
    job.apply = [this, weak, counted, generation](WorkControl &) {
        const auto w = weak.lock();
        if (!w || w->generation != generation || w->state != Words::Counting || !w->document)
            return;
        // The changes made while the worker counted go on top of its count.
        counted->merge(w->index);
        w->index = std::move(*counted);
        w->state = Words::Ready;
        emit indexed(w->document);
    };
    job.ended = [weak, generation](bool applied) {
        const auto w = weak.lock();
        if (!applied && w && w->generation == generation && w->state == Words::Counting) {
            w->index.clear();
            w->state = Words::None;
        }
    };
    w.job = LongWork::of(m_ws).start(std::move(job));
}

// Counted again a moment after the last large change, on a worker.
void WordCompletion::markStale(Words &w)
{
    if (w.state == Words::Stale)
        return;
    if (w.state == Words::Counting && w.job)
        LongWork::of(m_ws).stop(w.job);
    ++w.generation;
    w.state = Words::Stale;
    w.index.clear();
    w.dirtyStart = w.dirtyEnd = -1;
    std::weak_ptr<Words> weak = m_words.value(w.document);
    QTimer::singleShot(300, this, [this, weak] {
        const auto p = weak.lock();
        if (p && p->state == Words::Stale)
            startCount(*p);
    });
}

void WordCompletion::flush(Words &w)
{
    if (w.dirtyStart < 0 || !w.view)
        return;
    const QByteArray b = w.view->bytesBetween(w.dirtyStart, w.dirtyEnd);
    w.index.add(std::string_view(b.constData(), size_t(b.size())));
    w.dirtyStart = w.dirtyEnd = -1;
}

// Before a change: the words it touches leave the index, and the stretch they took (as the
// change leaves it) is counted again later. The document is whole at each notice, the one
// before having been made; the bytes just outside the stretch are no word bytes, and the
// change leaves them so.
void WordCompletion::editing(Words &w, long position, long length, bool insertion)
{
    if (w.state != Words::Ready && w.state != Words::Counting)
        return;
    flush(w);
    const auto [start, end] =
        length > MaxRescan
            ? std::pair{-1L, -1L}
            : w.view->wordSpan(position, insertion ? position : position + length, MaxRescan);
    if (start < 0) {
        markStale(w);
        return;
    }
    const QByteArray b = w.view->bytesBetween(start, end);
    w.index.add(std::string_view(b.constData(), size_t(b.size())), -1);
    w.dirtyStart = start;
    w.dirtyEnd = insertion ? end + length : end - length;
    w.length += insertion ? length : -length;
}

void WordCompletion::schedule(EditorView *view, bool explicitly)
{
    // After the key's edit is done at every caret: once per turn of the event loop.
    const bool pending = m_scheduled != nullptr;
    m_scheduled = view;
    m_scheduledExplicitly = m_scheduledExplicitly || explicitly;
    if (pending)
        return;
    QTimer::singleShot(0, this, [this] {
        const QPointer<EditorView> v = m_scheduled;
        const bool e = m_scheduledExplicitly;
        m_scheduled = nullptr;
        m_scheduledExplicitly = false;
        if (v)
            update(v, e);
    });
}

void WordCompletion::complete()
{
    if (EditorView *v = m_ws.currentView()) {
        hookView(v);
        update(v, true);
    }
}

static void addWords(QList<WordCandidate> &out, const WordIndex &index, const QByteArray &prefix,
                     WordSource source)
{
    const std::string_view p(prefix.constData(), size_t(prefix.size()));
    for (const auto &[word, count] : index.best(p, BestOfIndex))
        out.append({decodeText(word.data(), qsizetype(word.size())), source, count, false});
}

QList<WordCandidate> WordCompletion::candidates(EditorView *view, Document *doc,
                                                const QByteArray &prefix)
{
    QList<WordCandidate> out;
    if (m_answer.view == view && prefix.startsWith(m_answer.prefix))
        for (const CompletionItem &item : std::as_const(m_answer.items))
            out.append({item.text, WordSource::Server, 0, false});
    Words *w = ensure(doc);
    flush(*w);
    if (w->state == Words::Ready && view->length() != w->length)
        markStale(*w);
    // The word being typed is counted once in the document already: that one is no
    // completion of itself.
    const bool ready = w->state == Words::Ready;
    const QByteArray typed = view->wordAroundCaret();
    const std::string_view t(typed.constData(), size_t(typed.size()));
    if (ready) {
        w->index.addWord(t, -1);
        addWords(out, w->index, prefix, WordSource::Document);
    }
    {
        // The words of the lines around the caret, also while the document is being counted.
        const int line = view->caretLine();
        const long caret = view->caretPosition();
        auto [from, to] = view->lineSpan(
            view->positionFromLineIndex(std::max(0, line - NearLines), 0),
            view->positionFromLineIndex(std::min(view->lineCount() - 1, line + NearLines), 0));
        const bool cutStart = from<caret - NearBytes, cutEnd = to> caret + NearBytes;
        from = std::max(from, caret - NearBytes);
        to = std::min(to, caret + NearBytes);
        std::string_view nearby;
        const QByteArray bytes = view->bytesBetween(from, to);
        nearby = std::string_view(bytes.constData(), size_t(bytes.size()));
        // A word cut at either end is no word.
        while (cutStart && !nearby.empty() && WordIndex::isWordByte(uchar(nearby.front())))
            nearby.remove_prefix(1);
        while (cutEnd && !nearby.empty() && WordIndex::isWordByte(uchar(nearby.back())))
            nearby.remove_suffix(1);
        WordIndex near;
        near.add(nearby);
        near.addWord(t, -1);
        near.forPrefix(std::string_view(prefix.constData(), size_t(prefix.size())),
                       [&](std::string_view word, qint64 n) {
                           out.append({decodeText(word.data(), qsizetype(word.size())),
                                       WordSource::Document, ready ? w->index.count(word) : n,
                                       true});
                       });
    }
    if (ready)
        w->index.addWord(t, 1);
    for (Document *other : m_ws.documents()) {
        if (other == doc)
            continue;
        Words *o = ensure(other, OthersAtOnce);
        flush(*o);
        if (o->state == Words::Ready)
            addWords(out, o->index, prefix, WordSource::OtherDocs);
    }
    const QString p = decodeText(prefix);
    for (const QString &k : view->schemeKeywords())
        if (k.startsWith(p, Qt::CaseInsensitive))
            out.append({k, WordSource::Keywords, 0, false});
    return out;
}

void WordCompletion::update(EditorView *view, bool explicitly)
{
    Document *document = m_ws.documentOf(view);
    if (!document)
        return;
    const QByteArray prefix = view->wordBeforeCaret();
    const bool shown = view->completionsShown();
    if (prefix.isEmpty()) {
        view->closeCompletions();
        return;
    }
    if (!explicitly && !shown &&
        (!SettingsStore::instance().AutoCompleteWords() || decodeText(prefix).size() < 3))
        return;
    const int query = ++m_query;
    const QString fileName = document->fileName();
    for (CompletionSource *s : std::as_const(m_sources)) {
        if (!s->serves(fileName))
            continue;
        CompletionQuery q{fileName, view->caretLine(), view->caretColumn(), decodeText(prefix)};
        QPointer<EditorView> v = view;
        s->complete(q, [this, v, prefix, query, explicitly](const QList<CompletionItem> &items) {
            // A later query supersedes this one; a list closed meanwhile stays closed.
            if (query != m_query || !v)
                return;
            m_answer = {v, prefix, items};
            if (v->wordBeforeCaret() == prefix && (explicitly || v->completionsShown()))
                show(v, doc(v), prefix);
        });
    }
    show(view, document, prefix);
}

Document *WordCompletion::doc(EditorView *view) const
{
    return m_ws.documentOf(view);
}

void WordCompletion::show(EditorView *view, Document *document, const QByteArray &prefix)
{
    if (!document)
        return;
    const QStringList words =
        rankCompletions(decodeText(prefix), candidates(view, document, prefix), MaxShown);
    view->showCompletions(int(prefix.size()), words);
}
