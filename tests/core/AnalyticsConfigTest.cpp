/*
 * Checks what may enter the analytics settings and what may leave in an event.
 * AnalyticsConfig::make() either returns a complete configuration, with key and host tidied, or
 * nothing at all. The vocabulary test covers the event names used on the wire and the filter that
 * drops property values outside a fixed list. Both are table-driven, and refusals make up most of
 * the configuration table.
 */
#include "core/AnalyticsConfig.h"

#include "core/AnalyticsVocabulary.h"

#include <gtest/gtest.h>
#include <string>

namespace hovrin {
namespace {

// The prefix plus 20 characters is accepted, while the table shows that 19 are refused.
const std::string goodKey = "phc_" + std::string(20, 'a');
// Upper-case hex digits, so the test would notice if make() changed the case of the id.
const std::string goodId = "8F14E45F-CEEA-467F-A0E6-1A2B3C4D5E6F";

// The three arguments of make(), followed by the key and host expected in the result.
struct ConfigCase {
    const char* name;
    std::string key;
    std::string host;
    std::string installId;
    // Empty when refused.
    std::string storedKey;
    std::string storedHost;
};

TEST(AnalyticsConfig, AcceptsOnlyTheVendorsKeyAndIngestionHosts) {
    const ConfigCase cases[] = {
        {"plain EU host", goodKey, "https://eu.i.posthog.com", goodId, goodKey,
         "https://eu.i.posthog.com"},
        {"US host with final slash", goodKey, "https://us.i.posthog.com/", goodId, goodKey,
         "https://us.i.posthog.com"},
        {"trimmed key and host", " \n" + goodKey + "\t\r\n", "  https://eu.i.posthog.com/\n",
         goodId, goodKey, "https://eu.i.posthog.com"},
        {"19 characters after the prefix", "phc_" + std::string(19, 'a'),
         "https://eu.i.posthog.com", goodId, "", ""},
        {"another prefix", "phx_" + std::string(20, 'a'), "https://eu.i.posthog.com", goodId, "",
         ""},
        {"http", goodKey, "http://eu.i.posthog.com", goodId, "", ""},
        {"upper-case scheme", goodKey, "HTTPS://eu.i.posthog.com", goodId, "", ""},
        {"port", goodKey, "https://eu.i.posthog.com:443", goodId, "", ""},
        {"path", goodKey, "https://eu.i.posthog.com/x", goodId, "", ""},
        {"query", goodKey, "https://eu.i.posthog.com/?a=1", goodId, "", ""},
        {"double slash path", goodKey, "https://eu.i.posthog.com//", goodId, "", ""},
        {"empty query", goodKey, "https://eu.i.posthog.com?", goodId, "", ""},
        {"fragment", goodKey, "https://eu.i.posthog.com#x", goodId, "", ""},
        {"user", goodKey, "https://me@eu.i.posthog.com", goodId, "", ""},
        {"user and password", goodKey, "https://me:pw@eu.i.posthog.com", goodId, "", ""},
        {"unlisted host", goodKey, "https://eu.posthog.com", goodId, "", ""},
        {"listed host as a suffix", goodKey, "https://evil.eu.i.posthog.com", goodId, "", ""},
        {"listed host as a prefix", goodKey, "https://eu.i.posthog.com.example", goodId, "", ""},
        {"no host", goodKey, "https://", goodId, "", ""},
        {"install id not a UUID", goodKey, "https://eu.i.posthog.com", "not-a-uuid", "", ""},
        {"install id with spaces", goodKey, "https://eu.i.posthog.com", " " + goodId, "", ""},
    };
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto config = AnalyticsConfig::make(c.key, c.host, c.installId);
        if (c.storedKey.empty()) {
            EXPECT_FALSE(config.has_value());
            // Moves on to the next row; there is no configuration to compare when make() refuses.
            continue;
        }
        // Must stop the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->key, c.storedKey);
        EXPECT_EQ(config->host, c.storedHost);
        EXPECT_EQ(config->installId, c.installId) << "kept exactly as passed in";
    }
}

// Wire names are snake_case and are mapped in both directions, while the enumerator's own spelling
// is not accepted as a raw value.
TEST(AnalyticsVocabulary, WireNamesAndTheAllowList) {
    const std::pair<HovrinAnalyticsEvent, const char*> events[] = {
        {HovrinAnalyticsEvent::appLaunched, "app_launched"},
        {HovrinAnalyticsEvent::tourCompleted, "tour_completed"},
        {HovrinAnalyticsEvent::accessibilityGranted, "accessibility_granted"},
        {HovrinAnalyticsEvent::headphoneConnected, "headphone_connected"},
        {HovrinAnalyticsEvent::pointingToggled, "pointing_toggled"},
    };
    for (const auto& [event, raw] : events) {
        EXPECT_EQ(AnalyticsEvents::rawValue(event), raw);
        EXPECT_EQ(AnalyticsEvents::fromRawValue(raw), event);
    }
    EXPECT_FALSE(AnalyticsEvents::fromRawValue("pointingToggled").has_value());

    // Input properties are keyed by enum; the output is keyed by the wire name as plain text.
    struct SanitizeCase {
        AnalyticsProps in;
        std::map<std::string, std::string> out;
    };
    // Filtering works pair by pair: a refused value removes only its own property, and the others
    // stay. Matching is case-sensitive, so "menu" passes for source and "Menu" leaves an empty
    // map.
    const SanitizeCase cases[] = {
        {{{HovrinAnalyticsProp::source, "menu"}}, {{"source", "menu"}}},
        {{{HovrinAnalyticsProp::source, "Menu"}}, {}},
        {{{HovrinAnalyticsProp::state, "paused"}}, {}},
        {{{HovrinAnalyticsProp::state, "on"}, {HovrinAnalyticsProp::model, "unknown"}},
         {{"state", "on"}, {"model", "unknown"}}},
        // A value allowed for another property does not pass for this one.
        {{{HovrinAnalyticsProp::model, "launch"}, {HovrinAnalyticsProp::source, "launch"}},
         {{"source", "launch"}}},
    };
    for (const SanitizeCase& c : cases)
        EXPECT_EQ(Telemetry::sanitizeProps(c.in), c.out);
}

} // namespace
} // namespace hovrin
