/*
 * Backs the settings window with properties read from the controller and setters that write
 * through it. A setter edits a copy of the settings document in change() and hands it to the
 * controller, whose signals are forwarded here so that QML reads the values again. The device
 * list, trigger map and help texts are built afresh on each read, so the model holds no second
 * copy that could go stale.
 */
#include "app/Views/Settings/SettingsWindowModel.h"

#include "app/Controller/AppController.h"
#include "app/Platform/ApplicationBundle.h"
#include "app/Views/Form/FormLogic.h"
#include "app/Views/Form/ValueFormat.h"
#include "app/Views/Settings/PairingModel.h"

#include <utility>
#include <vector>

namespace hovrin {

namespace {

// The view's length is passed on, so the text need not be null-terminated; reading it as UTF-8
// keeps characters such as "·" and "°" intact.
QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SettingsWindowModel::SettingsWindowModel(AppController& controller, PairingModel& pairing,
                                         Actions actions, QObject* parent)
    : QObject(parent), m_controller(controller), m_pairing(pairing), m_actions(std::move(actions)) {
    connect(&m_controller, &AppController::settingsChanged, this,
            &SettingsWindowModel::settingsChanged);
    // devices() reads all three of these values, so a change in one of them must announce the list
    // again. The pointers share one type, which the braced list needs; a signal with other
    // parameters would have to be connected separately.
    for (auto signal :
         {&AppController::pairedHeadphonesChanged, &AppController::busyDeviceIDChanged,
          &AppController::motionStreamingChanged}) {
        connect(&m_controller, signal, this, &SettingsWindowModel::devicesChanged);
    }
    connect(&m_controller, &AppController::motionAuthorizationChanged, this,
            &SettingsWindowModel::motionAuthorizationChanged);
    // The help text quotes the depth of the last nod, so it changes with it.
    connect(&m_controller, &AppController::lastNodDepthChanged, this,
            &SettingsWindowModel::nodHelpChanged);
}

QObject* SettingsWindowModel::controller() const {
    return &m_controller;
}

bool SettingsWindowModel::updateFeed() const {
    return m_controller.updates().readsFeed();
}

const AppSettings& SettingsWindowModel::settings() const {
    return m_controller.settings();
}

// Runs edit on a copy of the current document, so fields the setter doesn't touch keep their
// values. The template is defined in this source file, so its callers have to be here too.
template <typename Change> void SettingsWindowModel::change(Change&& edit) {
    AppSettings copy = m_controller.settings();
    std::forward<Change>(edit)(copy);
    // An equal document is neither saved nor published.
    m_controller.setSettings(copy);
}

// Like the setters below, this passes the value on as given, with no clamping here, and emits
// nothing itself: settingsChanged arrives from the controller.
void SettingsWindowModel::setSensitivity(double v) {
    change([v](AppSettings& s) { s.pointer.sensitivity = v; });
}
void SettingsWindowModel::setAcceleration(double v) {
    change([v](AppSettings& s) { s.pointer.acceleration = v; });
}
void SettingsWindowModel::setDeadzone(double v) {
    change([v](AppSettings& s) { s.pointer.deadzone = v; });
}
void SettingsWindowModel::setSmoothing(double v) {
    change([v](AppSettings& s) { s.pointer.smoothing = v; });
}
void SettingsWindowModel::setInvertHorizontal(bool v) {
    change([v](AppSettings& s) { s.pointer.invertHorizontal = v; });
}
void SettingsWindowModel::setInvertVertical(bool v) {
    change([v](AppSettings& s) { s.pointer.invertVertical = v; });
}
void SettingsWindowModel::setScrollSpeed(double v) {
    change([v](AppSettings& s) { s.pointer.scrollSpeed = v; });
}
void SettingsWindowModel::setInvertScroll(bool v) {
    change([v](AppSettings& s) { s.pointer.invertScroll = v; });
}
void SettingsWindowModel::setNodAmplitude(double v) {
    change([v](AppSettings& s) { s.gestures.nodAmplitude = v; });
}
void SettingsWindowModel::setShakeAmplitude(double v) {
    change([v](AppSettings& s) { s.gestures.shakeAmplitude = v; });
}
void SettingsWindowModel::setTiltAngle(double v) {
    change([v](AppSettings& s) { s.gestures.tiltAngle = v; });
}
void SettingsWindowModel::setTiltHold(double v) {
    change([v](AppSettings& s) { s.gestures.tiltHold = v; });
}
void SettingsWindowModel::setSwapTiltDirection(bool v) {
    change([v](AppSettings& s) { s.gestures.swapTiltDirection = v; });
}
void SettingsWindowModel::setDwellEnabled(bool v) {
    change([v](AppSettings& s) { s.dwell.enabled = v; });
}
void SettingsWindowModel::setDwellSmart(bool v) {
    change([v](AppSettings& s) { s.dwell.smart = v; });
}
void SettingsWindowModel::setDwellDuration(double v) {
    change([v](AppSettings& s) { s.dwell.duration = v; });
}
void SettingsWindowModel::setDwellRadius(double v) {
    change([v](AppSettings& s) { s.dwell.radius = v; });
}
void SettingsWindowModel::setStemControlsEnabled(bool v) {
    change([v](AppSettings& s) { s.stemControlsEnabled = v; });
}
void SettingsWindowModel::setKeepAudioRouteActive(bool v) {
    change([v](AppSettings& s) { s.keepAudioRouteActive = v; });
}
void SettingsWindowModel::setRouteAudioToHeadphones(bool v) {
    change([v](AppSettings& s) { s.routeAudioToHeadphones = v; });
}
void SettingsWindowModel::setShowHUD(bool v) {
    change([v](AppSettings& s) { s.showHUD = v; });
}
void SettingsWindowModel::setShowClickPulse(bool v) {
    change([v](AppSettings& s) { s.showClickPulse = v; });
}

QVariantMap SettingsWindowModel::actions() const {
    QVariantMap map;
    // The map gets an entry for each trigger in allCases, with key and value as raw strings, the
    // form setAction parses.
    for (Trigger t : Triggers::allCases) {
        map.insert(qText(Triggers::rawValue(t)),
                   qText(PointerActions::rawValue(settings().actions[t])));
    }
    return map;
}

void SettingsWindowModel::setAction(const QString& trigger, const QString& action) {
    const auto t = Triggers::fromRawValue(trigger.toStdString());
    const auto a = PointerActions::fromRawValue(action.toStdString());
    // Both names must parse before anything changes: a valid trigger with an unknown action leaves
    // the old assignment in place.
    if (!t || !a) {
        return;
    }
    change([t, a](AppSettings& s) { s.actions.set(*t, *a); });
}

// Joins the parts that apply: a connected device with motion support gives "Connected · motion
// live" during streaming, a disconnected one without it "Not connected · no head tracking".
std::string SettingsWindowModel::deviceSubtitle(const HeadphoneDevice& device,
                                                bool motionStreaming) {
    std::vector<std::string> parts{device.isConnected ? "Connected" : "Not connected"};
    if (!device.likelySupportsMotion()) {
        parts.emplace_back("no head tracking");
    }
    // The stream is the controller's, so every connected row says so while it runs.
    if (device.isConnected && motionStreaming) {
        parts.emplace_back("motion live");
    }
    std::string text;
    for (const std::string& part : parts) {
        // The separator goes before a part once there is text, so none leads or trails.
        text += (text.empty() ? "" : " · ") + part;
    }
    return text;
}

QVariantList SettingsWindowModel::devices() const {
    QVariantList list;
    // The id is empty when no device is busy, so it is tested before being dereferenced.
    const auto& busy = m_controller.busyDeviceID();
    for (const HeadphoneDevice& device : m_controller.pairedHeadphones()) {
        list.push_back(
            QVariantMap{{QStringLiteral("id"), qText(device.id)},
                        {QStringLiteral("name"), qText(device.name)},
                        {QStringLiteral("symbol"), qText(device.symbol())},
                        {QStringLiteral("connected"), device.isConnected},
                        {QStringLiteral("busy"), busy && *busy == device.id},
                        {QStringLiteral("supportsMotion"), device.likelySupportsMotion()},
                        {QStringLiteral("subtitle"),
                         qText(deviceSubtitle(device, m_controller.motionStreaming()))}});
    }
    return list;
}

int SettingsWindowModel::motionAuthorization() const {
    // QML sees the enumerator's number, so renumbering the enum would change what its comparisons
    // mean.
    return static_cast<int>(m_controller.motionAuthorization());
}

QString SettingsWindowModel::nodHelp(std::optional<double> lastNodDepth) {
    if (!lastNodDepth) {
        return QStringLiteral("Lower = easier nods, but more accidental clicks. The guided tour "
                              "tunes this to your nod.");
    }
    // A depth of 12.34 reads "12.3°"; the pattern's single conversion is replaced and the rest is
    // copied as written.
    return qText(ValueFormat::apply(
        "Your last nod was %.1f°. Lower = easier nods, but more accidental clicks.",
        *lastNodDepth));
}

QString SettingsWindowModel::nodHelp() const {
    return nodHelp(m_controller.lastNodDepth());
}

QVariantList SettingsWindowModel::hotKeys() const {
    return FormLogic::hotKeys();
}

QString SettingsWindowModel::versionText(const std::optional<std::string>& shortVersion) {
    // A missing version string shows as "dev"; one that is present but empty is shown as it is.
    return shortVersion ? qText(*shortVersion) : QStringLiteral("dev");
}

QString SettingsWindowModel::versionText() const {
    return versionText(m_controller.bundle().string(ApplicationBundle::shortVersionKey));
}

QString SettingsWindowModel::defaultPane() const {
    // Until onboarding is recorded as complete, the setup pane comes first.
    return settings().hasCompletedOnboarding ? QStringLiteral("pointer") : QStringLiteral("setup");
}

void SettingsWindowModel::openWindow(const QString& windowId) {
    // std::function throws when called empty, so an unset action is skipped.
    if (m_actions.openWindow) {
        m_actions.openWindow(windowId);
    }
}

} // namespace hovrin
