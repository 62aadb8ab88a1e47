/*
 * Tracks the earbuds' state and turns live head readouts into a clamped rotation for the scene.
 * Readouts count only in the live state, and each one first moves a slow baseline, then is
 * measured against it. Entering live clears that baseline, so the next valid readout sets a new
 * one.
 */
#include "app/Views/Tour/EarbudsScene.h"

#include "app/Views/Form/FormLogic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hovrin {

namespace {

constexpr double degreesPerRadian = 180 / std::numbers::pi;

QVector3D restRotation() {
    return {static_cast<float>(EarbudsScene::restTilt * degreesPerRadian), 0, 0};
}

} // namespace

EarbudsScene::EarbudsScene(QObject* parent) : QObject(parent), m_rotation(restRotation()) {}

QString EarbudsScene::stateName() const {
    if (!m_state) {
        return {};
    }
    switch (*m_state) {
    case EarbudsState::idle:
        return QStringLiteral("idle");
    case EarbudsState::searching:
        return QStringLiteral("searching");
    case EarbudsState::live:
        return QStringLiteral("live");
    }
    return {};
}

void EarbudsScene::setState(EarbudsState state) {
    // An empty state equals no value, so the first call gets through even for idle.
    if (m_state == state) {
        return;
    }
    m_state = state;
    Q_EMIT stateChanged();
    Q_EMIT restart(stateName());
    if (state == EarbudsState::live) {
        // Each live period starts facing the viewer: its first pose becomes the baseline.
        m_baseline.reset();
        Q_EMIT celebrate();
    }
}

void EarbudsScene::setState(const QString& state) {
    if (state == QLatin1String("idle")) {
        setState(EarbudsState::idle);
    } else if (state == QLatin1String("searching")) {
        setState(EarbudsState::searching);
    } else if (state == QLatin1String("live")) {
        setState(EarbudsState::live);
    }
}

double EarbudsScene::wrap(double degrees) {
    // fmod keeps the sign, so one correction is enough: 350 becomes -10 and -190 becomes 170.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) {
        r -= 360;
    } else if (r < -180) {
        r += 360;
    }
    return r;
}

void EarbudsScene::apply(const LiveReadout& live, bool animated) {
    if (m_state != EarbudsState::live || !live.hasData) {
        return;
    }
    // A readout that is not a number would poison the baseline for the rest of the period.
    if (!std::isfinite(live.yaw) || !std::isfinite(live.pitch) ||
        !std::isfinite(live.relativeRoll)) {
        return;
    }
    // With no baseline yet, the pose is its own baseline, giving zero yaw and pitch.
    const Pose old = m_baseline.value_or(Pose{live.yaw, live.pitch});
    // Wrapping the difference takes the short way round: from 179 to -179 is 2 degrees, so the
    // baseline creeps to 179.02. A head held at yaw 50 from baseline 0 shows 49.5 at first, then
    // drifts back towards centre.
    const Pose baseline{old.yaw + baselineCreep * wrap(live.yaw - old.yaw),
                        old.pitch + baselineCreep * (live.pitch - old.pitch)};
    m_baseline = baseline;
    const double yaw = std::clamp(wrap(live.yaw - baseline.yaw), -maximumYaw, maximumYaw);
    const double pitch = std::clamp(live.pitch - baseline.pitch, -maximumPitch, maximumPitch);
    // Roll has no baseline here; it arrives already relative.
    const double roll = std::clamp(live.relativeRoll, -maximumRoll, maximumRoll);
    const QVector3D rotation(static_cast<float>(restTilt * degreesPerRadian - pitch),
                             static_cast<float>(yaw), static_cast<float>(-roll));
    // The baseline has already moved by now, so it keeps creeping even when nothing is published.
    if (rotation == m_rotation && animated == m_animated) {
        return;
    }
    m_rotation = rotation;
    m_animated = animated;
    Q_EMIT pairRotationChanged();
}

void EarbudsScene::applyReadout(const QVariantMap& live, bool animated) {
    apply(FormLogic::liveReadout(live), animated);
}

} // namespace hovrin
