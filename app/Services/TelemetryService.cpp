/*
 * Keeps two opt-ins in the preferences and acts on each separately. A usage event goes from
 * captureNamed() or capture() through the analytics client into the lambda the constructor gives
 * it, which stores the running call in m_pending; that single slot limits sending to one event at
 * a time. Crash reporting is driven by configureCrashes(), which compares the flag and the DSN
 * with m_sentryStarted. Construction only loads the flags, so a stored crash opt-in takes effect
 * once start() is called.
 */
#include "app/Services/TelemetryService.h"

#include "core/CrashRedaction.h"
#include "core/CrashServiceDsn.h"
#include "core/Uuid.h"

#include <filesystem>
#include <system_error>

namespace hovrin {

namespace {

// A function-local static is built on first use, so callers don't depend on the order in which
// other static objects are initialised.
std::function<std::unique_ptr<TelemetryService>()>& sharedFactory() {
    static std::function<std::unique_ptr<TelemetryService>()> factory;
    return factory;
}

std::unique_ptr<TelemetryService>& sharedInstance() {
    static std::unique_ptr<TelemetryService> instance;
    return instance;
}

// A store that keeps nothing, for the service made without a factory.
class NoPreferences : public PreferencesStore {
public:
    std::optional<nlohmann::json> value(std::string_view) const override { return std::nullopt; }
    void setValue(std::string_view, nlohmann::json) override {}
    void removeValue(std::string_view) override {}
};

} // namespace

TelemetryService::TelemetryService(Ports ports, QObject* parent)
    : QObject(parent), m_ports(std::move(ports)),
      m_client([this, alive = std::weak_ptr<int>(m_alive)](const std::string& url,
                                                           const std::string& body,
                                                           std::function<void(bool)> done) {
          // The weak pointer is tested before m_ports is touched, because `this` can't be used
          // once it has expired.
          if (!alive.lock() || !m_ports.transport) {
              done(false);
              return;
          }
          HttpRequest request{
              url, {{"content-type", "application/json"}}, body, AnalyticsClient::requestTimeout};
          m_pending = m_ports.transport->post(std::move(request), [done](const HttpResult& result) {
              // Any answer counts as done.
              done(result.answered);
          });
      }) {
    if (!m_ports.preferences)
        m_ports.preferences = std::make_shared<NoPreferences>();
    if (!m_ports.wallClock)
        m_ports.wallClock = [] { return std::chrono::system_clock::now(); };
    // Needs the preferences fallback above, and has to come before analyticsConfig(), whose
    // installId() looks at the usage flag.
    m_usageEnabled = m_ports.preferences->boolean(usageOptInKey).value_or(false);
    m_crashesEnabled = m_ports.preferences->boolean(crashOptInKey).value_or(false);
    // Removing the key forgets the choice as well, so if a configuration appears at a later launch
    // the service still begins opted out.
    if (!analyticsConfig()) {
        m_usageEnabled = false;
        m_ports.preferences->removeValue(usageOptInKey);
    }
    if (!sentryDSN()) {
        m_crashesEnabled = false;
        m_ports.preferences->removeValue(crashOptInKey);
    }
}

TelemetryService::~TelemetryService() {
    if (m_pending)
        m_pending->abort();
    if (m_sentryStarted && m_ports.crashReporter)
        m_ports.crashReporter->close();
}

TelemetryService& TelemetryService::shared() {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = sharedFactory() ? sharedFactory()() : nullptr;
        if (!instance)
            instance = std::make_unique<TelemetryService>(Ports{});
    }
    return *instance;
}

// Takes effect at the next construction: an instance already made by shared() stays in use until
// resetShared().
void TelemetryService::setSharedFactory(
    std::function<std::unique_ptr<TelemetryService>()> factory) {
    sharedFactory() = std::move(factory);
}

void TelemetryService::resetShared() {
    sharedInstance().reset();
}

void TelemetryService::start() {
    configureCrashes();
}

std::optional<std::string> TelemetryService::bundleText(std::string_view key) const {
    return m_ports.bundle ? m_ports.bundle->string(key) : std::nullopt;
}

std::optional<AnalyticsConfig> TelemetryService::analyticsConfig() const {
    const auto key = bundleText(analyticsKeyKey);
    const auto host = bundleText(analyticsHostKey);
    if (!key || !host)
        return std::nullopt;
    // installId() is reached only when both texts exist, so a bundle lacking either creates no
    // identifier here.
    return AnalyticsConfig::make(*key, *host, installId());
}

std::optional<std::string> TelemetryService::sentryDSN() const {
    const auto text = bundleText(crashDsnKey);
    if (!text || !CrashServiceDsn::parse(*text))
        return std::nullopt;
    return text;
}

std::string TelemetryService::installId() const {
    // A stored text that isn't a UUID counts as absent: it is replaced when sharing is on, while
    // with sharing off the zero identifier is returned and nothing is written.
    if (const auto stored = m_ports.preferences->string(installIdKey);
        stored && isUuidText(*stored))
        return *stored;
    if (!m_usageEnabled || !m_ports.newUuid)
        return std::string(zeroInstallId);
    std::string fresh = m_ports.newUuid();
    m_ports.preferences->setValue(installIdKey, fresh);
    return fresh;
}

void TelemetryService::setUsageFlag(bool on) {
    if (m_usageEnabled == on)
        return;
    m_usageEnabled = on;
    Q_EMIT usageEnabledChanged();
}

void TelemetryService::setCrashFlag(bool on) {
    if (m_crashesEnabled == on)
        return;
    m_crashesEnabled = on;
    Q_EMIT crashesEnabledChanged();
}

void TelemetryService::setUsageEnabled(bool on) {
    // Evaluated while the old value still holds, so switching on does not yet make an id.
    const bool enabled = on && analyticsConfig().has_value();
    // Stores the effective choice, not the requested one: switching on without a valid
    // configuration stores false and runs the switch-off steps below.
    m_ports.preferences->setValue(usageOptInKey, enabled);
    if (!enabled) {
        if (m_pending)
            m_pending->abort();
        m_pending.reset();
        // Zero means no send, as identities start at 1. If send 7 is aborted here and its
        // completion arrives late, endSend(7) finds 0, or 8 after a new send, and leaves the newer
        // state alone.
        m_pendingId = 0;
        m_ports.preferences->removeValue(installIdKey);
    }
    setUsageFlag(enabled);
}

void TelemetryService::setCrashesEnabled(bool on) {
    const bool enabled = on && sentryDSN().has_value();
    m_ports.preferences->setValue(crashOptInKey, enabled);
    // The flag is set first because configureCrashes() decides from it; slots connected directly
    // therefore run before the reporter has started or closed.
    setCrashFlag(enabled);
    configureCrashes();
}

void TelemetryService::capture(HovrinAnalyticsEvent event, const AnalyticsProps& props) {
    if (!m_usageEnabled || m_pending)
        return;
    const auto config = analyticsConfig();
    if (!config)
        return;
    const std::uint64_t id = ++m_lastId;
    m_pendingId = id;
    m_client.capture(*config, {AnalyticsEventIn(event, props)}, false, m_ports.wallClock(),
                     [this, id, alive = std::weak_ptr<int>(m_alive)] {
                         if (alive.lock())
                             endSend(id);
                     });
    // A transport that refused at once has already ended the send.
    if (m_pendingId != id)
        return;
    // The client returned without a call in flight and without reporting completion, so the
    // identity is released here.
    if (!m_pending)
        endSend(id);
}

void TelemetryService::endSend(std::uint64_t id) {
    if (m_pendingId != id)
        return; // a newer send, or a switch-off, has taken over
    m_pending.reset();
    m_pendingId = 0;
}

void TelemetryService::captureNamed(std::string_view name, const NamedProps& properties) {
    const auto event = AnalyticsEvents::fromRawValue(name);
    if (!event)
        return;
    AnalyticsProps props;
    // An unknown event name drops the whole event, but an unknown property drops only itself.
    for (const auto& [key, value] : properties) {
        if (const auto prop = AnalyticsProperties::fromRawValue(key))
            props[*prop] = value;
    }
    capture(*event, props);
}

void TelemetryService::configureCrashes() {
    const auto dsn = sentryDSN();
    if (m_crashesEnabled && dsn) {
        // A running reporter is left as it is. When start() returns false the flag stays false, so
        // the next configureCrashes() tries again.
        if (!m_sentryStarted && m_ports.crashReporter) {
            CrashReporterOptions options;
            options.dsn = *dsn;
            options.cacheDirectory = m_ports.crashCacheDirectory;
            options.release = m_ports.release;
            m_sentryStarted = m_ports.crashReporter->start(options, &TelemetryService::beforeSend);
        }
        return;
    }
    if (m_sentryStarted) {
        // The reporter was given the cache folder at start, so it is closed before the folder is
        // deleted. m_sentryStarted is set only through a non-null reporter, which is why the
        // pointer isn't tested again.
        m_ports.crashReporter->close();
        m_sentryStarted = false;
    }
    // A link in the folder's place is not ours to delete, nor is anything it leads to.
    std::error_code ignored;
    if (!m_ports.crashCacheDirectory.empty() &&
        std::filesystem::symlink_status(m_ports.crashCacheDirectory, ignored).type() ==
            std::filesystem::file_type::directory)
        std::filesystem::remove_all(m_ports.crashCacheDirectory, ignored);
}

std::optional<nlohmann::json> TelemetryService::beforeSend(nlohmann::json event,
                                                           CrashEventHint& hint) {
    hint.attachments.clear();
    return CrashRedaction::scrub(event);
}

} // namespace hovrin
