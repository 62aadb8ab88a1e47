/*
 * Bundles the tunable gesture thresholds into one comparable value that can be stored as JSON.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace hovrin {

// Head-gesture thresholds: angles in degrees, times in seconds.
struct GestureSettings {
    double nodAmplitude = 5.5;
    double nodWindow = 0.8;
    double shakeAmplitude = 12;
    double shakeWindow = 1.4;
    double tiltAngle = 22;
    double tiltHold = 0.3;
    bool swapTiltDirection = false;
    double cooldown = 0.5;

    // Compares every field exactly; a new field joins in automatically, whereas toJson and
    // fromJson list theirs by hand.
    friend bool operator==(const GestureSettings&, const GestureSettings&) = default;

    nlohmann::json toJson() const;
    static std::optional<GestureSettings> fromJson(const nlohmann::json& value);
};

} // namespace hovrin
