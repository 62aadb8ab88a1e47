#pragma once

#include "core/SettingRange.h"
#include "core/Vec2.h"

#include <cstdint>
#include <optional>

namespace hovrin {

// Scroll mode's bookkeeping: the smoothed head displacement of each frame, scaled to wheel
// pixels, is collected until it makes whole pixels; the fraction waits for the next frame.
class ScrollAccumulator {
public:
    // Wheel pixels per point of displacement at scroll speed 1.
    static constexpr double pixelsPerPoint = 0.6;

    struct Wheel {
        std::int32_t vertical = 0;
        std::int32_t horizontal = 0;
        friend bool operator==(const Wheel&, const Wheel&) = default;
    };

    // The settings offer scroll speeds of 0.2 to 4.0; ten times the top (24 wheel pixels for
    // every point of head motion, a page in a slight nod) is still a speed someone could want,
    // while a stored 1e308 would turn one nod into thousands of wheel clicks. The stored speed
    // is taken within ±scrollSpeedLimit; below zero it reverses the direction, as it always did.
    static constexpr double scrollSpeedLimit = 40;
    static constexpr SettingRange scrollSpeedRange{-scrollSpeedLimit, scrollSpeedLimit};

    // Adds one frame's displacement and returns the whole pixels to post, if any. Uninverted, a
    // downward displacement (positive y) gives a negative vertical amount.
    std::optional<Wheel> add(Vec2 displacement, double scrollSpeed, bool invert);
    Vec2 remainder() const { return m_remainder; }
    void reset() { m_remainder = Vec2::zero; }

    // Whole pixels as a wheel amount: saturated at the ends of the 32-bit range, and 0 for a
    // value that is not a number or infinite (a cast of either is undefined).
    static std::int32_t wheelAmount(double pixels);

private:
    Vec2 m_remainder;
};

} // namespace hovrin
