#pragma once

#include "core/AnalyticsConfig.h"
#include "core/AnalyticsVocabulary.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

struct AnalyticsEventIn {
    HovrinAnalyticsEvent name;
    AnalyticsProps props;

    AnalyticsEventIn(HovrinAnalyticsEvent event, AnalyticsProps properties = {})
        : name(event), props(std::move(properties)) {}
    friend bool operator==(const AnalyticsEventIn&, const AnalyticsEventIn&) = default;
};

// Builds the batch request of usage events and hands it to a transport. Holds no state and
// decides nothing about consent: the telemetry service does.
class AnalyticsClient {
public:
    // Posts `body` to `url` and calls `done` once, with whether it reached the server, on any
    // thread. The client never reports the outcome further.
    using Transport = std::function<void(const std::string& url, const std::string& body,
                                         std::function<void(bool delivered)> done)>;

    static constexpr std::size_t batchLimit = 20;
    static constexpr std::string_view batchPath = "/batch/";
    static constexpr std::string_view libraryName = "hovrin-linux";
    static constexpr std::chrono::seconds requestTimeout{60};

    explicit AnalyticsClient(Transport transport) : m_transport(std::move(transport)) {}

    // The JSON body: nothing when opted out or without events; at most the first 20 events,
    // all stamped with `now` in whole UTC seconds.
    static std::optional<std::string> payload(const AnalyticsConfig& config,
                                              const std::vector<AnalyticsEventIn>& events,
                                              bool optedOut,
                                              std::chrono::system_clock::time_point now);

    // Builds the body for `now` and sends it; `done` runs once the transport has finished, or
    // at once when there is nothing to send. Failures end here without a trace.
    void capture(const AnalyticsConfig& config, const std::vector<AnalyticsEventIn>& events,
                 bool optedOut, std::chrono::system_clock::time_point now,
                 std::function<void()> done = {}) const;

private:
    Transport m_transport;
};

// "2026-12-26T15:30:07Z".
std::string iso8601Utc(std::chrono::system_clock::time_point time);

} // namespace hovrin
