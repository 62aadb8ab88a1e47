/*
 * Evaluates a track by finding the two keyframes around a time and blending their values along a
 * half cosine.
 */
#include "tools/make-demo-trace/EasedTrack.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hovrin::demo {

double EasedTrack::valueAt(double t) const {
    // Finds the first keyframe strictly later than t, so the division below never sees equal
    // times, even when keyframes share one.
    const auto after =
        std::upper_bound(m_keys.begin(), m_keys.end(), t,
                         [](double time, const Keyframe& k) { return time < k.time; });
    if (after == m_keys.begin())
        return m_keys.front().value;
    if (after == m_keys.end())
        return m_keys.back().value;
    const Keyframe& from = *(after - 1);
    const Keyframe& to = *after;
    const double u = (t - from.time) / (to.time - from.time);
    const double eased = (1 - std::cos(std::numbers::pi * u)) / 2;
    return from.value + (to.value - from.value) * eased;
}

} // namespace hovrin::demo
