#pragma once

#include "core/GestureEvent.h"
#include "core/GestureSettings.h"
#include "core/HeadGesture.h"
#include "core/MotionSample.h"
#include "core/SettingRange.h"

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

namespace hovrin {

// Recognises nods, shakes and tilts in the sample stream. After any event it waits for the
// head to rest and for the cooldown, so one movement gives one event. A sample that is no
// attitude a head can take, or that turns faster than a head can, is a glitch: like a gap it
// breaks the movement, and it is no motion itself.
class GestureDetector {
public:
    static constexpr double historySpan = 1.5;
    static constexpr double maxGap = 0.25;
    static constexpr double stillSpeed = 25; // deg/s
    static constexpr double stillHold = 0.15;
    static constexpr double nodReturn = 0.35; // of the depth
    static constexpr double nodMinYawAllowance = 3;
    static constexpr double nodYawAllowance = 0.6; // of the depth
    static constexpr double nodSpeed = 30;         // deg/s
    static constexpr int shakeSwings = 4;
    static constexpr double shakePitchAllowance = 0.6; // of the largest swing
    static constexpr double shakeSpeed = 80;           // deg/s
    static constexpr double neutralBand = 0.5;         // of the tilt angle
    static constexpr double baselineFollow = 0.02;     // per sample
    static constexpr double rebaselineAfter = 4;
    // Samples closer than this to the newest pose, twice the rate of the fastest trackers, are
    // passed over, so the work per sample and the history's size stay bounded whatever the
    // rate.
    static constexpr double minPoseSpacing = 0.0005;

    // The stored thresholds as the detector takes them. Below half the views' lowest (3°, 4°
    // and 10°) a resting head's jitter would pass for a gesture, and a tilt angle below zero
    // would fire a tilt every few seconds with the head still; above, a nod deeper than pitch
    // goes, a swing wider than half a turn or a tilt past the shoulder is none a head makes.
    static constexpr SettingRange nodAmplitudeRange{1.5, 90};
    static constexpr SettingRange shakeAmplitudeRange{2, 180};
    static constexpr SettingRange tiltAngleRange{5, 90};
    // Twenty times the default quiet time; a longer one would end head gestures for good after
    // the first.
    static constexpr SettingRange cooldownRange{0, 10};

    explicit GestureDetector(const GestureSettings& settings = {});

    GestureSettings settings;

    // At most one event per sample.
    std::optional<GestureEvent> process(const MotionSample& sample, HeadGestureSet enabled);
    // Roll in degrees relative to the neutral baseline, in [-180, 180]; 0 without a baseline.
    double relativeRoll(double rollDegrees) const;
    void resetTiltBaseline(std::optional<double> rollDegrees);
    void reset();

private:
    struct Pose {
        double t;
        double yaw; // unwrapped degrees
        double pitch;
    };
    // What a nod starting at one pose sees in the poses after it.
    struct Suffix {
        double pitchMax, pitchMin;          // over the poses after the start, the newest excluded
        std::size_t pitchMaxAt, pitchMinAt; // their earliest indices
        double yawMax, yawMin;              // over the start and every pose after it
        double speed; // largest |dpitch|/dt over consecutive pairs from the start
    };
    // A sample in degrees, as reported.
    struct Reading {
        double t, yaw, pitch, roll;
    };
    struct TiltCandidate {
        HeadGesture gesture;
        double since;
    };

    std::span<const Pose> poses() const {
        return std::span<const Pose>(m_history).subspan(m_first);
    }
    void clearHistory();
    void appendPose(double t, double rawYaw, double pitch);
    void trimHistory(double now);
    std::optional<GestureEvent> updateTilt(double roll, double time, HeadGestureSet enabled);
    void waitForStillness(double time);
    std::optional<GestureEvent> detectNod(double now);
    std::optional<GestureEvent> detectShake(double now) const;
    bool reachedHeadingFor(std::size_t i, bool upwards) const;

    static constexpr double minusInfinity = -std::numeric_limits<double>::infinity();

    // The history is m_history from m_first on: trimming moves m_first, and the poses before
    // it are dropped in bulk once they are as many as the live ones.
    std::vector<Pose> m_history;
    std::size_t m_first = 0;
    std::vector<Suffix> m_suffix; // scratch for detectNod, kept to avoid allocating per sample
    std::optional<double> m_lastRawYaw;
    std::optional<Reading> m_lastReading; // the previous possible sample, thinned or not
    double m_cooldownUntil = minusInfinity;
    bool m_awaitingStill = false;
    std::optional<double> m_stillSince;
    std::optional<double> m_rollBaseline;
    std::optional<TiltCandidate> m_tiltCandidate;
    bool m_tiltLatched = false;
    std::optional<double> m_offNeutralSince;
};

} // namespace hovrin
