// Construction, published state, start-up and shutdown, and the rules that keep the services in
// the state the settings and permissions call for.

#include "app/AppController.h"

#include "app/Services/Diagnostics.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace hovrin {

namespace {

AppServices checked(AppServices services) {
    if (!services.input || !services.displays || !services.motion || !services.hotKeys ||
        !services.accessibility || !services.probe || !services.overlays) {
        throw std::invalid_argument("AppController needs every port of AppServices");
    }
    if (!services.wallClock) {
        services.wallClock = [] { return std::chrono::system_clock::now(); };
    }
    return services;
}

const char* yesNo(bool value) {
    return value ? "true" : "false";
}

} // namespace

AppController::AppController(MainLoop& loop, AppServices services, QObject* parent)
    : QObject(parent), m_loop(loop), m_ports(checked(std::move(services))),
      m_settings(m_ports.settings), m_motion(loop, std::move(m_ports.motion)),
      m_synth(*m_ports.input), m_hotKeys(loop, *m_ports.hotKeys), m_screens(*m_ports.displays),
      m_gestures(m_settings.gestures), m_dwell(m_settings.dwell) {
    m_accessibilityTrusted = m_ports.accessibility->isProcessTrusted();
    m_motionAuthorization = m_motion.manager().authorizationStatus();
    m_tourStep = m_ports.tourStep;
    // Reading the settings document and the tour step from the preferences store (migrating
    // and saving back an older document), and the login-item state, come with the settings
    // store; until then both arrive in AppServices.
}

AppController::~AppController() {
    // Never leave the window system with the button down, whoever forgot to shut down.
    releaseButtons();
}

void AppController::setSettings(const AppSettings& settings) {
    if (settings == m_settings) {
        return;
    }
    m_settings = settings;
    // The settings store saves the document here once it joins the controller.
    applySettings();
    Q_EMIT settingsChanged();
}

void AppController::setTourStep(int step) {
    if (step == m_tourStep) {
        return;
    }
    m_tourStep = step;
    // Persisted under the tour-step preference once the preferences store joins.
    Q_EMIT tourStepChanged();
}

void AppController::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    // The system summary (" on ...") joins this line with the diagnostics.
    Diagnostics::log().notice(
        std::string("Hovrin starting (accessibility: ") + yesNo(m_accessibilityTrusted) +
        ", motion: " +
        std::string(HeadphoneMotionService::authorizationText(m_motionAuthorization)) +
        ", onboarded: " + yesNo(m_settings.hasCompletedOnboarding) + ")");

    m_motion.onSample = weakly([this](const MotionSample& sample) { handle(sample); });
    m_motion.onConnectionChange = weakly([this](bool connected) { headphonesChanged(connected); });
    m_motion.onError = weakly([this](const MotionError& error) { motionFailed(error); });
    // Stem presses (to handleTrigger with no gesture start) and a completed pairing (device
    // refresh and the "AirPods paired" toast) are wired here with those services.

    registerHotKeys();
    // The update controller gets its three callbacks and starts here, and an update installed
    // by the previous run is announced, with the self-updater.

    m_ports.displays->setChangeHandler(weakly([this] { m_screens.refresh(); }));
    // System sleep releases a held button here once the platform reports it, and the
    // once-a-second housekeeping timer (permissions, device list, sample timeout, motion
    // watchdog) starts here with the lifecycle work.

    if (m_motionAuthorization == MotionAuthorizationStatus::authorized) {
        m_motionRequested = true;
    }
    if (m_accessibilityTrusted) {
        m_didAutoStart = true;
        setTracking(true, false);
    } else {
        updateServices();
    }
    // With setup incomplete the tour opens 0.8 s later, once the tour window exists.
}

void AppController::shutdown() {
    if (m_shutDown) {
        return;
    }
    m_shutDown = true;
    releaseButtons();
    // The stem controls and the audio keep-alive stop here, in that order, once they join.
    m_motion.stop();
    m_hotKeys.unregisterAll();
}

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

void AppController::updateServices() {
    // Before onboarding is complete a requested stream keeps running for the tour.
    const bool motionWanted =
        motionNeeded() || (m_motionRequested && !m_settings.hasCompletedOnboarding);
    if (motionWanted) {
        if (!m_motion.manager().isDeviceMotionActive()) {
            m_motionStartedAt = m_loop.now();
        }
        m_motion.start();
    } else {
        m_motion.stop();
        setMotionStreaming(false);
        m_motionStartedAt.reset();
    }
    // The stem controls (wanted with stem controls on and tracking on, or onboarded with a stem
    // press bound to the tracking toggle) and the audio keep-alive (wanted with the keep-alive
    // setting on and head motion or the stem controls wanted) are started and stopped here once
    // those services join, and the diagnostics are republished.

    if (m_trackingEnabled) {
        if (!m_frameTimer) {
            m_frameTimer =
                m_loop.every(frameInterval, weakly([this] { frame(); }), TimerPrecision::precise);
        }
    } else {
        m_frameTimer.reset();
    }
}

void AppController::refreshPermissions() {
    const bool trusted = m_ports.accessibility->isProcessTrusted();
    if (trusted != m_accessibilityTrusted) {
        setAccessibilityTrusted(trusted);
        if (!trusted && m_trackingEnabled) {
            setTracking(false, true);
        }
    }
    const MotionAuthorizationStatus status = m_motion.manager().authorizationStatus();
    if (status != m_motionAuthorization) {
        setMotionAuthorization(status);
        updateServices();
    }
    // Once per launch, the first sight of the grant starts tracking; a user who pauses later
    // stays paused.
    if (!m_didAutoStart && !m_trackingEnabled && m_accessibilityTrusted) {
        m_didAutoStart = true;
        Diagnostics::log().notice("Accessibility granted; tracking on");
        setTracking(true, false);
    }
    // A permission newly granted before onboarding is complete opens the tour here, once the
    // tour window exists.
}

bool AppController::routeAudioToHeadphonesIfNeeded(bool force) {
    if (!force && !m_settings.routeAudioToHeadphones) {
        return false;
    }
    // Finding the headphones' sound output and making it the default comes with the audio
    // router; until then nothing is switched.
    return false;
}

void AppController::refreshDevices(bool allowPrompt) {
    // The paired list is read from the Bluetooth service here once it joins; without
    // allowPrompt only when Bluetooth access is already granted.
    static_cast<void>(allowPrompt);
}

void AppController::recordUsage(std::string_view event, UsageProperties properties) {
    if (m_ports.recordUsage) {
        m_ports.recordUsage(event, properties);
    }
}

void AppController::toast(std::string_view text, std::string_view symbol) {
    if (!m_settings.showHUD) {
        return;
    }
    m_ports.overlays->showToast(text, symbol, currentPoint());
}

Vec2 AppController::currentPoint() const {
    if (m_cursor) {
        return *m_cursor;
    }
    return m_ports.input->pointerLocation().value_or(Vec2::zero);
}

void AppController::setDragging(bool dragging) {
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
    if (error != m_lastError) {
        m_lastError = std::move(error);
        Q_EMIT lastErrorChanged();
    }
}

} // namespace hovrin
