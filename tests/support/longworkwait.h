#pragma once

#include "app/ui/longwork.h"
#include "app/ui/workspace.h"

#include <QEventLoop>
#include <QTimer>

namespace VellumoTest {

// Runs the event loop until every long job of the workspace, background ones included, has
// ended and applied its result; false when that took over a minute (a job that hangs fails
// the test instead of holding the suite).
inline bool waitForLongWork(::Workspace &ws)
{
    LongWork &work = LongWork::of(ws);
    if (work.isQuiet())
        return true;
    QEventLoop loop;
    QObject::connect(&work, &LongWork::finished, &loop, [&work, &loop] {
        if (work.isQuiet())
            loop.quit();
    });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    return work.isQuiet();
}

} // namespace VellumoTest
