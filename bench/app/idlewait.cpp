// idlewait [--key KEYS]... COMMAND [ARGS...]
// Starts a program and waits for its first top-level window to be mapped on the X display,
// then for the process to go idle (see below). Prints the seconds to the window, the seconds
// to the start of the idle second, the CPU seconds used until then (all threads) and
// the peak resident memory in MB, then ends the program. For opening times of large files,
// where the window may map before the text is laid out. Each --key is then sent in turn
// (xdotool, to the window with the focus) once the program is idle, and the seconds from
// it to the next idle second follow on the line (">N" when still busy after --key-limit N
// seconds, 120 unless told, and "-" for the keys not sent after that).
#include "xwait.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using XWait::Clock;
using XWait::since;
using XWait::waitForMap;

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

// Sends KEYS (xdotool's names, "ctrl+End Left") to the window that has the focus.
bool sendKeys(const char *keys)
{
    std::vector<std::string> words{"xdotool", "key"};
    for (const char *k = keys; *k;) {
        const char *end = k;
        while (*end && *end != ' ')
            ++end;
        if (end > k)
            words.emplace_back(k, end);
        k = *end ? end + 1 : end;
    }
    std::vector<char *> args;
    for (std::string &w : words)
        args.push_back(w.data());
    args.push_back(nullptr);
    const pid_t p = fork();
    if (p == 0) {
        execvp("xdotool", args.data());
        _exit(127);
    }
    int status = 0;
    return p > 0 && waitpid(p, &status, 0) == p && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<const char *> keys;
    double keyLimit = 120;
    int first = 1;
    for (; first + 1 < argc && argv[first][0] == '-'; first += 2) {
        if (std::string(argv[first]) == "--key")
            keys.push_back(argv[first + 1]);
        else if (std::string(argv[first]) == "--key-limit")
            keyLimit = std::stod(argv[first + 1]);
        else
            break;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: idlewait [--key KEYS]... COMMAND [ARGS...]\n");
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
    const pid_t child = XWait::startChild(argv + first);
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
    long peak = -1;
    bool gone = false;
    // From a moment on, the start of the first second in which the program was idle.
    auto idleFrom = [&](double from, double limit, bool &reached) {
        reached = true;
        std::vector<Sample> samples{{from, cpuTicks(child)}};
        while (since(t0) - from < limit) {
            usleep(50000);
            const long ticks = cpuTicks(child);
            if (ticks < 0) {
                gone = true;
                break;
            }
            peak = std::max(peak, peakKilobytes(child));
            samples.push_back({since(t0), ticks});
            size_t i = samples.size() - 1;
            while (i > 0 && samples.back().at - samples[i - 1].at <= 1.0)
                --i;
            const Sample &start = samples[i];
            if (samples.back().at - start.at >= 0.95 &&
                double(ticks - start.ticks) / double(hz) < 0.33 * (samples.back().at - start.at))
                return start;
        }
        reached = false;
        return samples.back();
    };
    Sample idle{shown, 0};
    std::vector<std::string> keyTimes;
    if (mapped) {
        bool reached = false;
        idle = idleFrom(shown, Limit, reached);
        if (!reached)
            idle = {shown, idle.ticks};
        for (const char *k : keys) {
            if (gone || !reached || !sendKeys(k))
                break;
            const double sent = since(t0);
            const double took = idleFrom(sent, keyLimit, reached).at - sent;
            char text[32];
            // Still busy at the limit: the time so far, marked.
            std::snprintf(text, sizeof text, reached ? "%.3f" : ">%.0f", took);
            keyTimes.emplace_back(text);
        }
    }
    kill(-child, SIGTERM);
    usleep(100000);
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    if (!mapped) {
        std::fprintf(stderr, "idlewait: %s showed no window\n", argv[first]);
        return 1;
    }
    // After a key still busy at the limit, the keys after it are not sent.
    while (keyTimes.size() < keys.size() && !keyTimes.empty() && keyTimes.back()[0] == '>')
        keyTimes.emplace_back("-");
    if (keyTimes.size() != keys.size()) {
        std::fprintf(stderr, "idlewait: %s: the keys could not be sent\n", argv[first]);
        return 1;
    }
    std::printf("%.3f %.3f %.2f %ld", shown, idle.at, double(idle.ticks) / double(hz), peak / 1024);
    for (const std::string &t : keyTimes)
        std::printf(" %s", t.c_str());
    std::printf("\n");
    return 0;
}
