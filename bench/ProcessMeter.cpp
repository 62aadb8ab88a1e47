/*
 * Takes figures for a Linux process from text files under /proc and looks for windows by walking
 * the X window tree. No state is kept between calls: a CPU share comes from two readings of a
 * running total, while memory and thread count are single readings of the process's status file. A
 * reading that can't be had is an empty optional, which the printing code turns into a word
 * instead of a number.
 */
#include "ProcessMeter.h"

#include <X11/Xutil.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace hovrin::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Nanoseconds on a CPU, summed over the threads the process has now.
std::optional<long long> cpuNanoseconds(pid_t pid) {
    std::error_code ec;
    long long total = 0;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
        std::ifstream in(task.path() / "schedstat");
        long long running = 0;
        // A thread may exit between the listing and this read; the read then fails and the thread
        // adds nothing.
        if (in >> running) {
            total += running;
        }
    }
    // Set when the task directory can't be opened, as when the process is gone, so that case isn't
    // mistaken for zero CPU time.
    if (ec) {
        return std::nullopt;
    }
    return total;
}

std::optional<long> residentKilobytes(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // stol skips the padding and stops at the unit: "VmRSS:   5120 kB" gives 5120.
            return std::stol(line.substr(6));
        }
    }
    return std::nullopt;
}

// Percent of one core the process used over `window`.
std::optional<double> cpuPercent(pid_t pid, std::chrono::milliseconds window) {
    const auto before = cpuNanoseconds(pid);
    const auto start = Clock::now();
    std::this_thread::sleep_for(window);
    const auto after = cpuNanoseconds(pid);
    // The sleep can overrun, so the divisor is the time measured, not `window`.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (!before || !after || elapsed <= 0) {
        return std::nullopt;
    }
    // 250,000,000 ns over 0.5 s gives 50; several busy threads can pass 100.
    return 100.0 * double(*after - *before) / 1e9 / elapsed;
}

namespace {

// _NET_WM_NAME (UTF-8, as Qt sets it), else WM_NAME.
std::string windowTitle(Display* display, Window window) {
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length is in 32-bit units, so at most 4096 bytes of title are read.
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) && plain) {
        title = plain;
        XFree(plain);
    }
    return title;
}

} // namespace

// Depth first, the window before its children. A match that isn't viewable doesn't end the search,
// which goes on below it and then among its siblings.
Window findWindowNamed(Display* display, Window window, const char* name) {
    if (windowTitle(display, window) == name) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable) {
            return window;
        }
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        found = findWindowNamed(display, children[i], name);
    }
    if (children) {
        XFree(children);
    }
    return found;
}

void report(const char* name, std::optional<double> value, const char* unit) {
    if (value) {
        std::printf("%-36s %10.3f %s\n", name, *value, unit);
    } else {
        // Same column widths as the numeric line, so the figures stay aligned.
        std::printf("%-36s %10s\n", name, "unavailable");
    }
}

std::optional<long> threadCount(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Threads:", 0) == 0) {
            return std::stol(line.substr(8));
        }
    }
    return std::nullopt;
}

} // namespace hovrin::bench
