/*
 * Keeps a velocity that closes part of the gap to the latest target on each step.
 */
#include "core/PointerSmoother.h"

#include <cmath>

namespace hovrin {

void PointerSmoother::setTarget(Vec2 velocity, double time) {
    m_target = velocity.isFinite() ? velocity : Vec2::zero;
    m_targetTime = time;
}

Vec2 PointerSmoother::step(double now, double dt, double smoothing) {
    // A zero, negative or non-finite frame time moves nothing and leaves the velocity as it was.
    if (!(dt > 0) || !std::isfinite(dt))
        return Vec2::zero;

    // Written so that a time that is not a number counts as stale.
    const bool fresh = now - m_targetTime <= staleAfter;
    const Vec2 target = fresh ? m_target : Vec2::zero;

    double s = smoothing > 0 ? smoothing : 0;
    // At 1 the factor k would be 0 and the velocity could never change.
    if (s > maxSmoothing)
        s = maxSmoothing;
    // Smoothing 0.55 gives k = 0.45 for a frame of 1/60 s and 1 - 0.55² = 0.6975 for 1/30 s, the
    // same as two short frames.
    const double k = 1 - std::pow(s, 60 * dt);

    m_velocity += (target - m_velocity) * k;
    if (target == Vec2::zero && m_velocity.length() < stopSpeed)
        m_velocity = Vec2::zero;
    return m_velocity * dt;
}

bool PointerSmoother::atRest(double now) const {
    const bool fresh = now - m_targetTime <= staleAfter;
    return m_velocity == Vec2::zero && (m_target == Vec2::zero || !fresh);
}

void PointerSmoother::reset() {
    *this = PointerSmoother{};
}

} // namespace hovrin
