#pragma once

#include "app/Platform/Rect.h"
#include "app/Platform/SystemWideAccessibility.h"
#include "app/Platform/sim/SimulatedElement.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hovrin {

// Fake interface trees placed on a fake screen. Set it up from the test's thread before the
// probe runs; the probe's queue then reads it. Every query is logged with the thread it came
// from, and a scripted delay makes queries slow: a query slower than the messaging time-out
// waits out the time-out and then fails, as a real application that does not answer would.
class SimulatedAccessibility : public SystemWideAccessibility {
public:
    struct Query {
        // "elementAt x,y", or the element's name and the read: "button.role", "button.parent".
        std::string what;
        std::thread::id thread;
        // The messaging time-out in force when the query was made (0 before any was set).
        float timeout = 0;
    };

    SimulatedAccessibility();
    ~SimulatedAccessibility() override;

    // A new element; keep it, place it, or make it the parent of others.
    std::shared_ptr<SimulatedElement> element(SimulatedElement::Answers answers);
    // The element answers element-at-position queries inside `area`; later placements lie on top.
    void place(const Rect& area, std::shared_ptr<SimulatedElement> element);
    // Where nothing is placed, queries fail with this error (noValue unless set).
    void setEmptyError(AccessibilityError error);
    // Every query takes this long (seconds, real time).
    void setDelay(double seconds);
    void setOwnProcessId(std::int64_t pid);
    void setApplicationName(std::int64_t pid, std::string name);

    std::vector<Query> queries() const;
    void clearQueries();
    // The most queries that were ever running at the same time.
    int peakConcurrency() const;

    void setMessagingTimeout(float seconds) override;
    ElementAtPosition elementAtPosition(Vec2 point) override;
    std::int64_t ownProcessId() const override;
    std::optional<std::string> applicationName(std::int64_t processId) override;

    // Called for each read, with the delay of the element read (unset: the common one); false
    // when the read timed out.
    bool answer(const std::string& what, std::optional<double> delay = std::nullopt);

private:
    struct Placement {
        Rect area;
        std::shared_ptr<SimulatedElement> element;
    };

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<SimulatedElement>> m_elements;
    std::vector<Placement> m_placements;
    AccessibilityError m_emptyError = AccessibilityError::noValue;
    double m_delay = 0;
    float m_timeout = 0;
    std::int64_t m_ownPid = 1000;
    std::map<std::int64_t, std::string> m_names;
    std::vector<Query> m_queries;
    int m_running = 0;
    int m_peakRunning = 0;
};

} // namespace hovrin
