#pragma once

#include <cmath>

namespace hovrin {

// One head-attitude reading: seconds on the headphones' clock, angles in radians.
struct MotionSample {
    double timestamp = 0;
    double yaw = 0;
    double pitch = 0;
    double roll = 0;

    friend bool operator==(const MotionSample&, const MotionSample&) = default;

    bool isFinite() const {
        return std::isfinite(timestamp) && std::isfinite(yaw) && std::isfinite(pitch) &&
               std::isfinite(roll);
    }
};

} // namespace hovrin
