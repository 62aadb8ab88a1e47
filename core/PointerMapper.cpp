/*
 * Turns yaw and pitch rates into a pointer velocity, each axis passing alone through the same dead
 * zone and gain curve.
 */
#include "core/PointerMapper.h"

#include <algorithm>
#include <cmath>

namespace hovrin::PointerMapper {

double axisSpeed(double rate, const PointerSettings& settings) {
    const double magnitude = std::abs(rate);
    const double deadzone = deadzoneRange.take(settings.deadzone);
    // Written negated so that a NaN rate or stored dead zone also ends here.
    if (!(magnitude > deadzone))
        return 0;
    // Subtracting the dead zone lets speed rise from zero at its edge: by default 63 deg/s gives
    // 60 * 28 * 1.6 = 2688.
    const double excess = magnitude - deadzone;
    // The gain grows with the excess rate and stops growing at 180 deg/s (excess / 60 = 3).
    const double speed =
        sensitivityRange.take(settings.sensitivity) * (excess * pixelsPerDegree) *
        (1 + accelerationRange.take(settings.acceleration) * std::min(excess / 60, 3.0));
    if (!std::isfinite(speed))
        return 0;
    return rate < 0 ? -speed : speed;
}

Vec2 cursorVelocity(const AngularRates& rates, const PointerSettings& settings) {
    const double x = axisSpeed(rates.yaw, settings);
    const double y = axisSpeed(rates.pitch, settings);
    return {settings.invertHorizontal ? x : -x, settings.invertVertical ? y : -y};
}

} // namespace hovrin::PointerMapper
