#pragma once

#include "core/GestureSettings.h"
#include "core/PointerSettings.h"
#include "core/SettingRange.h"

#include <array>
#include <optional>
#include <string_view>

namespace hovrin {

// The pointer mapping, scroll mode and gesture detector take some stored settings within
// bounds of their own, and the value stays stored as it is. This says so in the log, once for
// each stored value beyond its bound, so that a pointer, wheel or gesture doing less than the
// document says has its reason written down.
class SettingsRangeReport {
public:
    // Called with every settings value the controller takes on.
    void check(const PointerSettings& pointer, const GestureSettings& gestures);

private:
    struct Field {
        std::string_view record;
        std::string_view name;
        double value;
        SettingRange range;
        std::string_view consumer;
    };
    static constexpr std::size_t fieldCount = 8;

    // The out-of-range value last reported for a field; none while the field is in range.
    static void checkField(std::optional<double>& reported, const Field& field);

    std::array<std::optional<double>, fieldCount> m_reported;
};

} // namespace hovrin
