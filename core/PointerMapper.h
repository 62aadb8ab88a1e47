#pragma once

#include "core/AngularRates.h"
#include "core/PointerSettings.h"
#include "core/Vec2.h"

namespace hovrin::PointerMapper {

// Points of travel per second for each degree per second above the dead zone.
inline constexpr double pixelsPerDegree = 28;

// One axis, signed like the rate; 0 inside the dead zone or for a rate that is not a number.
double axisSpeed(double rate, const PointerSettings& settings);

// Uninverted, a positive yaw rate moves the pointer left and a positive pitch rate moves it up.
// Roll is not used.
Vec2 cursorVelocity(const AngularRates& rates, const PointerSettings& settings);

} // namespace hovrin::PointerMapper
