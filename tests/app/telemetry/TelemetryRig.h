/*
 * Wires a real TelemetryService to fakes that keep everything in memory, so a test can drive the
 * service and then read what it stored, sent or started. The rig and the service share each fake
 * through a shared_ptr, so both see the same state. The uuid port and the sender set by attach
 * capture the rig's address, so a rig must stay where it was built and outlive the use of both.
 */
#pragma once

#include "app/Controller/UsageEvents.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Platform/sim/RecordingHttpTransport.h"
#include "app/Platform/sim/ScriptedBundle.h"
#include "app/Services/TelemetryService.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hovrin::test {

inline const std::string analyticsKey = "phc_" + std::string(24, 'q');
inline const std::string analyticsHost = "https://eu.i.posthog.com";
inline const std::string crashDsn = "https://0a1b2c@o7.ingest.de.sentry.io/42";

// A crash client that records what it is asked to do.
class RecordingCrashReporter : public CrashReporter {
public:
    bool start(const CrashReporterOptions& options, CrashBeforeSend beforeSend) override {
        starts.push_back(options);
        // Kept, not called, so that a test can run the hook on an event of its own.
        hook = std::move(beforeSend);
        running = true;
        return true;
    }
    void close() override {
        ++closes;
        running = false;
    }
    std::vector<CrashReporterOptions> starts;
    CrashBeforeSend hook;
    int closes = 0;
    bool running = false;
};

// A telemetry service on memory preferences, a recording transport and crash client, with the
// bundle keys a test gives.
struct TelemetryRig {
    explicit TelemetryRig(std::map<std::string, std::string> bundleKeys = {},
                          nlohmann::json stored = nlohmann::json::object(),
                          std::string cacheDirectory = {})
        : bundle(std::make_shared<ScriptedBundle>(
              ScriptedBundle::Keys(bundleKeys.begin(), bundleKeys.end()))),
          preferences(std::make_shared<MemoryPreferences>(stored)) {
        TelemetryService::Ports ports;
        ports.preferences = preferences;
        ports.bundle = bundle;
        ports.transport = transport;
        ports.crashReporter = crashes;
        ports.crashCacheDirectory = std::move(cacheDirectory);
        // The counter goes up first, so the first id ends in 000000000001. Eleven zeros and one
        // digit fill the last group for up to nine ids; a tenth would make it 13 characters long.
        ports.newUuid = [this] {
            ++uuidsMade;
            return "11111111-2222-4333-8444-" + std::string(11, '0') + std::to_string(uuidsMade);
        };
        service = std::make_unique<TelemetryService>(std::move(ports));
    }

    static std::map<std::string, std::string> everything() {
        return {{"TaviloPostHogKey", analyticsKey},
                {"TaviloPostHogHost", analyticsHost},
                {"TaviloSentryDSN", crashDsn}};
    }

    // rig->x reaches the service, rig.x the fakes around it.
    TelemetryService* operator->() { return service.get(); }
    // Hands the controller's events to the service, as the application does.
    void attach(UsageEvents& events) {
        events.setSender([this](const UsageEvent& event) {
            service->captureNamed(event.name, event.properties);
        });
    }
    std::optional<std::string> storedId() const {
        return preferences->string(TelemetryService::installIdKey);
    }

    std::shared_ptr<ScriptedBundle> bundle;
    std::shared_ptr<MemoryPreferences> preferences;
    std::shared_ptr<RecordingHttpTransport> transport = std::make_shared<RecordingHttpTransport>();
    std::shared_ptr<RecordingCrashReporter> crashes = std::make_shared<RecordingCrashReporter>();
    int uuidsMade = 0;
    // Declared last, so it is destroyed first, while the fakes and the counter that its ports use
    // still exist.
    std::unique_ptr<TelemetryService> service;
};

} // namespace hovrin::test
