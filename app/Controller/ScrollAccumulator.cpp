#include "app/Controller/ScrollAccumulator.h"

#include <cmath>
#include <limits>

namespace hovrin {

namespace {

// A remainder that is not finite would stay so for good and silence scrolling; it is dropped.
double wholePart(double& remainder) {
    if (!std::isfinite(remainder)) {
        remainder = 0;
        return 0;
    }
    const double whole = std::trunc(remainder);
    remainder -= whole;
    return whole;
}

} // namespace

std::optional<ScrollAccumulator::Wheel> ScrollAccumulator::add(Vec2 displacement,
                                                               double scrollSpeed, bool invert) {
    // A speed that is not finite stays so, and its frame is dropped below.
    m_remainder += displacement * (scrollSpeedRange.take(scrollSpeed) * pixelsPerPoint);
    const double x = wholePart(m_remainder.x);
    const double y = wholePart(m_remainder.y);
    if (x == 0 && y == 0)
        return std::nullopt;
    const double sign = invert ? 1 : -1;
    return Wheel{wheelAmount(y * sign), wheelAmount(x * sign)};
}

std::int32_t ScrollAccumulator::wheelAmount(double pixels) {
    using Limits = std::numeric_limits<std::int32_t>;
    if (!std::isfinite(pixels))
        return 0;
    // Both bounds are exact doubles, so the comparisons need no rounding care.
    if (pixels >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (pixels <= static_cast<double>(Limits::min()))
        return Limits::min();
    return static_cast<std::int32_t>(pixels);
}

} // namespace hovrin
