#include "searchrun.h"

#include "app/core/workcontrol.h"
#include "app/ui/document.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/workspace.h"

#include <QPointer>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>

namespace {

std::chrono::milliseconds g_moment{100};

// A copy of a document's bytes from an offset on, at their offsets (what lies before is
// never read, so never touched), made while the window waits. It goes into huge pages where
// the system offers them: a page fault per 2 MB instead of per 4 KB makes the copy of a
// 100 MB document several times faster.
class ByteCopy
{
public:
    ByteCopy(std::string_view bytes, size_t from) : m_size(bytes.size())
    {
        constexpr size_t Huge = size_t(2) << 20;
        const size_t capacity = (m_size / Huge + 1) * Huge;
        m_data = static_cast<char *>(std::aligned_alloc(Huge, capacity));
        if (!m_data)
            return;
        madvise(m_data, capacity, MADV_HUGEPAGE);
        from = std::min(from, m_size);
        std::memcpy(m_data + from, bytes.data() + from, m_size - from);
    }
    ~ByteCopy() { std::free(m_data); }
    ByteCopy(const ByteCopy &) = delete;
    ByteCopy &operator=(const ByteCopy &) = delete;

    bool made() const { return m_data != nullptr; }
    std::string_view view() const { return std::string_view(m_data, m_size); }

private:
    size_t m_size;
    char *m_data;
};

// Keeps a document read-only while its search goes on over a copy, so that the result still
// fits its text, and gives it back as it was once released; a view closed meanwhile is left.
class ReadOnlyHold
{
public:
    ReadOnlyHold(EditorView *view, Document *held) : m_view(view), m_document(held) {}
    ~ReadOnlyHold() { release(); }
    ReadOnlyHold(const ReadOnlyHold &) = delete;
    ReadOnlyHold &operator=(const ReadOnlyHold &) = delete;

    void hold()
    {
        m_was = m_view ? m_view->isReadOnly() : m_document && m_document->isReadOnly();
        set(true);
        m_held = true;
    }
    void release()
    {
        if (!m_held)
            return;
        m_held = false;
        set(m_was);
    }

private:
    void set(bool on)
    {
        if (m_view)
            m_view->setReadOnly(on);
        else if (m_document)
            m_document->setReadOnly(on);
    }

    QPointer<EditorView> m_view;
    QPointer<Document> m_document;
    bool m_was = false;
    bool m_held = false;
};

// The compiled pattern a search runs, kept with it.
struct SearchWithPattern
{
    SearchWithPattern(std::shared_ptr<CompiledSearch> pattern, std::string_view text,
                      DocumentSearch::Mode mode, int line, int column, bool afterMatch)
        : c(std::move(pattern)), search(*c, text, mode, line, column, afterMatch)
    {
    }
    std::shared_ptr<CompiledSearch> c;
    DocumentSearch search;
};

} // namespace

std::shared_ptr<DocumentSearch> makeDocumentSearch(std::shared_ptr<CompiledSearch> c,
                                                   std::string_view text, DocumentSearch::Mode mode,
                                                   int line, int column, bool afterMatch)
{
    auto held =
        std::make_shared<SearchWithPattern>(std::move(c), text, mode, line, column, afterMatch);
    return std::shared_ptr<DocumentSearch>(held, &held->search);
}

void setSearchMoment(std::chrono::milliseconds moment)
{
    g_moment = moment;
}

void runDocumentSearch(Workspace *ws, EditorView *view, Document *held,
                       std::shared_ptr<DocumentSearch> search, QObject *requester,
                       const SearchEnded &done)
{
    if (!ws) {
        done(search->run());
        return;
    }
    LongWork &work = LongWork::of(*ws);
    QObject *document = held ? static_cast<QObject *>(held) : work.documentOf(view);
    if (work.isBusy(document)) {
        done(false);
        return;
    }
    const bool outright = g_moment.count() <= 0;
    // The first stretch runs here at once, over the editor's buffer in place: nothing can
    // change the document meanwhile, a quick search costs no copy and no thread, and no event
    // is handled before its result is in.
    if (!outright && search->run(nullptr, std::chrono::steady_clock::now() + g_moment)) {
        done(true);
        return;
    }

    // The rest goes on a worker thread while the window handles events again: over a copy,
    // with the document read-only so that the result still fits its text. A worker goes on
    // over the buffer while this thread copies it (both only read it).
    const size_t from = search->position();
    WorkControl pause;
    std::future<bool> rest;
    if (!outright)
        rest = work.runAside([&search, &pause] { return search->run(&pause); });
    auto copy = std::make_shared<const ByteCopy>(search->text(), from);
    if (rest.valid()) {
        if (!copy->made()) {
            done(rest.get()); // no memory for a copy: the search ends over the buffer
            return;
        }
        pause.stop();
        if (rest.get()) {
            done(true);
            return;
        }
    } else if (!copy->made()) {
        done(search->run());
        return;
    }
    search->moveTo(copy->view());

    // The document is given back before the caller goes on, which may search it again.
    auto hold = std::make_shared<ReadOnlyHold>(view, held);
    const QPointer<EditorView> v(view);
    LongWork::Job job;
    job.label = QStringLiteral("Searching");
    job.document = document;
    job.requester = requester;
    job.total = qint64(copy->view().size());
    job.stoppedText = QStringLiteral(" Search stopped");
    job.compute = [search, copy](WorkControl &control) { search->run(&control); };
    job.apply = [search, hold, v, viewed = view != nullptr, done](WorkControl &) {
        hold->release();
        done(search->finished() && (!viewed || v));
    };
    job.ended = [hold, done](bool applied) {
        if (applied)
            return;
        hold->release();
        done(false);
    };
    if (!work.start(std::move(job))) {
        done(false);
        return;
    }
    hold->hold();
}
