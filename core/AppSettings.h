#pragma once

#include "core/ActionMap.h"
#include "core/DwellSettings.h"
#include "core/GestureSettings.h"
#include "core/PointerSettings.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace hovrin {

// The whole persisted configuration, stored as one JSON document.
struct AppSettings {
    static constexpr int currentVersion = 3;
    // What a document without a usable version is taken as: written before versioning.
    static constexpr int unversioned = 1;

    int version = currentVersion;
    PointerSettings pointer;
    GestureSettings gestures;
    DwellSettings dwell;
    ActionMap actions;
    bool stemControlsEnabled = true;
    bool keepAudioRouteActive = true;
    bool routeAudioToHeadphones = true;
    bool showHUD = true;
    bool showClickPulse = true;
    bool hasCompletedOnboarding = false;
    bool checkForUpdates = true;
    std::optional<std::string> skippedUpdateVersion;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;

    // A copy brought to the current version.
    AppSettings migrated() const;

    nlohmann::json toJson() const;
    std::string encode() const;

    // Lenient: fails only when the document is not a JSON object.
    static std::optional<AppSettings> fromJson(const nlohmann::json& document);

    struct DecodeError {
        std::string message;
    };
    using DecodeResult = std::variant<AppSettings, DecodeError>;
    static DecodeResult decode(std::string_view text);
};

} // namespace hovrin
