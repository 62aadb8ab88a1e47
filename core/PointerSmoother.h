#pragma once

#include "core/Vec2.h"

#include <limits>

namespace hovrin {

// Eases the pointer velocity towards the latest target, one frame at a time. The factor is
// defined per sixtieth of a second, so any frame rate gives the same motion.
class PointerSmoother {
public:
    // A target older than this counts as zero, so the pointer coasts to a stop when samples
    // stop arriving.
    static constexpr double staleAfter = 0.12;
    static constexpr double maxSmoothing = 0.97;
    // Below this speed (points per second) with a zero target the tail is cut to a true stop.
    static constexpr double stopSpeed = 2;

    Vec2 velocity() const { return m_velocity; }
    // True when a step at `now` would move nothing: no speed left and no live target.
    bool atRest(double now) const;

    void setTarget(Vec2 velocity, double time);
    // Advances one frame and returns its displacement in points.
    Vec2 step(double now, double dt, double smoothing);
    void reset();

private:
    Vec2 m_velocity;
    Vec2 m_target;
    double m_targetTime = -std::numeric_limits<double>::infinity();
};

} // namespace hovrin
