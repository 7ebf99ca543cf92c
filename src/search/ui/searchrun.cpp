#include "searchrun.h"

#include "app/core/taskcontrol.h"
#include "app/ui/editorview.h"
#include "app/ui/longtask.h"
#include "app/ui/workspace.h"
#include "search/core/documentsearch.h"

#include <QPointer>

#include <future>
#include <string>

namespace {

std::chrono::milliseconds g_moment{100};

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
    std::future<bool> first =
        std::async(std::launch::async, [&search, &pause] { return search.run(&pause); });
    if (first.wait_for(g_moment) != std::future_status::ready)
        pause.cancel();
    if (first.get())
        return true;
    if (!ws)
        return search.run();

    // From here on the window handles events again: the search goes on over a copy, and the
    // document stays read-only so that its result still fits the text.
    const std::string copy(search.text());
    search.moveTo(copy);
    QPointer<EditorView> v(view);
    const bool readOnly = v->isReadOnly();
    v->setReadOnly(true);
    const bool done = LongTask::runInBackground(
        *ws, QStringLiteral("Searching"), copy.size(),
        [&search](TaskControl &control) { search.run(&control); },
        QStringLiteral(" Search stopped"));
    if (!v)
        return false;
    v->setReadOnly(readOnly);
    return done && search.finished();
}
