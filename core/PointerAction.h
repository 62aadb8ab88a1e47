#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace hovrin {

// What the system does in answer to a trigger. Raw values are persisted.
enum class PointerAction : std::uint8_t {
    none,
    leftClick,
    rightClick,
    doubleClick,
    middleClick,
    toggleDrag,
    toggleScrollMode,
    toggleTracking,
    recenter,
    missionControl,
    appWindows,
    previousSpace,
    nextSpace,
    back,
    forward,
    screenshot
};

struct PointerActionGroup {
    std::string_view title;
    std::span<const PointerAction> actions;
};

namespace PointerActions {
inline constexpr std::size_t count = 16;
extern const std::array<PointerAction, count> allCases;
// The pickers' sections, in order; the first has no title.
extern const std::array<PointerActionGroup, 4> groups;

std::string_view rawValue(PointerAction a);
std::optional<PointerAction> fromRawValue(std::string_view raw);
std::string_view displayName(PointerAction a);
bool isClick(PointerAction a);
} // namespace PointerActions

} // namespace hovrin
