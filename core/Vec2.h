/*
 * A plain two-component value type; the binary + and - take their left operand by copy and reuse
 * the compound operators, so neither argument changes.
 */
#pragma once

#include <cmath>

namespace hovrin {

// Positions and velocities in points, global display coordinates (origin top left, y down).
struct Vec2 {
    double x = 0;
    double y = 0;

    static const Vec2 zero;

    // hypot avoids the overflow that squaring large components could cause; (3, 4) gives 5.
    double length() const { return std::hypot(x, y); }
    double distance(Vec2 other) const { return std::hypot(other.x - x, other.y - y); }

    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    friend Vec2 operator+(Vec2 a, Vec2 b) { return a += b; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return a -= b; }
    friend Vec2 operator*(Vec2 a, double k) { return {a.x * k, a.y * k}; }
    friend bool operator==(Vec2, Vec2) = default;

    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

// Defined outside the struct because Vec2 is still incomplete inside it.
inline constexpr Vec2 Vec2::zero{0, 0};

} // namespace hovrin
