#include "core/MotionDifferentiator.h"

#include "core/AngleMath.h"

#include <cmath>

namespace hovrin {

std::optional<AngularRates> MotionDifferentiator::push(const MotionSample& sample) {
    const std::optional<MotionSample> previous = m_last;
    m_last = sample;
    if (!previous)
        return std::nullopt;

    const double dt = sample.timestamp - previous->timestamp;
    if (!(dt >= minInterval && dt <= maxInterval))
        return std::nullopt;

    auto rate = [dt](double now, double before) {
        return AngleMath::degrees(AngleMath::wrappedDelta(now, before)) / dt;
    };
    const AngularRates rates{sample.timestamp, rate(sample.yaw, previous->yaw),
                             rate(sample.pitch, previous->pitch), rate(sample.roll, previous->roll)};
    if (!std::isfinite(rates.yaw) || !std::isfinite(rates.pitch) || !std::isfinite(rates.roll))
        return std::nullopt;
    return rates;
}

} // namespace hovrin
