#include "app/Platform/linux/base/QtMainLoop.h"

#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <poll.h>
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

// Input watches and the precise timers they may ride. While a precise timer ticks at least as
// often as a watch must answer, the watch's notifier is off and its descriptor is looked at just
// before each tick instead, so that input feeding the frames costs no wake-up of its own. Main
// thread only; shared with the timers and watches, which may outlive the loop.
class QtMainLoop::TickRiders {
public:
    struct Watch {
        Watch(int descriptor, double answerWithin, MainLoop::Task work)
            : fd(descriptor), within(answerWithin), task(std::move(work)),
              notifier(descriptor, QSocketNotifier::Read) {}

        int fd;
        double within;
        MainLoop::Task task;
        bool paused = false;
        QSocketNotifier notifier;
    };

    // The loop is going: no watch runs its task any more.
    void detach() {
        m_detached = true;
        for (const auto& weak : m_watches) {
            if (const auto watch = weak.lock()) {
                watch->notifier.setEnabled(false);
            }
        }
    }

    void add(const std::shared_ptr<Watch>& watch) {
        std::erase_if(m_watches, [](const auto& weak) { return weak.expired(); });
        m_watches.push_back(watch);
        const std::weak_ptr<Watch> weak = watch;
        QObject::connect(&watch->notifier, &QSocketNotifier::activated, &watch->notifier, [weak] {
            if (const auto locked = weak.lock()) {
                locked->task();
            }
        });
        update(*watch);
    }

    void setPaused(Watch& watch, bool paused) {
        watch.paused = paused;
        update(watch);
    }

    // A precise timer ticks every `interval` seconds from now on, or has stopped ticking.
    void ticking(const void* timer, double interval) {
        const double before = shortestInterval();
        std::erase_if(m_timers, [timer](const auto& entry) { return entry.first == timer; });
        m_timers.emplace_back(timer, interval);
        updateAllIfChanged(before);
    }
    void halted(const void* timer) {
        const double before = shortestInterval();
        std::erase_if(m_timers, [timer](const auto& entry) { return entry.first == timer; });
        updateAllIfChanged(before);
    }

    // At a tick: runs the tasks of the riding watches that have input.
    void beforeTick() {
        m_due.clear();
        m_polled.clear();
        const double shortest = shortestInterval();
        for (const auto& weak : m_watches) {
            const auto watch = weak.lock();
            if (watch && rides(*watch, shortest)) {
                m_due.push_back(watch);
                m_polled.push_back({watch->fd, POLLIN, 0});
            }
        }
        if (m_polled.empty() || ::poll(m_polled.data(), m_polled.size(), 0) <= 0) {
            return;
        }
        // Taken out while the tasks run, which may add, pause or remove watches, and handed
        // back for the next tick.
        std::vector<std::weak_ptr<Watch>> due = std::move(m_due);
        std::vector<pollfd> polled = std::move(m_polled);
        for (std::size_t i = 0; i < due.size(); ++i) {
            const auto watch = due[i].lock();
            if (polled[i].revents != 0 && watch && !watch->paused && !m_detached) {
                watch->task();
            }
        }
        m_due = std::move(due);
        m_polled = std::move(polled);
    }

private:
    double shortestInterval() const {
        double shortest = std::numeric_limits<double>::infinity();
        for (const auto& entry : m_timers) {
            shortest = std::min(shortest, entry.second);
        }
        return shortest;
    }

    bool rides(const Watch& watch, double shortest) const {
        return !m_detached && !watch.paused && shortest <= watch.within;
    }

    void update(Watch& watch) {
        watch.notifier.setEnabled(!m_detached && !watch.paused &&
                                  shortestInterval() > watch.within);
    }

    void updateAllIfChanged(double before) {
        if (shortestInterval() == before) {
            return;
        }
        for (const auto& weak : m_watches) {
            if (const auto watch = weak.lock()) {
                update(*watch);
            }
        }
    }

    bool m_detached = false;
    std::vector<std::weak_ptr<Watch>> m_watches;
    std::vector<std::pair<const void*, double>> m_timers;
    // Kept between ticks, so a tick allocates nothing.
    std::vector<std::weak_ptr<Watch>> m_due;
    std::vector<pollfd> m_polled;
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

class QtInputWatch : public InputWatch {
public:
    QtInputWatch(std::shared_ptr<QtMainLoop::TickRiders> riders, int fd, double within,
                 MainLoop::Task task)
        : m_riders(std::move(riders)),
          m_watch(std::make_shared<QtMainLoop::TickRiders::Watch>(fd, within, std::move(task))) {
        m_riders->add(m_watch);
    }

    void pause() override { m_riders->setPaused(*m_watch, true); }
    void resume() override { m_riders->setPaused(*m_watch, false); }

private:
    std::shared_ptr<QtMainLoop::TickRiders> m_riders;
    std::shared_ptr<QtMainLoop::TickRiders::Watch> m_watch;
};

// QTimer has only millisecond intervals, and 1/120 s is not one: a fixed 8 ms timer would run
// at 125 Hz. Each tick instead re-arms a single shot for the next multiple of the exact
// interval, so the ticks alternate 8 and 9 ms and average the asked-for rate without drift.
// Each tick first runs the input watches riding it.
class PreciseTimer : public RepeatingTimer {
public:
    PreciseTimer(double interval, MainLoop::Task task,
                 std::shared_ptr<QtMainLoop::TickRiders> riders)
        : m_interval(std::max(interval, 0.001)), m_start(QtMainLoop::uptime()),
          m_shared(std::make_shared<Shared>(std::move(task))), m_riders(std::move(riders)) {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
        m_active = true;
        arm();
        m_riders->ticking(this, m_interval);
    }

    ~PreciseTimer() override {
        ++m_shared->restarts;
        m_riders->halted(this);
    }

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
        ++m_shared->restarts;
        // A fresh phase: the caller has just done the work of a tick.
        m_start = QtMainLoop::uptime();
        m_ticks = 0;
        arm();
        m_riders->ticking(this, m_interval);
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

    void halt() {
        ++m_shared->restarts;
        m_timer.stop();
        m_riders->halted(this);
    }

    void tick() {
        // Re-armed before the task runs, so a task that stops, suspends or destroys this timer
        // has the last word.
        arm();
        // A local reference: input or the task may destroy this timer.
        const auto shared = m_shared;
        const std::uint64_t before = shared->restarts;
        m_riders->beforeTick();
        // Input that stopped, suspended, restarted or destroyed the timer took this tick's place.
        if (shared->restarts == before) {
            shared->task();
        }
    }

    double m_interval;
    double m_start;
    long long m_ticks = 0;
    bool m_active = false;
    // Outlives the timer while one of its ticks runs.
    struct Shared {
        explicit Shared(MainLoop::Task work) : task(std::move(work)) {}
        MainLoop::Task task;
        // Bumped by every stop, suspend and resume, and by the timer's end.
        std::uint64_t restarts = 0;
    };
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<QtMainLoop::TickRiders> m_riders;
    QTimer m_timer;
};

} // namespace

QtMainLoop::QtMainLoop(std::chrono::milliseconds step)
    : m_step(std::max(step, Milliseconds(1))), m_context(std::make_unique<QObject>()),
      m_riders(std::make_shared<TickRiders>()) {}

QtMainLoop::~QtMainLoop() {
    m_riders->detach();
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

void QtMainLoop::after(double delay, Task task) {
    if (!task) {
        return;
    }
    arm(now() + std::max(delay, 0.0), std::move(task));
}

void QtMainLoop::arm(double due, Task task) {
    // Compared in seconds: a wait too long for a step may be too long for any integer, too.
    const double remaining = due - now();
    if (!(remaining * 1000.0 > static_cast<double>(m_step.count()))) {
        // Qt picks the timer type from the delay: precise below two seconds, coarse above.
        QTimer::singleShot(toMilliseconds(remaining), m_context.get(), std::move(task));
        return;
    }
    // The context goes with the loop, and the step with it.
    QTimer::singleShot(m_step, m_context.get(), [this, due, task = std::move(task)]() mutable {
        arm(due, std::move(task));
    });
}

std::unique_ptr<RepeatingTimer> QtMainLoop::every(double interval, Task task,
                                                  TimerPrecision precision) {
    if (precision == TimerPrecision::precise) {
        return std::make_unique<PreciseTimer>(interval, std::move(task), m_riders);
    }
    return std::make_unique<CoarseTimer>(interval, std::move(task));
}

std::unique_ptr<InputWatch> QtMainLoop::watchInput(int fd, double within, Task task) {
    if (fd < 0 || !task) {
        return nullptr;
    }
    return std::make_unique<QtInputWatch>(m_riders, fd, within, std::move(task));
}

} // namespace hovrin
