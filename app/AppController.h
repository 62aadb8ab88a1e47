#pragma once

#include "app/AppServices.h"
#include "app/LiveReadout.h"
#include "app/Platform/MainLoop.h"
#include "app/RecentPoints.h"
#include "app/ScrollAccumulator.h"
#include "app/Services/EventSynthesizer.h"
#include "app/Services/HeadphoneDevice.h"
#include "app/Services/HeadphoneMotionService.h"
#include "app/Services/HotKeyManager.h"
#include "app/Services/ScreenGeometry.h"
#include "app/TrackingMode.h"
#include "app/TriggerEvent.h"
#include "core/AppSettings.h"
#include "core/CursorHistory.h"
#include "core/DwellDetector.h"
#include "core/GestureDetector.h"
#include "core/MotionDifferentiator.h"
#include "core/PointerSmoother.h"
#include "core/Trigger.h"

#include <QObject>
#include <QString>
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
    Q_PROPERTY(QString lastTriggerDescription READ lastTriggerDescription NOTIFY
                   lastTriggerDescriptionChanged FINAL)
    Q_PROPERTY(std::optional<hovrin::TriggerEvent> lastTriggerEvent READ lastTriggerEvent NOTIFY
                   lastTriggerEventChanged FINAL)
    Q_PROPERTY(
        std::optional<double> lastNodDepth READ lastNodDepth NOTIFY lastNodDepthChanged FINAL)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged FINAL)
    Q_PROPERTY(int tourStep READ tourStep WRITE setTourStep NOTIFY tourStepChanged FINAL)

public:
    // 120 frames a second while tracking.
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
    // "Trigger → Action" of the last dispatch; empty before the first.
    QString lastTriggerDescription() const { return m_lastTriggerDescription; }
    std::optional<TriggerEvent> lastTriggerEvent() const { return m_lastTriggerEvent; }
    std::optional<double> lastNodDepth() const { return m_lastNodDepth; }
    // A problem the settings window shows as an alert; empty when there is none.
    QString lastError() const { return m_lastError; }
    int tourStep() const { return m_tourStep; }
    void setTourStep(int step);

    // One-time start-up: wires the services, registers the hot keys and starts tracking when
    // Accessibility is already granted. Later calls do nothing.
    void start();
    // At quit (also on SIGINT and SIGTERM): releases a held button, then stops head motion and
    // unregisters the hot keys. Safe to call more than once.
    void shutdown();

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
    bool routeAudioToHeadphonesIfNeeded(bool force);
    // Re-reads the paired headphones; `allowPrompt` lets the system ask for Bluetooth access.
    void refreshDevices(bool allowPrompt);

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

private:
    friend class AppControllerTestAccess;

    // Motion road.
    void handle(const MotionSample& sample);
    void headphonesChanged(bool connected);
    void motionFailed(const MotionError& error);

    // Frame loop.
    void frame();
    void syncCursorWithSystem();
    void post(Vec2 point);
    void updateDwell(Vec2 p, double now);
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
    // The cursor, else the pointer as the system reports it, else the origin.
    Vec2 currentPoint() const;

    // Service rules and permissions.
    void applySettings();
    void updateServices();
    bool motionNeeded() const;
    void refreshPermissions();
    void recordUsage(std::string_view event, UsageProperties properties);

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
    bool m_needsAudioHandoff = false;

    // Services. The pairing service, the update controller, the stem controls, the audio
    // keep-alive and the Bluetooth list join these with the lifecycle and devices work.
    HeadphoneMotionService m_motion;
    EventSynthesizer m_synth;
    HotKeyManager m_hotKeys;
    ScreenGeometry m_screens;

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
    // Where the controller believes the pointer is; unset until the first frame of a session.
    std::optional<Vec2> m_cursor;
    RecentPoints m_lastPosted;
    double m_lastFrameDelta = 0;
    ScrollAccumulator m_scroll;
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
    std::function<void(const std::string& windowId)> m_windowOpener;

    // Callbacks left with services and the loop hold this weakly.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace hovrin
