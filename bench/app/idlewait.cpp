// idlewait COMMAND [ARGS...]
// Starts a program and waits for its first top-level window to be mapped on the X display,
// then for the process to go idle (see below). Prints the seconds to the window, the seconds
// to the start of the idle second, the CPU seconds used until then (all threads) and
// the peak resident memory in MB, then ends the program. For opening times of large files,
// where the window may map before the text is laid out.
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The user and system time of a process in clock ticks, from /proc/PID/stat; -1 once gone.
long cpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return -1;
    // The command name is in parentheses and may hold spaces: fields count from after it.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::string field;
    long utime = 0, stime = 0;
    int n = 3;
    for (size_t i = close + 2; i < stat.size(); ++n) {
        const size_t end = stat.find(' ', i);
        field = stat.substr(i, end - i);
        if (n == 14)
            utime = std::stol(field);
        if (n == 15) {
            stime = std::stol(field);
            break;
        }
        i = end == std::string::npos ? stat.size() : end + 1;
    }
    return utime + stime;
}

long peakKilobytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

bool waitForMap(Display *dpy, pid_t child, Clock::time_point t0, double limit)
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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: idlewait COMMAND [ARGS...]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "idlewait: no X display\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    constexpr double Limit = 120;
    const auto t0 = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    const bool mapped = waitForMap(dpy, child, t0, Limit);
    const double shown = since(t0);
    const long hz = sysconf(_SC_CLK_TCK);
    // Idle: less than a third of one core used over the last second. Some programs keep
    // redrawing a long line at each caret blink, so a strict "no CPU at all" never comes.
    struct Sample
    {
        double at;
        long ticks;
    };
    std::vector<Sample> samples{{shown, cpuTicks(child)}};
    Sample idle = samples.back();
    long peak = -1;
    while (mapped && since(t0) < Limit) {
        usleep(50000);
        const long ticks = cpuTicks(child);
        if (ticks < 0)
            break;
        peak = peakKilobytes(child);
        samples.push_back({since(t0), ticks});
        size_t first = samples.size() - 1;
        while (first > 0 && samples.back().at - samples[first - 1].at <= 1.0)
            --first;
        const Sample &start = samples[first];
        if (samples.back().at - start.at >= 0.95 &&
            double(ticks - start.ticks) / double(hz) < 0.33 * (samples.back().at - start.at)) {
            idle = start;
            break;
        }
    }
    kill(-child, SIGTERM);
    usleep(100000);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!mapped) {
        std::fprintf(stderr, "idlewait: %s showed no window\n", argv[1]);
        return 1;
    }
    std::printf("%.3f %.3f %.2f %ld\n", shown, idle.at, double(idle.ticks) / double(hz),
                peak / 1024);
    return 0;
}
