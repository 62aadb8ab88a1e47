/*
 * Checks that usage events and crash reports each need both a valid configuration and the user's
 * yes, and that taking the yes back undoes what it allowed. Each test gives a TelemetryRig its
 * bundle keys and stored preferences, drives the service and reads the fakes afterwards. A send
 * stays in flight until the test finishes it or an opt-out aborts it, and meanwhile it holds the
 * only send slot. Finished and aborted sends stay in the transport's list, so the indexes and
 * sizes used here count all sends since the rig was built.
 */
#include "TelemetryRig.h"
#include "app/controller/LifecycleRig.h"
#include "support/ScratchDirectory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace hovrin::test {
namespace {

using nlohmann::json;

// Consent alone: without matching bundle keys both features stay off, whatever is stored here.
const json bothOptedIn = {{"Tavilo.Hovrin.usageOptIn", true}, {"Tavilo.Hovrin.crashOptIn", true}};

TEST(TelemetryService, WithoutConfigurationNothingIsOnStoredOrSent) {
    // Building the service is enough to drop the stored opt-ins of features that have no
    // configuration. The unrelated key shows that nothing else is removed.
    TelemetryRig rig(
        {}, {{"Tavilo.Hovrin.usageOptIn", true}, {"Tavilo.Hovrin.crashOptIn", true}, {"Other", 1}});
    EXPECT_FALSE(rig->usageEnabled());
    EXPECT_FALSE(rig->crashesEnabled());
    EXPECT_EQ(rig.preferences->snapshot(), (json{{"Other", 1}})) << "both opt-ins removed";

    // Switching on without configuration stores false, so both keys come back after their removal
    // above, but never as true.
    rig->setUsageEnabled(true);
    rig->setCrashesEnabled(true);
    rig->start();
    rig->capture(HovrinAnalyticsEvent::appLaunched, {{HovrinAnalyticsProp::source, "launch"}});
    EXPECT_FALSE(rig->usageEnabled()) << "the refused value is what the toggle shows";
    EXPECT_FALSE(rig->crashesEnabled());
    EXPECT_EQ(rig.preferences->snapshot(), (json{{"Other", 1},
                                                 {"Tavilo.Hovrin.usageOptIn", false},
                                                 {"Tavilo.Hovrin.crashOptIn", false}}));
    EXPECT_TRUE(rig.transport->sent.empty());
    EXPECT_TRUE(rig.crashes->starts.empty());
    // Ids are made only when one is needed, and an event that is not sent needs none. Asking for
    // the id then gives the all-zero one.
    EXPECT_EQ(rig.uuidsMade, 0);
    EXPECT_EQ(rig->installId(), TelemetryService::zeroInstallId);
}

TEST(TelemetryService, EachFeatureNeedsItsOwnConfiguration) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> keys;
        bool usage;
        bool crashes;
    };
    // Both opt-ins are stored in every case, so the configuration alone decides the outcome.
    // Analytics needs a well-formed key and a host together. Crash reports need a single address,
    // which must use https, carry no password and be on an accepted host.
    const Case cases[] = {
        {"everything", TelemetryRig::everything(), true, true},
        {"only the crash address", {{"TaviloSentryDSN", crashDsn}}, false, true},
        {"only analytics",
         {{"TaviloPostHogKey", analyticsKey}, {"TaviloPostHogHost", analyticsHost}},
         true,
         false},
        {"key without host", {{"TaviloPostHogKey", analyticsKey}}, false, false},
        {"bad key",
         {{"TaviloPostHogKey", "phc_short"}, {"TaviloPostHogHost", analyticsHost}},
         false,
         false},
        {"crash address over http",
         {{"TaviloSentryDSN", "http://0a1b2c@o7.ingest.sentry.io/42"}},
         false,
         false},
        {"crash address with a password",
         {{"TaviloSentryDSN", "https://0a1b2c:pw@o7.ingest.sentry.io/42"}},
         false,
         false},
        {"crash address elsewhere",
         {{"TaviloSentryDSN", "https://0a1b2c@o7.sentry.example/42"}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TelemetryRig rig(c.keys, bothOptedIn);
        EXPECT_EQ(rig->usageEnabled(), c.usage);
        EXPECT_EQ(rig->crashesEnabled(), c.crashes);
        EXPECT_EQ(rig->analyticsConfigured(), c.usage);
        EXPECT_EQ(rig->crashReportsConfigured(), c.crashes);
        // An opt-in survives only beside a working configuration, each feature on its own. With
        // only the crash address, the usage opt-in is gone while the crash opt-in is still there.
        EXPECT_EQ(rig.preferences->boolean(TelemetryService::usageOptInKey).has_value(), c.usage);
        EXPECT_EQ(rig.preferences->boolean(TelemetryService::crashOptInKey).has_value(), c.crashes);
    }
}

TEST(TelemetryService, TheInstallIdExistsOnlyWhileSharingIsOn) {
    TelemetryRig rig(TelemetryRig::everything());
    EXPECT_EQ(rig->installId(), TelemetryService::zeroInstallId);
    rig->setUsageEnabled(true);
    EXPECT_FALSE(rig.storedId().has_value()) << "switching on does not yet make an id";
    rig->capture(HovrinAnalyticsEvent::tourCompleted, {{HovrinAnalyticsProp::source, "setup"}});
    // A copy, because the opt-out below deletes the stored id and the comparison after it needs
    // the old one.
    const auto first = rig.storedId();
    ASSERT_TRUE(first.has_value());
    ASSERT_EQ(rig.transport->sent.size(), 1u);
    // The event carries the stored id with a prefix, so the id in the preferences and the one that
    // leaves the machine can't drift apart unnoticed.
    EXPECT_EQ(json::parse(rig.transport->sent[0].request.body)["batch"][0]["distinct_id"],
              "install_" + *first);

    rig->setUsageEnabled(false);
    EXPECT_FALSE(rig.storedId().has_value());
    rig->setUsageEnabled(true);
    rig.transport->finish(0);
    rig->capture(HovrinAnalyticsEvent::tourCompleted, {});
    ASSERT_TRUE(rig.storedId().has_value());
    // The rig's ids differ in their last digit, so an equal value here would mean that the old id
    // had come back.
    EXPECT_NE(rig.storedId(), first) << "a later opt-in gets a new identifier";

    // Stored ids are used exactly as stored; one that is not a UUID is replaced.
    const std::pair<std::string, bool> stored[] = {
        {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
        {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
        {"not-a-uuid", false},
    };
    for (const auto& [id, kept] : stored) {
        TelemetryRig again(TelemetryRig::everything(),
                           {{"Tavilo.Hovrin.usageOptIn", true}, {"Tavilo.Hovrin.installId", id}});
        // The comparison is on the exact text, so the uppercase id also shows that a valid id is
        // not rewritten in lowercase.
        EXPECT_EQ(again->installId() == id, kept) << id;
    }
}

// Configured, but the user has not said yes (or took it back): no kind of event leaves, by
// the service's own entry or through the controller's events. Once they say yes, every kind
// does leave.
TEST(TelemetryService, WithoutTheOptInNoKindOfEventIsSent) {
    struct State {
        const char* name;
        json stored;
        bool optOut;
    };
    // The three ways to be without consent: no stored answer, a stored no, and a stored yes
    // withdrawn while the service runs. The last goes through the setter, the other two are
    // settled when the service is built.
    const State states[] = {{"never asked", json::object(), false},
                            {"declined", {{"Tavilo.Hovrin.usageOptIn", false}}, false},
                            {"opted out", bothOptedIn, true}};
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        TelemetryRig rig(TelemetryRig::everything(), state.stored);
        if (state.optOut) {
            rig->setUsageEnabled(false);
        }
        ASSERT_TRUE(rig->analyticsConfigured());
        ASSERT_FALSE(rig->usageEnabled());
        UsageEvents queue;
        rig.attach(queue);
        for (const HovrinAnalyticsEvent event : AnalyticsEvents::allCases) {
            const std::string name(AnalyticsEvents::rawValue(event));
            SCOPED_TRACE(name);
            // Each event is tried by both routes, directly on the service and by its wire name
            // through the attached queue, since a check on one route alone would leave the other
            // open.
            rig->capture(event, {});
            queue.record(name, {});
            EXPECT_TRUE(rig.transport->sent.empty());
        }
        // Refused events must not leave an identifier behind either.
        EXPECT_FALSE(rig.storedId().has_value());

        rig->setUsageEnabled(true);
        std::size_t index = 0;
        for (const HovrinAnalyticsEvent event : AnalyticsEvents::allCases) {
            rig->capture(event, {});
            ASSERT_EQ(rig.transport->sent.size(), index + 1);
            EXPECT_EQ(json::parse(rig.transport->sent[index].request.body)["batch"][0]["event"],
                      AnalyticsEvents::rawValue(event));
            // Frees the slot for the next event. Without it the second capture would be dropped
            // and the size check above would fail at index 1.
            rig.transport->finish(index++);
        }
    }
}

TEST(TelemetryService, OneSendAtATimeAndAnOptOutAbortsTheSendInFlight) {
    TelemetryRig rig(TelemetryRig::everything(), bothOptedIn);
    rig->capture(HovrinAnalyticsEvent::pointingToggled, {{HovrinAnalyticsProp::state, "on"}});
    rig->capture(HovrinAnalyticsEvent::pointingToggled, {{HovrinAnalyticsProp::state, "off"}});
    ASSERT_EQ(rig.transport->sent.size(), 1u) << "the second is dropped while one is in flight";
    const HttpRequest& request = rig.transport->sent[0].request;
    EXPECT_EQ(request.url, "https://eu.i.posthog.com/batch/");
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                   {"content-type", "application/json"}}));
    EXPECT_EQ(request.timeout, std::chrono::seconds(60));

    rig->setUsageEnabled(false);
    EXPECT_EQ(rig.transport->abortedCount(), 1u);
    EXPECT_FALSE(rig->sendInFlight());
    // The late answer to an aborted send is refused, so it can't disturb the state of a send
    // started afterwards.
    EXPECT_FALSE(rig.transport->finish(0));
    rig->capture(HovrinAnalyticsEvent::tourCompleted, {});
    EXPECT_EQ(rig.transport->sent.size(), 1u) << "nothing leaves after the opt-out";

    rig->setUsageEnabled(true);
    rig->capture(HovrinAnalyticsEvent::tourCompleted, {});
    // The aborted send still counts as the first entry, so the new one has index 1.
    ASSERT_EQ(rig.transport->sent.size(), 2u);
    EXPECT_TRUE(rig.transport->finish(1, {false, 0, "offline"}));
    EXPECT_FALSE(rig->sendInFlight()) << "a failed send frees the slot all the same";
}

TEST(TelemetryService, ControllerEventsWhileASendIsInFlightAreDroppedNotSentLater) {
    TelemetryRig telemetry(TelemetryRig::everything(), bothOptedIn);
    // The controller is not started yet, so that the launch event can be recorded before the
    // events its start brings.
    LifecycleRig rig({.start = false});
    telemetry.attach(rig->usageEvents());
    const auto event = [&](std::size_t i) {
        return json::parse(telemetry.transport->sent.at(i).request.body)["batch"][0];
    };
    // The delegate's order: the launch event, then the controller's start, which turns
    // tracking on while the launch event is still on its way; then a burst of toggles.
    rig->usageEvents().record("app_launched", {{"source", "launch"}});
    rig->start();
    ASSERT_TRUE(rig->trackingEnabled());
    // Six toggles are an even number, so tracking ends switched on, as it was before. That makes
    // the later switch to off a real change, which records an event.
    for (int i = 0; i < 6; ++i)
        rig->setTracking(!rig->trackingEnabled(), false);
    ASSERT_EQ(telemetry.transport->sent.size(), 1u);
    EXPECT_EQ(event(0)["event"], "app_launched");

    telemetry.transport->finish(0);
    EXPECT_EQ(telemetry.transport->sent.size(), 1u) << "nothing was queued behind the send";

    // A send that never got an answer frees the slot all the same; the next event goes.
    rig->setTracking(false, false);
    ASSERT_EQ(telemetry.transport->sent.size(), 2u);
    EXPECT_EQ(event(1)["event"], "pointing_toggled");
    EXPECT_EQ(event(1)["properties"]["state"], "off");
    // Recorded while the second send is in flight, so it is dropped. The failed answer that
    // follows frees the slot but brings nothing back, and the size stays at 2.
    rig->setTracking(true, false);
    telemetry.transport->finish(1, {false, 0, "timed out"});
    EXPECT_EQ(telemetry.transport->sent.size(), 2u);
    rig->usageEvents().record("pointingToggled", {{"state", "on"}}); // not a wire name
    // An unknown property is left out while its event still goes. This being the third send also
    // shows that the unknown name before it did not take the slot.
    rig->usageEvents().record("tour_completed", {{"source", "setup"}, {"colour", "red"}});
    ASSERT_EQ(telemetry.transport->sent.size(), 3u);
    EXPECT_EQ(event(2)["event"], "tour_completed");
    EXPECT_FALSE(event(2)["properties"].contains("colour"));
    EXPECT_EQ(event(2)["properties"]["$lib"], "hovrin-linux");
}

TEST(TelemetryService, CrashReportsStartOnceAndTheCacheGoesWheneverTheyAreOff) {
    ScratchDirectory scratch("hovrin-telemetry");
    const auto cache = scratch.path() / "TaviloHovrinCrashReports";
    std::filesystem::create_directories(cache);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // service starts. It also makes the directory non-empty, so removing it has to take the
    // contents along.
    std::ofstream(cache / "pending.crash") << "x";
    {
        TelemetryRig off(TelemetryRig::everything(), {}, cache.string());
        off->start();
        EXPECT_TRUE(off.crashes->starts.empty());
        EXPECT_FALSE(std::filesystem::exists(cache)) << "launch with crash reports off";
    }
    // Made again because the start above deleted it; this time the opt-in is stored and the
    // directory must stay.
    std::filesystem::create_directories(cache);
    TelemetryRig rig(TelemetryRig::everything(), bothOptedIn, cache.string());
    rig->start();
    rig->setCrashesEnabled(true);
    ASSERT_EQ(rig.crashes->starts.size(), 1u) << "a running client is never restarted";
    EXPECT_EQ(rig.crashes->starts[0].dsn, crashDsn);
    EXPECT_EQ(rig.crashes->starts[0].cacheDirectory, cache.string());
    EXPECT_FALSE(rig.crashes->starts[0].attachPersonalInformation);
    EXPECT_EQ(rig.crashes->starts[0].maxBreadcrumbs, 0);
    EXPECT_TRUE(std::filesystem::exists(cache)) << "left alone while on";

    rig->setCrashesEnabled(false);
    EXPECT_EQ(rig.crashes->closes, 1);
    EXPECT_FALSE(std::filesystem::exists(cache));
    rig->setCrashesEnabled(true);
    // One start from launch and one from switching on again after the close.
    EXPECT_EQ(rig.crashes->starts.size(), 2u) << "on again within the same run";

    // The hook sends no attachment and redacts.
    CrashEventHint hint{{"screenshot.png"}};
    // This is the hook handed over by the second start. It takes the hint by reference and empties
    // the caller's attachment list.
    const auto event = rig.crashes->hook(
        json{{"exception", {{"values", {{{"type", "SIGSEGV"}, {"value", "at /home/a"}}}}}},
             {"user", {{"id", "a"}}}},
        hint);
    ASSERT_TRUE(event.has_value());
    EXPECT_TRUE(hint.attachments.empty());
    // The signal name becomes a fixed type, while the value, which held a home directory path, and
    // the whole user record are gone.
    EXPECT_EQ(*event, (json{{"exception", {{"values", {{{"type", "NativeCrash"}}}}}}}));
}

} // namespace
} // namespace hovrin::test
