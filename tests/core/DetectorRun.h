/*
 * Runs a stream of head samples through a gesture detector and collects each event with the index
 * of the sample that raised it. The printers make failed expectations readable. One runDetector
 * works on the caller's detector, the other builds a fresh one from the settings and passes it on
 * to the first.
 */
#pragma once

#include "core/GestureDetector.h"

#include <cstddef>
#include <ostream>
#include <vector>

namespace hovrin {

inline const char* gestureName(HeadGesture g) {
    return rawValue(g).data();
}

inline void PrintTo(const GestureEvent& e, std::ostream* os) {
    *os << gestureName(e.gesture) << "{start " << e.startTime << ", time " << e.time
        << ", magnitude " << e.magnitude << "}";
}

namespace test {

struct Detection {
    std::size_t index; // of the sample that produced the event
    GestureEvent event;
};

// Cooldown, history and baseline stay in the detector between calls, so a second stream continues
// the first, while the index starts again at 0.
inline std::vector<Detection> runDetector(GestureDetector& detector,
                                          const std::vector<MotionSample>& samples,
                                          HeadGestureSet enabled = HeadGestureSet::all()) {
    std::vector<Detection> found;
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (const auto event = detector.process(samples[i], enabled))
            found.push_back({i, *event});
    return found;
}

inline std::vector<Detection> runDetector(const std::vector<MotionSample>& samples,
                                          HeadGestureSet enabled = HeadGestureSet::all(),
                                          const GestureSettings& settings = {}) {
    GestureDetector detector(settings);
    return runDetector(detector, samples, enabled);
}

inline void PrintTo(const Detection& d, std::ostream* os) {
    *os << "#" << d.index << " ";
    hovrin::PrintTo(d.event, os);
}

} // namespace test
} // namespace hovrin
