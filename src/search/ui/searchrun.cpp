#include "searchrun.h"

#include "app/core/taskcontrol.h"
#include "app/ui/editorview.h"
#include "app/ui/longtask.h"
#include "app/ui/workspace.h"
#include "search/core/documentsearch.h"

#include <QPointer>

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <new>

namespace {

std::chrono::milliseconds g_moment{100};

// A copy of a document's bytes, made while the window waits. It goes into huge pages where
// the system offers them: a page fault per 2 MB instead of per 4 KB makes the copy of a
// 100 MB document several times faster.
class ByteCopy
{
public:
    explicit ByteCopy(std::string_view bytes) : m_size(bytes.size())
    {
        constexpr size_t Huge = size_t(2) << 20;
        const size_t capacity = (m_size / Huge + 1) * Huge;
        m_data = static_cast<char *>(std::aligned_alloc(Huge, capacity));
        if (!m_data)
            throw std::bad_alloc();
        madvise(m_data, capacity, MADV_HUGEPAGE);
        std::memcpy(m_data, bytes.data(), m_size);
    }
    ~ByteCopy() { std::free(m_data); }
    ByteCopy(const ByteCopy &) = delete;
    ByteCopy &operator=(const ByteCopy &) = delete;

    std::string_view view() const { return std::string_view(m_data, m_size); }

private:
    size_t m_size;
    char *m_data;
};

} // namespace

std::chrono::milliseconds searchMoment()
{
    return g_moment;
}

void setSearchMoment(std::chrono::milliseconds moment)
{
    g_moment = moment;
}

bool runDocumentSearch(Workspace *ws, EditorView *view, DocumentSearch &search)
{
    if (LongTask::busy())
        return false;
    // Nothing can change the document while this thread waits, so the first stretch reads
    // the editor's buffer in place: a quick search costs no copy and no event is handled
    // before its result is in.
    TaskControl pause;
    std::future<bool> first;
    if (!ws || g_moment.count() > 0) {
        first = std::async(std::launch::async, [&search, &pause] { return search.run(&pause); });
        if (first.wait_for(g_moment) == std::future_status::ready || !ws)
            return first.get();
    }

    // From here on the window handles events again, so the search goes on over a copy, and
    // the document stays read-only so that the result still fits its text. The copy is made
    // while the worker goes on over the buffer (both only read it).
    const ByteCopy copy(search.text());
    if (first.valid()) {
        pause.cancel();
        if (first.get())
            return true;
    }
    search.moveTo(copy.view());
    QPointer<EditorView> v(view);
    const bool readOnly = v->isReadOnly();
    v->setReadOnly(true);
    const bool done = LongTask::runInBackground(
        *ws, QStringLiteral("Searching"), copy.view().size(),
        [&search](TaskControl &control) { search.run(&control); },
        QStringLiteral(" Search stopped"));
    if (!v)
        return false;
    v->setReadOnly(readOnly);
    return done && search.finished();
}
