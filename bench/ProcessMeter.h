#pragma once

// What the footprint benchmarks read of a running process and of the X server: CPU time,
// resident memory, thread count, whether a window is on screen; and how they print a figure.

#include <X11/Xlib.h>
#include <chrono>
#include <optional>
#include <sys/types.h>

namespace hovrin::bench {

// Nanoseconds on a CPU, summed over the threads the process has now.
std::optional<long long> cpuNanoseconds(pid_t pid);
std::optional<long> residentKilobytes(pid_t pid);
std::optional<long> threadCount(pid_t pid);
// Percent of one core the process used over `window`.
std::optional<double> cpuPercent(pid_t pid, std::chrono::milliseconds window);
// A viewable window of that name under `window`, or `window` itself; 0 when none.
Window findWindowNamed(Display* display, Window window, const char* name);
inline bool hasWindowNamed(Display* display, Window window, const char* name) {
    return findWindowNamed(display, window, name) != 0;
}
// One figure: its name, value and unit, or "unavailable".
void report(const char* name, std::optional<double> value, const char* unit);

} // namespace hovrin::bench
