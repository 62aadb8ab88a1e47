#pragma once

#include "core/HeadGesture.h"
#include "core/MotionSample.h"

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace hovrin {

// A synthetic head-motion recording at 100 Hz that repeats without a seam: the angles at the
// end of a lap join those at its start and the timestamps keep rising, so a detector fed from
// it for millions of samples never sees a gap and its history stays full.
class HeadMotionLoop {
public:
    static constexpr double rate = 100; // Hz
    static constexpr std::size_t lapSamples = 4096;
    static constexpr double lapDuration = static_cast<double>(lapSamples) / rate;

    // Looking around at up to about 20 deg/s with sensor noise; too slow and too smooth for
    // any gesture.
    static HeadMotionLoop slowPointing();
    // Quick moves to fixed targets (up to about 20 deg in 0.4 s, under 100 deg/s), each
    // held for 1.6 s. Pitch steps past the nod depth that never come back make this the
    // hardest case for the nod search; no gesture.
    static HeadMotionLoop pointAndHold();
    // Gentle drift with three nods, three shakes and one tilt to each side per lap, each
    // followed by a rest long enough for the detector to become ready again.
    static HeadMotionLoop withGestures();

    // The next sample, lap after lap.
    MotionSample next();

    const std::vector<MotionSample>& lap() const { return m_lap; }
    // How many events of each gesture (indexed by HeadGesture) one lap gives a fresh detector
    // with default settings and every gesture enabled.
    const std::array<int, 4>& gesturesPerLap() const { return m_gesturesPerLap; }

private:
    HeadMotionLoop(std::vector<MotionSample> lap, std::array<int, 4> gesturesPerLap)
        : m_lap(std::move(lap)), m_gesturesPerLap(gesturesPerLap) {}

    std::vector<MotionSample> m_lap;
    std::array<int, 4> m_gesturesPerLap;
    std::size_t m_index = 0;
    double m_offset = 0;
};

} // namespace hovrin
