#include "app/Platform/linux/QtMainLoop.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <utility>

namespace hovrin {

namespace {

using Milliseconds = std::chrono::milliseconds;

// QTimer counts whole milliseconds; rounding up never fires early.
Milliseconds toMilliseconds(double seconds) {
    if (!(seconds > 0.0)) {
        return Milliseconds(0);
    }
    return Milliseconds(static_cast<long long>(std::ceil(seconds * 1000.0 - 1e-6)));
}

// A plain repeating QTimer, for coarse timers where a rounded interval does not matter.
class CoarseTimer : public RepeatingTimer {
public:
    CoarseTimer(double interval, MainLoop::Task task) {
        // A zero QTimer interval fires whenever the loop is idle, a busy loop; 1 ms is the
        // finest step QTimer offers.
        m_timer.setInterval(std::max(toMilliseconds(interval), Milliseconds(1)));
        m_timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(task));
        m_timer.start();
    }

    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

// QTimer has only millisecond intervals, and 1/120 s is not one: a fixed 8 ms timer would run
// at 125 Hz. Each tick instead re-arms a single shot for the next multiple of the exact
// interval, so the ticks alternate 8 and 9 ms and average the asked-for rate without drift.
class PreciseTimer : public RepeatingTimer {
public:
    PreciseTimer(double interval, MainLoop::Task task)
        : m_interval(std::max(interval, 0.001)), m_start(QtMainLoop::uptime()),
          m_task(std::make_shared<MainLoop::Task>(std::move(task))) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_active = true;
        arm();
    }

    void stop() override {
        m_active = false;
        m_timer.stop();
    }
    bool isActive() const override { return m_active; }
    bool suspend() override {
        m_timer.stop();
        return true;
    }
    void resume() override {
        if (!m_active || m_timer.isActive()) {
            return;
        }
        // A fresh phase: the caller has just done the work of a tick.
        m_start = QtMainLoop::uptime();
        m_ticks = 0;
        arm();
    }

private:
    void arm() {
        const double current = QtMainLoop::uptime();
        ++m_ticks;
        // After a stall, skip the ticks that were missed rather than firing them in a burst.
        const double behind = (current - m_start) / m_interval;
        if (static_cast<double>(m_ticks) < behind) {
            m_ticks = static_cast<long long>(std::floor(behind)) + 1;
        }
        const double due = m_start + static_cast<double>(m_ticks) * m_interval;
        m_timer.start(toMilliseconds(due - current));
    }

    void tick() {
        // Re-armed before the task runs, so a task that stops, suspends or destroys this timer
        // has the last word.
        arm();
        // A local reference: the task may destroy this timer, and with it m_task.
        const auto task = m_task;
        (*task)();
    }

    double m_interval;
    double m_start;
    long long m_ticks = 0;
    bool m_active = false;
    std::shared_ptr<MainLoop::Task> m_task;
    QTimer m_timer;
};

} // namespace

QtMainLoop::QtMainLoop() : m_context(std::make_unique<QObject>()) {}

QtMainLoop::~QtMainLoop() = default;

double QtMainLoop::uptime() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

double QtMainLoop::now() const {
    return uptime();
}

void QtMainLoop::post(Task task) {
    if (!task) {
        return;
    }
    QMetaObject::invokeMethod(m_context.get(), std::move(task), Qt::QueuedConnection);
}

void QtMainLoop::after(double delay, Task task) {
    if (!task) {
        return;
    }
    // Qt picks the timer type from the delay: precise below two seconds, coarse above.
    QTimer::singleShot(toMilliseconds(delay), m_context.get(), std::move(task));
}

std::unique_ptr<RepeatingTimer> QtMainLoop::every(double interval, Task task,
                                                  TimerPrecision precision) {
    if (precision == TimerPrecision::precise) {
        return std::make_unique<PreciseTimer>(interval, std::move(task));
    }
    return std::make_unique<CoarseTimer>(interval, std::move(task));
}

} // namespace hovrin
