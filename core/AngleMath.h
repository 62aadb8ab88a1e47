#pragma once

#include <cmath>
#include <numbers>

namespace hovrin::AngleMath {

// Shortest signed turn from b to a, in [-pi, pi]: 350 degrees comes out as -10.
inline double wrappedDelta(double a, double b) {
    const double d = a - b;
    return std::atan2(std::sin(d), std::cos(d));
}

inline double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }
inline double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

inline double wrappedDeltaDegrees(double a, double b) {
    return degrees(wrappedDelta(radians(a), radians(b)));
}

} // namespace hovrin::AngleMath
