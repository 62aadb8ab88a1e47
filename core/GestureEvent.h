#pragma once

#include "core/HeadGesture.h"

namespace hovrin {

// A detected gesture. Times are on the sample clock; magnitude in degrees (nod depth, largest
// shake swing, or tilt angle from neutral).
struct GestureEvent {
    HeadGesture gesture = HeadGesture::nod;
    double startTime = 0;
    double time = 0;
    double magnitude = 0;

    friend bool operator==(const GestureEvent&, const GestureEvent&) = default;
};

} // namespace hovrin
