#include "core/MotionDifferentiator.h"

#include "core/AngleMath.h"
#include "core/HeadMotionLimits.h"

#include <cmath>

namespace hovrin {

std::optional<AngularRates> MotionDifferentiator::push(const MotionSample& sample) {
    const std::optional<MotionSample> previous = m_last;
    m_last = sample;
    if (!HeadMotionLimits::isPossibleAttitude(sample)) {
        // Nothing can be measured from it, so the next sample starts afresh.
        m_last.reset();
        return std::nullopt;
    }
    if (!previous)
        return std::nullopt;

    const double dt = sample.timestamp - previous->timestamp;
    if (dt > 0 && dt < minInterval) {
        // Keep measuring from the older sample: a tracker faster than 500 Hz would otherwise
        // never span the shortest interval and never move the pointer.
        m_last = previous;
        return std::nullopt;
    }
    if (!(dt >= minInterval && dt <= maxInterval))
        return std::nullopt;

    auto rate = [dt](double now, double before) {
        return AngleMath::degrees(AngleMath::wrappedDelta(now, before)) / dt;
    };
    const AngularRates rates{sample.timestamp, rate(sample.yaw, previous->yaw),
                             rate(sample.pitch, previous->pitch),
                             rate(sample.roll, previous->roll)};
    // Faster than any head turns: a glitch, which like a gap gives no rates.
    using HeadMotionLimits::maxTurnRate;
    if (!(std::abs(rates.yaw) <= maxTurnRate && std::abs(rates.pitch) <= maxTurnRate &&
          std::abs(rates.roll) <= maxTurnRate))
        return std::nullopt;
    return rates;
}

} // namespace hovrin
