#include "app/Platform/linux/QtMainLoop.h"

#include <QMetaObject>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <utility>
#include <vector>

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

} // namespace

// Work handed over with postWithin(), held for the next tick of a precise timer when one is due
// in time. Shared with the timers, which may outlive the loop.
class QtMainLoop::TickCarrier : public std::enable_shared_from_this<TickCarrier> {
public:
    explicit TickCarrier(QObject* context) : m_context(context) {}

    // The loop is going: held work is dropped and nothing more is posted.
    void detach() {
        std::vector<MainLoop::Task> dropped;
        std::lock_guard lock(m_mutex);
        m_context = nullptr;
        dropped.swap(m_held);
    }

    void post(double within, MainLoop::Task task) {
        std::lock_guard lock(m_mutex);
        if (!m_context) {
            return;
        }
        // Work posted earlier that has not run yet would otherwise be overtaken.
        if (m_postedAhead == 0 && !m_due.empty()) {
            const auto earliest =
                std::min_element(m_due.begin(), m_due.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            if (earliest->second - QtMainLoop::uptime() <= within) {
                m_held.push_back(std::move(task));
                return;
            }
        }
        postNow(std::move(task));
    }

    // Main thread: a precise timer's next tick.
    void setDue(const void* timer, double due) {
        std::lock_guard lock(m_mutex);
        for (auto& entry : m_due) {
            if (entry.first == timer) {
                entry.second = due;
                return;
            }
        }
        m_due.emplace_back(timer, due);
    }

    // Main thread: the timer will not tick until set due again. Work that was waiting for it
    // is posted if no other tick is coming.
    void clearDue(const void* timer) {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_due, [timer](const auto& entry) { return entry.first == timer; });
        if (m_due.empty() && m_context) {
            for (MainLoop::Task& task : m_held) {
                postNow(std::move(task));
            }
            m_held.clear();
        }
    }

    // Main thread, at a tick: runs the work held for it.
    void runHeld() {
        std::vector<MainLoop::Task> batch;
        {
            std::lock_guard lock(m_mutex);
            if (m_held.empty()) {
                return;
            }
            batch.swap(m_held);
        }
        for (MainLoop::Task& task : batch) {
            task();
        }
        // Keeps the storage for the next ticks.
        batch.clear();
        std::lock_guard lock(m_mutex);
        if (m_held.empty()) {
            m_held.swap(batch);
        }
    }

private:
    // Under m_mutex.
    void postNow(MainLoop::Task task) {
        ++m_postedAhead;
        QMetaObject::invokeMethod(
            m_context,
            [self = shared_from_this(), task = std::move(task)] {
                {
                    std::lock_guard lock(self->m_mutex);
                    --self->m_postedAhead;
                }
                task();
            },
            Qt::QueuedConnection);
    }

    std::mutex m_mutex;
    QObject* m_context;
    std::vector<std::pair<const void*, double>> m_due;
    std::vector<MainLoop::Task> m_held;
    std::size_t m_postedAhead = 0;
};

namespace {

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
// Each tick first runs the work held for it by postWithin().
class PreciseTimer : public RepeatingTimer {
public:
    PreciseTimer(double interval, MainLoop::Task task,
                 std::shared_ptr<QtMainLoop::TickCarrier> carrier)
        : m_interval(std::max(interval, 0.001)), m_start(QtMainLoop::uptime()),
          m_task(std::make_shared<MainLoop::Task>(std::move(task))), m_carrier(std::move(carrier)) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_active = true;
        arm();
    }

    ~PreciseTimer() override { m_carrier->clearDue(this); }

    PreciseTimer(const PreciseTimer&) = delete;
    PreciseTimer& operator=(const PreciseTimer&) = delete;

    void stop() override {
        m_active = false;
        halt();
    }
    bool isActive() const override { return m_active; }
    bool suspend() override {
        halt();
        return true;
    }
    void resume() override {
        if (!m_active || m_timer.isActive()) {
            return;
        }
        ++*m_restarts;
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
        m_carrier->setDue(this, due);
    }

    void halt() {
        ++*m_restarts;
        m_timer.stop();
        m_carrier->clearDue(this);
    }

    void tick() {
        // Re-armed before the task runs, so a task that stops, suspends or destroys this timer
        // has the last word.
        arm();
        // Local references: held work or the task may destroy this timer.
        const auto task = m_task;
        const std::weak_ptr<std::uint64_t> restarts = m_restarts;
        const std::uint64_t before = *m_restarts;
        m_carrier->runHeld();
        // Held work that stopped, suspended or restarted the timer took this tick's place.
        const auto after = restarts.lock();
        if (after && *after == before) {
            (*task)();
        }
    }

    double m_interval;
    double m_start;
    long long m_ticks = 0;
    bool m_active = false;
    std::shared_ptr<MainLoop::Task> m_task;
    std::shared_ptr<QtMainLoop::TickCarrier> m_carrier;
    // Bumped by every stop, suspend and resume.
    std::shared_ptr<std::uint64_t> m_restarts = std::make_shared<std::uint64_t>(0);
    QTimer m_timer;
};

} // namespace

QtMainLoop::QtMainLoop()
    : m_context(std::make_unique<QObject>()),
      m_carrier(std::make_shared<TickCarrier>(m_context.get())) {}

QtMainLoop::~QtMainLoop() {
    m_carrier->detach();
}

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

void QtMainLoop::postWithin(double within, Task task) {
    if (!task) {
        return;
    }
    m_carrier->post(within, std::move(task));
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
        return std::make_unique<PreciseTimer>(interval, std::move(task), m_carrier);
    }
    return std::make_unique<CoarseTimer>(interval, std::move(task));
}

} // namespace hovrin
