#pragma once

#include "app/Services/HeadphoneDevice.h"
#include "core/AppSettings.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace hovrin {

class AppController;
class PairingModel;

// What the settings window reads from the controller beyond its plain properties: each field
// of the settings document as a property of its own, the action bindings, the headphone rows,
// the shortcuts and the version. A write changes that one field of the controller's document,
// which saves and applies it; nothing is kept here. Main thread.
class SettingsWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the one settings window model.")
    Q_PROPERTY(QObject* controller READ controller CONSTANT FINAL)
    Q_PROPERTY(hovrin::PairingModel* pairing READ pairing CONSTANT FINAL)
    // The build reads the release feed: update checks are not off.
    Q_PROPERTY(bool updateFeed READ updateFeed CONSTANT FINAL)

    Q_PROPERTY(
        double sensitivity READ sensitivity WRITE setSensitivity NOTIFY settingsChanged FINAL)
    Q_PROPERTY(
        double acceleration READ acceleration WRITE setAcceleration NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double deadzone READ deadzone WRITE setDeadzone NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double smoothing READ smoothing WRITE setSmoothing NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool invertHorizontal READ invertHorizontal WRITE setInvertHorizontal NOTIFY
                   settingsChanged FINAL)
    Q_PROPERTY(bool invertVertical READ invertVertical WRITE setInvertVertical NOTIFY
                   settingsChanged FINAL)
    Q_PROPERTY(
        double scrollSpeed READ scrollSpeed WRITE setScrollSpeed NOTIFY settingsChanged FINAL)
    Q_PROPERTY(
        bool invertScroll READ invertScroll WRITE setInvertScroll NOTIFY settingsChanged FINAL)

    Q_PROPERTY(
        double nodAmplitude READ nodAmplitude WRITE setNodAmplitude NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double shakeAmplitude READ shakeAmplitude WRITE setShakeAmplitude NOTIFY
                   settingsChanged FINAL)
    Q_PROPERTY(double tiltAngle READ tiltAngle WRITE setTiltAngle NOTIFY settingsChanged FINAL)
    Q_PROPERTY(double tiltHold READ tiltHold WRITE setTiltHold NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool swapTiltDirection READ swapTiltDirection WRITE setSwapTiltDirection NOTIFY
                   settingsChanged FINAL)

    Q_PROPERTY(
        bool dwellEnabled READ dwellEnabled WRITE setDwellEnabled NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool dwellSmart READ dwellSmart WRITE setDwellSmart NOTIFY settingsChanged FINAL)
    Q_PROPERTY(
        double dwellDuration READ dwellDuration WRITE setDwellDuration NOTIFY settingsChanged FINAL)
    Q_PROPERTY(
        double dwellRadius READ dwellRadius WRITE setDwellRadius NOTIFY settingsChanged FINAL)

    Q_PROPERTY(bool stemControlsEnabled READ stemControlsEnabled WRITE setStemControlsEnabled NOTIFY
                   settingsChanged FINAL)
    Q_PROPERTY(bool keepAudioRouteActive READ keepAudioRouteActive WRITE setKeepAudioRouteActive
                   NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool routeAudioToHeadphones READ routeAudioToHeadphones WRITE
                   setRouteAudioToHeadphones NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool showHUD READ showHUD WRITE setShowHUD NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool showClickPulse READ showClickPulse WRITE setShowClickPulse NOTIFY
                   settingsChanged FINAL)
    // Only read here: "Start tracking" completes onboarding through the controller.
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding NOTIFY settingsChanged FINAL)

    // Trigger raw value -> the action it runs, by raw value (stored, else the default).
    Q_PROPERTY(QVariantMap actions READ actions NOTIFY settingsChanged FINAL)

    // The paired headphones in the controller's order: maps {id, name, symbol, connected, busy,
    // supportsMotion, subtitle}.
    Q_PROPERTY(QVariantList devices READ devices NOTIFY devicesChanged FINAL)
    // The controller's headphone-motion authorization as a number: 0 not determined,
    // 1 restricted, 2 denied, 3 authorized.
    Q_PROPERTY(
        int motionAuthorization READ motionAuthorization NOTIFY motionAuthorizationChanged FINAL)
    // The help line under the nod threshold, with the last nod's depth once there is one.
    Q_PROPERTY(QString nodHelp READ nodHelp NOTIFY nodHelpChanged FINAL)
    // The four global shortcuts in table order: maps {id, display, description}.
    Q_PROPERTY(QVariantList hotKeys READ hotKeys CONSTANT FINAL)
    Q_PROPERTY(QString versionText READ versionText CONSTANT FINAL)

public:
    struct Actions {
        // Opens (or raises) a window by id and activates the application.
        std::function<void(const QString& windowId)> openWindow;
    };

    // `controller` and `pairing` must outlive the model.
    SettingsWindowModel(AppController& controller, PairingModel& pairing, Actions actions,
                        QObject* parent = nullptr);

    QObject* controller() const;
    bool updateFeed() const;
    PairingModel* pairing() const { return &m_pairing; }

    double sensitivity() const { return settings().pointer.sensitivity; }
    void setSensitivity(double v);
    double acceleration() const { return settings().pointer.acceleration; }
    void setAcceleration(double v);
    double deadzone() const { return settings().pointer.deadzone; }
    void setDeadzone(double v);
    double smoothing() const { return settings().pointer.smoothing; }
    void setSmoothing(double v);
    bool invertHorizontal() const { return settings().pointer.invertHorizontal; }
    void setInvertHorizontal(bool v);
    bool invertVertical() const { return settings().pointer.invertVertical; }
    void setInvertVertical(bool v);
    double scrollSpeed() const { return settings().pointer.scrollSpeed; }
    void setScrollSpeed(double v);
    bool invertScroll() const { return settings().pointer.invertScroll; }
    void setInvertScroll(bool v);

    double nodAmplitude() const { return settings().gestures.nodAmplitude; }
    void setNodAmplitude(double v);
    double shakeAmplitude() const { return settings().gestures.shakeAmplitude; }
    void setShakeAmplitude(double v);
    double tiltAngle() const { return settings().gestures.tiltAngle; }
    void setTiltAngle(double v);
    double tiltHold() const { return settings().gestures.tiltHold; }
    void setTiltHold(double v);
    bool swapTiltDirection() const { return settings().gestures.swapTiltDirection; }
    void setSwapTiltDirection(bool v);

    bool dwellEnabled() const { return settings().dwell.enabled; }
    void setDwellEnabled(bool v);
    bool dwellSmart() const { return settings().dwell.smart; }
    void setDwellSmart(bool v);
    double dwellDuration() const { return settings().dwell.duration; }
    void setDwellDuration(double v);
    double dwellRadius() const { return settings().dwell.radius; }
    void setDwellRadius(double v);

    bool stemControlsEnabled() const { return settings().stemControlsEnabled; }
    void setStemControlsEnabled(bool v);
    bool keepAudioRouteActive() const { return settings().keepAudioRouteActive; }
    void setKeepAudioRouteActive(bool v);
    bool routeAudioToHeadphones() const { return settings().routeAudioToHeadphones; }
    void setRouteAudioToHeadphones(bool v);
    bool showHUD() const { return settings().showHUD; }
    void setShowHUD(bool v);
    bool showClickPulse() const { return settings().showClickPulse; }
    void setShowClickPulse(bool v);
    bool hasCompletedOnboarding() const { return settings().hasCompletedOnboarding; }

    QVariantMap actions() const;
    // Stores the binding even when it equals the default or "none"; unknown names do nothing.
    Q_INVOKABLE void setAction(const QString& trigger, const QString& action);

    QVariantList devices() const;
    int motionAuthorization() const;
    QString nodHelp() const;
    static QString nodHelp(std::optional<double> lastNodDepth);
    QVariantList hotKeys() const;
    QString versionText() const;

    // The pane a fresh window opens on: Pointer once onboarding is complete, else Setup.
    Q_INVOKABLE QString defaultPane() const;
    Q_INVOKABLE void openWindow(const QString& windowId);

    // "Connected · no head tracking · motion live", the parts that apply.
    static std::string deviceSubtitle(const HeadphoneDevice& device, bool motionStreaming);
    // The version information key when it holds text, else "dev".
    static QString versionText(const std::optional<std::string>& shortVersion);

Q_SIGNALS:
    void settingsChanged();
    void devicesChanged();
    void motionAuthorizationChanged();
    void nodHelpChanged();

private:
    const AppSettings& settings() const;
    // Changes one field of a copy of the controller's document and hands the copy back.
    template <typename Change> void change(Change&& edit);

    AppController& m_controller;
    PairingModel& m_pairing;
    Actions m_actions;
};

} // namespace hovrin
