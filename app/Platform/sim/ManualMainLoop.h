#pragma once

#include "app/Platform/MainLoop.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace hovrin {

// A main loop for tests: a fake clock that moves only when the test says so, running due work
// in time order. Watched descriptors are real: their input is taken whenever posted work would
// run. post() and now() may be called from any thread; everything else from the test's thread.
class ManualMainLoop : public MainLoop {
public:
    explicit ManualMainLoop(double startTime = 1000.0);
    ~ManualMainLoop() override;

    double now() const override;
    void post(Task task) override;
    void after(double delay, Task task) override;
    std::unique_ptr<RepeatingTimer>
    every(double interval, Task task, TimerPrecision precision = TimerPrecision::coarse) override;
    std::unique_ptr<InputWatch> watchInput(int fd, double within, Task task) override;

    // Moves the clock forward by `seconds`, running posted work and every timer that falls due
    // on the way, in time order (ties in scheduling order). Work scheduled while it runs is run
    // too when it falls due within the window. Negative values are treated as zero.
    void advance(double seconds);
    // Runs the posted work (and work posted by it) and the tasks of watched descriptors with
    // input waiting, until none is left, without moving the clock.
    void runPending();
    // Posted tasks plus scheduled one-shot and repeating timers not yet stopped.
    std::size_t pendingCount() const;
    // The precision asked for by the last every() call; tests of the frame timer check it.
    TimerPrecision lastPrecision() const { return m_lastPrecision; }

    // Timers with an interval at or below zero would fire forever within one instant; they are
    // clamped to this step instead.
    static constexpr double minimumInterval = 1e-6;
    // A task that keeps rescheduling itself with no delay would never let advance() return;
    // past this many tasks in one call it throws std::runtime_error instead of hanging the test.
    // Ten million is hours of 120 Hz frames.
    static constexpr std::size_t defaultTaskLimit = 10'000'000;
    void setTaskLimit(std::size_t limit) { m_taskLimit = limit; }

private:
    struct Entry;
    class Timer;
    struct Input;
    class Watch;

    void schedule(const std::shared_ptr<Entry>& entry);
    bool runPosted(std::size_t& budget);
    bool runInput(std::size_t& budget);
    void runReady(std::size_t& budget);
    void spend(std::size_t& budget);

    mutable std::mutex m_postMutex;
    std::vector<Task> m_posted;
    // Keyed by (due time, scheduling sequence) so equal times run in the order they were set.
    std::multimap<std::pair<double, std::uint64_t>, std::shared_ptr<Entry>> m_scheduled;
    std::uint64_t m_nextSequence = 0;
    std::vector<std::weak_ptr<Input>> m_inputs;
    std::atomic<double> m_now;
    TimerPrecision m_lastPrecision = TimerPrecision::coarse;
    std::size_t m_taskLimit = defaultTaskLimit;
};

} // namespace hovrin
