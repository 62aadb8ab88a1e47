#include "tools/make-demo-trace/DemoChoreography.h"

#include "core/AngleMath.h"

#include <cmath>
#include <numbers>

namespace hovrin::demo {

namespace {

// A resting head is never quite still. Slow sines rather than random noise keep the trace the
// same at every rate; their rates stay under 0.3 deg/s, far below the pointer's 3 deg/s dead
// zone, so the rests still count as rests.
double sway(double t, double amplitude, double hertz, double phase) {
    return amplitude * std::sin(2 * std::numbers::pi * hertz * t + phase);
}

} // namespace

DemoChoreography::DemoChoreography() {
    // Looking around, 2 s to 8.4 s: turns of 1.2 to 1.4 s peak near 36 deg/s of yaw and
    // 10 deg/s of pitch, far from a shake's 80 deg/s and a nod's 30 deg/s, and each is held
    // for over a second so no 0.8 s window sees a dip and a return.
    m_yaw.holdUntil(2.0).moveTo(3.2, 20);  // left
    m_yaw.holdUntil(4.4).moveTo(5.8, -12); // right
    m_yaw.holdUntil(7.0).moveTo(8.4, 0);   // back to the centre
    m_pitch.holdUntil(3.6).moveTo(4.8, 7); // up
    m_pitch.holdUntil(7.2).moveTo(8.4, 0); // back to the centre

    // Rest until the nod: 9 degrees down and back within 0.3 s.
    m_pitch.holdUntil(12.0).moveTo(12.15, -9).moveTo(12.3, 0);

    // Shake: yaw 0, +15, -15, +15, -15, 0 in 1.05 s, swings peaking near 190 deg/s.
    m_yaw.holdUntil(15.0)
        .moveTo(15.15, 15)
        .moveTo(15.4, -15)
        .moveTo(15.65, 15)
        .moveTo(15.9, -15)
        .moveTo(16.05, 0);

    // Right tilt: roll 25 degrees, held 0.6 s, then back.
    m_roll.holdUntil(18.5).moveTo(18.75, 25).holdUntil(19.35).moveTo(19.6, 0);

    // Look down and to the right, rest there for 1.6 s, come back and rest to the end: both
    // rests are long enough for a dwell click.
    m_yaw.holdUntil(21.0).moveTo(22.4, -18).holdUntil(24.0).moveTo(25.2, 0);
    m_pitch.holdUntil(21.4).moveTo(22.4, -6).holdUntil(24.0).moveTo(25.2, 0);
}

MotionSample DemoChoreography::sampleAt(double t) const {
    const double yaw = m_yaw.valueAt(t) + sway(t, 0.25, 0.13, 0);
    const double pitch = m_pitch.valueAt(t) + sway(t, 0.2, 0.21, 1);
    const double roll = m_roll.valueAt(t) + sway(t, 0.3, 0.09, 2);
    return {t, AngleMath::radians(yaw), AngleMath::radians(pitch), AngleMath::radians(roll)};
}

} // namespace hovrin::demo
