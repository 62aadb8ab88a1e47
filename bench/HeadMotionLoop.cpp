#include "bench/HeadMotionLoop.h"

#include "core/AngleMath.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace hovrin {
namespace {

struct Pose {
    double yaw, pitch, roll; // degrees
};

// A headphone clock that has been running for a while, as it would be in use.
constexpr double clockStart = 5000;
// Attitude noise of a resting head, degrees. At 100 Hz it reads as a few deg/s, well under
// the 25 deg/s the detector takes as still.
constexpr double noiseDegrees = 0.02;

// Whole cycles per lap keep the loop seamless.
double cycle(double t, double cyclesPerLap, double phase = 0) {
    return std::sin(2 * std::numbers::pi * cyclesPerLap * t / HeadMotionLoop::lapDuration + phase);
}

// 0 outside [start, start + duration], rising smoothly to 1 in the middle.
double bump(double t, double start, double duration) {
    const double u = (t - start) / duration;
    if (u <= 0 || u >= 1)
        return 0;
    const double s = std::sin(std::numbers::pi * u);
    return s * s;
}

// 0 outside the tilt, ramping over `ramp` seconds to 1 and holding for `hold` seconds.
double plateau(double t, double start, double ramp, double hold) {
    const double u = t - start;
    if (u <= 0 || u >= 2 * ramp + hold)
        return 0;
    const double up = std::min(1.0, std::min(u, 2 * ramp + hold - u) / ramp);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * up);
}

template <typename PoseAt> std::vector<MotionSample> record(PoseAt poseAt, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0, noiseDegrees);
    std::vector<MotionSample> lap;
    lap.reserve(HeadMotionLoop::lapSamples);
    for (std::size_t k = 0; k < HeadMotionLoop::lapSamples; ++k) {
        const double t = static_cast<double>(k) / HeadMotionLoop::rate;
        const Pose p = poseAt(t);
        // Reported yaw wraps like the operating system's attitude does.
        const double yaw = AngleMath::wrappedDelta(AngleMath::radians(p.yaw + noise(rng)), 0);
        lap.push_back({clockStart + t, yaw, AngleMath::radians(p.pitch + noise(rng)),
                       AngleMath::radians(p.roll + noise(rng))});
    }
    return lap;
}

} // namespace

HeadMotionLoop HeadMotionLoop::slowPointing() {
    auto poseAt = [](double t) {
        return Pose{20 * cycle(t, 4) + 4 * cycle(t, 11, 1.0),
                    5 * cycle(t, 6, 0.5) + 2 * cycle(t, 15), 2 * cycle(t, 3)};
    };
    return HeadMotionLoop(record(poseAt, 1), {0, 0, 0, 0});
}

HeadMotionLoop HeadMotionLoop::pointAndHold() {
    constexpr int targets = 20;
    constexpr double move = 0.4;
    const double period = lapDuration / targets;
    // Fixed, scattered targets; the last move leads back to the first.
    auto target = [](int i, double amplitude) {
        return amplitude * std::sin(2.3 * static_cast<double>(i % targets));
    };
    auto poseAt = [&](double t) {
        const int k = static_cast<int>(t / period);
        const double u = std::min(1.0, (t - static_cast<double>(k) * period) / move);
        const double s = u * u * (3 - 2 * u);
        auto along = [&](double amplitude) {
            return target(k, amplitude) + (target(k + 1, amplitude) - target(k, amplitude)) * s;
        };
        return Pose{along(12), along(10), 0};
    };
    return HeadMotionLoop(record(poseAt, 3), {0, 0, 0, 0});
}

HeadMotionLoop HeadMotionLoop::withGestures() {
    constexpr double nods[] = {3, 16, 30};
    constexpr double shakes[] = {7, 20, 34};
    constexpr double tiltRight = 11;
    constexpr double tiltLeft = 25;
    auto poseAt = [&](double t) {
        // Drift slow enough (under 2 deg/s) to stay inside the nod's yaw allowance.
        Pose p{6 * cycle(t, 2), 3 * cycle(t, 3, 0.7), 1.5 * cycle(t, 1)};
        for (double start : nods)
            p.pitch -= 10 * bump(t, start, 0.3); // 10 deg dip and back, peak about 105 deg/s
        for (double start : shakes)
            if (t > start && t < start + 4 / 3.0) // two full turns at 1.5 Hz, peak 141 deg/s
                p.yaw += 15 * std::sin(2 * std::numbers::pi * 1.5 * (t - start));
        p.roll += 28 * plateau(t, tiltRight, 0.25, 1.2);
        p.roll -= 28 * plateau(t, tiltLeft, 0.25, 1.2);
        return p;
    };
    std::array<int, 4> expected{};
    expected[static_cast<std::size_t>(HeadGesture::nod)] = 3;
    expected[static_cast<std::size_t>(HeadGesture::shake)] = 3;
    expected[static_cast<std::size_t>(HeadGesture::tiltLeft)] = 1;
    expected[static_cast<std::size_t>(HeadGesture::tiltRight)] = 1;
    return HeadMotionLoop(record(poseAt, 2), expected);
}

MotionSample HeadMotionLoop::next() {
    MotionSample sample = m_lap[m_index];
    sample.timestamp += m_offset;
    if (++m_index == m_lap.size()) {
        m_index = 0;
        m_offset += lapDuration;
    }
    return sample;
}

} // namespace hovrin
