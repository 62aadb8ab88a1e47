#pragma once

#include "app/Platform/MainLoop.h"

#include <chrono>
#include <memory>

class QObject;

namespace hovrin {

// The application's Qt event loop. Construct on the main thread once the QCoreApplication
// exists; work posted or scheduled after the loop is destroyed is dropped, never run.
class QtMainLoop : public MainLoop {
public:
    // QTimer counts an int of milliseconds, about 24.8 days: a longer wait is taken in steps of
    // at most one day, re-armed until it is due.
    static constexpr std::chrono::milliseconds longestStep = std::chrono::hours(24);

    // `step` bounds a single timer's wait; only tests choose another.
    explicit QtMainLoop(std::chrono::milliseconds step = longestStep);
    ~QtMainLoop() override;

    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    // CLOCK_MONOTONIC, the same uptime clock the system and Qt's timers use.
    double now() const override;
    void post(Task task) override;
    void after(double delay, Task task) override;
    std::unique_ptr<RepeatingTimer>
    every(double interval, Task task, TimerPrecision precision = TimerPrecision::coarse) override;
    std::unique_ptr<InputWatch> watchInput(int fd, double within, Task task) override;

    // The clock itself, for code that has no loop at hand.
    static double uptime();

    class TickRiders;

private:
    void arm(double due, Task task);

    std::chrono::milliseconds m_step;
    // Lives on the main thread: queued calls run there, and deleting it cancels them.
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<TickRiders> m_riders;
};

} // namespace hovrin
