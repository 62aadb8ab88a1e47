#pragma once

#include "ControllerRig.h"
#include "core/AngleMath.h"
#include "core/MotionDifferentiator.h"
#include "core/PointerMapper.h"
#include "core/PointerSmoother.h"

#include <utility>

namespace hovrin::test {

// Two samples 0.01 s apart on the headphone clock, both delivered now, whose rates the
// controller turns into one velocity target set at this instant. Rates in degrees per second.
struct RatePair {
    MotionSample first;
    MotionSample second;

    static RatePair make(double headphoneTime, double yawRate, double pitchRate) {
        constexpr double spacing = 0.01;
        const MotionSample a{headphoneTime - spacing, 0, 0, 0};
        const MotionSample b{headphoneTime, AngleMath::radians(yawRate * spacing),
                             AngleMath::radians(pitchRate * spacing), 0};
        return {a, b};
    }

    // The pointer velocity the controller will aim for.
    Vec2 velocity(const PointerSettings& settings) const {
        MotionDifferentiator differentiator;
        differentiator.push(first);
        return PointerMapper::cursorVelocity(*differentiator.push(second), settings);
    }

    void deliver(ControllerRig& rig) const {
        rig.deliver(first);
        rig.deliver(second);
    }
};

inline double headphoneNow(const ControllerRig& rig) {
    return rig.loop.now() - ControllerRig::headphoneOffset;
}

// The displacement a fresh smoother gives for one frame of `dt` towards `velocity`.
inline Vec2 firstStep(Vec2 velocity, double now, double dt, double smoothing) {
    PointerSmoother smoother;
    smoother.setTarget(velocity, now);
    return smoother.step(now, dt, smoothing);
}

} // namespace hovrin::test
