#pragma once

#include "core/AngularRates.h"
#include "core/PointerSettings.h"
#include "core/SettingRange.h"
#include "core/Vec2.h"

namespace hovrin::PointerMapper {

// Points of travel per second for each degree per second above the dead zone.
inline constexpr double pixelsPerDegree = 28;

// The settings views offer 0.2 to 4.0, and a hand-edited document may go beyond either end, even
// below zero, which mirrors the motion. Ten times the views' top is still a speed someone could
// choose (a turn 1°/s past the dead zone then crosses 1,120 points a second, a wide screen in
// two); a stored value past it is no speed at all and would fling the pointer to an edge or,
// overflowing, stop it. The mapper takes the stored sensitivity within ±sensitivityLimit.
inline constexpr double sensitivityLimit = 40;
inline constexpr SettingRange sensitivityRange{-sensitivityLimit, sensitivityLimit};

// The views offer an acceleration of 0 to 2. Ten times that still gives a speed (61 times the
// base at the top of the gain's growth); below -1/3 the gain turns negative on fast turns and
// moves the pointer against the head.
inline constexpr SettingRange accelerationRange{-1.0 / 3.0, 20};

// The views offer a dead zone of 0 to 20°/s; at ten times that a quick turn still moves the
// pointer, where a larger one leaves it still for good. Below zero a resting head's jitter
// would drive the pointer.
inline constexpr SettingRange deadzoneRange{0, 200};

// One axis, signed like the rate; 0 inside the dead zone or for a rate that is not a number.
double axisSpeed(double rate, const PointerSettings& settings);

// Uninverted, a positive yaw rate moves the pointer left and a positive pitch rate moves it up.
// Roll is not used.
Vec2 cursorVelocity(const AngularRates& rates, const PointerSettings& settings);

} // namespace hovrin::PointerMapper
