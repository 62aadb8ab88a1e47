#pragma once

#include <optional>
#include <string_view>

namespace hovrin {

// What head motion drives. Not persisted: every launch starts in pointer mode.
enum class TrackingMode { pointer, scroll };

namespace TrackingModes {

constexpr std::string_view rawValue(TrackingMode mode) {
    return mode == TrackingMode::scroll ? "scroll" : "pointer";
}

constexpr std::optional<TrackingMode> fromRawValue(std::string_view raw) {
    if (raw == "pointer")
        return TrackingMode::pointer;
    if (raw == "scroll")
        return TrackingMode::scroll;
    return std::nullopt;
}

constexpr TrackingMode other(TrackingMode mode) {
    return mode == TrackingMode::pointer ? TrackingMode::scroll : TrackingMode::pointer;
}

} // namespace TrackingModes

} // namespace hovrin
