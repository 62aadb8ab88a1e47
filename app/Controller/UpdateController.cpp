/*
 * Runs the update cycle: a timer asks whether a check is due, a fetched release goes through the
 * update policy, and the resulting offer is announced, installed or skipped. The check status, the
 * offer and the install phase are separate states, and changes to the last two emit the signals
 * that views bind to. The time of the last successful check and the last announced version live in
 * the preferences, so they carry over between launches. Callbacks passed to the loop, the source
 * and the installer test a weak handle before they touch the controller.
 */
#include "app/Controller/UpdateController.h"

#include "app/Platform/Diagnostics.h"
#include "core/ReleaseNotes.h"
#include "core/UpdatePolicy.h"
#include "core/detail/UrlParts.h"

#include <cmath>
#include <utility>

namespace hovrin {

namespace {

using Clock = std::chrono::system_clock;

} // namespace

// The shared pointer made here is only a sign of life: its weak copies expire when the controller
// is destroyed.
UpdateController::UpdateController(MainLoop& loop, PreferencesStore& preferences,
                                   std::unique_ptr<ReleaseSource> source,
                                   std::unique_ptr<UpdateInstallation> installer, Options options,
                                   QObject* parent)
    : QObject(parent), m_loop(loop), m_preferences(preferences), m_source(std::move(source)),
      m_installer(std::move(installer)), m_options(std::move(options)),
      m_self(std::make_shared<UpdateController*>(this)) {
    m_callbacks.settings = [] { return AppSettings{}; };
    m_callbacks.updateSettings = [](const std::function<void(AppSettings&)>&) {};
    m_callbacks.announce = [] { return false; };
}

UpdateController::~UpdateController() = default;

// Wraps a task so that it does nothing once the controller is gone. The lock is a plain check
// before the call, which is enough because everything runs on the main thread.
std::function<void()> UpdateController::weakly(std::function<void()> task) {
    return [self = std::weak_ptr<UpdateController*>(m_self), task = std::move(task)] {
        if (self.lock()) {
            task();
        }
    };
}

// May be called again: callbacks that are set replace the earlier ones and empty ones leave them
// in place, but the timers are set up only once.
void UpdateController::start(Callbacks callbacks) {
    if (callbacks.settings) {
        m_callbacks.settings = std::move(callbacks.settings);
    }
    if (callbacks.updateSettings) {
        m_callbacks.updateSettings = std::move(callbacks.updateSettings);
    }
    if (callbacks.announce) {
        m_callbacks.announce = std::move(callbacks.announce);
    }
    // Without a release source no timer is made and the controller stays unstarted, so a later
    // call can still start it.
    if (m_started || !m_source->hasReleaseSource()) {
        return;
    }
    m_started = true;
    m_loop.after(firstCheckDelay, weakly([this] { checkIfDue(); }));
    m_timer = m_loop.every(checkTimerInterval, weakly([this] { checkIfDue(); }));
}

// The preference holds seconds since the clock's epoch as a plain number. A missing, non-numeric,
// non-finite or absurdly large value (beyond 1e12 either way) counts as never having checked.
std::optional<Clock::time_point> UpdateController::lastCheck() const {
    const auto value = m_preferences.value(lastCheckKey);
    if (!value || !value->is_number()) {
        return std::nullopt;
    }
    const double seconds = value->get<double>();
    if (!std::isfinite(seconds) || std::abs(seconds) > 1e12) {
        return std::nullopt;
    }
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

void UpdateController::setLastCheck(Clock::time_point date) {
    const double seconds = std::chrono::duration<double>(date.time_since_epoch()).count();
    m_preferences.setValue(lastCheckKey, seconds);
}

// A test release is checked on every call and as a manual check, whatever the user's setting or
// the time of the last check. Otherwise the setting is read afresh each time, so switching checks
// off takes effect at the next tick.
void UpdateController::checkIfDue() {
    if (m_source->isTestRelease()) {
        check(true);
        return;
    }
    if (!m_callbacks.settings().checkForUpdates) {
        return;
    }
    if (UpdatePolicy::isCheckDue(lastCheck(), m_options.wallClock(), UpdatePolicy::checkInterval)) {
        check(false);
    }
}

// One check runs at a time; a request during a running check is dropped, not queued.
void UpdateController::check(bool manual) {
    if (!m_source->hasReleaseSource() || m_status.kind == UpdateCheckStatus::Kind::checking) {
        return;
    }
    // The status is set before the fetch starts, so a result delivered at once is not overwritten
    // by it.
    m_status = {UpdateCheckStatus::Kind::checking, {}, {}};
    auto self = std::weak_ptr<UpdateController*>(m_self);
    m_source->fetchLatestRelease([this, self, manual](ReleaseSource::Result result) {
        if (!self.lock()) {
            return;
        }
        if (const auto* release = std::get_if<ReleaseInfo>(&result)) {
            finish(*release, manual);
        } else {
            fail(std::get<std::string>(result));
        }
    });
}

// Only a successful check stores its time. After a failed one the interval still counts from the
// last success, so the next hourly tick can try again.
void UpdateController::finish(const ReleaseInfo& release, bool manual) {
    const Clock::time_point now = m_options.wallClock();
    setLastCheck(now);
    const std::string current = m_source->currentVersion();
    setAvailable(UpdatePolicy::update(current, release, m_callbacks.settings().skippedUpdateVersion,
                                      manual));
    // This kind means that the check succeeded, even when an update was found; whether there is an
    // offer shows in m_available.
    m_status = {UpdateCheckStatus::Kind::upToDate, now, {}};
    if (!m_available) {
        Diagnostics::log().notice("Update check: " + current + " is current (latest " +
                                  release.tagName + ")");
        return;
    }
    const std::string offered = m_available->version.description();
    Diagnostics::log().notice("Update available: " + offered + " (installed " + current + ")");
    // A manual check announces the offer again even if it was announced before; an automatic one
    // does so only when the version differs from the last announced.
    m_pendingAnnouncement = manual || m_preferences.string(announcedKey) != offered;
    announceIfPending();
    if (m_source->isTestRelease() && m_options.installTestRelease) {
        install();
    }
}

void UpdateController::fail(const std::string& message) {
    m_status = {UpdateCheckStatus::Kind::failed, {}, message};
    Diagnostics::log().notice("Update check failed: " + message);
}

// The flag falls and the version is stored only once the announcement was accepted. A refusal
// changes nothing, so the next call tries again.
void UpdateController::announceIfPending() {
    if (!m_pendingAnnouncement || !m_available) {
        return;
    }
    if (m_callbacks.announce()) {
        m_pendingAnnouncement = false;
        m_preferences.setValue(announcedKey, m_available->version.description());
    }
}

// Does nothing without an offer or while an installation is working; after a failure it can be
// called again.
void UpdateController::install() {
    if (!m_available || m_installPhase.kind == InstallPhase::Kind::working) {
        return;
    }
    // Works on a copy, because a later check or a skip can replace the offer while the
    // installation runs.
    const AvailableUpdate update = *m_available;
    const std::string version = update.version.description();
    setInstallPhase({InstallPhase::Kind::working, "Downloading…"});
    Diagnostics::log().notice("Installing update " + version);
    auto self = std::weak_ptr<UpdateController*>(m_self);
    m_installer->install(
        update,
        [this, self](const std::string& step) {
            if (self.lock()) {
                setInstallPhase({InstallPhase::Kind::working, step});
            }
        },
        [this, self, version](UpdateInstallation::Result result) {
            if (!self.lock()) {
                return;
            }
            if (const auto* location = std::get_if<std::filesystem::path>(&result)) {
                // The phase stays at working after success, which keeps a second installation from
                // starting while the relaunch is under way.
                setInstallPhase({InstallPhase::Kind::working, "Restarting…"});
                Diagnostics::log().notice("Update " + version + " installed; relaunching");
                m_installer->relaunch(*location, version);
                return;
            }
            const std::string& message = std::get<std::string>(result);
            Diagnostics::log().error("Update install failed: " + message);
            setInstallPhase({InstallPhase::Kind::failed, message});
        });
}

void UpdateController::skip() {
    if (!m_available) {
        return;
    }
    // The version is copied out first, since the offer it comes from is cleared below.
    const std::string version = m_available->version.description();
    m_callbacks.updateSettings(
        [version](AppSettings& settings) { settings.skippedUpdateVersion = version; });
    setAvailable(std::nullopt);
    m_pendingAnnouncement = false;
}

void UpdateController::openReleaseNotes() {
    // The feed names the page; only an https page is opened.
    if (m_available && detail::isHttpsURL(m_available->release.htmlURL) && m_options.openURL) {
        m_options.openURL(m_available->release.htmlURL);
    }
}

void UpdateController::openDownload() {
    const QString url = downloadURL();
    if (!url.isEmpty() && m_options.openURL) {
        m_options.openURL(url.toStdString());
    }
}

// An unchanged offer emits nothing, so a repeated check that finds the same update does not make
// the views reload.
void UpdateController::setAvailable(std::optional<AvailableUpdate> update) {
    if (update == m_available) {
        return;
    }
    m_available = std::move(update);
    Q_EMIT availableChanged();
}

void UpdateController::setInstallPhase(InstallPhase phase) {
    if (phase == m_installPhase) {
        return;
    }
    m_installPhase = std::move(phase);
    Q_EMIT installPhaseChanged();
}

QString UpdateController::availableVersion() const {
    return m_available ? QString::fromStdString(m_available->version.description()) : QString();
}

// The notes are cut down to a summary of at most releaseNotesLines lines; without an offer the
// list is empty.
QStringList UpdateController::releaseNotes() const {
    QStringList lines;
    if (m_available) {
        for (const std::string& line :
             ReleaseNotes::summary(m_available->release.body, releaseNotesLines)) {
            lines.append(QString::fromStdString(line));
        }
    }
    return lines;
}

QString UpdateController::currentVersion() const {
    return QString::fromStdString(m_source->currentVersion());
}

// Needs an archive, its signature and an installer able to replace the running app; if one is
// missing, the manual download remains.
bool UpdateController::canInstallAutomatically() const {
    return m_available && m_available->release.archive() &&
           m_available->release.archiveSignature() && m_installer->canReplaceSelf();
}

bool UpdateController::readsFeed() const {
    return m_source->readsFeed();
}

bool UpdateController::adHocSigned() const {
    return m_installer->isAdHocSigned();
}

// Prefers the offered archive, then the releases page, each only with an https address. An empty
// result means there is nothing to open, and openDownload then does nothing.
QString UpdateController::downloadURL() const {
    if (m_available) {
        if (const auto archive = m_available->release.archive();
            archive && detail::isHttpsURL(archive->url)) {
            return QString::fromStdString(archive->url);
        }
    }
    return detail::isHttpsURL(m_options.releasesPage)
               ? QString::fromStdString(m_options.releasesPage)
               : QString();
}

QString UpdateController::installState() const {
    switch (m_installPhase.kind) {
    case InstallPhase::Kind::idle:
        return QStringLiteral("idle");
    case InstallPhase::Kind::working:
        return QStringLiteral("working");
    case InstallPhase::Kind::failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("idle");
}

} // namespace hovrin
