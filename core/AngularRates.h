#pragma once

namespace hovrin {

// Rates between two samples in degrees per second; timestamp is the later sample's.
struct AngularRates {
    double timestamp = 0;
    double yaw = 0;
    double pitch = 0;
    double roll = 0;

    friend bool operator==(const AngularRates&, const AngularRates&) = default;
};

} // namespace hovrin
