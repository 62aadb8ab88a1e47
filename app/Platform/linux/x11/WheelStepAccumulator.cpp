#include "app/Platform/linux/x11/WheelStepAccumulator.h"

#include <algorithm>

namespace hovrin {

WheelStepAccumulator::WheelStepAccumulator(int pixelsPerStep, int maxSteps)
    : m_pixelsPerStep(std::max(pixelsPerStep, 1)), m_maxSteps(std::max(maxSteps, 1)) {}

int WheelStepAccumulator::add(std::int32_t pixels) {
    m_pending += pixels;
    // Division truncates toward zero, so the part left over has the sign of the total and a
    // change of direction first uses up what was gathered the other way.
    const std::int64_t due =
        std::clamp<std::int64_t>(m_pending / m_pixelsPerStep, -m_maxSteps, m_maxSteps);
    m_pending -= due * m_pixelsPerStep;
    return static_cast<int>(due);
}

} // namespace hovrin
