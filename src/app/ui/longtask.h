#pragma once

#include "app/core/workcontrol.h"

#include <QString>

#include <functional>

class Workspace;

// Work whose caller waits for it (a search over a large document) runs on a worker thread
// over its own copy of the input; work that applies its result later goes to LongWork
// instead. Meanwhile the status bar shows how far it got, the window stays responsive, and
// Esc asks the work to stop; the caller then applies the result, or on a stop leaves the data
// as it was. One such run at a time. A window closed while the work runs is hidden, and only
// destroyed once the work has returned to the code that waits for it.
class LongTask
{
public:
    static bool busy();

    // Runs work(control) on a worker thread; what names it in the status bar ("Searching"),
    // total is the unit count the work reports done against (bytes of its input, say);
    // stopped is the status bar's text when the user stops it (" What stopped" when empty).
    // False when the user stopped it or another run was in progress (then nothing ran).
    static bool runInBackground(Workspace &ws, const QString &what, size_t total,
                                const std::function<void(WorkControl &)> &work,
                                const QString &stopped = {});
};
