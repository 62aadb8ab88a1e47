// The road of one head-motion sample, and the motion service's other two callbacks.

#include "app/Controller/AppController.h"
#include "app/Platform/Diagnostics.h"
#include "core/AngleMath.h"
#include "core/NumberFormat.h"
#include "core/PointerMapper.h"

#include <string>

namespace hovrin {

void AppController::handle(const MotionSample& sample) {
    const double now = m_loop.now();
    m_lastSampleHostTime = now;
    ++m_sampleCount;

    if (!m_motionStreaming) {
        setMotionStreaming(true);
        m_motionLinkReported = true;
        m_motionRetryDelay = initialMotionRetryDelay;
        Diagnostics::log().notice("Motion samples arriving");
        if (m_motionAuthorization != MotionAuthorizationStatus::authorized) {
            refreshPermissions();
        }
    }

    HeadGestureSet enabled = m_settings.actions.enabledHeadGestures();
    if (m_nodCalibration) {
        enabled.insert(HeadGesture::nod);
    }
    if (const auto event = m_gestures.process(sample, enabled)) {
        Diagnostics::log().info("Gesture " + std::string(rawValue(event->gesture)) + " (" +
                                NumberFormat::fixed(event->magnitude, 1) + "°)");
        if (event->gesture == HeadGesture::nod) {
            if (m_lastNodDepth != event->magnitude) {
                m_lastNodDepth = event->magnitude;
                Q_EMIT lastNodDepthChanged();
            }
            if (m_nodCalibration) {
                m_nodCalibration->push_back(event->magnitude);
            }
        }
        // The gesture's start, moved from the headphones' clock onto ours.
        const double gestureStart = now - sample.timestamp + event->startTime;
        handleTrigger(Triggers::fromHeadGesture(event->gesture), gestureStart);
    }

    if (const auto rates = m_differentiator.push(sample)) {
        follow(sample, *rates, now);
    }
    // A turn wakes sleeping frames and moves the pointer now; a still head's samples let them
    // sleep on.
    if (!m_smoother.atRest(now)) {
        wakeFrames();
    }
}

void AppController::follow(const MotionSample& sample, const AngularRates& rates, double now) {
    if (m_trackingEnabled) {
        // Scroll mode scrolls by the same velocity.
        const Vec2 velocity = PointerMapper::cursorVelocity(rates, m_settings.pointer);
        if (m_framesAsleep && velocity != Vec2::zero) {
            // The user's own mouse moves made while the frames slept are followed first, so
            // the head carries the pointer on from where the hand left it.
            syncCursorWithSystem();
        }
        m_smoother.setTarget(velocity, now);
    }
    if (now - m_lastLivePublish > livePublishInterval) {
        m_lastLivePublish = now;
        const double roll = AngleMath::degrees(sample.roll);
        const LiveReadout readout{true,
                                  AngleMath::degrees(sample.yaw),
                                  AngleMath::degrees(sample.pitch),
                                  roll,
                                  rates.yaw,
                                  rates.pitch,
                                  m_gestures.relativeRoll(roll)};
        if (readout != m_live) {
            m_live = readout;
            Q_EMIT liveChanged();
        }
    }
}

void AppController::headphonesChanged(bool connected) {
    refreshDevices(false);
    if (connected) {
        m_motionLinkReported = true;
        if (m_trackingEnabled) {
            routeAudioToHeadphonesIfNeeded(false);
        }
        m_differentiator.reset();
        m_gestures.resetTiltBaseline(std::nullopt);
        toast("AirPods head tracking connected", "airpodspro");
        return;
    }
    setMotionStreaming(false);
    m_smoother.reset();
    releaseButtons();
    if (m_trackingEnabled) {
        toast("AirPods disconnected", "exclamationmark.triangle.fill");
    }
}

void AppController::motionFailed(const MotionError& error) {
    m_lastMotionError =
        error.description + " (" + error.domain + " " + std::to_string(error.code) + ")";
    refreshPermissions();
    if (m_motionAuthorization == MotionAuthorizationStatus::denied) {
        setLastError(QStringLiteral(
            "Motion access is off. Turn it on for Hovrin in your desktop’s privacy settings."));
        return;
    }
    // One argument, never a format: a percent sign in the description prints as itself.
    Diagnostics::systemLog().error("Hovrin: motion error " + error.description);
}

QVariantMap AppController::liveReadoutMap() const {
    return {{QStringLiteral("hasData"), m_live.hasData},
            {QStringLiteral("yaw"), m_live.yaw},
            {QStringLiteral("pitch"), m_live.pitch},
            {QStringLiteral("roll"), m_live.roll},
            {QStringLiteral("yawRate"), m_live.yawRate},
            {QStringLiteral("pitchRate"), m_live.pitchRate},
            {QStringLiteral("relativeRoll"), m_live.relativeRoll}};
}

} // namespace hovrin
