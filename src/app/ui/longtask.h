#pragma once

#include "app/core/workcontrol.h"

#include <QString>

#include <functional>

class Workspace;

// Work whose caller waits for it (a search over a large document, printing) runs on a worker
// thread over its own copy of the input; work that applies its result later goes to LongWork
// instead. Meanwhile the status bar shows how far it got, the window stays responsive, and
// Esc asks the work to stop; the caller then applies the result, or on a stop leaves the data
// as it was. Small inputs run at once on the calling
// thread. One such run at a time. A window closed while the work runs is hidden, and only
// destroyed once the work has returned to the code that waits for it.
class LongTask
{
public:
    // Inputs of at least this many bytes go to a worker thread.
    static size_t threshold();
    static void setThreshold(size_t bytes);
    static bool busy();

    // Runs work(control); what names it in the status bar ("Replacing"), total is the unit
    // count the work reports done against (bytes of its input, say). False when the user
    // stopped it or another run was in progress (then nothing ran).
    static bool run(Workspace &ws, const QString &what, size_t inputSize, size_t total,
                    const std::function<void(WorkControl &)> &work);
    // The same on a worker thread whatever the input's size, for work that has shown it takes
    // long; stopped is the status bar's text when the user stops it (" What stopped" when
    // empty).
    static bool runInBackground(Workspace &ws, const QString &what, size_t total,
                                const std::function<void(WorkControl &)> &work,
                                const QString &stopped = {});
};
