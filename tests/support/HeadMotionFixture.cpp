/*
 * Builds timestamped head poses from a chain of motions. Each motion gives emit() a function from
 * progress u to a pose in degrees; emit() samples it at the fixture's rate, adds noise, converts
 * to radians and keeps the end pose as the start of the next motion. All noise comes from one
 * seeded generator, so the order of the calls matters too.
 */
#include "support/HeadMotionFixture.h"

#include "core/AngleMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hovrin::test {

namespace {

// 0 at u = 0, 1 at u = 1, with zero slope at both ends.
double ease(double u) {
    return (1 - std::cos(std::numbers::pi * u)) / 2;
}

// Headphones report yaw and roll in [-180, 180); a turn past 180 shows up as a jump.
double wrapped(double degrees) {
    // For example 190 becomes -170. remainder() can return exactly 180, which the next line turns
    // into -180.
    const double w = std::remainder(degrees, 360.0);
    return w >= 180 ? w - 360 : w;
}

} // namespace

HeadMotionFixture::HeadMotionFixture(double rateHz, unsigned seed, double noiseDegrees,
                                     double startTime)
    : m_rate(rateHz), m_noise(noiseDegrees), m_random(seed), m_origin(startTime) {}

// Adds no sample; the next motion simply starts from here.
HeadMotionFixture& HeadMotionFixture::pose(double yaw, double pitch, double roll) {
    m_yaw = yaw;
    m_pitch = pitch;
    m_roll = roll;
    return *this;
}

double HeadMotionFixture::lastTime() const {
    return m_samples.empty() ? m_origin : m_samples.back().timestamp;
}

int HeadMotionFixture::sampleCount(double duration) const {
    // Rounds to the nearest sample: 0.25 s at 50 Hz is 12.5, so 13. A negative duration gives
    // none.
    return static_cast<int>(std::max(0L, std::lround(duration * m_rate)));
}

template <typename PoseAt>
void HeadMotionFixture::emit(int count, double extraNoise, PoseAt poseAt) {
    const double amplitude = m_noise + extraNoise;
    std::uniform_real_distribution<double> jitter(-amplitude, amplitude);
    // Starts at 1, as the starting pose belongs to the previous motion. Four samples fall at u =
    // 0.25, 0.5, 0.75 and 1.
    for (int k = 1; k <= count; ++k) {
        Pose p = poseAt(static_cast<double>(k) / count);
        if (amplitude > 0) {
            p.yaw += jitter(m_random);
            p.pitch += jitter(m_random);
            p.roll += jitter(m_random);
        }
        // Computed from the count, not by adding up steps, so rounding errors do not build up.
        const double t = m_origin + m_count / m_rate;
        ++m_count;
        m_samples.push_back({t, AngleMath::radians(wrapped(p.yaw)), AngleMath::radians(p.pitch),
                             AngleMath::radians(wrapped(p.roll))});
    }
    // The segment's target, without rounding drift, is where the next one starts.
    const Pose end = poseAt(1.0);
    // Kept without noise or wrapping, and updated even when count is 0.
    m_yaw = end.yaw;
    m_pitch = end.pitch;
    m_roll = end.roll;
}

HeadMotionFixture& HeadMotionFixture::rest(double duration) {
    return noise(duration, 0);
}

HeadMotionFixture& HeadMotionFixture::noise(double duration, double amplitudeDegrees) {
    const Pose held{m_yaw, m_pitch, m_roll};
    emit(sampleCount(duration), amplitudeDegrees, [&](double) { return held; });
    return *this;
}

HeadMotionFixture& HeadMotionFixture::nod(double depth, double duration, double yawDrift) {
    const Pose start{m_yaw, m_pitch, m_roll};
    emit(sampleCount(duration), 0, [&](double u) {
        // Raised cosine: down to the full depth at u = 0.5 and back up by u = 1.
        const double dip = (1 - std::cos(2 * std::numbers::pi * u)) / 2;
        // The yaw drift is complete at the lowest point and stays afterwards. With a drift of 4,
        // yaw is 2 off at u = 0.25 and 4 off from u = 0.5 on.
        return Pose{start.yaw + yawDrift * ease(std::min(2 * u, 1.0)), start.pitch - depth * dip,
                    start.roll};
    });
    m_pitch = start.pitch;
    return *this;
}

HeadMotionFixture& HeadMotionFixture::shake(double amplitude, int swings, double duration) {
    if (swings <= 0)
        return rest(duration);
    const Pose start{m_yaw, m_pitch, m_roll};
    auto extreme = [&](int j) {
        return j == 0 ? start.yaw : start.yaw + (j % 2 == 1 ? amplitude : -amplitude);
    };
    // Equal speed along the path: the first leg is half as long as the others.
    const double total = amplitude * (2 * swings - 1);
    // With amplitude 10 and 3 swings the legs are 10, 20 and 20, total 50. At u = 0.5, 25 are
    // travelled: leg 2, 15 of 20, so f = 0.75 on the way from +10 to -10. The motion ends at an
    // extreme, not back at the start.
    emit(sampleCount(duration), 0, [&](double u) {
        double travelled = u * total;
        int leg = 1;
        double legLength = amplitude;
        while (leg < swings && travelled > legLength) {
            travelled -= legLength;
            ++leg;
            legLength = 2 * amplitude;
        }
        const double f = std::clamp(travelled / legLength, 0.0, 1.0);
        const double from = extreme(leg - 1);
        return Pose{from + (extreme(leg) - from) * ease(f), start.pitch, start.roll};
    });
    return *this;
}

HeadMotionFixture& HeadMotionFixture::tilt(double rollDegrees, double hold, double ramp) {
    const Pose start{m_yaw, m_pitch, m_roll};
    // rollDegrees is the roll to reach, not an amount to add.
    emit(sampleCount(ramp), 0, [&](double u) {
        return Pose{start.yaw, start.pitch, start.roll + (rollDegrees - start.roll) * ease(u)};
    });
    m_roll = rollDegrees;
    return rest(hold);
}

HeadMotionFixture& HeadMotionFixture::turn(double yawDelta, double pitchDelta, double duration) {
    const Pose start{m_yaw, m_pitch, m_roll};
    emit(sampleCount(duration), 0, [&](double u) {
        return Pose{start.yaw + yawDelta * u, start.pitch + pitchDelta * u, start.roll};
    });
    return *this;
}

HeadMotionFixture& HeadMotionFixture::jump(double seconds) {
    // The next sample falls exactly `seconds` after the last one, so the count restarts with the
    // new origin.
    m_origin = lastTime() + seconds;
    m_count = 0;
    return *this;
}

} // namespace hovrin::test
