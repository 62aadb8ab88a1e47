/*
 * Converts the gesture thresholds to a JSON object and back, pairing the same eight key names with
 * the same fields in both directions, so a key changed on one side alone no longer round-trips.
 */
#include "core/GestureSettings.h"

#include "core/detail/LenientJson.h"

namespace hovrin {

nlohmann::json GestureSettings::toJson() const {
    return {{"nodAmplitude", nodAmplitude},
            {"nodWindow", nodWindow},
            {"shakeAmplitude", shakeAmplitude},
            {"shakeWindow", shakeWindow},
            {"tiltAngle", tiltAngle},
            {"tiltHold", tiltHold},
            {"swapTiltDirection", swapTiltDirection},
            {"cooldown", cooldown}};
}

std::optional<GestureSettings> GestureSettings::fromJson(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    using namespace detail;
    // Begins with the header's defaults, and each reader below is handed the field itself to fill
    // in.
    GestureSettings s;
    readNumber(value, "nodAmplitude", s.nodAmplitude);
    readNumber(value, "nodWindow", s.nodWindow);
    readNumber(value, "shakeAmplitude", s.shakeAmplitude);
    readNumber(value, "shakeWindow", s.shakeWindow);
    readNumber(value, "tiltAngle", s.tiltAngle);
    readNumber(value, "tiltHold", s.tiltHold);
    readBool(value, "swapTiltDirection", s.swapTiltDirection);
    readNumber(value, "cooldown", s.cooldown);
    return s;
}

} // namespace hovrin
