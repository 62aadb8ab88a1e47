#pragma once

#include "core/DwellSettings.h"
#include "core/Vec2.h"

#include <optional>

namespace hovrin {

// Decides when the pointer has rested long enough to click. A dwell is armed only by moving
// further than the radius, so resting where it started, or staying after a click, never clicks.
class DwellDetector {
public:
    // Progress is reported from this fraction of the duration on, so the ring does not flash
    // on every brief pause.
    static constexpr double progressFrom = 0.2;

    struct Update {
        std::optional<double> progress;
        bool fired = false;
        friend bool operator==(const Update&, const Update&) = default;
    };

    explicit DwellDetector(const DwellSettings& s = {}) : settings(s) {}

    DwellSettings settings;

    Update update(Vec2 position, double time);
    // Forgets the spot; anchorID and anchorPosition stay.
    void reset();

    // Counting towards a click: the pointer has moved on and not yet rested long enough.
    bool armed() const { return m_armed; }
    int anchorID() const { return m_anchorID; }
    std::optional<Vec2> anchorPosition() const { return m_anchorPosition; }

private:
    std::optional<Vec2> m_anchor;
    double m_anchorTime = 0;
    bool m_armed = false;
    int m_anchorID = 0;
    std::optional<Vec2> m_anchorPosition;
};

} // namespace hovrin
