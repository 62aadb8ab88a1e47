/*
 * Presents the guided tour on top of AppController and PairingModel, working out its texts,
 * colours and lists anew on each read. The constructor passes their change signals on as the
 * model's own, so that readers know when to ask again. Commands go the other way: a step change
 * runs through setStep() to the controller, whose tourStepChanged then refreshes the page. shown()
 * and hidden() enclose one showing; step requests by notification, and the start of the automatic
 * advance after a permission grant, count only between them.
 */
#include "app/Views/Tour/TourModel.h"

#include "app/Controller/AppController.h"
#include "app/Controller/HowTo.h"
#include "app/Controller/PointerActionSymbol.h"
#include "app/Platform/Diagnostics.h"
#include "app/Views/Form/FormLogic.h"
#include "app/Views/Settings/PairingModel.h"
#include "app/Views/Tour/NotificationCenter.h"

#include <QTimer>
#include <QVariantMap>
#include <string>
#include <utility>

namespace hovrin {

namespace {

QString qText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool anyConnected(const std::vector<HeadphoneDevice>& devices) {
    for (const HeadphoneDevice& device : devices) {
        if (device.isConnected) {
            return true;
        }
    }
    return false;
}

// `action` is the word that runMissingAction() compares, so the two must change together. fromUtf8
// keeps the ellipses and curly apostrophes of the texts intact.
QVariantMap missingRow(const char* symbol, const char* title, const char* detail,
                       const char* button, const char* action) {
    return {{"symbol", QString::fromUtf8(symbol)},
            {"title", QString::fromUtf8(title)},
            {"detail", QString::fromUtf8(detail)},
            {"button", QString::fromUtf8(button)},
            {"action", QString::fromUtf8(action)}};
}

// Integral numbers only: a text, a fraction or nothing at all is not a step.
std::optional<long long> integerObject(const QVariant& object) {
    switch (object.typeId()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::SChar:
        return object.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UChar: {
        const qulonglong value = object.toULongLong();
        // Larger values all become 5 before the cast, because the biggest unsigned ones would turn
        // negative in a long long: 2^64 - 1 would arrive as -1. Whether the number is a page is
        // left to TourSteps::fromNumber().
        if (value > 4) {
            return 5;
        }
        return static_cast<long long>(value);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// The controller and the pairing model are held by reference, so both must outlive this object.
TourModel::TourModel(AppController& controller, PairingModel& pairing, Actions actions,
                     QObject* parent)
    : QObject(parent), m_controller(controller), m_pairing(pairing), m_actions(std::move(actions)) {
    // The footer and the stage depend on the displayed page too, so a step change has to announce
    // all three.
    connect(&m_controller, &AppController::tourStepChanged, this, [this] {
        Q_EMIT stepChanged();
        Q_EMIT footerChanged();
        Q_EMIT stageChanged();
    });
    // Shared by the inputs of readyToTrack(). A change of headphones leaves the permissions as
    // they were, and permissionsMayHaveChanged() then returns at its first comparison.
    const auto state = [this] {
        Q_EMIT stateChanged();
        Q_EMIT footerChanged();
        Q_EMIT stageChanged();
        permissionsMayHaveChanged();
    };
    connect(&m_controller, &AppController::accessibilityTrustedChanged, this, state);
    connect(&m_controller, &AppController::motionAuthorizationChanged, this, state);
    connect(&m_controller, &AppController::pairedHeadphonesChanged, this, state);
    connect(&m_controller, &AppController::motionStreamingChanged, this, &TourModel::stageChanged);
    connect(&m_controller, &AppController::trackingEnabledChanged, this, &TourModel::stageChanged);
    connect(&m_controller, &AppController::modeChanged, this, &TourModel::stageChanged);
    connect(&m_controller, &AppController::settingsChanged, this, &TourModel::settingsChanged);
    connect(&m_controller, &AppController::lastTriggerEventChanged, this, [this] {
        // An empty event is passed over. Otherwise the trigger goes out by its raw name, the form
        // PracticeSession::noteTrigger() parses.
        if (const auto event = m_controller.lastTriggerEvent()) {
            Q_EMIT triggerDispatched(qText(Triggers::rawValue(event->trigger)));
        }
    });
    connect(&m_pairing, &PairingModel::stateChanged, this, &TourModel::stageChanged);
    connect(&NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
            [this](const QString& name, const QVariant& object) {
                // Notifications of other names arrive here as well. A request that comes while the
                // tour is hidden is dropped, not kept for the next showing.
                if (m_shown && name == QLatin1String(NotificationCenter::tourShowStep)) {
                    showStep(object);
                }
            });
}

QObject* TourModel::controller() const {
    return &m_controller;
}

QObject* TourModel::pairing() const {
    return &m_pairing;
}

bool TourModel::searching() const {
    return m_pairing.state() == QLatin1String("searching");
}

// The stored number, unmapped. The automatic advance compares this one, while the texts go by
// displayedStep().
int TourModel::rawStep() const {
    return m_controller.tourStep();
}

TourStep TourModel::displayedStep() const {
    return TourSteps::displayed(rawStep());
}

QString TourModel::stepName() const {
    return qText(TourSteps::name(displayedStep()));
}

QString TourModel::progressLabel() const {
    return qText(TourSteps::progressLabel(displayedStep()));
}

// The footer looks at the stored number; one outside the pages behaves as 0 does.
bool TourModel::showBack() const {
    return displayedStep() != TourStep::welcome;
}

bool TourModel::showSkip() const {
    return displayedStep() != TourStep::done;
}

QString TourModel::primaryTitle() const {
    switch (displayedStep()) {
    case TourStep::welcome:
        return QStringLiteral("Get started");
    case TourStep::done:
        // Missing permissions or headphones change only the wording: primary() finishes the tour
        // from this page either way.
        return readyToTrack() ? QStringLiteral("Start using Hovrin")
                              : QStringLiteral("Finish tour");
    default:
        return QStringLiteral("Continue");
    }
}

bool TourModel::permissionsGranted() const {
    return m_controller.accessibilityTrusted() &&
           m_controller.motionAuthorization() == MotionAuthorizationStatus::authorized;
}

bool TourModel::readyToTrack() const {
    // A paired device is not enough; one must be connected.
    return permissionsGranted() && anyConnected(m_controller.pairedHeadphones());
}

int TourModel::motionAuthorization() const {
    return static_cast<int>(m_controller.motionAuthorization());
}

QString TourModel::stageState() const {
    if (m_controller.motionStreaming()) {
        return QStringLiteral("live");
    }
    // Motion data, tested above, outranks everything. Without it the connect page shows the
    // searching stage even while the pairing model is not searching.
    if (searching() || displayedStep() == TourStep::connect) {
        return QStringLiteral("searching");
    }
    return QStringLiteral("idle");
}

// The conditions run from streaming through searching and connected down to nothing. pillColor()
// tests them in the same order, so a change here needs its match there: "Paused" goes with orange,
// "Searching…" with blue.
QString TourModel::pillText() const {
    if (m_controller.motionStreaming()) {
        if (!m_controller.trackingEnabled()) {
            return QStringLiteral("Paused");
        }
        return m_controller.mode() == TrackingMode::scroll ? QStringLiteral("Scroll mode")
                                                           : QStringLiteral("Following your head");
    }
    if (searching()) {
        return QStringLiteral("Searching…");
    }
    if (anyConnected(m_controller.pairedHeadphones())) {
        return QStringLiteral("Connected · waiting for motion");
    }
    return QStringLiteral("AirPods not connected");
}

QString TourModel::pillColor() const {
    if (m_controller.motionStreaming()) {
        return m_controller.trackingEnabled() ? QStringLiteral("green") : QStringLiteral("orange");
    }
    if (searching()) {
        return QStringLiteral("blue");
    }
    return anyConnected(m_controller.pairedHeadphones()) ? QStringLiteral("yellow")
                                                         : QStringLiteral("gray");
}

QString TourModel::practiceSubtitle() const {
    const AppSettings& settings = m_controller.settings();
    const ActionMap& actions = settings.actions;
    const QString lead = QStringLiteral("Turn your head to put the pointer on the button, then ");
    // Holding still is offered first, but only if dwell is both switched on and bound to a click;
    // either setting alone would promise a click that does not come.
    if (settings.dwell.enabled && PointerActions::isClick(actions[Trigger::dwell])) {
        return QStringLiteral("Turn your head to put the pointer on the button, then just hold "
                              "still. A ring fills and it clicks. A nod or a stem press works "
                              "too.");
    }
    // With the nod bound to something else, the controller supplies the phrase for a left click.
    // If it has none, the sentence ends in "then click."
    if (!PointerActions::isClick(actions[Trigger::nod])) {
        const auto phrase = m_controller.howTo(PointerAction::leftClick);
        return lead + QString::fromStdString(phrase.value_or("click")) + QStringLiteral(".");
    }
    // The nod clicks at this point, so only the mention of the stem is still open.
    if (!PointerActions::isClick(actions[Trigger::stemSingle])) {
        return lead + QStringLiteral("give a small nod.");
    }
    return lead + QStringLiteral("give a small nod, or press the stem.");
}

QVariantList TourModel::bindings() const {
    const AppSettings& settings = m_controller.settings();
    QVariantList list;
    for (Trigger trigger : Triggers::allCases) {
        const PointerAction action = settings.actions[trigger];
        // The dwell trigger keeps its action while dwell is switched off, so the action alone does
        // not tell whether the binding works.
        if (action == PointerAction::none ||
            (trigger == Trigger::dwell && !settings.dwell.enabled)) {
            continue;
        }
        list.append(QVariantMap{{"trigger", qText(Triggers::rawValue(trigger))},
                                {"triggerName", qText(Triggers::displayName(trigger))},
                                {"actionName", qText(PointerActions::displayName(action))},
                                {"symbol", qText(PointerActions::symbol(action))}});
    }
    return list;
}

QVariantList TourModel::hotKeys() const {
    return FormLogic::hotKeys();
}

QVariantList TourModel::missingRows() const {
    QVariantList rows;
    if (readyToTrack()) {
        return rows;
    }
    // The three checks are independent, so up to three rows appear, in the order accessibility,
    // motion, headphones.
    if (!m_controller.accessibilityTrusted()) {
        rows.append(missingRow("cursorarrow.click.2", "Allow Accessibility",
                               "Lets Hovrin move the pointer and click for you.", "Allow…",
                               "accessibility"));
    }
    switch (m_controller.motionAuthorization()) {
    // After a denial the button leads to the privacy settings; the two states below get one that
    // requests access instead.
    case MotionAuthorizationStatus::denied:
        rows.append(missingRow("gyroscope", "Allow Motion",
                               "Turned off. Enable Hovrin in your desktop’s Privacy settings.",
                               "Open Settings", "privacy"));
        break;
    case MotionAuthorizationStatus::notDetermined:
    case MotionAuthorizationStatus::restricted:
        rows.append(missingRow("gyroscope", "Allow Motion",
                               "Reads head movement from your AirPods. It’s processed on this "
                               "computer and never stored or sent anywhere.",
                               "Allow…", "motion"));
        break;
    case MotionAuthorizationStatus::authorized:
        break;
    }
    const auto& devices = m_controller.pairedHeadphones();
    // With no paired device there is nothing to connect, so the row has neither button text nor
    // action. A device that is paired but not connected gets the "connect" action.
    if (devices.empty()) {
        rows.append(missingRow("airpodspro", "Connect your AirPods",
                               "Put your AirPods in and pair them with this computer from the "
                               "connect step or Bluetooth settings.",
                               "", ""));
    } else if (!anyConnected(devices)) {
        rows.append(missingRow("airpodspro", "Connect your AirPods",
                               "Put your AirPods in, then connect them to this computer.",
                               "Connect", "connect"));
    }
    return rows;
}

void TourModel::go(int delta) {
    // The sum is made in long long so that a large delta cannot overflow an int. A target that is
    // no page leaves the step alone.
    const long long target = static_cast<long long>(step()) + delta;
    if (TourSteps::fromNumber(target)) {
        setStep(static_cast<int>(target), true);
    }
}

void TourModel::primary() {
    if (displayedStep() == TourStep::done) {
        finish();
    } else {
        go(+1);
    }
}

void TourModel::finish() {
    // Completion is recorded before the tour closes, and also when no closeTour callback was
    // given.
    m_controller.completeOnboarding();
    if (m_actions.closeTour) {
        m_actions.closeTour();
    }
}

void TourModel::showStep(const QVariant& object) {
    const auto number = integerObject(object);
    // Unlike go(), this takes an absolute number and changes the page without animation. Anything
    // that is not a page number is ignored.
    if (number && TourSteps::fromNumber(*number)) {
        setStep(static_cast<int>(*number), false);
    }
}

void TourModel::practiceCompleted() {
    // Sound and signal come once per showing, however often this is called; shown() clears the
    // flag again.
    if (m_triedIt) {
        return;
    }
    if (m_actions.playCompletionSound) {
        m_actions.playCompletionSound();
    }
    m_triedIt = true;
    Q_EMIT triedItChanged();
}

void TourModel::shown() {
    m_shown = true;
    Diagnostics::log().notice("Guided tour shown (step " + std::to_string(rawStep()) + ")");
    // The value at the moment the tour appears does not count; only later changes do.
    m_lastGranted = permissionsGranted();
    // Each showing starts with the practice untried, so its completion sound can play again.
    if (m_triedIt) {
        m_triedIt = false;
        Q_EMIT triedItChanged();
    }
}

void TourModel::hidden() {
    m_shown = false;
}

void TourModel::openBluetoothSettings() {
    m_controller.openBluetoothSettings();
}

void TourModel::runMissingAction(const QString& action) {
    if (action == QLatin1String("accessibility")) {
        m_controller.requestAccessibility();
    } else if (action == QLatin1String("privacy")) {
        m_controller.openPrivacySettings();
    } else if (action == QLatin1String("motion")) {
        // Only this branch and the accessibility one ask for a permission; the result comes back
        // through the controller's change signals.
        m_controller.requestMotionAccess();
    } else if (action == QLatin1String("connect") && !m_controller.pairedHeadphones().empty()) {
        // The first paired device is taken. The list is tested again because it may have emptied
        // since the row was built, and front() of an empty vector is undefined.
        m_controller.connect(m_controller.pairedHeadphones().front());
    }
}

void TourModel::setStep(int step, bool animated) {
    // Stored before the controller is told, so that whoever reacts to the resulting stepChanged()
    // already finds the right value.
    m_animated = animated;
    m_controller.setTourStep(step);
}

void TourModel::permissionsMayHaveChanged() {
    const bool granted = permissionsGranted();
    if (granted == m_lastGranted) {
        return;
    }
    // Remembered before the tests below, so a grant made on another page is used up there and does
    // not move the tour on when the permissions page is opened later.
    m_lastGranted = granted;
    // Only a change to granted, with the permissions page open, starts the advance; a withdrawn
    // permission merely updates the memory.
    if (!m_shown || !granted || rawStep() != TourSteps::number(TourStep::permissions)) {
        return;
    }
    QTimer::singleShot(autoAdvanceDelayMs, this, [this] {
        // The page is tested again after the delay: if the user has already pressed Continue,
        // another go(+1) would skip a page. Passing `this` as context cancels the call if the
        // model is destroyed first.
        if (rawStep() == TourSteps::number(TourStep::permissions)) {
            go(+1);
        }
    });
}

} // namespace hovrin
