/*
 * Turns timed pointer readings into dwell progress and a single click for each rest, measured from
 * an anchor spot.
 */
#include "core/DwellDetector.h"

#include <cmath>

namespace hovrin {

DwellDetector::Update DwellDetector::update(Vec2 position, double time) {
    // A reading that is not a number would otherwise count as resting.
    if (!position.isFinite() || !std::isfinite(time))
        return {};
    if (!m_anchor) {
        m_anchor = position;
        m_anchorTime = time;
        return {};
    }
    // Distance is taken from the anchor, not the last reading, so slow drift adds up and restarts
    // the dwell.
    if (position.distance(*m_anchor) > settings.radius) {
        m_anchor = position;
        m_anchorTime = time;
        m_armed = true;
        ++m_anchorID;
        m_anchorPosition = position;
        return {};
    }
    if (!m_armed || !(settings.duration > 0))
        return {};

    // With a duration of 0.8, 0.4 seconds of rest give 0.5.
    const double p = (time - m_anchorTime) / settings.duration;
    if (p >= 1) {
        m_armed = false;
        return {1.0, true};
    }
    if (p >= progressFrom)
        return {p, false};
    return {};
}

void DwellDetector::reset() {
    m_armed = false;
    m_anchor.reset();
}

} // namespace hovrin
