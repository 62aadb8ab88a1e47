#pragma once

#include "core/MotionSample.h"

#include <cstddef>
#include <random>
#include <vector>

namespace hovrin::test {

// Builds a synthetic head-attitude stream from segments, at a fixed sample rate and seed.
// Angles in this interface are degrees; the samples carry radians, with yaw and roll wrapped
// into [-180, 180) as headphones report them. Every segment ends exactly on its target pose,
// so with zero noise a test can reason about the values it will see.
//
//   HeadMotionFixture fx(50);
//   fx.pose(0, -5, 0).rest(1.0).nod(8, 0.16).rest(1.0);
//   for (const MotionSample& s : fx.samples()) ...
class HeadMotionFixture {
public:
    // noiseDegrees: every sample gets uniform jitter in [-noise, +noise] on each angle.
    explicit HeadMotionFixture(double rateHz, unsigned seed = 1, double noiseDegrees = 0,
                               double startTime = 0);

    // Sets the pose the next segment starts from; emits nothing.
    HeadMotionFixture& pose(double yaw, double pitch, double roll);
    // Holds the current pose.
    HeadMotionFixture& rest(double duration);
    // Pitch dips by depth (positive: head down) and comes back on a raised cosine. yawDrift is
    // a yaw turn made while going down (a sloppy nod); the head keeps it afterwards.
    HeadMotionFixture& nod(double depth, double duration, double yawDrift = 0);
    // Yaw visits swings alternating extremes, +amplitude then -amplitude around the starting
    // yaw, easing in and out of each; the head stays at the last extreme.
    HeadMotionFixture& shake(double amplitude, int swings, double duration);
    // Roll eases to rollDegrees (absolute) over ramp, then holds it for hold.
    HeadMotionFixture& tilt(double rollDegrees, double hold, double ramp = 0.1);
    // A steady turn: yaw and pitch change at a constant rate (slow pointing).
    HeadMotionFixture& turn(double yawDelta, double pitchDelta, double duration);
    // Holds the current pose with extra jitter of the given amplitude.
    HeadMotionFixture& noise(double duration, double amplitudeDegrees);

    // The next sample comes `seconds` after the last one and the stream continues from there.
    HeadMotionFixture& gap(double seconds) { return jump(seconds); }
    HeadMotionFixture& repeatTimestamp() { return jump(0); }
    HeadMotionFixture& stepBack(double seconds) { return jump(-seconds); }

    const std::vector<MotionSample>& samples() const { return m_samples; }
    std::size_t size() const { return m_samples.size(); }
    double rate() const { return m_rate; }
    // Timestamp of the last sample emitted (the start time before any).
    double lastTime() const;
    double pitch() const { return m_pitch; }

private:
    struct Pose {
        double yaw, pitch, roll;
    };
    HeadMotionFixture& jump(double seconds);
    int sampleCount(double duration) const;
    template <typename PoseAt> void emit(int count, double extraNoise, PoseAt poseAt);

    double m_rate;
    double m_noise;
    std::mt19937 m_random;
    double m_origin; // time of the sample with m_count == 0 in the current run
    int m_count = 0; // samples emitted since m_origin
    double m_yaw = 0, m_pitch = 0, m_roll = 0;
    std::vector<MotionSample> m_samples;
};

} // namespace hovrin::test
