#pragma once

#include "core/PointerSettings.h"

#include <optional>
#include <string_view>

namespace hovrin {

// The pointer mapping and scroll mode take the stored sensitivity and scroll speed within
// bounds of their own, and the value stays stored as it is. This says so in the log, once for
// each stored value beyond its bound, so that a pointer or wheel doing less than the document
// says has its reason written down.
class SettingsRangeReport {
public:
    // Called with every settings value the controller takes on.
    void check(const PointerSettings& pointer);

private:
    // The out-of-range value last reported for a field; none while the field is in range.
    static void checkField(std::optional<double>& reported, std::string_view field, double value,
                           double limit, std::string_view consumer);

    std::optional<double> m_sensitivity;
    std::optional<double> m_scrollSpeed;
};

} // namespace hovrin
