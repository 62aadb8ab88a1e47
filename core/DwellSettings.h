/*
 * Holds the dwell options with their defaults and declares their conversion to and from JSON.
 */
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace hovrin {

struct DwellSettings {
    bool enabled = true;
    bool smart = true;     // only over clickable things
    // At 0 or less DwellDetector never fires.
    double duration = 0.8; // seconds
    double radius = 16;    // points

    friend bool operator==(const DwellSettings&, const DwellSettings&) = default;

    nlohmann::json toJson() const;
    static std::optional<DwellSettings> fromJson(const nlohmann::json& value);
};

} // namespace hovrin
