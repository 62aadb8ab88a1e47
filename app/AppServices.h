#pragma once

#include "app/ClickProbe.h"
#include "app/Overlays.h"
#include "app/Platform/AccessibilityTrust.h"
#include "app/Platform/Displays.h"
#include "app/Platform/HeadphoneMotionManager.h"
#include "app/Platform/HotKeyEventManager.h"
#include "app/Platform/InputEvents.h"
#include "core/AppSettings.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hovrin {

// Properties of one usage event, in the order given.
using UsageProperties = std::vector<std::pair<std::string, std::string>>;

// Everything the controller talks to, handed over whole: the controller owns it for its life and
// builds its services on it. The application fills it with the platform's backends
// (makeLinuxServices), the tests with simulated ones.
struct AppServices {
    std::unique_ptr<InputEvents> input;
    std::unique_ptr<Displays> displays;
    std::unique_ptr<HeadphoneMotionManager> motion;
    std::unique_ptr<HotKeyEventManager> hotKeys;
    std::unique_ptr<AccessibilityTrust> accessibility;
    std::unique_ptr<ClickProbe> probe;
    std::unique_ptr<Overlays> overlays;

    // The date stamped on each TriggerEvent.
    std::function<std::chrono::system_clock::time_point()> wallClock = [] {
        return std::chrono::system_clock::now();
    };
    // Usage analytics: every event goes here; the telemetry service decides whether it leaves
    // the machine. Empty records nothing.
    std::function<void(std::string_view event, const UsageProperties& properties)> recordUsage;

    // The settings document and tour step the controller starts with, until it reads them from
    // the preferences store itself.
    AppSettings settings;
    int tourStep = 0;
};

} // namespace hovrin
