/*
 * Connects the editor's documents to language servers: it opens them at the client, sends their
 * edits, shows the diagnostics that come back, and answers go-to-definition and completion. A
 * document is tracked when its view becomes active; from then on edits gather in its change queue
 * until the flush timer, a save or a request sends them. Requests flush first, so that the
 * positions they carry match the server's text. The client knows a document by a number, and
 * m_tracked links that number to the document and its view.
 */
#include "lspworkspace.h"

#include "app/core/commandids.h"
#include "app/core/paths.h"
#include "app/core/schemes.h"
#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/document.h"
#include "app/ui/editorview.h"
#include "app/ui/wordcompletion.h"
#include "app/ui/workspace.h"
#include "search/core/resultlist.h"
#include "search/ui/outputwindow.h"

#include <QFileInfo>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

using namespace Qt::StringLiterals;
using SB = QsciScintillaBase;

namespace {

// The control's lines as the conversions of positions read them.
class ViewLines : public LspLineSource
{
public:
    // Holds a plain pointer and reads the control as it is at each call, so it is meant for short
    // use on the stack while the view exists.
    explicit ViewLines(EditorView *v) : m_v(v) {}
    int lineCount() const override { return m_v->lineCount(); }
    int lineOf(qsizetype pos) const override { return m_v->lineOfPosition(long(pos)); }
    qsizetype lineStart(int line) const override { return m_v->lineStartPosition(line); }
    std::string_view lineText(int line) const override { return m_v->lineBytes(line); }
    char byteAt(qsizetype pos) const override { return m_v->byteAt(long(pos)); }

private:
    EditorView *m_v;
};

QString schemeOf(const QString &fileName)
{
    // Loaded at the first call and kept for the life of the program, so later changes to the data
    // file are not seen.
    static const SyntaxTable table = SyntaxTable::load(Paths::dataFile(u"syntax.dat"_s));
    return table.schemeFor(fileName);
}

// A diagnostic's bytes in the view: at least one character, so an empty range still shows.
std::pair<qsizetype, qsizetype> bytesOf(EditorView *v, const LspLineSource &lines,
                                        const LspDiagnostic &d)
{
    const qsizetype start = bytePositionOf(lines, d.range.start);
    qsizetype end = bytePositionOf(lines, d.range.end);
    if (end > start)
        return {start, end};
    // The size check makes a start at the very end of the text count as a line end instead of
    // reading past it. Elsewhere an empty range grows to the next character's start, so a mark on
    // a two-byte character covers both bytes.
    const char c = start < qsizetype(v->characters().size()) ? lines.byteAt(start) : '\n';
    if (c == '\r' || c == '\n')
        return {start, start}; // at a line's end: the margin marks it, nothing to underline
    return {start, v->positionAfter(long(start))};
}

QString severityWord(int severity)
{
    switch (severity) {
    case LspDiagnostic::Error:
        return QObject::tr("error");
    case LspDiagnostic::Warning:
        return QObject::tr("warning");
    case LspDiagnostic::Information:
        return QObject::tr("note");
    // Hints and any value outside the named ones end up here.
    default:
        return QObject::tr("hint");
    }
}

} // namespace

LspWorkspace::LspWorkspace(Workspace &ws) : QObject(&ws), m_ws(ws), m_client(new LspClient(this))
{
    // LspWorkspace::of finds the object by this name.
    setObjectName(u"LspWorkspace"_s);
    m_flushTimer = new QTimer(this);
    m_flushTimer->setSingleShot(true);
    m_flushTimer->setInterval(ChangeDelayMs);
    connect(m_flushTimer, &QTimer::timeout, this, &LspWorkspace::flushAll);
    // Lets the client fetch a document's whole text by its number. The lookup is made at each
    // call, since the document may have been untracked since.
    m_client->setTextProvider([this](int id) {
        Tracked *t = trackedById(id);
        return t && t->view ? lspText(t->view->characters()) : QString();
    });
    connect(m_client, &LspClient::statusNote, &ws, &Workspace::showStatus);
    connect(m_client, &LspClient::diagnosticsChanged, this, [this](int id) {
        if (Tracked *t = trackedById(id))
            paint(*t);
    });
    // Documents are opened at the server lazily, when a view of theirs becomes active. Changing
    // the view also drops a go-to request still under way, so that its answer does not pull the
    // user away.
    connect(&ws, &Workspace::activeViewChanged, this, [this](EditorView *v) {
        cancelPending();
        if (Document *d = v ? m_ws.documentOf(v) : nullptr)
            track(d);
    });
    connect(&ws, &Workspace::documentClosed, this, [this](Document *d) { untrack(d); });
    connect(&ws, &Workspace::documentModifiedChanged, this, [this](Document *d) {
        Tracked *t = trackedOf(d);
        if (!t)
            return;
        // The server knows the document by its path, and a new name may mean another language, so
        // it is closed and opened again. The entry t points to is erased by that, hence the
        // return.
        if (d->fileName() != t->path) { // saved under another name
            untrack(d);
            track(d);
            return;
        }
        // Becoming unmodified is taken as a save. The waiting changes go first, so that the server
        // has the saved text before it hears of the save.
        if (!d->isModified() && t->view) {
            flush(*t);
            m_client->saveDocument(t->id, lspText(t->view->characters()));
        }
    });
    connect(&SettingsStore::instance(), &SettingsStore::changed, this, [this](Setting key) {
        if (key == Setting::UseLanguageServers || key == Setting::LanguageServers)
            applySettings();
    });
    applySettings();
    m_words = &WordCompletion::of(ws);
    m_words->addSource(this);
}

LspWorkspace::~LspWorkspace()
{
    // Withdrawn first, so that word completion cannot ask a source that is going away.
    if (m_words)
        m_words->removeSource(this);
    untrackAll();
}

LspWorkspace *LspWorkspace::of(const Workspace &ws)
{
    return ws.findChild<LspWorkspace *>(u"LspWorkspace"_s, Qt::FindDirectChildrenOnly);
}

bool LspWorkspace::enabled() const
{
    return SettingsStore::instance().UseLanguageServers();
}

void LspWorkspace::applySettings()
{
    // Documents are closed while the client still has the old servers. Afterwards only the current
    // one is tracked again; the others follow when their views become active.
    untrackAll();
    m_client->setServers(parseLanguageServers(SettingsStore::instance().LanguageServers()));
    if (!enabled())
        return;
    if (EditorView *v = m_ws.currentView()) {
        if (Document *d = m_ws.documentOf(v))
            track(d);
    }
}

// 0 stands for an untracked document, and callers test for it.
int LspWorkspace::idOf(const Document *d) const
{
    const auto it = m_tracked.constFind(d);
    return it == m_tracked.constEnd() ? 0 : it->id;
}

// The pointer leads into m_tracked, so it must not be kept across track or untrack, which add and
// erase entries.
LspWorkspace::Tracked *LspWorkspace::trackedOf(const Document *d)
{
    const auto it = m_tracked.find(d);
    return it == m_tracked.end() ? nullptr : &*it;
}

LspWorkspace::Tracked *LspWorkspace::trackedById(int id)
{
    for (Tracked &t : m_tracked) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

// Does nothing unless servers are enabled, the document is a regular one with an absolute path,
// and an entry in the settings matches its scheme. It may be called again for a tracked document,
// as happens on each change of view.
void LspWorkspace::track(Document *d)
{
    if (!enabled() || m_tracked.contains(d) || d->kind() != Document::Regular)
        return;
    const QString path = d->fileName();
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return;
    const QString scheme = schemeOf(path);
    if (!findServerEntry(parseLanguageServers(SettingsStore::instance().LanguageServers()), scheme))
        return;
    EditorView *v = d->view1();
    if (!v)
        return;
    const int id = m_nextId++;
    // Nothing has been recorded yet, so a refusal needs no undoing; the number is simply skipped.
    if (!m_client->openDocument(id, path, scheme, lspText(v->characters())))
        return;
    Tracked &t = m_tracked[d];
    t.doc = d;
    t.view = v;
    t.id = id;
    t.path = path;
    configureView(v);
    t.connections.append(connect(
        v, &QsciScintillaBase::SCN_MODIFIED, this,
        [this, d](int position, int type, const char *text, int length) {
            // Looked up at each notice, because a pointer or reference kept from track would not
            // survive changes to m_tracked.
            Tracked *t = trackedOf(d);
            if (!t || !t->view)
                return;
            const ViewLines lines(t->view);
            // Insertions are read after the fact and deletions beforehand, as the change queue
            // requires. A deletion is announced twice, so it is queued at the first notice and
            // counted at the second; that way one edit adds one to notices.
            if (type & SB::SC_MOD_INSERTTEXT) {
                ++t->notices;
                t->queue.inserted(lines, position,
                                  text ? std::string_view(text, static_cast<std::size_t>(length))
                                       : std::string_view());
            } else if (type & SB::SC_MOD_BEFOREDELETE) {
                t->queue.aboutToDelete(lines, position, position + length);
            } else if (type & SB::SC_MOD_DELETETEXT) {
                ++t->notices;
            } else {
                return;
            }
            t->dirty = true;
            // Each edit restarts the single-shot timer, so the changes go out once typing has
            // paused for ChangeDelayMs.
            m_flushTimer->start();
        }));
    // A change made with the notices off is only announced: the whole text goes then.
    t.connections.append(connect(v, &QsciScintilla::textChanged, this, [this, d] {
        if (Tracked *t = trackedOf(d)) {
            ++t->textChanges;
            t->dirty = true;
            m_flushTimer->start();
        }
    }));
    // A go-to request belongs to the caret position it was made from; moving the caret away
    // withdraws it.
    t.connections.append(connect(v, &EditorView::stateChanged, this, [this, v] {
        if (m_pending && m_pendingView == v && v->caretPosition() != m_pendingPos)
            cancelPending();
    }));
}

void LspWorkspace::untrack(Document *d)
{
    const auto it = m_tracked.find(d);
    if (it == m_tracked.end())
        return;
    for (const QMetaObject::Connection &c : std::as_const(it->connections))
        disconnect(c);
    if (it->view) {
        if (m_pendingView == it->view)
            cancelPending();
        clearMarks(it->view);
    }
    // The number is copied because erase invalidates the iterator. The entry goes before the
    // client is told, so that a signal raised by closing finds no document to paint.
    const int id = it->id;
    m_tracked.erase(it);
    m_client->closeDocument(id);
}

void LspWorkspace::untrackAll()
{
    cancelPending();
    // A copy of the keys is walked, since untrack erases from m_tracked.
    const QList<const Document *> docs = m_tracked.keys();
    for (const Document *d : docs)
        untrack(const_cast<Document *>(d));
}

void LspWorkspace::flush(Tracked &t)
{
    if (!t.dirty || !t.view)
        return;
    t.dirty = false;
    // The queue is emptied even when the whole text is sent instead, or its old ranges would go
    // out with the next flush.
    QJsonArray changes = t.queue.take();
    // Equal counts mean that each announced change was also seen as a notice. Three typed
    // characters give 3 and 3, and the queued ranges go out; a change made with notices off gives
    // 0 and 1, and one change without a range replaces the server's whole text.
    if (t.notices != t.textChanges)
        changes = QJsonArray{QJsonObject{{"text"_L1, lspText(t.view->characters())}}};
    t.notices = 0;
    t.textChanges = 0;
    m_client->changeDocument(t.id, changes);
}

void LspWorkspace::flushAll()
{
    for (Tracked &t : m_tracked)
        flush(t);
}

void LspWorkspace::configureView(EditorView *v)
{
    // The property marks a view already set up. The connections below are not among those untrack
    // removes, so without it a view tracked again would get a second set.
    if (v->property("lspDwell").toBool())
        return;
    v->setProperty("lspDwell", true);
    v->setPointerRestTime(400);
    connect(v, &QsciScintillaBase::SCN_DWELLSTART, this, [this, v](int position, int x, int y) {
        if (position < 0)
            return;
        // The messages are looked up when the pointer rests, so the tooltip follows the current
        // diagnostics and is absent for an untracked document.
        const QString text = messagesAt(v, position);
        if (!text.isEmpty())
            QToolTip::showText(v->viewport()->mapToGlobal(QPoint(x, y)), text, v);
    });
    connect(v, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

void LspWorkspace::clearMarks(EditorView *v)
{
    v->setDiagnostics({});
    // The margin is switched for each view, so a second view of the same document needs it hidden
    // too.
    m_ws.forEachView([&](EditorView *each) {
        if (m_ws.documentOf(each) == m_ws.documentOf(v))
            each->setDiagnosticMarginShown(false);
    });
}

// Replaces the marks with the client's current list, converting the positions against the text as
// it is now. An empty list removes the marks and hides the margin.
void LspWorkspace::paint(Tracked &t)
{
    EditorView *v = t.view;
    if (!v)
        return;
    const QList<LspDiagnostic> list = m_client->diagnostics(t.id);
    const ViewLines lines(v);
    QList<EditorView::DiagnosticMark> marks;
    for (const LspDiagnostic &d : list) {
        const auto [start, end] = bytesOf(v, lines, d);
        marks.append({long(start), long(end), d.severity == LspDiagnostic::Error});
    }
    v->setDiagnostics(marks);
    m_ws.forEachView([&](EditorView *each) {
        if (m_ws.documentOf(each) != t.doc)
            return;
        // Other views of the document were not set up by track, so they get their tooltips here,
        // once there is something to show.
        if (!list.isEmpty())
            configureView(each);
        each->setDiagnosticMarginShown(!list.isEmpty());
    });
}

QString LspWorkspace::messagesAt(EditorView *view, qsizetype pos) const
{
    if (!view)
        return {};
    const Document *d = m_ws.documentOf(view);
    const int id = idOf(d);
    if (!id)
        return {};
    const ViewLines lines(view);
    QStringList out;
    for (const LspDiagnostic &diag : m_client->diagnostics(id)) {
        const auto [start, end] = bytesOf(view, lines, diag);
        // A diagnostic at a line's end has start equal to end; counting it as one byte wide lets
        // it be found there. With both at 40, position 40 matches and 41 does not.
        if (pos >= start && pos < qMax(end, start + 1))
            out.append(diag.message);
    }
    return out.join(u'\n');
}

// May be called with nothing pending. m_pendingPos is left as it is, since it is read only while
// m_pending is set.
void LspWorkspace::cancelPending()
{
    if (m_pending)
        m_client->cancel(m_pending);
    m_pending = 0;
    m_pendingView = nullptr;
}

void LspWorkspace::goToDiagnostic(bool forward)
{
    EditorView *v = m_ws.currentView();
    const int id = v ? idOf(m_ws.documentOf(v)) : 0;
    const QList<LspDiagnostic> list = id ? m_client->diagnostics(id) : QList<LspDiagnostic>();
    if (!v || list.isEmpty()) {
        m_ws.showStatus(tr("No diagnostics"));
        return;
    }
    const ViewLines lines(v);
    QList<std::pair<qsizetype, int>> starts; // byte position, index in list
    for (int i = 0; i < list.size(); ++i)
        starts.append({bytesOf(v, lines, list[i]).first, i});
    // Ordered by position in the text, with the index in the list deciding between equal starts;
    // the server's order need not follow the text.
    std::sort(starts.begin(), starts.end());
    const qsizetype caret = v->caretPosition();
    // The preset target is the wrap-around, kept when nothing lies beyond the caret. With starts
    // at 10, 50 and 90, going forward from 50 reaches 90 and from 90 returns to 10; going back
    // from 10 reaches 90. The strict comparisons keep a repeated command from staying on the same
    // spot.
    std::pair<qsizetype, int> target = forward ? starts.first() : starts.last();
    if (forward) {
        const auto it = std::find_if(starts.cbegin(), starts.cend(),
                                     [caret](const auto &s) { return s.first > caret; });
        if (it != starts.cend())
            target = *it;
    } else {
        const auto it = std::find_if(starts.crbegin(), starts.crend(),
                                     [caret](const auto &s) { return s.first < caret; });
        if (it != starts.crend())
            target = *it;
    }
    v->setCaretPosition(long(target.first));
    const LspDiagnostic &diag = list[target.second];
    m_ws.showStatus(severityWord(diag.severity) + u": "_s + diag.message.section(u'\n', 0, 0));
}

void LspWorkspace::listDiagnostics()
{
    EditorView *v = m_ws.currentView();
    Document *d = v ? m_ws.documentOf(v) : nullptr;
    const int id = idOf(d);
    OutputWindow *out = OutputWindow::of(m_ws);
    if (!out)
        return;
    QList<LspDiagnostic> list = id ? m_client->diagnostics(id) : QList<LspDiagnostic>();
    // Sorted by line only; the stable sort keeps the server's order within a line.
    std::stable_sort(list.begin(), list.end(), [](const LspDiagnostic &a, const LspDiagnostic &b) {
        return a.range.start.line < b.range.start.line;
    });
    const QString name = d ? d->fileName() : QString();
    QList<SearchResultItem> items;
    items.append(resultText(tr("Diagnostics of %1").arg(name)));
    for (const LspDiagnostic &diag : std::as_const(list)) {
        // The protocol counts lines from 0, the list shows them from 1.
        const int line = diag.range.start.line + 1;
        const QString text =
            severityWord(diag.severity) + u": "_s + diag.message.section(u'\n', 0, 0);
        items.append({name + u"  ("_s + QString::number(line) + u"): "_s + text, name, line});
    }
    items.append(resultText(tr("  %n diagnostic(s)", nullptr, int(list.size()))));
    out->showSearchResults(items);
}

// A bytePos of 0 or more is used as it is; a negative one means that at gives the place. Returns
// false, with the caret not moved, when the file cannot be opened or no view is current.
bool LspWorkspace::goTo(const QString &fileName, LspPosition at, qsizetype bytePos)
{
    if (Document *found = m_ws.findDocument(fileName))
        m_ws.activate(found);
    else if (!m_ws.openDocument(fileName))
        return false;
    EditorView *v = m_ws.currentView();
    if (!v)
        return false;
    const ViewLines lines(v);
    // A place kept in the history may lie past the end of the text edited since.
    v->setCaretPosition(long(bytePos >= 0 ? bytePos : bytePositionOf(lines, at)));
    v->setFocus();
    return true;
}

void LspWorkspace::goToDefinition(bool declaration)
{
    EditorView *v = m_ws.currentView();
    Document *d = v ? m_ws.documentOf(v) : nullptr;
    Tracked *t = trackedOf(d);
    // Only the view recorded at tracking is accepted, so another view of the same document gets
    // this message as well.
    if (!t || t->view != v) {
        m_ws.showStatus(tr("No language server for this file"));
        return;
    }
    cancelPending();
    // The server must have the text that the caret's position is counted in.
    flush(*t);
    const qsizetype caret = v->caretPosition();
    const Place from{d->fileName(), caret};
    const int handle = m_client->requestLocations(
        t->id, declaration ? u"textDocument/declaration"_s : u"textDocument/definition"_s,
        lspPositionAt(ViewLines(v), caret),
        [this, from](const QList<LspLocation> &found, const QString &error) {
            // Cleared before goTo, which can change the active view and so call cancelPending; the
            // answered request must not be cancelled then.
            m_pending = 0;
            m_pendingView = nullptr;
            if (found.isEmpty()) {
                m_ws.showStatus(error.isEmpty() ? tr("Not found") : error);
                return;
            }
            // Only the first location is used. The place left behind enters the history only after
            // a successful jump, and past 100 places the oldest is dropped.
            if (!goTo(found.first().path, found.first().range.start, -1))
                return;
            m_history.append(from);
            if (m_history.size() > 100)
                m_history.removeFirst();
        });
    // A handle of 0 means that no request was made, so nothing is marked as pending.
    if (!handle) {
        m_ws.showStatus(tr("The language server is not running"));
        return;
    }
    m_pending = handle;
    m_pendingView = v;
    m_pendingPos = caret;
}

bool LspWorkspace::serves(const QString &fileName) const
{
    for (const Tracked &t : m_tracked) {
        // Being tracked is not enough: the client must also have a server for the document at this
        // moment.
        if (t.path == fileName && t.view && m_client->serverOf(t.id))
            return true;
    }
    return false;
}

void LspWorkspace::complete(const CompletionQuery &query,
                            std::function<void(const QList<CompletionItem> &)> reply)
{
    // Only the latest completion request is of use. It has its own handle, so completing and going
    // to a definition do not cancel each other.
    if (m_completing)
        m_client->cancel(m_completing);
    m_completing = 0;
    Tracked *t = nullptr;
    for (Tracked &each : m_tracked) {
        if (each.path == query.fileName && each.view)
            t = &each;
    }
    if (!t)
        return;
    // The query is made at the caret of the view it came from: the current one when that
    // shows the document.
    EditorView *v = m_ws.currentView();
    if (!v || m_ws.documentOf(v) != t->doc)
        v = t->view;
    // The typed characters that led to the query may still be queued, and the position below
    // counts them.
    flush(*t);
    const LspPosition at = lspPositionAt(ViewLines(v), v->caretPosition());
    m_completing = m_client->requestCompletion(
        t->id, at, [this, reply](const QList<LspCompletion> &found, const QString &) {
            m_completing = 0;
            QList<CompletionItem> items;
            items.reserve(found.size());
            for (const LspCompletion &c : found)
                items.append({c.text, c.detail, c.kind});
            // An error is not passed on: the reply gets whatever was found, which may be an empty
            // list.
            reply(items);
        });
}

void LspWorkspace::goBack()
{
    if (m_history.isEmpty())
        return;
    // The entry is used up even if its file can no longer be opened. goTo adds nothing to the
    // history, so going back several times walks through older places.
    const Place p = m_history.takeLast();
    goTo(p.fileName, {}, p.pos);
}

void installLanguageServers(Workspace &ws)
{
    // Owned by the workspace as its QObject parent, so nothing here deletes it; the commands below
    // keep the plain pointer.
    auto *lsp = new LspWorkspace(ws);
    CommandSet &c = ws.commands();
    c.bind(Cmd::actGoToDefinition, [lsp] { lsp->goToDefinition(false); });
    c.bind(Cmd::actGoToDeclaration, [lsp] { lsp->goToDefinition(true); });
    c.bind(Cmd::actGoBack, [lsp] { lsp->goBack(); });
    c.bind(Cmd::actNextDiagnostic, [lsp] { lsp->goToDiagnostic(true); });
    c.bind(Cmd::actPreviousDiagnostic, [lsp] { lsp->goToDiagnostic(false); });
    c.bind(Cmd::actDiagnosticsList, [lsp] { lsp->listDiagnostics(); });
}
