#include "core/PointerAction.h"

namespace hovrin::PointerActions {

using enum PointerAction;

const std::array<PointerAction, count> allCases{
    none,       leftClick,     rightClick, doubleClick,   middleClick, toggleDrag,
    toggleScrollMode, toggleTracking, recenter, missionControl, appWindows, previousSpace,
    nextSpace,  back,          forward,    screenshot};

namespace {
struct Row {
    std::string_view raw;
    std::string_view displayName;
};
constexpr std::array<Row, count> rows{{
    {"none", "Do nothing"},
    {"leftClick", "Left click"},
    {"rightClick", "Right click"},
    {"doubleClick", "Double click"},
    {"middleClick", "Middle click"},
    {"toggleDrag", "Start / drop drag"},
    {"toggleScrollMode", "Toggle scroll mode"},
    {"toggleTracking", "Pause / resume tracking"},
    {"recenter", "Recenter cursor"},
    {"missionControl", "Mission Control"},
    {"appWindows", "App windows"},
    {"previousSpace", "Previous Space"},
    {"nextSpace", "Next Space"},
    {"back", "Back (⌘[)"},
    {"forward", "Forward (⌘])"},
    {"screenshot", "Screenshot tool"},
}};
const Row& row(PointerAction a) { return rows[static_cast<std::size_t>(a)]; }

constexpr std::array<PointerAction, 1> noAction{none};
constexpr std::array<PointerAction, 5> mouse{leftClick, rightClick, doubleClick, middleClick,
                                             toggleDrag};
constexpr std::array<PointerAction, 3> hovrin{toggleScrollMode, toggleTracking, recenter};
constexpr std::array<PointerAction, 7> system{missionControl, appWindows, previousSpace,
                                              nextSpace,      back,       forward,
                                              screenshot};
} // namespace

const std::array<PointerActionGroup, 4> groups{{
    {"", noAction},
    {"Mouse", mouse},
    {"Hovrin", hovrin},
    {"System", system},
}};

std::string_view rawValue(PointerAction a) { return row(a).raw; }
std::string_view displayName(PointerAction a) { return row(a).displayName; }

std::optional<PointerAction> fromRawValue(std::string_view raw) {
    for (PointerAction a : allCases)
        if (rawValue(a) == raw)
            return a;
    return std::nullopt;
}

bool isClick(PointerAction a) { return a >= leftClick && a <= toggleDrag; }

} // namespace hovrin::PointerActions
