/*
 * Turns a live head reading into a dot offset, labelled rows and a status line, keeping no state
 * between calls. The dot follows turning speeds, while the status follows the relative roll.
 */
#include "app/Views/Form/HeadReadout.h"

#include "app/Views/Form/ValueFormat.h"

#include <algorithm>

namespace hovrin {

namespace {

// A yaw rate of -90 gives 30 points; -300 would give 100 and is held at 70. The axes clamp
// separately, so the dot's range is a square.
double dotAxis(double rate) {
    return std::clamp(-rate / HeadReadout::rateScale, -HeadReadout::dotLimit,
                      HeadReadout::dotLimit);
}

// Whole degrees with an explicit sign, such as "+12°".
std::string value(const LiveReadout& live, double degrees, const char* unit) {
    return live.hasData ? ValueFormat::fixed(degrees, 0, true) + unit : "—";
}

} // namespace

Vec2 HeadReadout::dotOffset(const LiveReadout& live) {
    return {dotAxis(live.yawRate), dotAxis(live.pitchRate)};
}

std::array<HeadReadout::Row, 5> HeadReadout::rows(const LiveReadout& live) {
    return {{
        {"Turn (yaw)", value(live, live.yaw, "°")},
        {"Nod (pitch)", value(live, live.pitch, "°")},
        // Measured from the tilt detector's neutral roll, as the tilt gestures are.
        {"Tilt (roll)", value(live, live.relativeRoll, "°")},
        {"Turn speed", value(live, live.yawRate, "°/s")},
        {"Nod speed", value(live, live.pitchRate, "°/s")},
    }};
}

std::string HeadReadout::status(const LiveReadout& live, double tiltThreshold) {
    if (!live.hasData) {
        return "No motion data yet. Put your AirPods in.";
    }
    if (live.relativeRoll >= tiltThreshold) {
        return "Tilt detected: right";
    }
    if (live.relativeRoll <= -tiltThreshold) {
        return "Tilt detected: left";
    }
    return "Move your head to see the dot respond.";
}

} // namespace hovrin
