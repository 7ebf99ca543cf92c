#pragma once

#include "app/ui/longwork.h"
#include "app/ui/workspace.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace VellumoTest {

// Runs the event loop until every long job of the workspace, background ones included, has
// ended and applied its result; false when that took over a minute (a job that hangs fails
// the test instead of holding the suite).
inline bool waitForLongWork(::Workspace &ws)
{
    LongWork &work = LongWork::of(ws);
    QElapsedTimer waited;
    waited.start();
    // A job's end may start another (a chain, marks kept up after a change): the wait goes on
    // until none runs.
    while (!work.isQuiet()) {
        if (waited.elapsed() > 60000)
            return false;
        QEventLoop loop;
        QObject::connect(&work, &LongWork::finished, &loop, [&work, &loop] {
            if (work.isQuiet())
                loop.quit();
        });
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace VellumoTest
