#pragma once

#include <stdexcept>
#include <vector>

namespace hovrin::demo {

// One angle over time, built from keyframes joined by cosine easing, so every move starts and
// ends at rest the way a head does. Before the first keyframe and after the last the value is
// held.
class EasedTrack {
public:
    explicit EasedTrack(double initial = 0) : m_keys{{0, initial}} {}

    // Eases from the previous keyframe to value, arriving at time. Keyframes must come in
    // time order; valueAt searches them as a sorted list.
    EasedTrack& moveTo(double time, double value) {
        if (!(time >= m_keys.back().time))
            throw std::invalid_argument("keyframes out of time order");
        m_keys.push_back({time, value});
        return *this;
    }
    EasedTrack& holdUntil(double time) { return moveTo(time, m_keys.back().value); }

    double valueAt(double t) const;

private:
    struct Keyframe {
        double time;
        double value;
    };
    std::vector<Keyframe> m_keys;
};

} // namespace hovrin::demo
