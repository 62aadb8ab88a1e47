#pragma once

#include "app/Controller/AppServices.h"
#include "app/Controller/DiagnosticsSnapshot.h"
#include "app/Controller/LiveReadout.h"
#include "app/Controller/RecentPoints.h"
#include "app/Controller/ScrollAccumulator.h"
#include "app/Controller/SettingsRangeReport.h"
#include "app/Controller/SettingsStore.h"
#include "app/Controller/TrackingMode.h"
#include "app/Controller/TriggerEvent.h"
#include "app/Platform/MainLoop.h"
#include "app/Services/AudioKeepAlive.h"
#include "app/Services/AudioRouter.h"
#include "app/Services/BluetoothService.h"
#include "app/Services/EventSynthesizer.h"
#include "app/Services/HeadphoneDevice.h"
#include "app/Services/HeadphoneMotionService.h"
#include "app/Services/HotKeyManager.h"
#include "app/Services/PairingService.h"
#include "app/Services/ScreenGeometry.h"
#include "app/Services/StemControlService.h"
#include "core/AnalyticsVocabulary.h"
#include "core/AppSettings.h"
#include "core/CursorHistory.h"
#include "core/DwellDetector.h"
#include "core/GestureDetector.h"
#include "core/MotionDifferentiator.h"
#include "core/PointerSmoother.h"
#include "core/Trigger.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hovrin {

// The engine of the application: it owns the settings, the permission state, every service and
// the detectors, turns head motion into pointer motion, scrolling and clicks, and publishes its
// state to the views. Main thread only; one instance for the life of the process.
class AppController : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        hovrin::AppSettings settings READ settings WRITE setSettings NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool trackingEnabled READ trackingEnabled NOTIFY trackingEnabledChanged FINAL)
    Q_PROPERTY(hovrin::TrackingMode mode READ mode WRITE setMode NOTIFY modeChanged FINAL)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged FINAL)
    Q_PROPERTY(bool motionStreaming READ motionStreaming NOTIFY motionStreamingChanged FINAL)
    Q_PROPERTY(bool accessibilityTrusted READ accessibilityTrusted NOTIFY
                   accessibilityTrustedChanged FINAL)
    Q_PROPERTY(hovrin::MotionAuthorizationStatus motionAuthorization READ motionAuthorization NOTIFY
                   motionAuthorizationChanged FINAL)
    Q_PROPERTY(hovrin::LiveReadout live READ live NOTIFY liveChanged FINAL)
    // The same for QML: {hasData, yaw, pitch, roll, yawRate, pitchRate, relativeRoll}.
    Q_PROPERTY(QVariantMap liveReadout READ liveReadoutMap NOTIFY liveChanged FINAL)
    Q_PROPERTY(QString lastTriggerDescription READ lastTriggerDescription NOTIFY
                   lastTriggerDescriptionChanged FINAL)
    Q_PROPERTY(std::optional<hovrin::TriggerEvent> lastTriggerEvent READ lastTriggerEvent NOTIFY
                   lastTriggerEventChanged FINAL)
    Q_PROPERTY(
        std::optional<double> lastNodDepth READ lastNodDepth NOTIFY lastNodDepthChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(int tourStep READ tourStep WRITE setTourStep NOTIFY tourStepChanged FINAL)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged FINAL)
    Q_PROPERTY(QString menuBarSymbol READ menuBarSymbol NOTIFY menuBarSymbolChanged FINAL)
    // Each entry a map {id, name, connected, paired, symbol}.
    Q_PROPERTY(
        QVariantList pairedHeadphones READ pairedHeadphoneList NOTIFY pairedHeadphonesChanged FINAL)
    // Empty while no device is being connected or disconnected.
    Q_PROPERTY(QString busyDeviceID READ busyDeviceIDText NOTIFY busyDeviceIDChanged FINAL)
    Q_PROPERTY(bool needsAudioHandoff READ needsAudioHandoff NOTIFY needsAudioHandoffChanged FINAL)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY
                   launchAtLoginChanged FINAL)
    // Each entry a map {label, value, ok}.
    Q_PROPERTY(QVariantList diagnosticsRows READ diagnosticsRows NOTIFY diagnosticsChanged FINAL)
    Q_PROPERTY(QString diagnosticsText READ diagnosticsText NOTIFY diagnosticsChanged FINAL)
    Q_PROPERTY(bool needsSetup READ needsSetup NOTIFY needsSetupChanged FINAL)
    // True while one of our windows is visible: the application then shows in the task bar
    // and window switcher like any other; otherwise it lives in the tray only.
    Q_PROPERTY(
        bool regularApplication READ regularApplication NOTIFY regularApplicationChanged FINAL)

public:
    // 120 frames a second while tracking. While nothing moves, counts towards a dwell or shows,
    // the frames sleep where the loop allows it; a sample that moves the pointer, or an event
    // that needs it, runs one frame at once, so a turn from rest does not wait for a tick.
    static constexpr double frameInterval = 1.0 / 120;
    // A frame after a stall moves at most this far in time, so the pointer never leaps.
    static constexpr double maxFrameStep = 0.05;
    // Smaller steps are not posted: they would only wake other applications.
    static constexpr double minimumStep = 0.01;
    // How far (points) the real pointer may lie from where the controller put it before the
    // controller concludes the user moved the mouse; twice the last step is added on top.
    static constexpr double adoptionSlack = 6;
    // A head gesture clicks where the pointer was this long before the gesture began, so the
    // gesture's own movement does not move the click.
    static constexpr double gestureRewind = 0.06;
    // Dwell waits while the user types: no key press for this long.
    static constexpr double dwellKeyIdle = 1.5;
    // The live readout is published at most ten times a second.
    static constexpr double livePublishInterval = 0.1;
    // 3 s of frames.
    static constexpr int historyCapacity = 360;
    static constexpr double initialMotionRetryDelay = 10;
    static constexpr double maximumMotionRetryDelay = 60;
    // No sample for this long ends streaming.
    static constexpr double sampleTimeout = 1.5;
    static constexpr double housekeepingInterval = 1.0;
    // After start-up, the tour waits this long before it opens, so the menu-bar item is there.
    static constexpr double tourDelay = 0.8;
    static constexpr double justUpdatedToastDelay = 1.5;
    static constexpr double activationPolicyDelay = 0.15;
    static constexpr double motionAccessRecheckDelay = 1.0;
    // While the stream only listens for the gesture that resumes tracking, samples may come in
    // batches this far apart: the gesture is recognised that much later, and the process wakes
    // a few times a second instead of once per sample.
    static constexpr double listeningUpdateLatency = 0.2;

    static constexpr const char* settingsKey = SettingsStore::key;
    static constexpr const char* tourStepKey = "Hovrin.tourStep";
    static constexpr const char* justUpdatedToKey = "Hovrin.justUpdatedTo";
    // Our windows' titles; the window system tells them apart by these.
    static constexpr const char* settingsWindowTitle = "Tavilo · Hovrin";
    static constexpr const char* tourWindowTitle = "Tavilo · Welcome to Hovrin";
    static constexpr const char* updateWindowTitle = "Hovrin Update";

    using WindowOpener = std::function<void(const std::string& windowId)>;

    // `loop` must outlive the controller. Every port in `services` must be set.
    AppController(MainLoop& loop, AppServices services, QObject* parent = nullptr);
    ~AppController() override;

    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    const AppSettings& settings() const { return m_settings; }
    // Saves and applies a changed document; an equal one does nothing.
    void setSettings(const AppSettings& settings);
    bool trackingEnabled() const { return m_trackingEnabled; }
    TrackingMode mode() const { return m_mode; }
    bool isDragging() const { return m_isDragging; }
    bool motionStreaming() const { return m_motionStreaming; }
    bool accessibilityTrusted() const { return m_accessibilityTrusted; }
    MotionAuthorizationStatus motionAuthorization() const { return m_motionAuthorization; }
    const LiveReadout& live() const { return m_live; }
    QVariantMap liveReadoutMap() const;
    // "Trigger → Action" of the last dispatch; empty before the first.
    QString lastTriggerDescription() const { return m_lastTriggerDescription; }
    std::optional<TriggerEvent> lastTriggerEvent() const { return m_lastTriggerEvent; }
    std::optional<double> lastNodDepth() const { return m_lastNodDepth; }
    // A problem the settings window shows as an alert; empty when there is none.
    QString lastError() const { return m_lastError; }
    // The settings window's alert was dismissed.
    Q_INVOKABLE void clearLastError() { setLastError(QString()); }
    int tourStep() const { return m_tourStep; }
    // Persisted at once; the tour keeps it within its pages.
    void setTourStep(int step);

    QString statusText() const { return m_statusText; }
    QString menuBarSymbol() const { return m_menuBarSymbol; }
    const std::vector<HeadphoneDevice>& pairedHeadphones() const { return m_pairedHeadphones; }
    QVariantList pairedHeadphoneList() const;
    const std::optional<std::string>& busyDeviceID() const { return m_busyDeviceID; }
    QString busyDeviceIDText() const;
    bool needsAudioHandoff() const { return m_needsAudioHandoff; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    const DiagnosticsSnapshot& diagnostics() const { return m_diagnostics; }
    QVariantList diagnosticsRows() const;
    QString diagnosticsText() const;
    // Onboarding is incomplete, or a permission is missing.
    bool needsSetup() const;
    bool regularApplication() const { return m_regularApplication; }
    PairingService& pairing() { return m_pairing; }
    // The clickable-element probe, for the probe-points aid.
    ClickProbe& clickProbe() { return *m_ports.probe; }
    UpdateControl& updates() { return *m_ports.updates; }
    // The running application's information keys (version, identifier, telemetry keys).
    const ApplicationBundle& bundle() const { return *m_ports.bundle; }
    std::shared_ptr<const ApplicationBundle> sharedBundle() const { return m_ports.bundle; }
    // The preferences store, for the telemetry service's opt-ins.
    std::shared_ptr<PreferencesStore> sharedPreferences() const { return m_ports.preferences; }
    // Every usage event of the process as it happens; the telemetry client installs its sender.
    UsageEvents& usageEvents() { return m_usage; }

    // One-time start-up: wires the services, registers the hot keys, starts the housekeeping
    // and tracking when Accessibility is already granted, and opens the tour when setup is
    // incomplete. Later calls do nothing.
    void start();
    // At quit (also on SIGINT and SIGTERM): releases a held button, then stops the stem
    // controls, the audio keep-alive and head motion and unregisters the hot keys. Safe to call
    // more than once.
    void shutdown();

    // Installed by the menu-bar item once it is shown; the only way the controller opens a
    // window. Empty removes it.
    void setWindowOpener(WindowOpener opener) { m_windowOpener = std::move(opener); }
    // Every own window calls this when it is shown or closed.
    Q_INVOKABLE void windowVisibilityChanged();
    Q_INVOKABLE void showTour();

    Q_INVOKABLE void requestAccessibility();
    Q_INVOKABLE void requestMotionAccess();
    Q_INVOKABLE void openSoundSettings();
    // The desktop's Bluetooth settings, and its privacy settings for a denied motion access.
    Q_INVOKABLE void openBluetoothSettings();
    Q_INVOKABLE void openPrivacySettings();
    // How the user makes `action` happen with the current bindings ("press the stem once or
    // nod"); none when no trigger is bound to it.
    std::optional<std::string> howTo(PointerAction action) const;
    Q_INVOKABLE void completeOnboarding();
    Q_INVOKABLE void beginNodCalibration();
    Q_INVOKABLE void endNodCalibration();
    Q_INVOKABLE void resetSettings();
    void setLaunchAtLogin(bool on);
    Q_INVOKABLE void copyDiagnostics();

    using QObject::connect;
    using QObject::disconnect;
    void connect(const HeadphoneDevice& device);
    void disconnect(const HeadphoneDevice& device);
    // By id, for the views; an id not in the paired list does nothing.
    Q_INVOKABLE void connect(const QString& deviceId);
    Q_INVOKABLE void disconnect(const QString& deviceId);

    // Pauses or resumes tracking. Turning it on without Accessibility asks for the permission
    // and leaves tracking off.
    Q_INVOKABLE void setTracking(bool on, bool announce);
    Q_INVOKABLE void setMode(hovrin::TrackingMode mode);
    // Puts the pointer in the middle of its display, whatever the tracking state.
    Q_INVOKABLE void recenterNow();

    // Dispatches a trigger through the gates to its bound action. Stem presses come in here;
    // head gestures pass their start on the controller's clock, so the click can be rewound.
    void handleTrigger(Trigger trigger, std::optional<double> gestureStart);

    // Makes the headphones the default sound output when the settings ask for it (or `force`).
    Q_INVOKABLE bool routeAudioToHeadphonesIfNeeded(bool force);
    // Re-reads the paired headphones; `allowPrompt` lets the system ask for Bluetooth access.
    Q_INVOKABLE void refreshDevices(bool allowPrompt);

Q_SIGNALS:
    void settingsChanged();
    void trackingEnabledChanged();
    void modeChanged();
    void isDraggingChanged();
    void motionStreamingChanged();
    void accessibilityTrustedChanged();
    void motionAuthorizationChanged();
    void liveChanged();
    void lastTriggerDescriptionChanged();
    void lastTriggerEventChanged();
    void lastNodDepthChanged();
    void lastErrorChanged();
    void tourStepChanged();
    void statusTextChanged();
    void menuBarSymbolChanged();
    void pairedHeadphonesChanged();
    void busyDeviceIDChanged();
    void needsAudioHandoffChanged();
    void launchAtLoginChanged();
    void diagnosticsChanged();
    void needsSetupChanged();
    void regularApplicationChanged();

private:
    // Lets tests produce the one state no public path reaches on its own: trust lost while
    // tracking still runs, before the next permission check notices.
    friend class AppControllerTestAccess;
    // Lets tests feed nod depths to a running calibration without synthesising nods.
    friend class LifecycleTestAccess;

    // Motion road.
    void handle(const MotionSample& sample);
    // Steers the pointer by the head's rates and publishes the live readout.
    void follow(const MotionSample& sample, const AngularRates& rates, double now);
    void headphonesChanged(bool connected);
    void motionFailed(const MotionError& error);

    // Frame loop.
    void frame();
    // Puts the frame timer to sleep when the next frames would do nothing.
    void sleepIfIdle(double now);
    // Runs a frame now, and the timer again, when the frames sleep.
    void wakeFrames();
    void syncCursorWithSystem();
    void post(Vec2 point);
    void updateDwell(Vec2 p, double now);
    void showRing(std::optional<double> progress, Vec2 p);
    void answerProbe(int anchor, bool clickable);

    // Dispatch and actions.
    void perform(PointerAction action, Vec2 p);
    void click(MouseButton button, Vec2 p, int count);
    void ripple(Vec2 p);
    void tapKey(PointerAction action, std::uint16_t keyCode, std::uint64_t flags);
    void beginDrag(Vec2 p);
    void endDrag(Vec2 p);
    void releaseButtons();
    void toggleDrag(Vec2 p);
    void registerHotKeys();
    void toast(std::string_view text, std::string_view symbol);
    // The cursor (brought up to date first when the frames sleep), else the pointer as the
    // system reports it, else the origin.
    Vec2 currentPoint();

    // Service rules and permissions.
    void applySettings();
    void updateServices();
    void updateMotionLatency();
    bool motionNeeded() const;
    bool stemNeeded() const;
    // Starts head motion unless it runs, noting when, for the watchdog.
    void startMotion();
    void refreshPermissions();
    void autoStartIfReady();
    void housekeeping();
    void recordUsage(std::string_view event, UsageProperties properties);
    void saveSettings();
    bool ownWindowVisible(const std::vector<std::string_view>& titles) const;

    // Devices and diagnostics.
    void publishDiagnostics();
    void setBusyDeviceID(std::optional<std::string> id);
    void connectFinished(const HeadphoneDevice& device, bool succeeded);
    const HeadphoneDevice* pairedDevice(const QString& id) const;
    // Re-derives the status line, the menu-bar symbol and needsSetup from the state.
    void publishDerived();

    void setDragging(bool dragging);
    void setMotionStreaming(bool streaming);
    void setAccessibilityTrusted(bool trusted);
    void setMotionAuthorization(MotionAuthorizationStatus status);
    void setLastError(QString error);

    template <typename Fn> auto weakly(Fn fn) {
        return [alive = std::weak_ptr<int>(m_alive), fn = std::move(fn)](auto&&... args) {
            if (alive.lock())
                fn(std::forward<decltype(args)>(args)...);
        };
    }

    MainLoop& m_loop;
    // The ports, first so that they outlive the services built on them.
    AppServices m_ports;

    // Published state.
    AppSettings m_settings;
    bool m_trackingEnabled = false;
    TrackingMode m_mode = TrackingMode::pointer;
    bool m_isDragging = false;
    bool m_motionStreaming = false;
    bool m_accessibilityTrusted = false;
    MotionAuthorizationStatus m_motionAuthorization = MotionAuthorizationStatus::notDetermined;
    LiveReadout m_live;
    QString m_lastTriggerDescription;
    std::optional<TriggerEvent> m_lastTriggerEvent;
    std::optional<double> m_lastNodDepth;
    // Filled by the device refresh (with the lifecycle and devices work).
    std::vector<HeadphoneDevice> m_pairedHeadphones;
    std::optional<std::string> m_busyDeviceID;
    bool m_launchAtLogin = false;
    QString m_lastError;
    DiagnosticsSnapshot m_diagnostics;
    bool m_needsAudioHandoff = false;
    QString m_statusText;
    QString m_menuBarSymbol;
    bool m_needsSetup = false;
    bool m_regularApplication = false;

    // Services.
    PairingService m_pairing;
    HeadphoneMotionService m_motion;
    EventSynthesizer m_synth;
    StemControlService m_stem;
    AudioKeepAlive m_keepAlive;
    AudioRouter m_router;
    BluetoothService m_bluetooth;
    HotKeyManager m_hotKeys;
    ScreenGeometry m_screens;
    UsageEvents m_usage;
    // Read once: it does not change while the process runs.
    std::string m_systemSummary;

    // Detectors.
    MotionDifferentiator m_differentiator;
    GestureDetector m_gestures;
    PointerSmoother m_smoother;
    DwellDetector m_dwell;
    CursorHistory m_history{historyCapacity};

    // Private state.
    std::unique_ptr<RepeatingTimer> m_frameTimer;
    std::unique_ptr<RepeatingTimer> m_housekeepingTimer;
    std::optional<double> m_lastFrame;
    // The frame timer is suspended until the next sample or event.
    bool m_framesAsleep = false;
    // The last ring update showed progress.
    bool m_ringShown = false;
    // Where the controller believes the pointer is; unset until the first frame of a session.
    std::optional<Vec2> m_cursor;
    RecentPoints m_lastPosted;
    double m_lastFrameDelta = 0;
    ScrollAccumulator m_scroll;
    SettingsRangeReport m_rangeReport;
    double m_lastSampleHostTime = 0;
    double m_lastLivePublish = 0;
    bool m_motionRequested = false;
    bool m_didAutoStart = false;
    // Nod depths collected while the tour calibrates the nod; unset when no calibration runs.
    std::optional<std::vector<double>> m_nodCalibration;
    int m_probedAnchor = -1;
    // The probe's answer for m_probedAnchor; unset until it arrives.
    std::optional<bool> m_anchorClickable;
    long long m_sampleCount = 0;
    long long m_housekeepingTicks = 0;
    std::optional<double> m_motionStartedAt;
    double m_lastMotionRestart = 0;
    double m_motionRetryDelay = initialMotionRetryDelay;
    long long m_motionRestartCount = 0;
    bool m_motionLinkReported = false;
    std::optional<std::string> m_lastMotionError;
    bool m_started = false;
    bool m_shutDown = false;
    int m_tourStep = 0;
    // Installed by the menu-bar item; the only way the controller opens windows.
    WindowOpener m_windowOpener;
    bool m_sessionLimitsShown = false;

    // Callbacks left with services and the loop hold this weakly.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace hovrin
