#pragma once

#include "core/AngularRates.h"
#include "core/MotionSample.h"

#include <optional>

namespace hovrin {

// Turns consecutive samples into angular rates. Intervals outside [minInterval, maxInterval]
// give no rates, so a gap, a repeated timestamp or a clock step back costs one sample and
// never produces a spike. So does a sample that is no attitude a head can take, or that
// turns faster than a head can (see HeadMotionLimits).
class MotionDifferentiator {
public:
    static constexpr double minInterval = 0.002;
    static constexpr double maxInterval = 0.25;

    std::optional<AngularRates> push(const MotionSample& sample);
    void reset() { m_last.reset(); }

private:
    std::optional<MotionSample> m_last;
};

} // namespace hovrin
