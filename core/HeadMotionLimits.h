#pragma once

#include "core/MotionSample.h"

namespace hovrin::HeadMotionLimits {

// Trackers report yaw and roll within one turn, signed (±180°) or as a heading (0 to 360°),
// and pitch within half a turn (±90°, or ±180° where it may go over the top). A value beyond
// is no attitude at all but a corrupt reading.
inline constexpr double maxYaw = 360;   // degrees either way
inline constexpr double maxPitch = 180; // degrees either way
inline constexpr double maxRoll = 360;  // degrees either way

// The quickest glances turn the head at about 1,000°/s. Three times that leaves room for the
// jitter of sample times and for a tracker catching up after losing the face, while a 170°
// jump between samples at 50 Hz (8,500°/s) stays far beyond.
inline constexpr double maxTurnRate = 3000; // degrees per second

// False for a value that is not a number, too.
bool isPossibleAttitudeDegrees(double yaw, double pitch, double roll);
// The sample's angles in radians, and its time, finite.
bool isPossibleAttitude(const MotionSample& sample);
// A turn of `degrees` in `seconds` (> 0) that a head can make; false for a NaN.
bool isPossibleTurn(double degrees, double seconds);

} // namespace hovrin::HeadMotionLimits
