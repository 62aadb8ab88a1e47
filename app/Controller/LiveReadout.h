#pragma once

namespace hovrin {

// The head pose and rates the views show, published about ten times a second. Angles in
// degrees, rates in degrees per second.
struct LiveReadout {
    // False only before the first readout.
    bool hasData = false;
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
    double yawRate = 0;
    double pitchRate = 0;
    // Roll measured from the tilt detector's neutral baseline.
    double relativeRoll = 0;

    friend bool operator==(const LiveReadout&, const LiveReadout&) = default;
};

} // namespace hovrin
