#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hovrin {

// Properties of one usage event, in the order given.
using UsageProperties = std::vector<std::pair<std::string, std::string>>;

struct UsageEvent {
    std::string name;
    UsageProperties properties;
    friend bool operator==(const UsageEvent&, const UsageEvent&) = default;
};

// The usage events of the process in the order they happened, handed to the sender one at a
// time. An event recorded while an earlier one is still being sent waits its turn instead of
// being dropped: at launch the delegate's launch event is usually still on its way when
// tracking starts and records its own. Main thread only.
class UsageEvents {
public:
    // Sends one event and calls `done` when the sender can take the next, now or later (on the
    // main thread).
    using Sender = std::function<void(const UsageEvent& event, std::function<void()> done)>;

    // Waiting events are kept for the sender, oldest first; beyond this the oldest go, so a
    // sender that never finishes cannot grow the queue without end.
    static constexpr std::size_t capacity = 256;

    UsageEvents() = default;
    UsageEvents(const UsageEvents&) = delete;
    UsageEvents& operator=(const UsageEvents&) = delete;
    ~UsageEvents();

    // Until a sender is installed (the telemetry client comes with its own work) events are not
    // kept: nothing leaves the machine. Installing one hands it the events from then on.
    void setSender(Sender sender);
    void record(std::string_view name, UsageProperties properties);

    // Events waiting, the one being sent included.
    std::size_t pending() const { return m_queue.size(); }

private:
    void sendFront();

    Sender m_sender;
    std::deque<UsageEvent> m_queue;
    bool m_inFlight = false;
    // A `done` that arrives after the queue is gone does nothing.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace hovrin
