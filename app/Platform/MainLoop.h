#pragma once

#include <functional>
#include <memory>
#include <utility>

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
    // Runs the task on the main thread within `within` seconds, after the work handed over this
    // way before it. A loop with a precise timer's tick due by then may hold the task for that
    // tick, to run just before the timer's own task, and so save the main thread a wake-up.
    // Safe from any thread.
    virtual void postWithin(double within, Task task) {
        (void)within;
        post(std::move(task));
    }
    // Runs the task once on the main thread, `delay` seconds from now. Main thread only.
    virtual void after(double delay, Task task) = 0;
    // Runs the task every `interval` seconds until the handle is stopped or destroyed.
    // Main thread only. `precise` is for the frame timer, where drift shows as judder.
    virtual std::unique_ptr<RepeatingTimer>
    every(double interval, Task task, TimerPrecision precision = TimerPrecision::coarse) = 0;
};

} // namespace hovrin
