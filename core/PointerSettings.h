#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace hovrin {

struct PointerSettings {
    double sensitivity = 1.0;
    double acceleration = 0.6;
    double deadzone = 3.0; // degrees per second
    double smoothing = 0.55;
    bool invertHorizontal = false;
    bool invertVertical = false;
    double scrollSpeed = 1.0;
    bool invertScroll = false;

    friend bool operator==(const PointerSettings&, const PointerSettings&) = default;

    nlohmann::json toJson() const;
    // nullopt when the value is not a JSON object; otherwise lenient, member by member.
    static std::optional<PointerSettings> fromJson(const nlohmann::json& value);
};

} // namespace hovrin
