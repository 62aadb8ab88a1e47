#pragma once

#include "app/Controller/LiveReadout.h"
#include "core/Vec2.h"

#include <array>
#include <string>

namespace hovrin {

// What the head visualiser shows for a live readout: where the dot sits on the pad, the five
// readout rows and the status line.
struct HeadReadout {
    static constexpr double padSide = 160;
    static constexpr double dotDiameter = 18;
    // 70 points from the centre keeps the whole 18-point dot inside the 160-point pad.
    static constexpr double dotLimit = 70;
    // Degrees per second for each point the dot moves: 210 °/s reaches the limit.
    static constexpr double rateScale = 3;

    struct Row {
        std::string label;
        std::string value;
    };

    // The dot's offset from the pad's centre, y downwards: a head turning right (negative yaw
    // rate) moves it right, nodding down (negative pitch rate) moves it down.
    static Vec2 dotOffset(const LiveReadout& live);
    // Turn, nod and tilt angles, then turn and nod speeds; a dash for each without data.
    static std::array<Row, 5> rows(const LiveReadout& live);
    // A roll exactly at the threshold counts as a tilt.
    static std::string status(const LiveReadout& live, double tiltThreshold);
};

} // namespace hovrin
