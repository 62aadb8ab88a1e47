#pragma once

#include <functional>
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

// Where the usage events of the process go: each is handed to the sender the moment it is
// recorded. Nothing is kept here; the sender drops what it cannot send now (one on its way
// already), so an event never leaves later than it happened. Main thread only.
class UsageEvents {
public:
    using Sender = std::function<void(const UsageEvent& event)>;

    UsageEvents() = default;
    UsageEvents(const UsageEvents&) = delete;
    UsageEvents& operator=(const UsageEvents&) = delete;

    // Until a sender is installed (the telemetry client comes with its own work) events go
    // nowhere: nothing leaves the machine.
    void setSender(Sender sender) { m_sender = std::move(sender); }
    void record(std::string_view name, UsageProperties properties);

private:
    Sender m_sender;
};

} // namespace hovrin
