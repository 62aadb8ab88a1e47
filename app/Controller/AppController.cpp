// Construction, published state, start-up and shutdown, the rules that keep the services in
// the state the settings and permissions call for, the housekeeping and the onboarding hooks.

#include "app/Controller/AppController.h"

#include "app/Platform/Diagnostics.h"
#include "app/Platform/sim/MemoryPreferences.h"
#include "app/Platform/sim/RecordingNowPlayingInfoCenter.h"
#include "app/Platform/sim/ScriptedBundle.h"
#include "app/Platform/sim/ScriptedLoginItem.h"
#include "app/Platform/sim/SimulatedAudioEngine.h"
#include "app/Platform/sim/SimulatedAudioHardware.h"
#include "app/Platform/sim/SimulatedBluetoothDevices.h"
#include "app/Platform/sim/SimulatedBluetoothPairingStack.h"
#include "app/Platform/sim/SimulatedRemoteCommandCenter.h"
#include "core/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

namespace hovrin {

namespace {

// Fills in the optional ports, loads the stored settings and from then on keeps motion, stem
// controls, audio keep-alive and the frame timer matched to settings, permissions and tracking. A
// changed document passes through setSettings, which saves it, hands it to the detectors and ends
// in updateServices, where each service is started or stopped by rule. Permissions are polled from
// a housekeeping timer, which also notices samples that stop and restarts a silent stream. The
// onboarding and calibration methods edit a copy of the settings and send it down the same path.
// start() wires the callbacks before it starts any stream, and shutdown() stops the services.
class UnknownSystemInfo : public SystemInfo {
public:
    std::string hardwareModel() const override { return "unknown"; }
    std::string processorKind() const override { return "unknown"; }
    std::string osVersion() const override { return "unknown"; }
};

// Fills the ports a caller may leave empty with stand-ins that keep to themselves.
AppServices checked(MainLoop& loop, AppServices services) {
    // These seven have no substitute, so a missing one throws during construction. The ports below
    // are replaced when empty, while sleep and systemSettings may stay null and are tested where
    // they are used.
    if (!services.input || !services.displays || !services.motion || !services.hotKeys ||
        !services.accessibility || !services.probe || !services.overlays) {
        throw std::invalid_argument("AppController needs every port of AppServices");
    }
    // A caller can overwrite the default with an empty function, and calling an empty
    // std::function throws.
    if (!services.wallClock) {
        services.wallClock = [] { return std::chrono::system_clock::now(); };
    }
    if (!services.preferences) {
        auto store = std::make_unique<MemoryPreferences>();
        // The constructor reads the tour step only from the preferences, so the caller's tourStep
        // has to be seeded here to have an effect. With a caller's own store, the stored step
        // counts and this field is ignored.
        store->setValue(AppController::tourStepKey, services.tourStep);
        services.preferences = std::move(store);
    }
    if (!services.systemInfo) {
        services.systemInfo = std::make_unique<UnknownSystemInfo>();
    }
    if (!services.bundle) {
        services.bundle = std::make_shared<ScriptedBundle>();
    }
    if (!services.loginItem) {
        services.loginItem = std::make_unique<ScriptedLoginItem>();
    }
    if (!services.bluetooth) {
        auto none = std::make_unique<SimulatedBluetoothDevices>();
        // nullopt, not an empty vector, so the list is absent rather than a list of no devices.
        none->setDevices(std::nullopt);
        services.bluetooth = std::move(none);
    }
    if (!services.pairingStack) {
        auto none = std::make_unique<SimulatedBluetoothPairingStack>();
        none->setAvailable(false);
        services.pairingStack = std::move(none);
    }
    if (!services.audioEngine) {
        services.audioEngine = std::make_unique<SimulatedAudioEngine>(loop);
    }
    if (!services.audioHardware) {
        auto none = std::make_unique<SimulatedAudioHardware>();
        none->setUnavailable(true);
        services.audioHardware = std::move(none);
    }
    if (!services.remoteCommands) {
        services.remoteCommands = std::make_shared<SimulatedRemoteCommandCenter>();
    }
    if (!services.nowPlaying) {
        services.nowPlaying = std::make_shared<RecordingNowPlayingInfoCenter>();
    }
    if (!services.windows) {
        services.windows = std::make_unique<NoApplicationWindows>();
    }
    if (!services.updates) {
        services.updates = std::make_unique<UpdateControl>();
    }
    return services;
}

const char* trueFalse(bool value) {
    return value ? "true" : "false";
}

} // namespace

// Members are initialized in the order the class declares them, not in the order written here, so
// m_ports must be declared before the services that take references into it. m_motion takes over
// the motion port, which leaves m_ports.motion null; later code reaches it through
// m_motion.manager(). The detectors are first built from default settings, because the stored
// document is only read in the body.
AppController::AppController(MainLoop& loop, AppServices services, QObject* parent)
    : QObject(parent), m_loop(loop), m_ports(checked(loop, std::move(services))),
      m_pairing(loop, *m_ports.pairingStack, *m_ports.bluetooth),
      m_motion(loop, std::move(m_ports.motion)), m_synth(*m_ports.input),
      m_stem(loop, *m_ports.remoteCommands, *m_ports.nowPlaying), m_keepAlive(*m_ports.audioEngine),
      m_router(*m_ports.audioHardware), m_bluetooth(loop, *m_ports.bluetooth),
      m_hotKeys(loop, *m_ports.hotKeys), m_screens(*m_ports.displays),
      m_gestures(m_settings.gestures), m_dwell(m_settings.dwell) {
    m_accessibilityTrusted = m_ports.accessibility->isProcessTrusted();
    m_motionAuthorization = m_motion.manager().authorizationStatus();
    // Any status other than enabled counts as off.
    m_launchAtLogin = m_ports.loginItem->status() == LoginItemStatus::enabled;
    m_systemSummary = m_ports.systemInfo->summary();
    if (m_ports.recordUsage) {
        // The sender holds its own copy of the function and does not capture the controller.
        m_usage.setSender([record = m_ports.recordUsage](const UsageEvent& event) {
            record(event.name, event.properties);
        });
    }

    m_tourStep = static_cast<int>(m_ports.preferences->integer(tourStepKey).value_or(0));

    // A document that cannot be read gives the defaults; it stays stored as it is until the
    // user changes a setting, and a copy is kept aside that the change does not overwrite.
    const AppSettings loaded = SettingsStore::load(*m_ports.preferences).value_or(m_ports.settings);
    // Migration works on a copy, so comparing it with the loaded document shows whether anything
    // changed. A document that is already current is not written back.
    m_settings = loaded.migrated();
    if (m_settings != loaded) {
        saveSettings();
    }
    // Replaces the detectors built from the defaults in the initializer list.
    m_gestures = GestureDetector(m_settings.gestures);
    m_dwell = DwellDetector(m_settings.dwell);
    m_rangeReport.check(m_settings.pointer, m_settings.gestures);

    for (auto signal :
         {&AppController::trackingEnabledChanged, &AppController::modeChanged,
          &AppController::isDraggingChanged, &AppController::motionStreamingChanged,
          &AppController::accessibilityTrustedChanged, &AppController::motionAuthorizationChanged,
          &AppController::needsAudioHandoffChanged, &AppController::settingsChanged}) {
        // Sender and receiver live on the same thread, so publishDerived runs inside the emit. A
        // setter must therefore store its new value before it emits.
        QObject::connect(this, signal, this, &AppController::publishDerived);
    }
    // Gives the derived state its first values, since none of the connected signals has fired yet.
    publishDerived();
}

AppController::~AppController() {
    // Never leave the window system with the button down, whoever forgot to shut down.
    releaseButtons();
}

// The order matters: m_settings is replaced first because saving, the range check and
// applySettings all read it, and the signal comes last so that listeners find the services already
// adjusted. An equal document returns early and is neither saved nor announced.
void AppController::setSettings(const AppSettings& settings) {
    if (settings == m_settings) {
        return;
    }
    m_settings = settings;
    saveSettings();
    m_rangeReport.check(m_settings.pointer, m_settings.gestures);
    applySettings();
    Q_EMIT settingsChanged();
}

// A failure to encode or store is logged and goes no further, so the new settings still apply for
// this run even when they could not be written.
void AppController::saveSettings() {
    try {
        m_ports.preferences->setValue(settingsKey, m_settings.encode());
    } catch (const std::exception& e) {
        // The previous document stays.
        Diagnostics::log().error(std::string("Settings not saved: ") + e.what());
    }
}

// The signal fires only on a change, but the step is written each time, so the store holds it even
// if the key was absent before.
void AppController::setTourStep(int step) {
    if (step != m_tourStep) {
        m_tourStep = step;
        Q_EMIT tourStepChanged();
    }
    m_ports.preferences->setValue(tourStepKey, step);
}

// A motion permission that was never asked for counts as missing too, because only authorized
// passes.
bool AppController::needsSetup() const {
    return !m_settings.hasCompletedOnboarding || !m_accessibilityTrusted ||
           m_motionAuthorization != MotionAuthorizationStatus::authorized;
}

void AppController::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    Diagnostics::log().notice(
        std::string("Hovrin starting (accessibility: ") + trueFalse(m_accessibilityTrusted) +
        ", motion: " +
        std::string(HeadphoneMotionService::authorizationText(m_motionAuthorization)) +
        ", onboarded: " + trueFalse(m_settings.hasCompletedOnboarding) + ") on " + m_systemSummary);

    // The callbacks are set before setTracking or updateServices below can start a stream, so no
    // early sample, connection change or error goes unheard.
    m_motion.onSample = weakly([this](const MotionSample& sample) { handle(sample); });
    m_motion.onConnectionChange = weakly([this](bool connected) { headphonesChanged(connected); });
    m_motion.onError = weakly([this](const MotionError& error) { motionFailed(error); });
    m_stem.onPress = weakly([this](Trigger trigger) { handleTrigger(trigger, std::nullopt); });
    m_pairing.setOnPaired(weakly([this](const std::string&) {
        refreshDevices(false);
        toast("AirPods paired", "checkmark.circle.fill");
    }));

    registerHotKeys();

    // The updater never outlives the controller, so these need no weak hold.
    m_ports.updates->start({
        [this] { return m_settings; },
        [this](const std::function<void(AppSettings&)>& change) {
            // The change is made on a copy because setSettings compares its argument with
            // m_settings; editing m_settings in place would make the two equal, and nothing would
            // be saved or applied.
            AppSettings copy = m_settings;
            change(copy);
            setSettings(copy);
        },
        [this] {
            // Returns false without opening anything while setup is unfinished or no opener is
            // installed, so the update window does not compete with the tour.
            if (needsSetup() || !m_windowOpener) {
                return false;
            }
            m_windowOpener("update");
            m_ports.windows->activate();
            return true;
        },
    });

    if (const auto version = m_ports.preferences->string(justUpdatedToKey)) {
        // Removed before the toast is scheduled, so the update is announced in one run only. The
        // lambda below keeps its own copy of the version because it runs after this block has
        // ended.
        m_ports.preferences->removeValue(justUpdatedToKey);
        Diagnostics::log().notice("Updated to " + *version);
        m_loop.after(justUpdatedToastDelay, weakly([this, v = *version] {
                         toast("Updated to Hovrin " + v, "checkmark.circle.fill");
                     }));
    }

    m_ports.displays->setChangeHandler(weakly([this] { m_screens.refresh(); }));
    if (m_ports.sleep) {
        // No drag survives sleep.
        m_ports.sleep->setWillSleepHandler(weakly([this] { releaseButtons(); }));
    }

    m_housekeepingTimer = m_loop.every(housekeepingInterval, weakly([this] { housekeeping(); }));

    if (m_motionAuthorization == MotionAuthorizationStatus::authorized) {
        // Set before the services are updated, since motionNeeded and updateServices both read it
        // to decide whether a stream may run without tracking.
        m_motionRequested = true;
    }
    if (m_accessibilityTrusted) {
        // Marks the automatic start as used, so that autoStartIfReady does not turn tracking on
        // again after the user pauses it.
        m_didAutoStart = true;
        setTracking(true, false);
    } else {
        updateServices();
    }

    if (needsSetup()) {
        if (m_settings.hasCompletedOnboarding && m_tourStep < 1) {
            // Onboarded earlier, a permission is gone: the tour opens at its permissions page.
            setTourStep(1);
        }
        // Both conditions are tested when the delay ends, so the tour stays closed if the
        // permissions arrived or its window was opened in the meantime.
        m_loop.after(tourDelay, weakly([this] {
                         if (needsSetup() && !ownWindowVisible({tourWindowTitle})) {
                             showTour();
                         }
                     }));
    }
}

void AppController::shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    releaseButtons();
    m_stem.stop();
    m_keepAlive.stop();
    m_motion.stop();
    m_hotKeys.unregisterAll();
    // Nothing may start the stopped services again while the event loop winds down.
    m_housekeepingTimer.reset();
}

// The detectors hold their own copies of the settings, so a change has no effect on them until it
// is copied here. updateServices comes last because the new document also decides which services
// run.
void AppController::applySettings() {
    m_gestures.settings = m_settings.gestures;
    if (m_nodCalibration) {
        // A calibration must see shallow nods too.
        m_gestures.settings.nodAmplitude = std::min(4.0, m_settings.gestures.nodAmplitude);
    }
    m_dwell.settings = m_settings.dwell;
    if (!m_settings.dwell.enabled) {
        m_ports.overlays->hideRing();
    }
    updateServices();
}

// A refusal outranks everything else, even tracking that is on. An undecided permission passes, so
// that a stream can be started in order to ask for it.
bool AppController::motionNeeded() const {
    if (m_motionAuthorization == MotionAuthorizationStatus::denied ||
        m_motionAuthorization == MotionAuthorizationStatus::restricted) {
        return false;
    }
    if (m_trackingEnabled) {
        return true;
    }
    // Paused, motion still runs when a head gesture can resume tracking.
    return m_motionRequested && m_settings.hasCompletedOnboarding &&
           m_settings.actions.headGestureCanToggleTracking();
}

// Reads four inputs and must run again after any of them changes: updateServices covers tracking
// and onboarding, the calibration methods and windowVisibilityChanged cover the other two.
void AppController::updateMotionLatency() {
    // Tracking, the tour, calibration and our windows' live readouts want every sample at once.
    const bool onlyListening = !m_trackingEnabled && m_settings.hasCompletedOnboarding &&
                               !m_nodCalibration && !m_regularApplication;
    m_motion.manager().setUpdateLatency(onlyListening ? listeningUpdateLatency : 0);
}

// The stem setting is required in both cases. While tracking is on it is enough; while paused,
// onboarding must be complete and a stem press must be bound to the toggle, or a press would have
// nothing to resume.
bool AppController::stemNeeded() const {
    return m_settings.stemControlsEnabled &&
           (m_trackingEnabled ||
            (m_settings.hasCompletedOnboarding && m_settings.actions.stemCanToggleTracking()));
}

void AppController::startMotion() {
    // Every start of a stream that was not running counts for the watchdog, whichever path
    // started it; otherwise a stream started by a permission request or a connection that
    // stays silent would never be restarted.
    if (!m_motion.manager().isDeviceMotionActive()) {
        // Taken before the start, because afterwards the manager may report the stream as active
        // and the time would not be recorded.
        m_motionStartedAt = m_loop.now();
    }
    m_motion.start();
}

// Works out the wanted state afresh from the current fields, so it can be called after any change
// and repeated calls are expected. For example, paused and onboarded with a head gesture bound to
// the toggle, motion runs but the frame timer does not.
void AppController::updateServices() {
    // Before onboarding is complete a requested stream keeps running for the tour.
    const bool motionWanted =
        motionNeeded() || (m_motionRequested && !m_settings.hasCompletedOnboarding);
    if (motionWanted) {
        startMotion();
    } else {
        m_motion.stop();
        setMotionStreaming(false);
        // Without a start time the watchdog in housekeeping does not fire.
        m_motionStartedAt.reset();
    }

    const bool stem = stemNeeded();
    if (stem) {
        m_stem.start();
    } else {
        m_stem.stop();
    }

    // The keep-alive never runs for its own sake: the setting alone is not enough without motion
    // or the stem controls.
    if (m_settings.keepAudioRouteActive && (motionWanted || stem)) {
        m_keepAlive.start();
    } else {
        m_keepAlive.stop();
    }

    publishDiagnostics();

    updateMotionLatency();

    if (m_trackingEnabled) {
        // A running timer is kept, so a settings change during tracking does not interrupt the
        // frames.
        if (!m_frameTimer) {
            m_frameTimer =
                m_loop.every(frameInterval, weakly([this] { frame(); }), TimerPrecision::precise);
        }
    } else {
        m_frameTimer.reset();
        // The flag describes the timer just removed and must not carry over into the next tracking
        // session.
        m_framesAsleep = false;
    }
}

// Compares the system's answers with the stored ones and acts on differences only. The stored
// value is updated before tracking or services are touched, because they decide by it. The
// automatic start comes after both checks, so it works with the current motion permission as well.
void AppController::refreshPermissions() {
    bool newGrant = false;
    const bool trusted = m_ports.accessibility->isProcessTrusted();
    if (trusted != m_accessibilityTrusted) {
        setAccessibilityTrusted(trusted);
        if (trusted) {
            newGrant = true;
        } else if (m_trackingEnabled) {
            setTracking(false, true);
        }
    }
    const MotionAuthorizationStatus status = m_motion.manager().authorizationStatus();
    if (status != m_motionAuthorization) {
        setMotionAuthorization(status);
        updateServices();
        if (status == MotionAuthorizationStatus::authorized) {
            newGrant = true;
        }
    }
    autoStartIfReady();
    if (newGrant && !m_settings.hasCompletedOnboarding) {
        showTour();
    }
}

void AppController::autoStartIfReady() {
    // Once per launch, the first sight of the grant starts tracking; a user who pauses later
    // stays paused.
    if (!m_didAutoStart && !m_trackingEnabled && m_accessibilityTrusted) {
        m_didAutoStart = true;
        Diagnostics::log().notice("Accessibility granted; tracking on");
        setTracking(true, false);
    }
}

void AppController::housekeeping() {
    refreshPermissions();
    const double now = m_loop.now();
    ++m_housekeepingTicks;
    // The counter is raised first, so devices are refreshed on ticks 1, 4, 7 and so on, beginning
    // with the first, while updates are announced on ticks 5, 10 and so on.
    if (m_housekeepingTicks % 3 == 1) {
        refreshDevices(false);
    }
    if (m_housekeepingTicks % 5 == 0) {
        m_ports.updates->announceIfPending();
    }

    // A gap in the samples ends the session's motion state: the smoother forgets its past, and a
    // held button is released because no head movement could finish the drag. Clearing the flag
    // here also lets the watchdog below act in the same pass.
    if (m_motionStreaming && now - m_lastSampleHostTime > sampleTimeout) {
        setMotionStreaming(false);
        m_smoother.reset();
        if (m_isDragging) {
            endDrag(currentPoint());
        }
        Diagnostics::log().notice("Motion samples stopped arriving");
    }

    if (m_motion.manager().isDeviceMotionActive() && !m_motionStreaming && m_motionStartedAt &&
        now - *m_motionStartedAt > m_motionRetryDelay &&
        now - m_lastMotionRestart > m_motionRetryDelay &&
        m_motionAuthorization != MotionAuthorizationStatus::denied &&
        m_motionAuthorization != MotionAuthorizationStatus::restricted) {
        // restart() does not renew m_motionStartedAt, so this time is what spaces repeated
        // restarts.
        m_lastMotionRestart = now;
        ++m_motionRestartCount;
        Diagnostics::log().notice(
            "No motion data after " + std::to_string(static_cast<long>(m_motionRetryDelay)) +
            "s; restarting headphone motion (restart " + std::to_string(m_motionRestartCount) +
            ", motion link reported: " + trueFalse(m_motionLinkReported) + ")");
        // Doubles the wait up to the maximum, after the log line has used the old value. From a
        // delay of 10 s, the next restart needs more than 20 s of further silence, if the maximum
        // allows that much.
        m_motionRetryDelay = std::min(maximumMotionRetryDelay, 2 * m_motionRetryDelay);
        routeAudioToHeadphonesIfNeeded(false);
        m_motion.restart();
    }

    publishDiagnostics();
}

// No result is awaited here; refreshPermissions notices the grant on a later housekeeping tick.
void AppController::requestAccessibility() {
    m_ports.accessibility->promptForTrust();
    if (m_ports.systemSettings) {
        m_ports.systemSettings->open(SettingsPane::accessibility);
    }
}

// Starting the stream is itself the request. The flag is set first because, during onboarding with
// tracking off, updateServices would otherwise stop the stream the next time it runs.
void AppController::requestMotionAccess() {
    m_motionRequested = true;
    startMotion();
    m_loop.after(motionAccessRecheckDelay, weakly([this] { refreshPermissions(); }));
}

void AppController::completeOnboarding() {
    setTourStep(0);
    AppSettings settings = m_settings;
    settings.hasCompletedOnboarding = true;
    // Applying this ends the rule that keeps a requested stream alive for the tour, so motion now
    // runs only if motionNeeded says so. Tracking is turned on afterwards, under the new rule.
    setSettings(settings);
    if (m_accessibilityTrusted) {
        setTracking(true, false);
    }
    toast("You’re all set. Hovrin lives in the tray", "cursorarrow.motionlines");
    recordUsage(AnalyticsEvents::rawValue(HovrinAnalyticsEvent::tourCompleted),
                {{"source", "setup"}});
}

// A second call keeps the depths already collected. The optional must be set before the latency is
// updated, since its presence is what asks for immediate samples.
void AppController::beginNodCalibration() {
    if (m_nodCalibration) {
        return;
    }
    m_nodCalibration.emplace();
    updateMotionLatency();
    m_gestures.settings.nodAmplitude = std::min(4.0, m_settings.gestures.nodAmplitude);
    Diagnostics::log().notice("Nod calibration started");
}

void AppController::endNodCalibration() {
    if (!m_nodCalibration) {
        return;
    }
    std::vector<double> depths = std::move(*m_nodCalibration);
    // Moving the vector out leaves the optional set, so it is cleared explicitly. This must come
    // before setSettings, or applySettings would still cap the amplitude at 4.
    m_nodCalibration.reset();
    updateMotionLatency();
    if (!depths.empty()) {
        std::sort(depths.begin(), depths.end());
        // With an even count this is the upper of the two middle values: 6, 8, 10 and 12 give 10.
        const double median = depths[depths.size() / 2];
        // A multiple of half a degree; std::round takes halves away from zero.
        const double threshold = std::round(2 * std::clamp(0.7 * median, 5.0, 14.0)) / 2;
        Diagnostics::log().notice("Nod calibration: median " + NumberFormat::fixed(median, 1) +
                                  "° → threshold " + NumberFormat::fixed(threshold, 1) + "°");
        AppSettings settings = m_settings;
        settings.gestures.nodAmplitude = threshold;
        setSettings(settings);
    }
    // Lifts the calibration's cap.
    m_gestures.settings = m_settings.gestures;
}

void AppController::showTour() {
    if (m_windowOpener) {
        m_windowOpener("tour");
    }
    m_ports.windows->activate();
    // Posted rather than called, so raising happens on a later turn of the loop, after the opener
    // and the activation have returned.
    m_loop.post(weakly([this] { m_ports.windows->raise(tourWindowTitle); }));
}

// Titles must match exactly, and a window that exists but is hidden does not count.
bool AppController::ownWindowVisible(const std::vector<std::string_view>& titles) const {
    for (const OwnWindow& window : m_ports.windows->windows()) {
        if (window.visible &&
            std::find(titles.begin(), titles.end(), window.title) != titles.end()) {
            return true;
        }
    }
    return false;
}

void AppController::windowVisibilityChanged() {
    m_loop.after(activationPolicyDelay, weakly([this] {
                     // Visibility is read when the delay ends, not when the change was reported.
                     // Closing one of these windows and opening another within the delay therefore
                     // changes nothing, and of several queued checks only the first that sees a
                     // difference acts.
                     const bool visible = ownWindowVisible(
                         {settingsWindowTitle, tourWindowTitle, updateWindowTitle});
                     if (visible == m_regularApplication) {
                         return;
                     }
                     m_regularApplication = visible;
                     Q_EMIT regularApplicationChanged();
                     updateMotionLatency();
                     if (visible) {
                         m_ports.windows->activate();
                     }
                 }));
}

void AppController::resetSettings() {
    AppSettings settings;
    // Onboarding is a fact about the user rather than a preference; losing it would make
    // needsSetup true again.
    settings.hasCompletedOnboarding = m_settings.hasCompletedOnboarding;
    setSettings(settings);
    // Drops any gesture in progress, even when the settings were already the defaults and
    // setSettings returned early.
    m_gestures.reset();
    toast("Settings reset", "arrow.counterclockwise");
}

void AppController::recordUsage(std::string_view event, UsageProperties properties) {
    m_usage.record(event, std::move(properties));
}

// With the HUD off this returns before currentPoint, so a suppressed toast does not wake the frame
// loop.
void AppController::toast(std::string_view text, std::string_view symbol) {
    if (!m_settings.showHUD) {
        return;
    }
    m_ports.overlays->showToast(text, symbol, currentPoint());
}

// Not const, because asking for the point wakes the frame loop. That call stays first so that
// m_cursor is read in the state it leaves behind; without a cursor the system's pointer is used,
// and the origin if that is unknown.
Vec2 AppController::currentPoint() {
    wakeFrames();
    if (m_cursor) {
        return *m_cursor;
    }
    return m_ports.input->pointerLocation().value_or(Vec2::zero);
}

void AppController::setDragging(bool dragging) {
    // Like the setters below, it stays silent on an equal value, so callers can set the state
    // freely without setting off publishDerived for nothing.
    if (dragging != m_isDragging) {
        m_isDragging = dragging;
        Q_EMIT isDraggingChanged();
    }
}

void AppController::setMotionStreaming(bool streaming) {
    if (streaming != m_motionStreaming) {
        m_motionStreaming = streaming;
        Q_EMIT motionStreamingChanged();
    }
}

void AppController::setAccessibilityTrusted(bool trusted) {
    if (trusted != m_accessibilityTrusted) {
        m_accessibilityTrusted = trusted;
        Q_EMIT accessibilityTrustedChanged();
    }
}

void AppController::setMotionAuthorization(MotionAuthorizationStatus status) {
    if (status != m_motionAuthorization) {
        m_motionAuthorization = status;
        Q_EMIT motionAuthorizationChanged();
    }
}

void AppController::setLastError(QString error) {
    // Repeating the same text emits nothing; the error has to be cleared or changed before it is
    // announced again.
    if (error != m_lastError) {
        m_lastError = std::move(error);
        Q_EMIT lastErrorChanged();
    }
}

} // namespace hovrin
