/*
 * Checks the JSON body built for a batch of analytics events and the way a client hands it to its
 * transport. Fixed helpers supply the configuration and the clock, so the expected objects can be
 * written out in full. payload() is tested as a function of its arguments, and capture() with a
 * fake transport that answers at once. The last test covers the timestamp text used in the body.
 */
#include "core/AnalyticsClient.h"

#include <chrono>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace hovrin {
namespace {

using nlohmann::json;

// The literals have to satisfy AnalyticsConfig::make(), because its optional result is
// dereferenced without a check.
AnalyticsConfig config() {
    return *AnalyticsConfig::make("phc_" + std::string(20, 'k'), "https://eu.i.posthog.com",
                                  "0f8fad5b-d9cb-469f-a165-70867728950e");
}

// 2026-12-26T15:30:07Z plus 0.9 s: whole seconds only.
std::chrono::system_clock::time_point now() {
    // The count ends in 900 ms so that a formatter that rounded would print :08 instead of :07.
    return std::chrono::system_clock::time_point{std::chrono::milliseconds(1'798'299'007'900)};
}

// Builds the expected form of one event. props is taken by value, so the fixed properties are
// added to a copy; "$ip" must be present as an explicit null, which differs from leaving it out
// when JSON objects are compared.
json eventObject(const char* name, json props) {
    props["$lib"] = "hovrin-linux";
    props["$process_person_profile"] = false;
    props["$geoip_disable"] = true;
    props["$ip"] = nullptr;
    return {{"event", name},
            {"distinct_id", "install_0f8fad5b-d9cb-469f-a165-70867728950e"},
            {"timestamp", "2026-12-26T15:30:07Z"},
            {"properties", props}};
}

TEST(AnalyticsPayload, OneEventIsTheDocumentedBatch) {
    const auto body =
        AnalyticsClient::payload(config(),
                                 {AnalyticsEventIn(HovrinAnalyticsEvent::appLaunched,
                                                   {{HovrinAnalyticsProp::source, "launch"}})},
                                 false, now());
    ASSERT_TRUE(body.has_value());
    // Checked on the raw text, since parsing drops layout. The comparison below uses parsed JSON,
    // so member order does not matter.
    EXPECT_EQ(body->find('\n'), std::string::npos) << "compact";
    const json expected = {
        {"api_key", "phc_kkkkkkkkkkkkkkkkkkkk"},
        {"historical_migration", false},
        {"batch", json::array({eventObject("app_launched", {{"source", "launch"}})})}};
    EXPECT_EQ(json::parse(*body), expected);
}

// The batch stops at 20 events, indexes 0 to 19, and the last five are not in it.
TEST(AnalyticsPayload, TwentyFiveEventsSendTheFirstTwentyInOrderWithOneTimestamp) {
    std::vector<AnalyticsEventIn> events;
    json expected = json::array();
    // i = 0, 3 and 6 send "On", which the filter drops; i = 1 sends "off" and i = 2 sends "on". A
    // dropped state still leaves an event with the fixed properties from eventObject.
    for (int i = 0; i < 25; ++i) {
        const bool on = i % 2 == 0;
        // Every third event carries a value outside the list: the event still goes, bare.
        const std::string state = i % 3 == 0 ? "On" : (on ? "on" : "off");
        events.emplace_back(HovrinAnalyticsEvent::pointingToggled,
                            AnalyticsProps{{HovrinAnalyticsProp::state, state}});
        if (i < 20)
            expected.push_back(eventObject("pointing_toggled",
                                           i % 3 == 0 ? json::object() : json{{"state", state}}));
    }
    const auto body = AnalyticsClient::payload(config(), events, false, now());
    ASSERT_TRUE(body.has_value());
    const json parsed = json::parse(*body);
    EXPECT_EQ(parsed.at("batch"), expected);
    EXPECT_EQ(parsed.at("api_key"), config().key);
    EXPECT_EQ(parsed.at("historical_migration"), false);
}

// Both cases give no body at all, rather than a body with an empty batch.
TEST(AnalyticsPayload, NothingWhenOptedOutOrEmpty) {
    const std::vector<AnalyticsEventIn> one{AnalyticsEventIn(HovrinAnalyticsEvent::tourCompleted)};
    EXPECT_FALSE(AnalyticsClient::payload(config(), one, true, now()).has_value());
    EXPECT_FALSE(AnalyticsClient::payload(config(), {}, false, now()).has_value());
}

TEST(AnalyticsClient, CaptureEndsNormallyWhateverTheTransportDoes) {
    std::vector<std::string> urls;
    int finished = 0;
    // Runs once with a transport that reports success and once with one that reports failure; the
    // completion callback has to run in both.
    for (bool delivered : {true, false}) {
        AnalyticsClient client(
            [&](const std::string& url, const std::string& body, std::function<void(bool)> done) {
                urls.push_back(url);
                EXPECT_FALSE(json::parse(body).at("batch").empty());
                // Called inside the transport itself, so the totals can be checked at the end
                // without waiting.
                done(delivered);
            });
        client.capture(config(), {AnalyticsEventIn(HovrinAnalyticsEvent::tourCompleted)}, false,
                       now(), [&] { ++finished; });
        // Opted out: the transport is not called, the capture still ends.
        client.capture(config(), {AnalyticsEventIn(HovrinAnalyticsEvent::tourCompleted)}, true,
                       now(), [&] { ++finished; });
    }
    // One request per client, from the capture that was not opted out, sent to the host followed
    // by "/batch/".
    EXPECT_EQ(urls, (std::vector<std::string>{"https://eu.i.posthog.com/batch/",
                                              "https://eu.i.posthog.com/batch/"}));
    // Two clients with two captures each: every capture finishes once, whether delivered, failed
    // or opted out.
    EXPECT_EQ(finished, 4);
}

// Fractions are cut off: 59,999 ms is 59.999 s and prints as :59. Rounding up would carry through
// minute and hour from the leap day into 1 March.
TEST(AnalyticsPayload, TimestampsAreWholeUtcSeconds) {
    using std::chrono::sys_days;
    const std::pair<std::chrono::system_clock::time_point, const char*> cases[] = {
        {sys_days{std::chrono::year{1970} / 1 / 1}, "1970-01-01T00:00:00Z"},
        {sys_days{std::chrono::year{2024} / 2 / 29} + std::chrono::hours(23) +
             std::chrono::minutes(59) + std::chrono::milliseconds(59'999),
         "2024-02-29T23:59:59Z"},
    };
    for (const auto& [time, text] : cases)
        EXPECT_EQ(iso8601Utc(time), text);
}

} // namespace
} // namespace hovrin
