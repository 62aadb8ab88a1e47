/*
 * Answers position queries from a list of placed areas. A query first passes through answer(),
 * which logs it, waits out its scripted delay and decides whether it timed out; only then is the
 * element looked up. One mutex guards the shared state and is released during the wait, so queries
 * from several threads can overlap and be counted.
 */
#include "app/Platform/sim/SimulatedAccessibility.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

namespace hovrin {

SimulatedAccessibility::SimulatedAccessibility() = default;
SimulatedAccessibility::~SimulatedAccessibility() = default;

std::shared_ptr<SimulatedElement>
SimulatedAccessibility::element(SimulatedElement::Answers answers) {
    auto made = std::make_shared<SimulatedElement>(*this, std::move(answers));
    std::lock_guard lock(m_mutex);
    // Holds a reference of its own, so the element lives on even if the test drops the returned
    // pointer without placing it.
    m_elements.push_back(made);
    return made;
}

void SimulatedAccessibility::place(const Rect& area, std::shared_ptr<SimulatedElement> element) {
    std::lock_guard lock(m_mutex);
    m_placements.push_back({area, std::move(element)});
}

void SimulatedAccessibility::setEmptyError(AccessibilityError error) {
    std::lock_guard lock(m_mutex);
    m_emptyError = error;
}

void SimulatedAccessibility::setDelay(double seconds) {
    std::lock_guard lock(m_mutex);
    m_delay = seconds;
}

void SimulatedAccessibility::setOwnProcessId(std::int64_t pid) {
    std::lock_guard lock(m_mutex);
    m_ownPid = pid;
}

void SimulatedAccessibility::setApplicationName(std::int64_t pid, std::string name) {
    std::lock_guard lock(m_mutex);
    m_names[pid] = std::move(name);
}

std::vector<SimulatedAccessibility::Query> SimulatedAccessibility::queries() const {
    std::lock_guard lock(m_mutex);
    return m_queries;
}

void SimulatedAccessibility::clearQueries() {
    std::lock_guard lock(m_mutex);
    m_queries.clear();
}

int SimulatedAccessibility::peakConcurrency() const {
    std::lock_guard lock(m_mutex);
    return m_peakRunning;
}

void SimulatedAccessibility::setMessagingTimeout(float seconds) {
    std::lock_guard lock(m_mutex);
    m_timeout = seconds;
}

// With a time-out of 0.5, a delay of 2 sleeps 0.5 s and returns false, while a delay of exactly
// 0.5 still succeeds. With a time-out of 0, the delay of 2 is waited out in full and succeeds.
bool SimulatedAccessibility::answer(const std::string& what, std::optional<double> delay) {
    double wait = 0;
    bool timedOut = false;
    {
        std::lock_guard lock(m_mutex);
        // Logged before the wait, so queries that time out appear in the log too.
        m_queries.push_back({what, std::this_thread::get_id(), m_timeout});
        ++m_running;
        m_peakRunning = std::max(m_peakRunning, m_running);
        // Without a time-out set a request waits as long as the application takes.
        const double takes = delay.value_or(m_delay);
        timedOut = m_timeout > 0 && takes > m_timeout;
        wait = timedOut ? m_timeout : takes;
    }
    if (wait > 0) {
        // Sleeps without the lock; holding it would run the queries one after another, and the
        // peak could never exceed 1.
        std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
    std::lock_guard lock(m_mutex);
    --m_running;
    return !timedOut;
}

ElementAtPosition SimulatedAccessibility::elementAtPosition(Vec2 point) {
    // Only the log text is rounded: (10.5, 20.2) is logged as "elementAt 11,20", while the hit
    // test below uses the exact point.
    const std::string what = "elementAt " + std::to_string(std::lround(point.x)) + "," +
                             std::to_string(std::lround(point.y));
    // Must run before the lock is taken, since answer() locks the same non-recursive mutex.
    if (!answer(what)) {
        return {nullptr, AccessibilityError::cannotComplete};
    }
    std::lock_guard lock(m_mutex);
    for (auto it = m_placements.rbegin(); it != m_placements.rend(); ++it) {
        if (it->area.contains(point)) {
            // A hit carries noValue too, so the error alone does not tell it from a miss.
            return {it->element, AccessibilityError::noValue};
        }
    }
    return {nullptr, m_emptyError};
}

// This and applicationName() bypass answer(): they are neither logged nor delayed.
std::int64_t SimulatedAccessibility::ownProcessId() const {
    std::lock_guard lock(m_mutex);
    return m_ownPid;
}

std::optional<std::string> SimulatedAccessibility::applicationName(std::int64_t processId) {
    std::lock_guard lock(m_mutex);
    const auto found = m_names.find(processId);
    if (found == m_names.end()) {
        return std::nullopt;
    }
    return found->second;
}

} // namespace hovrin
