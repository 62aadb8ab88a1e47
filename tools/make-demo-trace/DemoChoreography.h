#pragma once

#include "core/MotionSample.h"
#include "tools/make-demo-trace/EasedTrack.h"

namespace hovrin::demo {

// The demo recording: about 30 s of looking around, one nod, one shake, one right tilt and
// rests long enough for dwell clicks, as headphones would report it.
class DemoChoreography {
public:
    static constexpr double duration = 30;

    DemoChoreography();

    // Radians, like the headphones' attitude.
    MotionSample sampleAt(double t) const;

private:
    // Degrees.
    EasedTrack m_yaw;
    EasedTrack m_pitch;
    EasedTrack m_roll;
};

} // namespace hovrin::demo
