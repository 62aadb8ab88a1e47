#pragma once

#include "core/Vec2.h"

namespace hovrin {

// A rectangle in points: origin (x, y) and size, in whatever coordinates its producer states.
struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    double midX() const { return x + width / 2; }
    double midY() const { return y + height / 2; }

    // Half-open on both axes, so two displays that touch never both hold a point.
    bool contains(Vec2 p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace hovrin
