#include "searchrun.h"

#include "app/core/workcontrol.h"
#include "app/ui/editorview.h"
#include "app/ui/longwork.h"
#include "app/ui/workspace.h"
#include "search/core/documentsearch.h"

#include <QPointer>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

} // namespace

void setSearchMoment(std::chrono::milliseconds moment)
{
    g_moment = moment;
}

bool runDocumentSearch(Workspace *ws, EditorView *view, DocumentSearch &search)
{
    if (!ws)
        return search.run();
    LongWork &work = LongWork::of(*ws);
    if (work.isWaiting())
        return false;
    const bool outright = g_moment.count() <= 0;
    // The first stretch runs here at once, over the editor's buffer in place: nothing can
    // change the document meanwhile, a quick search costs no copy and no thread, and no event
    // is handled before its result is in.
    if (!outright && search.run(nullptr, std::chrono::steady_clock::now() + g_moment))
        return true;

    // The rest goes on a worker thread while the window handles events again: over a copy,
    // with the document read-only so that the result still fits its text. The worker starts
    // over the buffer while this thread copies it (both only read it).
    const size_t from = search.position();
    WorkControl pause;
    std::future<bool> rest;
    if (!outright)
        rest = work.runAside([&search, &pause] { return search.run(&pause); });
    const ByteCopy copy(search.text(), from);
    if (rest.valid()) {
        if (!copy.made())
            return rest.get(); // no memory for a copy: the search ends over the buffer
        pause.stop();
        if (rest.get())
            return true;
    } else if (!copy.made()) {
        return search.run();
    }
    search.moveTo(copy.view());
    QPointer<EditorView> v(view);
    const bool readOnly = v && v->isReadOnly();
    if (v)
        v->setReadOnly(true);
    LongWork::Job job;
    job.label = QStringLiteral("Searching");
    job.document = work.documentOf(view);
    job.total = qint64(copy.view().size());
    job.stoppedText = QStringLiteral(" Search stopped");
    job.compute = [&search](WorkControl &control) { search.run(&control); };
    job.apply = [](WorkControl &) {};
    const bool done = work.runAndWait(std::move(job));
    if (view && !v)
        return false;
    if (v)
        v->setReadOnly(readOnly);
    return done && search.finished();
}
