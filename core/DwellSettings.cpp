/*
 * Converts the dwell settings to a JSON object and back, with the same four keys both ways.
 */
#include "core/DwellSettings.h"

#include "core/detail/LenientJson.h"

namespace hovrin {

nlohmann::json DwellSettings::toJson() const {
    return {{"enabled", enabled}, {"smart", smart}, {"duration", duration}, {"radius", radius}};
}

std::optional<DwellSettings> DwellSettings::fromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    using namespace detail;
    // Starts from the defaults, and the readers below are handed its fields to fill.
    DwellSettings s;
    readBool(value, "enabled", s.enabled);
    readBool(value, "smart", s.smart);
    readNumber(value, "duration", s.duration);
    readNumber(value, "radius", s.radius);
    return s;
}

} // namespace hovrin
