// startwait COMMAND [ARGS...]
// Starts a program and prints the seconds from its start until its first top-level window
// is mapped on the X display, then ends it. For start-up timings of desktop programs.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

// Asks the X server for window events before forking, so that a window the child maps at once is
// still seen. The loop then drains queued events, looks for an early exit of the child and waits
// up to 20 ms for more traffic. The first mapped window that is not override-redirect sets the
// time; until then it stays at -1, which also marks the 30 s timeout as a failure.
int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: startwait COMMAND [ARGS...]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "startwait: no X display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const auto t0 = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        // A process group of its own lets kill(-child) below also reach processes the program has
        // started.
        setpgid(0, 0);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    double seconds = -1;
    const int fd = ConnectionNumber(dpy);
    while (seconds < 0) {
        // Xlib may already hold events in its queue, and those would not wake select on the
        // socket.
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && !ev.xmap.override_redirect) {
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
                break;
            }
        }
        if (seconds >= 0)
            break;
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            std::fprintf(stderr, "startwait: %s ended without a window\n", argv[1]);
            return 1;
        }
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, 20000};
        select(fd + 1, &set, nullptr, nullptr, &tv);
        if (std::chrono::steady_clock::now() - t0 > std::chrono::seconds(30)) {
            std::fprintf(stderr, "startwait: no window within 30 s\n");
            break;
        }
    }
    kill(-child, SIGTERM);
    usleep(100000);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (seconds < 0)
        return 1;
    std::printf("%.4f\n", seconds);
    return 0;
}
