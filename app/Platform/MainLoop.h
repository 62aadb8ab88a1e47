#pragma once

#include <functional>
#include <memory>

namespace hovrin {

// A repeating timer; destroying the handle stops it.
class RepeatingTimer {
public:
    virtual ~RepeatingTimer() = default;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    // Holds the ticks back until resume(), for a task that knows its next ticks would do
    // nothing. False when this timer cannot, and goes on ticking. It stays active meanwhile.
    virtual bool suspend() { return false; }
    // Ticks again after suspend(), the first tick one interval from now.
    virtual void resume() {}
};

// Watches a file descriptor for input; destroying the handle stops watching.
class InputWatch {
public:
    virtual ~InputWatch() = default;
    // No task runs while paused, however much input waits.
    virtual void pause() = 0;
    virtual void resume() = 0;
};

enum class TimerPrecision { coarse, precise };

// The main thread's run loop and the one clock the application reads. Everything that touches
// application state runs on it; other threads hand work over with post().
class MainLoop {
public:
    using Task = std::function<void()>;

    virtual ~MainLoop() = default;

    // Monotonic uptime in seconds. Safe from any thread.
    virtual double now() const = 0;
    // Runs the task on the main thread after the work already posted. Safe from any thread.
    virtual void post(Task task) = 0;
    // Runs the task once on the main thread, `delay` seconds from now. Main thread only.
    virtual void after(double delay, Task task) = 0;
    // Runs the task every `interval` seconds until the handle is stopped or destroyed.
    // Main thread only. `precise` is for the frame timer, where drift shows as judder.
    virtual std::unique_ptr<RepeatingTimer>
    every(double interval, Task task, TimerPrecision precision = TimerPrecision::coarse) = 0;
    // Runs the task on the main thread whenever `fd` has input, within `within` seconds of its
    // arrival. While a precise timer ticks at least that often, the loop may look at the
    // descriptor just before each tick instead of waking for it: the pointer's frames then carry
    // the input that feeds them. The task reads what waits (or pauses the watch), or it runs
    // again at once. Null when this loop cannot watch descriptors. Main thread only; the
    // descriptor stays open while the handle lives.
    virtual std::unique_ptr<InputWatch> watchInput(int fd, double within, Task task) = 0;
};

} // namespace hovrin
