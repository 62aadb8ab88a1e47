#pragma once

#include <algorithm>
#include <cmath>

namespace hovrin {

// The span of a stored setting that its consumer takes as stored. The document keeps any value;
// a finite one beyond is taken as the nearer end, and one that is not finite is left to the
// consumer, which drops it.
struct SettingRange {
    double low;
    double high;

    double take(double stored) const {
        return std::isfinite(stored) ? std::clamp(stored, low, high) : stored;
    }
};

} // namespace hovrin
