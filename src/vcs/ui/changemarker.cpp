#include "changemarker.h"

#include "app/core/commandids.h"
#include "app/core/settingsstore.h"
#include "app/ui/commandset.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "compare/ui/comparewindow.h"

#include "app/core/textcodec.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimeZone>
#include <QTimer>
#include <QToolTip>

#include <memory>

using Vcs::ChangeMarks;
using Vcs::FileState;

// The state of one document; the requester of its jobs, so that a job of a closed document
// is never applied.
struct ChangeMarker::Entry : QObject
{
    QPointer<Document> document;
    QTimer pause;
    int job = 0;
    bool again = false;   // asked again while a job ran: that job is stopped, a new one follows
    bool readBase = true; // the committed text is to be read anew
    bool connected = false;
    bool firstRun = false;   // the first comparison waits for the view to be on screen
    quint64 edits = 0;       // changes of the text so far
    quint64 resultEdits = 0; // the changes the result was made after
    std::shared_ptr<const Vcs::BaseText> base;
    ChangeMarks result;
    bool hasResult = false;
};

namespace {

Vcs::Base baseSetting()
{
    return SettingsStore::instance().ChangeMarksAgainstHead() ? Vcs::Base::Head : Vcs::Base::Index;
}

bool comparable(const Document *d)
{
    return d && d->kind() == Document::Regular && !d->fileName().isEmpty();
}

QList<EditorView::ChangeRun> runsOf(const std::vector<Vcs::LineMark> &marks)
{
    QList<EditorView::ChangeRun> runs;
    runs.reserve(qsizetype(marks.size()));
    for (const Vcs::LineMark &m : marks)
        runs.append({EditorView::ChangeMark(int(m.kind)), m.first, m.count});
    return runs;
}

std::vector<Vcs::LineMark> marksOfRuns(const QList<EditorView::ChangeRun> &runs)
{
    std::vector<Vcs::LineMark> marks;
    marks.reserve(size_t(runs.size()));
    for (const EditorView::ChangeRun &r : runs)
        marks.push_back({Vcs::MarkKind(int(r.kind)), r.first, r.count});
    return marks;
}

} // namespace

ChangeMarker::ChangeMarker(Workspace &ws) : QObject(&ws), m_ws(ws)
{
    setObjectName(QStringLiteral("ChangeMarker"));
    connect(&ws, &Workspace::activeViewChanged, this, [this](EditorView *view) {
        if (view)
            viewShown(view);
        showBranch();
    });
    connect(&ws, &Workspace::documentClosed, this, [this](Document *d) {
        if (Entry *e = m_entries.take(d))
            delete e; // its running job, if any, is stopped and never applied
        showBranch();
    });
    connect(&ws, &Workspace::documentModifiedChanged, this, [this](Document *d) {
        // Saved or reloaded: the file may have another name, or another committed text.
        if (d && !d->isModified() && m_entries.contains(d))
            request(m_entries.value(d), true);
    });
    connect(&ws, &Workspace::applicationActivated, this, [this] {
        for (Entry *e : std::as_const(m_entries))
            request(e, true);
    });
    connect(&SettingsStore::instance(), &SettingsStore::changed, this, [this](Setting key) {
        if (key == Setting::ChangeMarks || key == Setting::ChangeMarksAgainstHead)
            settingChanged();
    });
}

ChangeMarker::~ChangeMarker()
{
    qDeleteAll(m_entries);
}

ChangeMarker *ChangeMarker::of(Workspace &ws)
{
    return ws.findChild<ChangeMarker *>(QStringLiteral("ChangeMarker"), Qt::FindDirectChildrenOnly);
}

const ChangeMarks *ChangeMarker::marksOf(const Document *document) const
{
    const Entry *e = m_entries.value(document);
    return e && e->hasResult ? &e->result : nullptr;
}

void ChangeMarker::refresh(Document *document)
{
    if (Entry *e = entryFor(document))
        request(e, true);
}

bool ChangeMarker::isIdle() const
{
    for (const Entry *e : m_entries)
        if (e->job || e->again || e->firstRun || e->pause.isActive())
            return false;
    return true;
}

ChangeMarker::Entry *ChangeMarker::entryFor(Document *document)
{
    if (!comparable(document) || !document->hasView())
        return nullptr;
    if (Entry *e = m_entries.value(document))
        return e;
    auto *e = new Entry;
    e->document = document;
    e->pause.setSingleShot(true);
    e->pause.setInterval(EditPauseMs);
    connect(&e->pause, &QTimer::timeout, this, [this, e] { request(e, false); });
    m_entries.insert(document, e);
    return e;
}

// A view became current: its document is compared once it is on screen, and its margin
// follows the document's marks (a new pane of a split tab).
void ChangeMarker::viewShown(EditorView *view)
{
    Document *d = m_ws.documentOf(view);
    Entry *e = entryFor(d);
    if (!e)
        return;
    if (!view->viewport()->property("changeTips").toBool()) {
        view->viewport()->setProperty("changeTips", true);
        view->viewport()->installEventFilter(this);
    }
    if (!e->connected) {
        e->connected = true;
        // The pause starts at the first edit and is not pushed back by the next ones, so the
        // marks trail a run of keys by the pause and one comparison at most.
        connect(d->view1(), &QsciScintilla::textChanged, e, [e] {
            ++e->edits;
            if (e->pause.isActive() || !e->document)
                return;
            const bool large = qsizetype(e->document->characters().size()) > LargeText;
            e->pause.start(large ? LargeEditPauseMs : EditPauseMs);
        });
        e->firstRun = true;
        QTimer::singleShot(0, e, [this, e] {
            e->firstRun = false;
            request(e, true);
        });
        return;
    }
    if (e->hasResult)
        view->setChangeMarginShown(SettingsStore::instance().ChangeMarks() &&
                                   e->result.state == FileState::Tracked);
}

QString ChangeMarker::tooltipAt(const Document *document, int line) const
{
    const Entry *e = m_entries.value(document);
    // Marks of an older text would name the wrong block.
    if (!e || !e->hasResult || e->resultEdits != e->edits)
        return {};
    const ChangeMarks &r = e->result;
    const std::string_view text = document->characters();
    const int lines = int(Vcs::LinesWithEnds(text).size());
    const Vcs::Hunk *h = Vcs::HunkAt(r.hunks, line, lines);
    if (!h)
        return {};
    if (h->oldCount == 0)
        return h->newCount == 1 ? QStringLiteral("Added: 1 line")
                                : QStringLiteral("Added: %1 lines").arg(h->newCount);
    const std::vector<std::string_view> old =
        Vcs::LinesWithEnds({r.baseText.constData(), size_t(r.baseText.size())});
    constexpr int MaxShown = 20;
    QStringList shown;
    for (int i = h->oldStart; i < h->oldStart + std::min(h->oldCount, MaxShown); ++i) {
        std::string_view l = old[size_t(i)];
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
            l.remove_suffix(1);
        shown << decodeText(l.data(), qsizetype(l.size())).toHtmlEscaped();
    }
    if (h->oldCount > MaxShown)
        shown << QStringLiteral("... %1 more").arg(h->oldCount - MaxShown);
    const QString what = h->newCount == 0 ? QStringLiteral("Deleted") : QStringLiteral("Was");
    return QStringLiteral("<b>%1:</b><pre>%2</pre>").arg(what, shown.join(QLatin1Char('\n')));
}

bool ChangeMarker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    auto *view = qobject_cast<EditorView *>(watched->parent());
    const auto *help = static_cast<QHelpEvent *>(event);
    const int line = view ? view->changeMarginLineAt(help->pos()) : -1;
    if (line < 0)
        return QObject::eventFilter(watched, event);
    const QString tip = tooltipAt(m_ws.documentOf(view), line);
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, view->viewport());
    return true;
}

void ChangeMarker::request(Entry *e, bool readBase)
{
    e->readBase = e->readBase || readBase;
    e->pause.stop();
    if (e->job) {
        e->again = true;
        LongWork::of(m_ws).stop(e->job);
        return;
    }
    start(e);
}

void ChangeMarker::start(Entry *e)
{
    Document *d = e->document;
    if (!d || !SettingsStore::instance().ChangeMarks()) {
        e->hasResult = false;
        return;
    }
    if (qsizetype(d->characters().size()) > MaxText) {
        e->result = ChangeMarks{};
        e->hasResult = true;
        apply(e);
        return;
    }
    struct Shared
    {
        QString fileName;
        Vcs::Base base = Vcs::Base::Index;
        Encodings::Encoding encoding = Encodings::Encoding::Utf8;
        QByteArray text;
        quint64 edits = 0;
        std::shared_ptr<const Vcs::BaseText> committed;
        ChangeMarks result;
    };
    auto s = std::make_shared<Shared>();
    s->fileName = d->fileName();
    s->base = baseSetting();
    s->encoding = d->encoding();
    s->text = d->bytes();
    s->edits = e->edits;
    if (!e->readBase)
        s->committed = e->base;

    LongWork::Job job;
    job.label = QStringLiteral("Comparing with the last commit");
    job.requester = e;
    job.background = true;
    job.progressText.clear();
    job.stoppedText.clear();
    job.compute = [s](WorkControl &control) {
        if (!s->committed)
            s->committed = std::make_shared<Vcs::BaseText>(Vcs::ReadBase(s->fileName, s->base));
        if (control.stopped())
            return;
        s->result =
            Vcs::CompareWithBase(*s->committed, s->encoding,
                                 {s->text.constData(), size_t(s->text.size())}, control.stopFlag());
        if (s->result.stopped)
            control.stop();
    };
    job.apply = [this, e, s](WorkControl &) {
        e->base = s->committed;
        e->readBase = false;
        // Marks of a text edited since would sit on the wrong lines; the comparison the edit
        // asked for follows.
        if (s->edits != e->edits)
            return;
        e->result = std::move(s->result);
        e->resultEdits = s->edits;
        e->hasResult = true;
        apply(e);
    };
    job.ended = [this, e](bool) {
        e->job = 0;
        if (e->again) {
            e->again = false;
            start(e);
        }
    };
    e->job = LongWork::of(m_ws).start(std::move(job));
}

void ChangeMarker::apply(Entry *e)
{
    Document *d = e->document;
    if (!d || !d->hasView())
        return;
    const bool shown =
        SettingsStore::instance().ChangeMarks() && e->result.state == FileState::Tracked;
    m_ws.forEachView([&](EditorView *v) {
        if (m_ws.documentOf(v) == d)
            v->setChangeMarginShown(shown);
    });
    d->view1()->setChangeMarks(shown ? runsOf(e->result.marks) : QList<EditorView::ChangeRun>());
    if (d == m_ws.currentDocument())
        showBranch();
    emit marksApplied(d);
}

void ChangeMarker::settingChanged()
{
    for (Entry *e : std::as_const(m_entries)) {
        if (SettingsStore::instance().ChangeMarks()) {
            request(e, true);
            continue;
        }
        e->hasResult = false;
        e->result = ChangeMarks{};
        apply(e);
    }
}

void ChangeMarker::showBranch()
{
    if (!m_branchPanel) {
        auto *main = qobject_cast<QMainWindow *>(m_ws.window());
        if (!main)
            return;
        m_branchPanel = new QLabel(main->statusBar());
        m_branchPanel->setObjectName(QStringLiteral("pnlBranch"));
        m_branchPanel->setToolTip(QStringLiteral("The branch checked out"));
        main->statusBar()->addPermanentWidget(m_branchPanel);
    }
    const ChangeMarks *m = marksOf(m_ws.currentDocument());
    const QString branch = m ? m->branch : QString();
    m_branchPanel->setText(branch.isEmpty() ? QString() : QStringLiteral(" %1 ").arg(branch));
    m_branchPanel->setVisible(!branch.isEmpty());
}

void ChangeMarker::nextChange(bool forward)
{
    EditorView *view = m_ws.currentView();
    if (!view)
        return;
    // The marks as they stand in the text now: they moved with the edits since the last run.
    const std::vector<Vcs::LineMark> marks = marksOfRuns(view->changeMarks());
    const int here = view->caretLine();
    const int line =
        forward ? Vcs::NextChange(marks, here, true) : Vcs::PreviousChange(marks, here, true);
    if (line < 0) {
        m_ws.showStatus(marks.empty() ? QStringLiteral(" No changes since the last commit")
                                      : QString());
        return;
    }
    view->setCaret(line, 0);
    view->ensureLineVisible(line);
}

void ChangeMarker::revertChange()
{
    EditorView *view = m_ws.currentView();
    Document *d = view ? m_ws.documentOf(view) : nullptr;
    Entry *e = d ? m_entries.value(d) : nullptr;
    if (!e || !e->hasResult || e->result.state != FileState::Tracked || view->isReadOnly()) {
        m_ws.showStatus(QStringLiteral(" No change to revert"));
        return;
    }
    const std::string_view text = view->characters();
    if (e->resultEdits != e->edits) {
        // Edited since the last comparison: compared now, unless that would take a while.
        if (!e->base || qsizetype(text.size()) > LargeText) {
            m_ws.showStatus(QStringLiteral(" The change marks are being brought up to date"));
            return;
        }
        e->result = Vcs::CompareWithBase(*e->base, d->encoding(), text);
        e->resultEdits = e->edits;
    }
    const std::vector<std::string_view> oldLines =
        Vcs::LinesWithEnds({e->result.baseText.constData(), size_t(e->result.baseText.size())});
    const std::vector<std::string_view> newLines = Vcs::LinesWithEnds(text);
    const Vcs::Hunk *h = Vcs::HunkAt(e->result.hunks, view->caretLine(), int(newLines.size()));
    if (!h) {
        m_ws.showStatus(QStringLiteral(" No change at the cursor"));
        return;
    }
    const int line = h->newStart;
    const Vcs::ByteEdit edit = Vcs::RevertEdit(oldLines, newLines, text, *h);
    const std::string with(edit.with); // the result goes with the edit's own change notice
    view->replaceBytes(edit.start, edit.end, with);
    view->setCaret(std::min(line, view->lineCount() - 1), 0);
}

QString ChangeMarker::blameText(const Vcs::LineBlame &b)
{
    switch (b.status) {
    case Vcs::LineBlame::NotCommitted:
        return QStringLiteral(" Not committed yet");
    case Vcs::LineBlame::Unavailable:
        return QStringLiteral(" No commit to show for this line");
    case Vcs::LineBlame::Committed:
        break;
    }
    const QDateTime when = QDateTime::fromSecsSinceEpoch(b.time, QTimeZone(b.offsetMinutes * 60));
    return QStringLiteral(" %1 %2, %3: %4")
        .arg(b.commit, b.author, when.toString(QStringLiteral("yyyy-MM-dd")), b.summary);
}

void ChangeMarker::blameLine()
{
    EditorView *view = m_ws.currentView();
    Document *d = view ? m_ws.documentOf(view) : nullptr;
    if (!comparable(d))
        return;
    struct Shared
    {
        QString fileName;
        QByteArray bytes;
        int line = 0;
        Vcs::LineBlame blame;
    };
    auto s = std::make_shared<Shared>();
    s->fileName = d->fileName();
    const std::string_view text = view->characters();
    s->bytes = Encodings::encode(d->encoding(), text);
    s->line = view->caretLine();
    LongWork::Job job;
    job.label = QStringLiteral("Blame");
    job.requester = this;
    job.compute = [s](WorkControl &) { s->blame = Vcs::BlameLine(s->fileName, s->bytes, s->line); };
    job.apply = [this, s](WorkControl &) { m_ws.showStatus(blameText(s->blame)); };
    LongWork::of(m_ws).start(std::move(job));
}

void ChangeMarker::compareWithCommit()
{
    Document *d = m_ws.currentDocument();
    if (!comparable(d))
        return;
    struct Shared
    {
        QString fileName;
        Encodings::Encoding encoding = Encodings::Encoding::Utf8;
        Vcs::BaseText base;
        QByteArray text;
    };
    auto s = std::make_shared<Shared>();
    s->fileName = d->fileName();
    s->encoding = d->encoding();
    LongWork::Job job;
    job.label = QStringLiteral("Reading the last commit");
    job.requester = this;
    job.document = d;
    job.compute = [s](WorkControl &) {
        s->base = Vcs::ReadBase(s->fileName, Vcs::Base::Head);
        if (s->base.state == FileState::Tracked)
            s->text = Encodings::decode(s->encoding,
                                        {s->base.bytes.constData(), size_t(s->base.bytes.size())});
    };
    QPointer<Document> doc(d);
    job.apply = [this, s, doc](WorkControl &) {
        // The window is opened from the event loop, not from inside the job's end.
        QTimer::singleShot(0, this, [this, s, doc] {
            if (!doc)
                return;
            if (s->base.state != FileState::Tracked) {
                ShowInfo(QStringLiteral("%1 is not in the last commit.").arg(s->fileName));
                return;
            }
            m_ws.activate(doc);
            const QString name1 = QStringLiteral("%1 (%2)").arg(
                s->fileName, s->base.branch.isEmpty() ? QStringLiteral("HEAD") : s->base.branch);
            TfrmCompare window(m_ws, name1, s->text, s->fileName, m_ws.window());
            prompts().execDialog(&window);
        });
    };
    LongWork::of(m_ws).start(std::move(job));
}

void installVersionControl(Workspace &ws)
{
    auto *marker = new ChangeMarker(ws);
    ws.commands().bind(Cmd::actNextChange, [marker] { marker->nextChange(true); });
    ws.commands().bind(Cmd::actPreviousChange, [marker] { marker->nextChange(false); });
    ws.commands().bind(Cmd::actRevertChange, [marker] { marker->revertChange(); });
    ws.commands().bind(Cmd::actBlameLine, [marker] { marker->blameLine(); });
    ws.commands().bind(Cmd::actCompareWithCommit, [marker] { marker->compareWithCommit(); });
}
