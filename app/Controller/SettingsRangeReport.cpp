#include "app/Controller/SettingsRangeReport.h"

#include "app/Controller/ScrollAccumulator.h"
#include "app/Platform/Diagnostics.h"
#include "core/NumberFormat.h"
#include "core/PointerMapper.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace hovrin {

void SettingsRangeReport::check(const PointerSettings& pointer) {
    checkField(m_sensitivity, "sensitivity", pointer.sensitivity, PointerMapper::sensitivityLimit,
               "the pointer moves");
    checkField(m_scrollSpeed, "scrollSpeed", pointer.scrollSpeed,
               ScrollAccumulator::scrollSpeedLimit, "scroll mode scrolls");
}

void SettingsRangeReport::checkField(std::optional<double>& reported, std::string_view field,
                                     double value, double limit, std::string_view consumer) {
    // Not finite, a value is dropped by its consumer rather than bounded (and no document can
    // hold one).
    if (!std::isfinite(value) || !(std::abs(value) > limit)) {
        reported.reset();
        return;
    }
    if (reported == value) {
        return;
    }
    reported = value;
    const std::string used = NumberFormat::general(std::clamp(value, -limit, limit));
    Diagnostics::log().notice("Stored pointer setting " + std::string(field) + " " +
                              NumberFormat::general(value) + " is beyond ±" +
                              NumberFormat::general(limit) + "; " + std::string(consumer) +
                              " as with " + used + " and the stored value is kept");
}

} // namespace hovrin
