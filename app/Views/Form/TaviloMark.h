#pragma once

#include "core/Vec2.h"

#include <array>

namespace hovrin {

// The geometry of the maker's mark in its 28-point box: the monogram "T" as one open
// polyline, stroked with round caps and joins, and the accent dot at the top centre, which
// the monogram leaves free.
struct TaviloMark {
    static constexpr double side = 28;
    static constexpr double strokeWidth = 6;
    // The bar from left to right, back to the middle, then down the stem; the stroke's round
    // caps reach 3 points past each end and stay inside the box.
    static constexpr std::array<Vec2, 4> monogram{{{5, 12}, {23, 12}, {14, 12}, {14, 24}}};
    static constexpr Vec2 dotCentre{14, 5};
    static constexpr double dotDiameter = 6;
    // sRGB, the same on light and dark backgrounds.
    static constexpr double accentRed = 1.0;
    static constexpr double accentGreen = 0.416;
    static constexpr double accentBlue = 0.102;
};

} // namespace hovrin
