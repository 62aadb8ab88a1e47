/*
 * Turns usage events into one JSON batch and passes it to the injected transport. capture has
 * payload build the body, adds the batch path to the configured host, and either sends or finishes
 * at once. Event properties go through the allow-list on the way into the body. The completion
 * callback is the only signal the caller gets, and it says nothing about success.
 */
#include "core/AnalyticsClient.h"

#include "core/detail/UrlParts.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace hovrin {

std::string iso8601Utc(std::chrono::system_clock::time_point time) {
    // floor rounds towards the past, unlike a cast, so a time before 1970 still gets the right day
    // and a clock part that is not negative.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(seconds)};
    const std::chrono::hh_mm_ss clock{seconds - std::chrono::floor<std::chrono::days>(seconds)};
    std::string text;
    // Pads with zeros on the left up to the width, so 7 at width 2 becomes 07; a longer number is
    // kept whole.
    const auto append = [&text](long long value, int width, char after) {
        const std::string digits = std::to_string(value);
        text.append(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))),
                    '0');
        text += digits;
        if (after)
            text += after;
    };
    append(static_cast<int>(date.year()), 4, '-');
    append(static_cast<unsigned>(date.month()), 2, '-');
    append(static_cast<unsigned>(date.day()), 2, 'T');
    append(clock.hours().count(), 2, ':');
    append(clock.minutes().count(), 2, ':');
    append(clock.seconds().count(), 2, 'Z');
    return text;
}

std::optional<std::string> AnalyticsClient::payload(const AnalyticsConfig& config,
                                                    const std::vector<AnalyticsEventIn>& events,
                                                    bool optedOut,
                                                    std::chrono::system_clock::time_point now) {
    if (optedOut || events.empty())
        return std::nullopt;
    const std::string ts = iso8601Utc(now);
    nlohmann::json batch = nlohmann::json::array();
    // Events past the limit are dropped, not kept for later: of 25, the last five are lost.
    for (std::size_t i = 0; i < events.size() && i < batchLimit; ++i) {
        nlohmann::json properties = nlohmann::json::object();
        // A value that is not allowed costs the event only that property; the event itself is
        // still sent.
        for (const auto& [name, value] : Telemetry::sanitizeProps(events[i].props))
            properties[name] = value;
        properties["$lib"] = libraryName;
        properties["$process_person_profile"] = false;
        properties["$geoip_disable"] = true;
        // A JSON null, so the service does not record the sender's address.
        properties["$ip"] = nullptr;
        batch.push_back({{"event", AnalyticsEvents::rawValue(events[i].name)},
                         {"distinct_id", "install_" + config.installId},
                         {"timestamp", ts},
                         {"properties", std::move(properties)}});
    }
    nlohmann::json body = {
        {"api_key", config.key}, {"historical_migration", false}, {"batch", std::move(batch)}};
    try {
        return body.dump();
    } catch (const nlohmann::json::exception&) {
        // Text that is not UTF-8 (a key from a damaged bundle) cannot be serialised.
        return std::nullopt;
    }
}

void AnalyticsClient::capture(const AnalyticsConfig& config,
                              const std::vector<AnalyticsEventIn>& events, bool optedOut,
                              std::chrono::system_clock::time_point now,
                              std::function<void()> done) const {
    // Holds done by reference, so it may be used only before done is moved into the transport's
    // callback below.
    const auto finish = [&done] {
        if (done)
            done();
    };
    auto body = payload(config, events, optedOut, now);
    const std::string url = config.host + std::string(batchPath);
    // Without a body, a parsable address or a transport, the caller is still told it is over.
    // Calling an empty transport would throw.
    if (!body || !detail::parseUrl(url) || !m_transport) {
        finish();
        return;
    }
    // The callback owns done, since the transport may finish after capture has returned.
    m_transport(url, *body, [done = std::move(done)](bool) {
        if (done)
            done();
    });
}

} // namespace hovrin
