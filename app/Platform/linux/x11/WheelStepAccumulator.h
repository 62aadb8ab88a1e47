#pragma once

#include <cstdint>

namespace hovrin {

// Turns pixel amounts into whole wheel clicks. What does not make a whole click is kept for
// the next call, so many small amounts scroll as far as one large one.
class WheelStepAccumulator {
public:
    // A call never returns more than maxSteps clicks either way; the rest stays pending.
    WheelStepAccumulator(int pixelsPerStep, int maxSteps);

    // Adds `pixels` (signed) and returns the whole clicks now due, with the sign of the
    // direction; the amount left over keeps its sign.
    int add(std::int32_t pixels);
    // Pixels gathered but not yet given out as clicks.
    std::int64_t pending() const { return m_pending; }

private:
    int m_pixelsPerStep;
    int m_maxSteps;
    std::int64_t m_pending = 0;
};

} // namespace hovrin
