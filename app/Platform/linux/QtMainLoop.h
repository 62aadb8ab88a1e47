#pragma once

#include "app/Platform/MainLoop.h"

#include <memory>

class QObject;

namespace hovrin {

// The application's Qt event loop. Construct on the main thread once the QCoreApplication
// exists; work posted or scheduled after the loop is destroyed is dropped, never run.
class QtMainLoop : public MainLoop {
public:
    QtMainLoop();
    ~QtMainLoop() override;

    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    // CLOCK_MONOTONIC, the same uptime clock the system and Qt's timers use.
    double now() const override;
    void post(Task task) override;
    void postWithin(double within, Task task) override;
    void after(double delay, Task task) override;
    std::unique_ptr<RepeatingTimer>
    every(double interval, Task task, TimerPrecision precision = TimerPrecision::coarse) override;

    // The clock itself, for code that has no loop at hand.
    static double uptime();

    class TickCarrier;

private:
    // Lives on the main thread: queued calls run there, and deleting it cancels them.
    std::unique_ptr<QObject> m_context;
    std::shared_ptr<TickCarrier> m_carrier;
};

} // namespace hovrin
