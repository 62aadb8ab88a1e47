#pragma once

#include "core/Vec2.h"

#include <string>
#include <vector>

namespace hovrin {

class AppController;

// The probe-points aid: with HOVRIN_PROBE_POINTS set, asks the clickable-element probe about
// each of its points 1.5 s after launch and logs every verdict with what the probe saw.
class DebugProbe {
public:
    static constexpr int delayMs = 1500;

    // Parses the variable and schedules the probing; does nothing when it is unset. Main
    // thread; `controller` must outlive the delay.
    static void runIfRequested(AppController& controller);
    // The log line for one verdict: "Probe (12,-3): clickable — <description>", the
    // coordinates truncated toward zero.
    static std::string line(Vec2 point, bool clickable, const std::string& description);
};

} // namespace hovrin
