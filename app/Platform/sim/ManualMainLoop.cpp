/*
 * Runs posted tasks, timers and input watches on a clock that moves only when advance() is called,
 * so timing can be tested without waiting. Timers sit in a map ordered by due time; advance()
 * steps the clock from one due time to the next and runs posted tasks and ready input before the
 * first and after each. The handles given to callers share state with the loop, which is how
 * stopping or pausing takes effect. Only the posted list is guarded by a mutex and only the clock
 * is atomic; the rest is used without locking.
 */
#include "app/Platform/sim/ManualMainLoop.h"

#include <algorithm>
#include <poll.h>
#include <stdexcept>
#include <utility>

namespace hovrin {

namespace {
// Due times are sums of doubles and a test's advance() steps are too; without a little slack a
// 1/120 s timer advanced in 1/120 s steps would miss ticks by one ulp.
constexpr double dueTolerance = 1e-9;
} // namespace

struct ManualMainLoop::Entry {
    Task task;
    bool repeating = false;
    bool active = true;
    double start = 0.0;
    double interval = 0.0;
    std::uint64_t fired = 0;
    double due = 0.0;
};

class ManualMainLoop::Timer : public RepeatingTimer {
public:
    // Handle and schedule share the entry. Stopping only clears its flag; advance() drops the
    // entry once it reaches the front.
    explicit Timer(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    ~Timer() override { stop(); }

    void stop() override { m_entry->active = false; }
    bool isActive() const override { return m_entry->active; }

private:
    std::shared_ptr<Entry> m_entry;
};

struct ManualMainLoop::Input {
    int fd = -1;
    Task task;
    bool paused = false;
};

class ManualMainLoop::Watch : public InputWatch {
public:
    // The watch holds the lasting reference to its input while the loop keeps a weak one, so
    // destroying the watch ends the watching.
    explicit Watch(std::shared_ptr<Input> input) : m_input(std::move(input)) {}

    void pause() override { m_input->paused = true; }
    void resume() override { m_input->paused = false; }

private:
    std::shared_ptr<Input> m_input;
};

ManualMainLoop::ManualMainLoop(double startTime) : m_now(startTime) {}

ManualMainLoop::~ManualMainLoop() = default;

double ManualMainLoop::now() const {
    return m_now.load(std::memory_order_acquire);
}

void ManualMainLoop::post(Task task) {
    std::lock_guard lock(m_postMutex);
    m_posted.push_back(std::move(task));
}

void ManualMainLoop::after(double delay, Task task) {
    auto entry = std::make_shared<Entry>();
    entry->task = std::move(task);
    entry->due = now() + std::max(delay, 0.0);
    schedule(entry);
}

std::unique_ptr<RepeatingTimer> ManualMainLoop::every(double interval, Task task,
                                                      TimerPrecision precision) {
    m_lastPrecision = precision;
    auto entry = std::make_shared<Entry>();
    entry->task = std::move(task);
    entry->repeating = true;
    entry->start = now();
    // An interval of zero would keep the timer due at the same instant, and advance() would never
    // get past it.
    entry->interval = std::max(interval, minimumInterval);
    entry->due = entry->start + entry->interval;
    schedule(entry);
    return std::make_unique<Timer>(entry);
}

std::unique_ptr<InputWatch> ManualMainLoop::watchInput(int fd, double, Task task) {
    if (fd < 0 || !task) {
        return nullptr;
    }
    auto input = std::make_shared<Input>();
    input->fd = fd;
    input->task = std::move(task);
    std::erase_if(m_inputs, [](const auto& weak) { return weak.expired(); });
    m_inputs.push_back(input);
    return std::make_unique<Watch>(input);
}

void ManualMainLoop::schedule(const std::shared_ptr<Entry>& entry) {
    // The sequence number makes keys unique and lets entries with equal due times fire in the
    // order they were scheduled.
    m_scheduled.emplace(std::make_pair(entry->due, m_nextSequence++), entry);
}

// The budget covers one whole runPending() or advance() call, so a task that keeps causing more
// work ends in an exception instead of a hang.
void ManualMainLoop::spend(std::size_t& budget) {
    if (budget == 0) {
        throw std::runtime_error("ManualMainLoop: too many tasks in one call; does a task "
                                 "reschedule itself without delay?");
    }
    --budget;
}

bool ManualMainLoop::runPosted(std::size_t& budget) {
    bool ran = false;
    for (;;) {
        std::vector<Task> batch;
        {
            std::lock_guard lock(m_postMutex);
            // The batch is taken out under the lock and run without it, so a task can post again
            // without deadlock; what it posts runs in the next round.
            batch.swap(m_posted);
        }
        if (batch.empty()) {
            return ran;
        }
        ran = true;
        for (auto& task : batch) {
            spend(budget);
            if (task) {
                task();
            }
        }
    }
}

bool ManualMainLoop::runInput(std::size_t& budget) {
    std::vector<std::weak_ptr<Input>> ready;
    std::vector<pollfd> polled;
    for (const auto& weak : m_inputs) {
        const auto input = weak.lock();
        if (input && !input->paused) {
            ready.push_back(input);
            polled.push_back({input->fd, POLLIN, 0});
        }
    }
    // The zero timeout makes poll report what is ready now and never wait.
    if (polled.empty() || ::poll(polled.data(), polled.size(), 0) <= 0) {
        return false;
    }
    bool ran = false;
    for (std::size_t i = 0; i < ready.size(); ++i) {
        // A task may pause or drop another watch.
        const auto input = ready[i].lock();
        // Any event counts, including a hang-up or error. Input the task leaves unread is reported
        // again in the next round of runReady().
        if (polled[i].revents != 0 && input && !input->paused) {
            spend(budget);
            input->task();
            ran = true;
        }
    }
    return ran;
}

void ManualMainLoop::runReady(std::size_t& budget) {
    for (;;) {
        // Posted tasks and input can each cause more of the other, so the loop ends only after a
        // round in which neither ran anything.
        const bool posted = runPosted(budget);
        if (!runInput(budget) && !posted) {
            return;
        }
    }
}

void ManualMainLoop::runPending() {
    std::size_t budget = m_taskLimit;
    runReady(budget);
}

void ManualMainLoop::advance(double seconds) {
    std::size_t budget = m_taskLimit;
    const double target = now() + std::max(seconds, 0.0);
    runReady(budget);
    for (;;) {
        // Stopped timers are dropped as they reach the front, so a timer stopped by an earlier
        // task in this same advance never fires.
        while (!m_scheduled.empty() && !m_scheduled.begin()->second->active) {
            m_scheduled.erase(m_scheduled.begin());
        }
        if (m_scheduled.empty() || m_scheduled.begin()->first.first > target + dueTolerance) {
            break;
        }
        // The entry leaves the map before its task runs, so the task may freely schedule or stop
        // timers.
        auto node = m_scheduled.extract(m_scheduled.begin());
        std::shared_ptr<Entry> entry = std::move(node.mapped());
        // The task sees its own due time as now. The clamp keeps the clock from going back, or
        // past the target when the tolerance let in an entry due slightly later.
        m_now.store(std::clamp(entry->due, now(), std::max(target, now())),
                    std::memory_order_release);
        spend(budget);
        if (entry->repeating) {
            // Computed from the start rather than summed, so the ticks do not drift.
            ++entry->fired;
            // With start 0 and interval 0.5, the first firing makes `fired` 1 and the next due
            // time 0 + 2 * 0.5 = 1.0. Advancing by 2 therefore fires four times.
            entry->due = entry->start + static_cast<double>(entry->fired + 1) * entry->interval;
            schedule(entry);
        } else {
            entry->active = false;
        }
        // `entry` is a local reference: the task stays alive even if it destroys its own handle.
        if (entry->task) {
            entry->task();
        }
        runReady(budget);
    }
    // A task may itself have advanced the clock beyond `target`, and time must not run backwards.
    m_now.store(std::max(target, now()), std::memory_order_release);
    runReady(budget);
}

std::size_t ManualMainLoop::pendingCount() const {
    std::size_t count = 0;
    {
        std::lock_guard lock(m_postMutex);
        count = m_posted.size();
    }
    for (const auto& [key, entry] : m_scheduled) {
        // Stopped timers can still be in the map and are left out; a repeating timer counts once,
        // and input watches not at all.
        if (entry->active) {
            ++count;
        }
    }
    return count;
}

} // namespace hovrin
