/*
 * Binds open documents to language servers and carries their changes, requests and diagnostics.
 * openDocument picks a configured entry, builds a slot key from scheme and project root, and
 * starts a server if the slot has none. Later calls go from document to key to slot to server, and
 * nothing is sent while the slot has no server. Failure handlers find the slot again by key and
 * change it only if it still holds the server that failed; they clear that server before calling
 * retire.
 */
#include "lspclient.h"

#include "lspserver.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

using namespace Qt::StringLiterals;

LspClient::LspClient(QObject *parent) : QObject(parent)
{
    m_clock.start();
}

LspClient::~LspClient()
{
    closeAll();
}

// Existing slots keep the entry they were made with; the new list counts for slots created later.
// Clearing the told names lets a missing program be reported again.
void LspClient::setServers(const QList<LspServerEntry> &entries)
{
    m_entries = entries;
    m_toldMissing.clear();
}

static QString serverName(const QString &program)
{
    return QFileInfo(program).fileName();
}

static QJsonObject docId(const QString &uri)
{
    return QJsonObject{{"uri"_L1, uri}};
}

bool LspClient::openDocument(int doc, const QString &path, const QString &scheme,
                             const QString &text)
{
    if (m_docs.contains(doc) || path.isEmpty())
        return false;
    const LspServerEntry *entry = findServerEntry(m_entries, scheme);
    if (!entry)
        return false;
    const QString root = findProjectRoot(path);
    // findServerEntry ignores case, so the scheme is upper-cased to keep one slot: "cpp" and "CPP"
    // with root /src/app both give "CPP", a line break and "/src/app".
    const QString key = entry->scheme.toUpper() + u'\n' + root;
    Slot &slot = m_slots[key];
    if (slot.key.isEmpty()) {
        slot.key = key;
        slot.entry = *entry;
        slot.root = root;
    }
    // A dead slot refuses further documents until its last open one is closed, which erases the
    // slot and this flag with it.
    if (slot.dead)
        return false;
    Doc d{path, fileUri(path), languageIdOf(path, scheme), key, 1};
    m_docs.insert(doc, d);
    m_docOfUri.insert(d.uri, doc);
    slot.docs.insert(doc);
    if (!slot.server)
        startServer(slot);
    // If failedToStart is emitted before startServer returns, the server is null again here; the
    // document stays registered and the call still returns true.
    if (slot.server)
        sendOpen(slot.server, doc, text);
    return true;
}

void LspClient::sendOpen(LspServer *server, int doc, const QString &text)
{
    const Doc &d = m_docs[doc];
    server->notify(u"textDocument/didOpen"_s,
                   QJsonObject{{"textDocument"_L1, QJsonObject{{"uri"_L1, d.uri},
                                                               {"languageId"_L1, d.languageId},
                                                               {"version"_L1, d.version},
                                                               {"text"_L1, text}}}});
}

void LspClient::startServer(Slot &slot)
{
    auto *server = new LspServer(slot.entry.program, slot.entry.arguments, slot.root, this);
    slot.server = server;
    // The handlers capture copies, because a reference to the slot can dangle once m_slots grows
    // or the entry is erased.
    const QString key = slot.key;
    const QString name = serverName(slot.entry.program);
    connect(server, &LspServer::notification, this, &LspClient::onNotification);
    connect(server, &LspServer::initialized, this, [this, server] { emit serverReady(server); });
    connect(server, &LspServer::failedToStart, this, [this, key, server, name](const QString &) {
        auto it = m_slots.find(key);
        if (it != m_slots.end() && it->server == server) {
            it->dead = true;
            it->server = nullptr;
        }
        // Keyed by program name, so several schemes or roots using the same missing program cause
        // one note.
        if (!m_toldMissing.contains(name)) {
            m_toldMissing.insert(name);
            emit statusNote(tr("No language server: \"%1\" could not be started").arg(name));
        }
        retire(server);
    });
    connect(server, &LspServer::crashed, this,
            [this, key, server](const QString &reason) { onCrash(key, server, reason); });
    connect(server, &LspServer::cutOff, this,
            [this, key, server](const QString &reason) { cutOff(key, server, reason); });
    server->start();
}

// Unlike onCrash, this marks the slot dead at once: no crash is counted and no restart is
// scheduled.
void LspClient::cutOff(const QString &key, LspServer *server, const QString &reason)
{
    auto it = m_slots.find(key);
    if (it != m_slots.end() && it->server == server) {
        it->dead = true;
        it->server = nullptr;
    }
    emit statusNote(
        tr("The language server %1 was cut off: %2").arg(serverName(server->program()), reason));
    retire(server);
}

// Drops the diagnostics of documents whose slot has no server, then gives the server up. The
// slot's server must already be cleared, or its documents would count as served and keep stale
// entries.
void LspClient::retire(LspServer *server)
{
    for (auto it = m_diagnostics.begin(); it != m_diagnostics.end();) {
        const auto d = m_docs.constFind(it.key());
        const bool served = d != m_docs.constEnd() && m_slots.value(d->key).server;
        if (!served && !it->isEmpty()) {
            const int doc = it.key();
            it = m_diagnostics.erase(it);
            emit diagnosticsChanged(doc);
        } else {
            ++it;
        }
    }
    server->disconnect(this);
    server->discard();
}

void LspClient::onCrash(const QString &key, LspServer *server, const QString &reason)
{
    auto it = m_slots.find(key);
    if (it == m_slots.end() || it->server != server) {
        server->deleteLater();
        return;
    }
    Slot &slot = *it;
    slot.server = nullptr;
    const QString name = serverName(slot.entry.program);
    const qint64 now = m_clock.elapsed();
    slot.crashes.append(now);
    // Only ends from the last 180000 ms are kept. With MaxRestarts at 4, four ends in that window
    // each lead to a restart and the fifth makes the slot dead.
    slot.crashes.removeIf([now](qint64 t) { return now - t > CrashWindowMs; });
    retire(server);
    if (slot.crashes.size() > MaxRestarts) {
        slot.dead = true;
        emit statusNote(
            tr("The language server %1 %2 too often and is not started again").arg(name, reason));
        return;
    }
    if (!slot.toldCrash) {
        slot.toldCrash = true;
        emit statusNote(tr("The language server %1 %2; it is started again").arg(name, reason));
    }
    // The pause doubles with each restart: 250, 500, 1000 ms and so on, up to 30000. It does not
    // shrink when old crashes leave the window.
    const int delay = slot.restartDelay;
    slot.restartDelay = qMin(slot.restartDelay * 2, 30000);
    QTimer::singleShot(delay, this, [this, key] {
        // During the pause the last document may have closed, or a new slot with its own server
        // may have taken this key; then there is nothing to restart.
        auto it = m_slots.find(key);
        if (it == m_slots.end() || it->server || it->dead || it->docs.isEmpty())
            return;
        startServer(*it);
        // The new server knows none of the documents, so each is opened again with the text the
        // provider returns now; changes made during the pause were not sent.
        for (const int doc : std::as_const(it->docs)) {
            m_docs[doc].version += 1;
            sendOpen(it->server, doc, m_text ? m_text(doc) : QString());
        }
    });
}

void LspClient::changeDocument(int doc, const QJsonArray &changes)
{
    const auto it = m_docs.find(doc);
    if (it == m_docs.end() || changes.isEmpty())
        return;
    // Counted even while no server runs, so versions keep rising: a document opened as 1 sends its
    // first change as 2.
    it->version += 1;
    LspServer *server = m_slots.value(it->key).server;
    if (!server)
        return;
    server->notify(u"textDocument/didChange"_s,
                   QJsonObject{{"textDocument"_L1,
                                QJsonObject{{"uri"_L1, it->uri}, {"version"_L1, it->version}}},
                               {"contentChanges"_L1, changes}});
}

void LspClient::saveDocument(int doc, const QString &text)
{
    const auto it = m_docs.find(doc);
    if (it == m_docs.end())
        return;
    if (LspServer *server = m_slots.value(it->key).server)
        server->notify(u"textDocument/didSave"_s,
                       QJsonObject{{"textDocument"_L1, docId(it->uri)}, {"text"_L1, text}});
}

void LspClient::closeDocument(int doc)
{
    const auto it = m_docs.find(doc);
    if (it == m_docs.end())
        return;
    Doc d = std::move(*it);
    m_docs.erase(it);
    m_docOfUri.remove(d.uri);
    m_diagnostics.remove(doc);
    auto slot = m_slots.find(d.key);
    if (slot == m_slots.end())
        return;
    slot->docs.remove(doc);
    LspServer *server = slot->server;
    if (server)
        server->notify(u"textDocument/didClose"_s, QJsonObject{{"textDocument"_L1, docId(d.uri)}});
    if (!slot->docs.isEmpty())
        return;
    // This also forgets the crash list, the grown delay and the dead flag, so the next document
    // under this key starts afresh.
    m_slots.erase(slot);
    if (!server)
        return;
    // A wanted stop must not be handled as a crash, so the client's handlers are disconnected
    // before stop(). The server deletes itself once it emits stopped.
    server->disconnect(this);
    connect(server, &LspServer::stopped, server, &QObject::deleteLater);
    server->stop();
}

void LspClient::closeAll()
{
    const QList<int> docs = m_docs.keys();
    for (const int doc : docs)
        closeDocument(doc);
}

int LspClient::version(int doc) const
{
    return m_docs.value(doc).version;
}

LspServer *LspClient::serverOf(int doc) const
{
    const auto it = m_docs.constFind(doc);
    return it == m_docs.constEnd() ? nullptr : m_slots.value(it->key).server;
}

QList<LspServer *> LspClient::servers() const
{
    QList<LspServer *> out;
    for (const Slot &s : m_slots) {
        if (s.server)
            out.append(s.server);
    }
    return out;
}

// Each publish replaces the document's whole list, so an empty array clears it. The URI must equal
// the text sent in didOpen; unknown ones are dropped.
void LspClient::onNotification(const QString &method, const QJsonValue &params)
{
    if (method != "textDocument/publishDiagnostics"_L1)
        return;
    const QJsonObject p = params.toObject();
    const auto doc = m_docOfUri.constFind(p.value("uri"_L1).toString());
    if (doc == m_docOfUri.constEnd())
        return;
    const QJsonArray items = p.value("diagnostics"_L1).toArray();
    QList<LspDiagnostic> list;
    list.reserve(qMin<qsizetype>(items.size(), MaxDiagnostics));
    for (const auto &v : items) {
        if (list.size() >= MaxDiagnostics)
            break;
        const QJsonObject o = v.toObject();
        LspDiagnostic d;
        d.range = rangeFromJson(o.value("range"_L1));
        // A missing severity counts as 1 (Error), and others are pulled into range: 0 becomes 1, 7
        // becomes 4.
        d.severity = qBound(1, o.value("severity"_L1).toInt(1), 4);
        d.message = o.value("message"_L1).toString().left(2000);
        d.source = o.value("source"_L1).toString().left(100);
        list.append(d);
    }
    m_diagnostics.insert(*doc, list);
    emit diagnosticsChanged(*doc);
}

static QList<LspLocation> locationsOf(const QJsonValue &result)
{
    QList<LspLocation> out;
    QJsonArray items;
    if (result.isArray())
        items = result.toArray();
    else if (result.isObject())
        items.append(result);
    for (const auto &v : std::as_const(items)) {
        const QJsonObject o = v.toObject();
        // A LocationLink names its target differently from a Location.
        const bool link = o.contains("targetUri"_L1);
        const QString path = pathOfUri(o.value(link ? "targetUri"_L1 : "uri"_L1).toString());
        if (path.isEmpty())
            continue;
        out.append({path, rangeFromJson(o.value(link ? "targetSelectionRange"_L1 : "range"_L1))});
    }
    return out;
}

int LspClient::requestLocations(int doc, const QString &method, LspPosition at,
                                const LocationsReply &reply)
{
    return request(doc, method, at, [reply](const QJsonValue &result, const QString &error) {
        reply(locationsOf(result), error);
    });
}

QList<LspCompletion> LspClient::completionsOf(const QJsonValue &result)
{
    const QJsonArray items =
        result.isObject() ? result.toObject().value("items"_L1).toArray() : result.toArray();
    QList<LspCompletion> out;
    for (const auto &v : items) {
        const QJsonObject o = v.toObject();
        QString text = o.value("insertText"_L1).toString();
        if (text.isEmpty())
            text = o.value("textEdit"_L1).toObject().value("newText"_L1).toString();
        if (text.isEmpty())
            text = o.value("label"_L1).toString();
        // Trimmed before the cut, since a leading space would match at position 0 and leave
        // nothing to insert.
        text = text.trimmed();
        // A label may carry the parameters ("join(a, *p)"): the word is what goes in.
        const qsizetype cut = text.indexOf(QRegularExpression(u"[(\\s]"_s));
        if (cut >= 0)
            text.truncate(cut);
        if (text.isEmpty() || text.size() > 200)
            continue;
        out.append({text, o.value("detail"_L1).toString().left(200).simplified(),
                    o.value("kind"_L1).toInt()});
    }
    return out;
}

int LspClient::requestCompletion(int doc, LspPosition at, const CompletionReply &reply)
{
    return request(doc, u"textDocument/completion"_s, at,
                   [reply](const QJsonValue &result, const QString &error) {
                       reply(completionsOf(result), error);
                   });
}

// A request ends with the server's answer, the timeout below or cancel(), which runs no reply
// itself. Taking its handle out of m_pending marks it as finished.
int LspClient::request(int doc, const QString &method, LspPosition at, const ResultReply &reply)
{
    const auto it = m_docs.constFind(doc);
    if (it == m_docs.constEnd())
        return 0;
    LspServer *server = m_slots.value(it->key).server;
    if (!server)
        return 0;
    const int handle = m_nextHandle++;
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    auto done = std::make_shared<bool>(false);
    const QJsonObject params{{"textDocument"_L1, docId(it->uri)}, {"position"_L1, toJson(at)}};
    const QString key = it->key;
    const int id = server->request(method, params,
                                   [this, handle, reply, timer, done,
                                    key](const QJsonValue &result, const QJsonObject &error) {
                                       *done = true;
                                       m_pending.remove(handle);
                                       timer->deleteLater();
                                       const auto slot = m_slots.find(key);
                                       if (slot != m_slots.end())
                                           slot->unanswered = 0;
                                       reply(result, error.value("message"_L1).toString());
                                   });
    // The reply has already run and its removal from m_pending found nothing; inserting the handle
    // now would leave a stale entry.
    if (*done) // answered at once (the server was not running)
        return 0;
    m_pending.insert(handle, {server, id});
    connect(timer, &QTimer::timeout, this, [this, handle, reply, timer, key] {
        timer->deleteLater();
        // cancel() does not stop the timer, so for a handle already gone the timer only disposes
        // of itself.
        if (!m_pending.contains(handle))
            return;
        cancel(handle);
        reply(QJsonValue(), tr("The language server did not answer"));
        // The reply runs the caller's code, which may close documents, so the slot is looked up
        // afterwards. With MaxUnanswered at 3, the third timeout in a row cuts the server off.
        const auto slot = m_slots.find(key);
        if (slot == m_slots.end() || !slot->server || ++slot->unanswered < MaxUnanswered)
            return;
        LspServer *server = slot->server;
        server->terminate();
        cutOff(key, server, tr("it does not answer"));
    });
    timer->start(m_requestTimeout);
    return handle;
}

// An unknown or finished handle yields a Pending with a null server, as does a server deleted
// meanwhile; nothing is sent then.
void LspClient::cancel(int handle)
{
    const Pending p = m_pending.take(handle);
    if (p.server)
        p.server->cancel(p.id);
}
