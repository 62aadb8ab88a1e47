#pragma once

#include "app/Platform/ApplicationBundle.h"
#include "app/Platform/CrashReporter.h"
#include "app/Platform/HttpTransport.h"
#include "app/Platform/PreferencesStore.h"
#include "core/AnalyticsClient.h"
#include "core/AnalyticsConfig.h"
#include "core/AnalyticsVocabulary.h"

#include <QObject>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hovrin {

// Keeps the user's two telemetry choices (usage events, crash reports), the anonymous install
// identifier, sends usage events one at a time and starts or stops crash reporting. Both are
// off unless the user turns them on and the bundle carries a valid configuration; without one,
// neither service is ever started or contacted. Main thread only.
class TelemetryService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool usageEnabled READ usageEnabled NOTIFY usageEnabledChanged FINAL)
    Q_PROPERTY(bool crashesEnabled READ crashesEnabled NOTIFY crashesEnabledChanged FINAL)
    // Decided afresh on every read, like the derived values behind them.
    Q_PROPERTY(bool analyticsConfigured READ analyticsConfigured NOTIFY usageEnabledChanged FINAL)
    Q_PROPERTY(
        bool crashReportsConfigured READ crashReportsConfigured NOTIFY crashesEnabledChanged FINAL)

public:
    static constexpr std::string_view usageOptInKey = "Tavilo.Hovrin.usageOptIn";
    static constexpr std::string_view crashOptInKey = "Tavilo.Hovrin.crashOptIn";
    static constexpr std::string_view installIdKey = "Tavilo.Hovrin.installId";
    static constexpr std::string_view analyticsKeyKey = "TaviloPostHogKey";
    static constexpr std::string_view analyticsHostKey = "TaviloPostHogHost";
    static constexpr std::string_view crashDsnKey = "TaviloSentryDSN";
    static constexpr std::string_view zeroInstallId = "00000000-0000-0000-0000-000000000000";

    struct Ports {
        std::shared_ptr<PreferencesStore> preferences;
        // Source of the configuration keys, read each time they are needed.
        std::shared_ptr<const ApplicationBundle> bundle;
        std::shared_ptr<HttpTransport> transport;
        std::shared_ptr<CrashReporter> crashReporter;
        // The crash-report cache folder, deleted whenever crash reports are off.
        std::string crashCacheDirectory;
        std::string release;
        std::function<std::chrono::system_clock::time_point()> wallClock;
        // The standard text of a new random UUID.
        std::function<std::string()> newUuid;
    };

    // Reads the opt-ins and drops those whose configuration is missing. Starts nothing, sends
    // nothing.
    explicit TelemetryService(Ports ports, QObject* parent = nullptr);
    ~TelemetryService() override;

    // The one instance of the process, made on first use by the factory the shell installs;
    // without one, a service with no configuration (everything off, nothing contacted).
    static TelemetryService& shared();
    static void setSharedFactory(std::function<std::unique_ptr<TelemetryService>()> factory);
    // Ends the instance, for the end of main() and for tests.
    static void resetShared();

    // The launch entry: brings crash reporting to its wanted state.
    void start();

    bool usageEnabled() const { return m_usageEnabled; }
    bool crashesEnabled() const { return m_crashesEnabled; }
    bool analyticsConfigured() const { return analyticsConfig().has_value(); }
    bool crashReportsConfigured() const { return sentryDSN().has_value(); }

    Q_INVOKABLE void setUsageEnabled(bool on);
    Q_INVOKABLE void setCrashesEnabled(bool on);

    // Records one usage event: dropped unless sharing is on and configured, and dropped while
    // a send is in flight. Nothing is kept for later and nothing is tried again.
    void capture(HovrinAnalyticsEvent event, const AnalyticsProps& props);
    // The same for an event and properties under their wire names, as the controller hands them
    // over; names and properties outside the vocabulary are dropped.
    using NamedProps = std::vector<std::pair<std::string, std::string>>;
    void captureNamed(std::string_view name, const NamedProps& properties);

    // Derived values, evaluated on every use. Evaluating the configuration with sharing on may
    // create and store the install identifier.
    std::optional<AnalyticsConfig> analyticsConfig() const;
    std::optional<std::string> sentryDSN() const;
    std::string installId() const;

    // Starts or closes the crash client from `crashesEnabled` and `sentryDSN`; deletes the cache
    // folder whenever crash reports are off.
    void configureCrashes();
    bool crashReporterStarted() const { return m_sentryStarted; }
    bool sendInFlight() const { return m_pending != nullptr; }

    // The before-send hook: no attachment leaves, and the event is redacted.
    static std::optional<nlohmann::json> beforeSend(nlohmann::json event, CrashEventHint& hint);

Q_SIGNALS:
    void usageEnabledChanged();
    void crashesEnabledChanged();

private:
    std::optional<std::string> bundleText(std::string_view key) const;
    void setUsageFlag(bool on);
    void setCrashFlag(bool on);
    void endSend(std::uint64_t id);

    // First, so the client's transport can watch it.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    Ports m_ports;
    AnalyticsClient m_client;
    bool m_sentryStarted = false;
    bool m_usageEnabled = false;
    bool m_crashesEnabled = false;
    // The send in flight and its identity.
    std::shared_ptr<HttpCall> m_pending;
    std::uint64_t m_pendingId = 0;
    std::uint64_t m_lastId = 0;
};

} // namespace hovrin
