#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace hovrin {

// One of the application's global shortcuts, as the settings window and the tour list it.
struct HotKey {
    std::uint32_t id = 0;
    // The Mac virtual key code (17 T, 1 S, 8 C, 2 D), held with Control and Option.
    std::uint32_t keyCode = 0;
    std::string display;
    std::string description;

    friend bool operator==(const HotKey&, const HotKey&) = default;

    // The four shortcuts, in the order they are shown and registered.
    static const std::array<HotKey, 4>& all();
};

} // namespace hovrin
