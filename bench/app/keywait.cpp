// keywait KEY COMMAND [ARGS...]
// Starts a program, waits for its first top-level window to be mapped on the X display and for
// the program to go idle, then presses KEY (a key sym with modifiers, such as "ctrl+End")
// through the XTest extension and waits for the program to go idle again. Prints the
// milliseconds from the key to idle, the CPU milliseconds used in that time (all threads), the
// resident memory in MB before the key and after it, and the peak; then ends the program.
// The window manager gives the new window the focus.
#include "xwait.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using XWait::Clock;
using XWait::since;
using XWait::waitForMap;

// The CPU time of all threads of a process in nanoseconds, from their schedstat (finer than
// the clock ticks of /proc/PID/stat); -1 once the process is gone.
long long cpuNanos(pid_t pid)
{
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return -1;
    long long sum = 0;
    while (const dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + e->d_name + "/schedstat");
        long long ns = 0;
        if (in >> ns)
            sum += ns;
    }
    closedir(dir);
    return sum;
}

long statusKilobytes(pid_t pid, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    const std::string key = field;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

struct Sample
{
    double at;
    long long cpu;
};

// Samples the process's CPU time every millisecond from `from` on and gives the first sample
// after which it used less than `quietCpu` seconds over `window` seconds: the moment its
// work ended (a blinking caret costs far less than that). The sample's time is -1 if the
// process ended or `limit` passed first.
Sample waitIdle(pid_t pid, Clock::time_point t0, Sample from, double window, double quietCpu,
                double limit)
{
    std::vector<Sample> samples{from};
    size_t first = 0;
    while (since(t0) < limit) {
        usleep(1000);
        const long long cpu = cpuNanos(pid);
        if (cpu < 0)
            break;
        samples.push_back({since(t0), cpu});
        // The first candidate whose following window is over; a rise past the allowance
        // moves the candidate on.
        while (first + 1 < samples.size() &&
               double(samples.back().cpu - samples[first].cpu) * 1e-9 >= quietCpu)
            ++first;
        if (samples.back().at - samples[first].at >= window)
            return samples[first];
    }
    return {-1, 0};
}

// Presses and releases keys: key sym names joined by "+" ("ctrl+End").
bool pressKey(Display *dpy, const std::string &keys)
{
    std::vector<KeyCode> codes;
    for (size_t i = 0; i <= keys.size();) {
        size_t end = keys.find('+', i);
        if (end == std::string::npos)
            end = keys.size();
        std::string name = keys.substr(i, end - i);
        if (name == "ctrl")
            name = "Control_L";
        else if (name == "shift")
            name = "Shift_L";
        else if (name == "alt")
            name = "Alt_L";
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (code == 0) {
            std::fprintf(stderr, "keywait: no key %s\n", name.c_str());
            return false;
        }
        codes.push_back(code);
        i = end + 1;
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(dpy, *it, False, CurrentTime);
    XFlush(dpy);
    return true;
}

void endChild(pid_t child)
{
    kill(-child, SIGTERM);
    usleep(100000);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: keywait KEY COMMAND [ARGS...]\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!dpy || !XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "keywait: no X display with the XTest extension\n");
        return 2;
    }
    XSelectInput(dpy, DefaultRootWindow(dpy), SubstructureNotifyMask);
    XSync(dpy, False);
    constexpr double Limit = 180;
    const auto t0 = Clock::now();
    const pid_t child = XWait::startChild(argv + 2);
    if (!waitForMap(dpy, child, t0, Limit)) {
        endChild(child);
        std::fprintf(stderr, "keywait: %s showed no window\n", argv[2]);
        return 1;
    }
    // Opened: nothing done for a whole second.
    const Sample opened = waitIdle(child, t0, {since(t0), cpuNanos(child)}, 1.0, 0.01, Limit);
    if (opened.at < 0) {
        endChild(child);
        std::fprintf(stderr, "keywait: %s did not go idle\n", argv[2]);
        return 1;
    }
    const long rssBefore = statusKilobytes(child, "VmRSS:");
    const Sample pressed{since(t0), cpuNanos(child)};
    if (!pressKey(dpy, argv[1])) {
        endChild(child);
        return 2;
    }
    const Sample done = waitIdle(child, t0, pressed, 0.3, 0.001, Limit);
    const long rssAfter = statusKilobytes(child, "VmRSS:");
    const long peak = statusKilobytes(child, "VmHWM:");
    endChild(child);
    if (done.at < 0) {
        std::fprintf(stderr, "keywait: %s did not go idle after the key\n", argv[2]);
        return 1;
    }
    std::printf("%.1f %.1f %ld %ld %ld\n", (done.at - pressed.at) * 1e3,
                double(done.cpu - pressed.cpu) * 1e-6, rssBefore / 1024, rssAfter / 1024,
                peak / 1024);
    return 0;
}
