#pragma once

// What the benchmark programs that start the editor under X share: a clock, and the wait for
// the child's first top-level window to be mapped.
#include <X11/Xlib.h>

#include <chrono>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

namespace XWait {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Starts argv[0] with its arguments in a process group of its own (so the whole program can
// be ended), after the display selected the root's SubstructureNotify.
inline pid_t startChild(char **argv)
{
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[0], argv);
        _exit(127);
    }
    return child;
}

// True once a top-level window is mapped (the display selects SubstructureNotify on the
// root); false when the child ended or limit seconds since t0 went by first.
inline bool waitForMap(Display *dpy, pid_t child, Clock::time_point t0, double limit)
{
    const int fd = ConnectionNumber(dpy);
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect)
                return true;
        }
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child || since(t0) > limit)
            return false;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 10000};
        select(fd + 1, &set, nullptr, nullptr, &tv);
    }
}

} // namespace XWait
